// The shell and the level engine on a small art package of their own: what
// the walkthrough scripts cannot reach (shell flags set directly, objects
// released inside their own handlers) plus the spine of one level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/main_class.h"
#include "art_fixture.h"
#include "engine/clip_ops.h"
#include "engine/level_base.h"
#include "levels/level_catalog.h"

namespace lk {
namespace {

// A button: one drawn square so that it takes taps.
std::string button(const std::string& name, int x, int y, int from = 1, int to = 0) {
    // A "to" of 0 leaves the key out of the JSON, so levelYes, made with the defaults, gets just
    // "from": 1.
    std::string span = R"("from": )" + std::to_string(from) + (to ? R"(, "to": )" + std::to_string(to) : "");
    return R"({"clip": "Btn", "name": ")" + name + R"(", )" + span + R"(, "x": )" + std::to_string(x) +
           R"(, "y": )" + std::to_string(y) + "}";
}

// The field starts as a dash, so a number read from it later must have been written by the game.
std::string text(const std::string& name, int from, int to) {
    return R"({"text": "-", "name": ")" + name + R"(", "from": )" + std::to_string(from) + R"(, "to": )" +
           std::to_string(to) + "}";
}

// Root a1..a5 with the loader, pages, level select, the holder and nMc; level
// clips with StartPage, rooms and FinalPage.
std::string symbols() {
    // Frame 1 is the start page, the rooms follow from frame 2, and the final page comes last,
    // hence rooms + 2. With 4 rooms, a1 is frame 2, a4 is frame 5 and FinalPage is frame 6. Items
    // spanning 2 to final - 1 are therefore present in all the rooms and on neither page.
    auto levelClip = [](const std::string& name, int rooms) {
        const int final = rooms + 2;
        std::string labels = R"("StartPage": 1)";
        for (int r = 1; r <= rooms; ++r) labels += ", \"a" + std::to_string(r) + "\": " + std::to_string(r + 1);
        labels += ", \"FinalPage\": " + std::to_string(final);
        return R"({"name": ")" + name + R"(", "frames": )" + std::to_string(final) + R"(, "stopped": true,
          "labels": {)" + labels + R"(}, "items": [)" +
               button("play_btn", 100, 100, 1, 1) + "," + button("rateBtn", 200, 100, 1, 1) + "," +
               R"({"clip": "TwoFrames", "name": "loadbtn", "from": 1, "to": 1, "x": 300, "y": 100},)" +
               text("sizetxt", 1, 1) + "," + text("TimeTxt", 2, final - 1) + "," + text("Scoretxt", 2, final - 1) +
               R"(, {"clip": "Room1", "name": "Clip1", "from": 2, "to": 2},)" +
               R"({"clip": "Room2", "name": "Clip2", "from": 3, "to": 3},)" +
               button("LeftBtn", 10, 200, 2, final - 1) + "," + button("RightBtn", 700, 200, 2, final - 1) + "," +
               text("total_txt", final, final) + "," + button("again_btn", 100, 300, final, final) + "," +
               button("NextLevel", 200, 300, final, final) + "," + button("HOME_BTN", 300, 300, final, final) +
               R"(, {"clip": "HomePanel", "name": "HomeMc", "from": )" + std::to_string(final) + R"(, "to": )" +
               std::to_string(final) + "}]}";
    };
    // Clips are found by name and moved by label, so the names, labels and nesting here must match
    // what the game code asks for. The exit door sits at Clip2/m8/m8_2/door and exists just while
    // m8_2 is on its second frame. L1 to L3 use a two-frame clip, where frame 2 shows a locked
    // level.
    return R"([
      {"name": "Btn", "frames": 1, "items": [{"shape": [{"rect": [0, 0, 40, 40], "fill": "#fff"}]}]},
      {"name": "TwoFrames", "frames": 2, "stopped": true,
       "items": [{"shape": [{"rect": [0, 0, 40, 40], "fill": "#fff"}]}]},
      {"name": "Room1", "frames": 1, "items": []},
      {"name": "Door", "frames": 4, "stopped": true, "labels": {"a1": 1, "a2": 2, "a3": 3, "a4": 4}},
      {"name": "DoorView", "frames": 2, "stopped": true, "labels": {"a1": 1, "a2": 2},
       "items": [{"clip": "Door", "name": "door", "from": 2, "to": 2}]},
      {"name": "ExitSpot", "frames": 2, "stopped": true, "labels": {"a1": 1, "a2": 2},
       "items": [{"clip": "DoorView", "name": "m8_2", "from": 1, "to": 1}]},
      {"name": "Room2", "frames": 1, "items": [{"clip": "ExitSpot", "name": "m8"}]},
      {"name": "HomePanel", "frames": 1, "items": [)" +
           button("hmeYesBtn", 400, 400) + "," + button("hmeNoBtn", 500, 400) + R"(]},
      {"name": "Loader", "frames": 10, "labels": {"a1": 1, "a2": 2, "a3": 5, "a4": 10}, "stops": [10]},
      {"name": "Ins", "frames": 6, "labels": {"a1": 1, "a2": 2, "a3": 4, "a4": 6}, "stops": [6]},
      {"name": "NMc", "frames": 2, "stopped": true, "labels": {"a1": 1, "a2": 2},
       "items": [{"clip": "Ins", "name": "ins", "from": 2, "to": 2}]},
      {"name": "Panel", "frames": 1, "items": [)" +
           button("levelYes", 300, 200) + "," + button("levelNo", 400, 200) + R"(]},
      {"name": "LoadPan", "frames": 1, "labels": {"a1": 1}},
      )" + levelClip("Level1Clip", 4) +
           ",\n" + levelClip("Level2Clip", 5) + ",\n" + levelClip("Level3Clip", 4) + R"(,
      {"name": "Holder", "frames": 3, "stopped": true, "labels": {"a1": 1, "a2": 2, "a3": 3}, "items": [
        {"clip": "Level1Clip", "name": "MainGameMc1", "from": 1, "to": 1},
        {"clip": "Level2Clip", "name": "MainGameMc2", "from": 2, "to": 2},
        {"clip": "Level3Clip", "name": "MainGameMc3", "from": 3, "to": 3}]},
      {"name": "Root", "frames": 5, "stopped": true,
       "labels": {"a1": 1, "a2": 2, "a3": 3, "a4": 4, "a5": 5}, "items": [
        {"clip": "Loader", "name": "mainloadmc", "from": 1, "to": 1},
        )" + button("play_btn", 100, 100, 2, 2) +
           "," + button("rateBtn", 200, 100, 2, 3) + "," + button("next_btns", 100, 100, 3, 3) + "," +
           button("PrivacyClip", 300, 100, 3, 3) + R"(,
        {"clip": "TwoFrames", "name": "L1", "from": 4, "to": 4, "x": 100, "y": 100},
        {"clip": "TwoFrames", "name": "L2", "from": 4, "to": 4, "x": 200, "y": 100},
        {"clip": "TwoFrames", "name": "L3", "from": 4, "to": 4, "x": 300, "y": 100},
        {"clip": "Panel", "name": "level_ad", "from": 4, "to": 4, "y": -800},
        {"clip": "LoadPan", "name": "Loadpan_mc", "from": 5, "to": 5},
        {"clip": "Holder", "name": "StartGameMc", "from": 5, "to": 5},
        {"clip": "NMc", "name": "nMc", "from": 5, "to": 5}]}
    ])";
}

