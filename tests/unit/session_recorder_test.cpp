// The session recorder: the lines it writes for each kind of event, and the
// round trip of a session played on a frame-stepped clock, written down and
// replayed by run-script to the same end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/session_recorder.h"
#include "frontends/headless/headless_services.h"
#include "frontends/headless/script_parser.h"
#include "frontends/headless/script_runner.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/latchkey-recorder-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        real_ = std::make_unique<test::RealGame>(test::RealGameOptions{.network = true});
        ASSERT_EQ(real_->error(), "");
        art_ = test::realArt();
        game_ = &real_->game();
        recorder_ = std::make_unique<SessionRecorder>(
            *game_, [this](std::string_view l) { lines_.emplace_back(l); }, [this] { return online_; });
    }
    void TearDown() override {
        recorder_.reset();
        real_.reset();
        fs::remove_all(dir_);
    }

    // Frames as the desktop loop moves the clock while recording.
    void frames(int n) {
        for (int i = 0; i < n && !game_->exited(); ++i) {
            game_->runtime().advanceTo(game_->runtime().nextFrameTime());
            recorder_->clockMoved();
        }
    }

    // Frames until the game is quiet, as a script's settle waits.
    void settle() {
        const Runtime& rt = game_->runtime();
        auto quiet = [&] { return rt.inputEnabled() && !rt.tweening() && !rt.oneShotPending(); };
        for (int i = 0, calm = 0; i < 3000 && calm < 2 && !game_->exited(); ++i) {
            frames(1);
            calm = quiet() ? calm + 1 : 0;
        }
    }

    // The events, without the state written at the end.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const std::string& l : lines_) {
            if (l.empty()) break;
            out.push_back(l);
        }
        return out;
    }

    std::string writeScript(const std::vector<std::string>& lines) {
        const std::string path = dir_ + "/session.lks";
        std::ofstream out(path);
        out << "# ads: none\n# network: online\n";
        for (const std::string& l : lines) out << l << "\n";
        return path;
    }

    int replay(const std::string& file, std::string& err) {
        ScriptOptions o;
        o.files = {file};
        o.ads = AdsMode::None;
        std::ostringstream out, errs;
        const int code = runScripts(art_, o, out, errs);
        err = errs.str();
        return code;
    }

    std::string dir_;
    std::shared_ptr<const ArtPackage> art_;
    std::unique_ptr<test::RealGame> real_;
    bool online_ = true;
    Game* game_ = nullptr;
    std::unique_ptr<SessionRecorder> recorder_;
    std::vector<std::string> lines_;
};

TEST(ScriptNumber, ReadsBackAsTheSameDouble) {
    const double values[] = {0, 400, -1, 240.5, 1.0 / 3, 799.999999999, 1e-7, 123456.789, 800.0 * 617 / 1013};
    for (double v : values) {
        const std::string text = scriptNumber(v);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        const std::optional<double> back = script::parseNumber(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, v) << text;
    }
}

// A press and its release are one tap only at the same frame and point.
TEST_F(Recorder, PointerPairsAreTapsOnlyWhenTogetherInTimeAndPlace) {
    struct Case {
        Vec2 press, release;
        int framesBetween;
        std::vector<std::string> lines;
    } cases[] = {
        {{400, 240}, {400, 240}, 0, {"wait 2f", "tapat 400 240"}},
        {{400, 240}, {401.5, 240}, 0, {"wait 2f", "pressat 400 240", "releaseat 401.5 240"}},
        {{10, 20}, {10, 20}, 3, {"wait 2f", "pressat 10 20", "wait 3f", "releaseat 10 20"}},
        {{10, 20}, {-1, -1}, 1, {"wait 2f", "pressat 10 20", "wait 1f", "releaseat -1 -1"}},
    };
    for (const Case& c : cases) {
        lines_.clear();
        frames(2);
        game_->pointerDown(c.press);
        frames(c.framesBetween);
        game_->pointerUp(c.release);
        EXPECT_EQ(lines_, c.lines) << c.press.x << "," << c.press.y << " then " << c.release.x << "," << c.release.y;
    }
}

