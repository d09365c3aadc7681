/*
 * Gives tests the real art from LK_ART_DIR and a Game running on it. The unchanged package is
 * loaded on first use and shared by later callers, while a changed one is loaded afresh through a
 * reader that edits one JSON file on its way in. The RealGame constructor goes from art to
 * configuration to data folder to Game, and stops at the first step that fails with the reason in
 * error_ and no game made. Later calls reach the game through game_, so error() has to be checked
 * first.
 */
#include "tests/support/real_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/clip_ops.h"

namespace lk::test {

namespace fs = std::filesystem;

std::shared_ptr<const ArtPackage> realArt(std::string* error) {
    // A failed load is kept as well, so later calls report the same error without trying again.
    static const ArtLoadResult loaded = loadArtPackage(LK_ART_DIR);
    if (error) *error = loaded.error;
    return loaded.package;
}

ArtFileReader realArtFiles(const std::string& file, std::function<void(nlohmann::json&)> change) {
    // The lambda owns its copies of the name and the change, so the reader can outlive the
    // arguments.
    return [file, change = std::move(change)](const std::string& name) -> std::optional<std::string> {
        std::ifstream in(fs::path(LK_ART_DIR) / name, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        if (name != file) return text.str();
        nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
        change(j);
        return j.dump();
    };
}

std::shared_ptr<const ArtPackage> realArtChanged(const std::string& file,
                                                 std::function<void(nlohmann::json&)> change,
                                                 std::string* error) {
    ArtLoadResult r = loadArtPackage(LK_ART_DIR, realArtFiles(file, std::move(change)));
    if (error) *error = r.error;
    return r.package;
}

AppConfigResult realConfig() { return loadAppConfig((fs::path(LK_ART_DIR) / ".." / "config.json").string()); }

RealGame::RealGame(RealGameOptions options) {
    std::shared_ptr<const ArtPackage> art = realArt(&error_);
    if (!art) return;
    AppConfigResult config = realConfig();
    if (!config.config) {
        error_ = config.error;
        return;
    }
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which then
    // holds the folder's real name.
    std::string tmpl = (fs::temp_directory_path() / "latchkey-game-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        error_ = "cannot make a data folder in " + fs::temp_directory_path().string();
        return;
    }
    dataDir_ = tmpl;
    // The services are members of this object and the game gets pointers to them, so they must
    // outlive it.
    Services s;
    s.sound = &sound;
    s.browser = &browser;
    s.lifecycle = &lifecycle;
    if (options.network) s.network = &network;
    s.ads = options.ads;
    s.dataDir = dataDir_;
    game_ = std::make_unique<Game>(art, s, *config.config);
    if (options.start) game_->start();
}

RealGame::~RealGame() {
    game_.reset();  // before the folder it keeps its stores in
    // Empty when the constructor returned before it had made a folder.
    if (!dataDir_.empty()) fs::remove_all(dataDir_);
}

ClipPtr RealGame::at(std::string_view path) { return childAt(rt().root(), path); }

void RealGame::tap(const ClipPtr& c) {
    // ASSERT_TRUE returns from this function only; the calling test goes on.
    ASSERT_TRUE(c) << "no clip to tap";
    const Vec2 p = c->stageBounds().centre();
    game_->pointerDown(p);
    game_->pointerUp(p);
}

}  // namespace lk::test