// Counts exit requests in place of ending the process, so a test can go on and check them.
class RecordingLifecycle final : public LifecycleService {
public:
    void exitApp() override { exits++; }
    void keepAwake(bool) override {}
    int exits = 0;
};

// Starts a new game on the small package for each test. Input goes in as pointer presses at stage
// positions and time moves just when a test advances it, so results do not depend on the machine's
// speed. State is read back by name as text, through the level and shell helpers or from the
// clips.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The package runs at 10 frames a second, so one frame is 0.1 s; the waits in the tests
        // are chosen from that.
        art.writePackage("Root", symbols(), 10);
        ArtLoadResult r = art.load();
        ASSERT_TRUE(r.package) << r.error;
        Services s;
        s.lifecycle = &lifecycle;
        game = std::make_unique<Game>(r.package, s);
        game->start();
    }

    ClipPtr at(const std::string& path) { return childAt(game->runtime().root(), path); }
    // Presses the centre of the clip's bounds on the stage, so the tap goes through the game's own
    // hit test and does not call a handler directly. A missing clip fails the test but returns
    // from this helper alone; the calling test carries on.
    void tap(const std::string& path) {
        ClipPtr c = at(path);
        ASSERT_TRUE(c) << path;
        const Vec2 p = c->stageBounds().centre();
        game->pointerDown(p);
        game->pointerUp(p);
    }
    // The clock counts in microseconds, so 0.1 becomes 100000.
    void seconds(double s) { game->runtime().advanceBy(Micros(s * 1e6)); }
    std::string rootLabel() { return game->runtime().root()->currentLabel(); }
    // The text "none" covers both no open level and an unknown member name.
    std::string level(const std::string& name) { return game->levelValue(name).value_or("none"); }
    std::string shell(const std::string& name) { return game->shellValue(name).value_or("none"); }
    const std::string levelPath = "StartGameMc/MainGameMc1";

    // From launch to level 1's first room, New game pressed.
    void startLevel1() {
        // The loader's ten frames take about 1 s after the wait, so 3 s leaves a margin.
        seconds(3);  // 1000 ms wait, then the loader runs to its end
        ASSERT_EQ(rootLabel(), "a2");
        // No time passes between these taps: each page change is complete when its tap returns.
        tap("play_btn");
        tap("next_btns");
        ASSERT_EQ(rootLabel(), "a4");
        tap("L1");
        ASSERT_EQ(rootLabel(), "a5");
        tap(levelPath + "/play_btn");
        ASSERT_EQ(level("CFRAME"), "1");
    }

    // Level 1's exit door, its key used and the door armed: room a2 shows it
    // opening, which starts the level end.
    void openExitDoor() {
        LevelBase* l = game->shell().openLevel();
        ASSERT_TRUE(l);
        // Both flags must be set before RightBtn is tapped, because entering room a2 is what shows
        // the door opening.
        l->setFlag(41);
        l->setFlag(42);
        tap(levelPath + "/RightBtn");
        seconds(0.1);  // one frame: the door reaches "a3"
    }

    test::ArtDir art;
    RecordingLifecycle lifecycle;
    // Declared last so that it is destroyed first: the game holds a pointer to lifecycle, which
    // must outlive it.
    std::unique_ptr<Game> game;
};