TEST_F(Recorder, KeysAndDeviceEventsAreTheScriptsCommands) {
    struct Case {
        void (*send)(Game&);
        const char* line;
    } cases[] = {
        {[](Game& g) { g.key(DeviceKey::Back); }, "key back"},
        {[](Game& g) { g.key(DeviceKey::Menu); }, "key menu"},
        {[](Game& g) { g.navKey(NavKey::ShiftTab); }, "key shift-tab"},
        {[](Game& g) { g.navKey(NavKey::PageDown); }, "key pagedown"},
        // One line, though with nothing open it does what Back does.
        {[](Game& g) { g.navKey(NavKey::Escape); }, "key escape"},
        {[](Game& g) { g.holdOutlines(true); }, "hold h"},
        {[](Game& g) { g.holdOutlines(false); }, "release h"},
        {[](Game& g) { g.deactivate(); }, "deactivate"},
        {[](Game& g) { g.activate(); }, "activate"},
        {[](Game& g) { g.resume(); }, "resume"},
        {[](Game& g) { g.networkChanged(); }, "online"},
    };
    std::vector<std::string> want;
    for (const Case& c : cases) {
        c.send(*game_);
        want.push_back(c.line);
    }
    online_ = false;
    game_->networkChanged();
    want.push_back("offline");
    EXPECT_EQ(lines_, want);
    // Each is a command run-script knows.
    script::Script sc;
    int line = 0;
    std::string err, text;
    for (const std::string& l : lines_) text += l + "\n";
    ASSERT_TRUE(script::parseScript(text, sc, line, err)) << err;
    EXPECT_TRUE(checkScript(sc, err)) << err;
}

// Level 1 reached by keys, a tap and a drag in its first room, the app sent
// to the background and back, the network lost, the window closed: replayed,
// the script reaches the state it wrote down; with one step left out, it
// does not.
TEST_F(Recorder, ASessionReplaysToTheStateItEndedIn) {
    settle();
    for (NavKey k : {NavKey::Tab, NavKey::Space}) game_->navKey(k);
    settle();
    for (NavKey k : {NavKey::Tab, NavKey::Enter}) game_->navKey(k);
    settle();
    game_->navKey(NavKey::Enter);  // L1
    settle();
    game_->navKey(NavKey::Enter);  // New game
    settle();
    game_->navKey(NavKey::Right);
    settle();
    game_->pointerDown({300.25, 200});
    game_->pointerUp({300.25, 200});
    frames(5);
    game_->pointerDown({500, 300});
    frames(4);
    game_->pointerUp({520, 310});
    frames(45);  // a second and a half of the countdown
    game_->deactivate();
    frames(20);
    game_->activate();
    game_->resume();
    frames(3);
    online_ = false;
    real_->network.setOnline(false);
    game_->networkChanged();
    frames(2);
    game_->quit();
    recorder_->finish();

    ASSERT_TRUE(game_->levelOpen());
    const std::string room = "expect label " + game_->levelClip()->path() + " a2";
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), room), lines_.end()) << room;
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), "expect store dare1 saved"), lines_.end());
    EXPECT_EQ(lines_.back(), "expect store dare3 empty");
    EXPECT_TRUE(recorder_->stateExpectations(*game_) ==
                std::vector<std::string>(lines_.end() - long(recorder_->stateExpectations(*game_).size()),
                                         lines_.end()));

    std::string err;
    EXPECT_EQ(replay(writeScript(lines_), err), 0) << err;

    std::vector<std::string> cut = lines_;
    cut.erase(std::find(cut.begin(), cut.end(), "key right"));
    EXPECT_EQ(replay(writeScript(cut), err), 1);
    EXPECT_NE(err.find("expected label"), std::string::npos) << err;
}

// The end writes a press still held back and the frames up to the end (a
// snapshot, the same lines without ending); nothing is written after it.
TEST_F(Recorder, FinishWritesAHeldPressAndTheLastFramesThenNothingMore) {
    frames(1);
    game_->pointerDown({100, 100});
    frames(2);
    const std::vector<std::string> snapshot = recorder_->snapshot();
    EXPECT_EQ(events(), (std::vector<std::string>{"wait 1f", "pressat 100 100"}));  // the frames moved on
    const size_t before = lines_.size();
    recorder_->finish();
    EXPECT_EQ(std::vector<std::string>(lines_.begin() + long(before), lines_.end()), snapshot);
    const size_t written = lines_.size();
    game_->pointerUp({100, 100});
    frames(3);
    EXPECT_EQ(events(), (std::vector<std::string>{"wait 1f", "pressat 100 100", "wait 2f"}));
    EXPECT_EQ(lines_.size(), written);
    EXPECT_EQ(lines_[written - 1], "expect store dare3 empty");
}

}  // namespace
}  // namespace lk
