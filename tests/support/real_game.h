// The build's generated art package and the game on it, for the tests that
// need the real thing: loaded and started here, once for all of them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/app_config.h"
#include "app/game.h"
#include "app/main_class.h"
#include "frontends/headless/headless_services.h"
#include "platform/runtime/art.h"

namespace lk::test {

// The real art package, read once per test program; null with the reason
// in `error` when it cannot be.
std::shared_ptr<const ArtPackage> realArt(std::string* error = nullptr);

// The real package's files, the JSON of one of them ("shell.json",
// "package.json") changed as it is read: art the generator would never make.
ArtFileReader realArtFiles(const std::string& file, std::function<void(nlohmann::json&)> change);
// The real art read afresh through realArtFiles; null with the reason in
// `error` when it does not load.
std::shared_ptr<const ArtPackage> realArtChanged(const std::string& file,
                                                 std::function<void(nlohmann::json&)> change,
                                                 std::string* error = nullptr);

// The configuration the build puts beside the art.
AppConfigResult realConfig();

struct RealGameOptions {
    AdsMode ads = AdsMode::None;
    // A network the test can switch (online at first); without it the game
    // has no way to tell and does not check.
    bool network = false;
    // False: the test starts the game itself (a host driver does).
    bool start = true;
};

// The game on the real art as a front-end starts it: the recording
// services, the shipped configuration and a fresh data folder, removed with
// the object. Once started, the loader runs from time 0.
class RealGame {
public:
    explicit RealGame(RealGameOptions options = {});
    ~RealGame();
    RealGame(const RealGame&) = delete;
    RealGame& operator=(const RealGame&) = delete;

    // "" when the game runs; else why not, and nothing else may be used.
    const std::string& error() const { return error_; }

    Game& game() { return *game_; }
    MainClass& shell() { return game_->shell(); }
    Runtime& rt() { return game_->runtime(); }
    const std::string& dataDir() const { return dataDir_; }

    // The clip at a '/'-separated path of instance names from the root.
    ClipPtr at(std::string_view path);
    // A press and release in the middle of what it draws; a test failure
    // when there is no such clip.
    void tap(const ClipPtr& c);
    void seconds(double s) { rt().advanceBy(Micros(s * 1e6)); }
    void frames(int n) { rt().advanceFrames(n); }

    RecordingSound sound;
    RecordingBrowser browser;
    RecordingLifecycle lifecycle;
    ScriptedNetwork network;

private:
    std::string error_;
    std::string dataDir_;
    std::unique_ptr<Game> game_;
};

}  // namespace lk::test