TEST_F(ShellTest, TimersCountOnlyWhileNoPauseReasonIsSet) {
    startLevel1();
    MainClass& m = game->shell();
    // Each reason alone holds both timers; its old flag name reads it.
    struct Case {
        PauseReason reason;
        const char* flag;
        // GAME_STARTED says the opposite of its reason, so it reads "false" while held; the other
        // flags read "true".
        const char* flagWhenHeld;
    };
    const Case cases[] = {
        {PauseReason::NotStarted, "GAME_STARTED", "false"}, {PauseReason::HintPanel, "HINT_PRESSED", "true"},
        {PauseReason::AppInactive, "GAME_DEACTIVE", "true"}, {PauseReason::HomePanel, "HOME_PRESSED", "true"},
        {PauseReason::Offline, "gameInterPause", "true"},    {PauseReason::SoundPanel, "MUTE_PRESSED", "true"},
    };
    for (const Case& c : cases) {
        m.setPaused(c.reason, true);
        EXPECT_EQ(shell(c.flag), c.flagWhenHeld) << c.flag;
        // Read after the pause is set, so the three seconds that follow must leave both values
        // exactly as they are.
        const std::string time = level("TIMECNT"), score = level("Score");
        seconds(3);
        EXPECT_EQ(level("TIMECNT"), time) << c.flag;
        EXPECT_EQ(level("Score"), score) << c.flag;
        // Cleared before the next row, so that no reason is helped by the one before it.
        m.setPaused(c.reason, false);
    }
    // Lost ticks are not made up: the next counted second is the first one.
    seconds(1);
    // The countdown starts at 480 and the score grows by 7 a second. The six pauses of 3 s, 18 s
    // in all, must leave no trace in either.
    EXPECT_EQ(level("TIMECNT"), "479");
    EXPECT_EQ(level("Score"), "7");
    EXPECT_EQ(at(levelPath + "/TimeTxt")->text(), "479");
    EXPECT_EQ(at(levelPath + "/Scoretxt")->text(), "7");
}

TEST_F(ShellTest, CountdownWrapsTo480AndKeepsOneTimerOfEach) {
    startLevel1();
    seconds(479);
    // 480 less 479 counted seconds leaves 1. The next tick gives 480 and not 0, and the one after
    // it 479.
    EXPECT_EQ(level("TIMECNT"), "1");
    seconds(1);
    EXPECT_EQ(level("TIMECNT"), "480");
    EXPECT_EQ(at(levelPath + "/TimeTxt")->text(), "480");
    seconds(1);
    EXPECT_EQ(level("TIMECNT"), "479");
    // 479 + 1 + 1 seconds have been counted, giving 3367 points. A second score timer started by
    // the wrap would push the total higher.
    EXPECT_EQ(level("Score"), std::to_string(481 * 7));
}

TEST_F(ShellTest, ExitDoorLeadsToTheFinalPageAndTimersStop) {
    startLevel1();
    // Ten seconds give the score a value above zero, so the final page has something to show and a
    // lost score would be noticed.
    seconds(10);
    openExitDoor();
    EXPECT_EQ(shell("LevelCompletbg"), "true");
    // Input stays locked while the end animation plays and returns with the final page, so no tap
    // can reach the level in between.
    EXPECT_FALSE(game->runtime().inputEnabled());
    EXPECT_FALSE(at(levelPath + "/LeftBtn")->visible());
    EXPECT_EQ(at("nMc")->currentLabel(), "a2");
    seconds(1);  // ins plays through "a3" to "a4"
    ClipPtr levelClip = at(levelPath);
    EXPECT_EQ(levelClip->currentLabel(), "FinalPage");
    EXPECT_TRUE(game->runtime().inputEnabled());
    EXPECT_EQ(at("nMc")->currentLabel(), "a1");
    EXPECT_EQ(shell("GAME_LEVEL1_END"), "true");
    EXPECT_EQ(shell("GAME_STARTED"), "false");
    // Kept to compare after five more seconds: a timer still running would add to it.
    const std::string score = level("Score");
    EXPECT_EQ(at(levelPath + "/total_txt")->text(), score);
    seconds(5);
    EXPECT_EQ(level("Score"), score);
    // The countdown is back at its starting value although the score is kept; after ten seconds of
    // play it stood lower.
    EXPECT_EQ(level("TIMECNT"), "480");

    tap(levelPath + "/again_btn");
    EXPECT_EQ(levelClip->currentLabel(), "StartPage");
    EXPECT_EQ(at(levelPath + "/loadbtn")->currentFrame(), 2);
    EXPECT_EQ(level("Score"), "0");
}

// Next Level and Home Yes drop the level inside its own tap handler; the
// object must outlive the handler (the sanitizer build catches a use after
// free) and be gone once the tap is over.
TEST_F(ShellTest, LevelLeavingFromItsOwnHandlerIsReleasedAfterTheTap) {
    // Each entry is the taps for one way out. NextLevel takes one; leaving by HOME_BTN needs the
    // panel opened first and then its Yes button.
    const std::vector<std::vector<std::string>> leaves = {{"NextLevel"}, {"HOME_BTN", "HomeMc/hmeYesBtn"}};
    startLevel1();
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.back());
        // The first round uses the level opened above. The second starts from level select, where
        // the first round ended, so it opens level 1 again.
        if (!game->levelOpen()) {
            tap("L1");
            tap(levelPath + "/play_btn");
        }
        openExitDoor();
        seconds(1);
        ASSERT_EQ(at(levelPath)->currentLabel(), "FinalPage");
        for (const std::string& b : leave) tap(levelPath + "/" + b);
        EXPECT_EQ(rootLabel(), "a4");
        // Checked without moving the clock, so the release has to happen as the tap ends and not
        // on a later frame.
        EXPECT_FALSE(game->levelOpen());
        EXPECT_EQ(shell("GAME_STARTED"), "false");
        EXPECT_EQ(shell("HOME_PRESSED"), "false");
        seconds(3);  // a released level's timers never fire
    }
}

TEST_F(ShellTest, LockedLevelOpensThePromptAndYesUnlocksIt) {
    seconds(3);
    tap("play_btn");
    tap("next_btns");
    ASSERT_EQ(at("L2")->currentFrame(), 2);
    tap("L2");
    EXPECT_EQ(rootLabel(), "a4");
    // The prompt waits at y -800, above the stage, and drops to 0 when opened, which brings its
    // buttons within reach of a tap.
    EXPECT_EQ(at("level_ad")->y(), 0);
    tap("level_ad/levelNo");
    EXPECT_EQ(at("level_ad")->y(), -800);
    tap("L2");
    tap("level_ad/levelYes");
    EXPECT_EQ(at("level_ad")->y(), -800);
    EXPECT_EQ(at("L2")->currentFrame(), 1);
    // The Yes unlocks the level that was asked for and leaves the next one locked.
    EXPECT_EQ(at("L3")->currentFrame(), 2);
    tap("L2");
    EXPECT_EQ(rootLabel(), "a5");
    EXPECT_EQ(shell("LEVEL_NUM"), "2");
    EXPECT_TRUE(game->levelOpen());
    // Level 1 gives 28 for this member, so 24 shows that level 2's own object was opened.
    EXPECT_EQ(level("GAME_Total"), "24");
}

TEST_F(ShellTest, BackLeavesAtOnceOnlyBeforeTheLoaderStarts) {
    // These two keys come first, in the same state in which Back exits, to show that the exit
    // depends on the key.
    game->key(DeviceKey::Menu);
    game->key(DeviceKey::Search);
    EXPECT_FALSE(game->exited());
    game->key(DeviceKey::Back);
    EXPECT_TRUE(game->exited());
    EXPECT_EQ(lifecycle.exits, 1);
}

TEST_F(ShellTest, BackAfterTheLoaderStartedDoesNotExit) {
    // Past the 1000 ms wait but before the loader's ten frames have run out, so Back arrives while
    // it is still playing.
    seconds(1.2);
    ASSERT_EQ(shell("onLoaderStart"), "true");
    game->key(DeviceKey::Back);
    EXPECT_FALSE(game->exited());
}

TEST_F(ShellTest, ValuesByNameCoverEveryNameAndRejectOthers) {
    // Walks the table itself, so a flag added later is covered without changing the test, and must
    // also start as false.
    for (const auto& [name, member] : MainClass::flagTable()) EXPECT_EQ(shell(std::string(name)), "false") << name;
    EXPECT_EQ(shell("LEVEL_NUM"), "0");
    EXPECT_EQ(shell("NoSuchFlag"), "none");
    EXPECT_EQ(level("TIMECNT"), "none");  // no level open
    startLevel1();
    EXPECT_EQ(level("GAME_Total"), "28");
    // A level is open now, so "none" can mean just that the name is unknown.
    EXPECT_EQ(level("NoSuchMember"), "none");
}

}  // namespace
}  // namespace lk
