// The host driver both front ends share: the capped clock step, the
// foreground state machine, the hand cursor and the art check at the start.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "app/host_driver.h"
#include "app/host_start.h"
#include "app/session_recorder.h"
#include "engine/clip_ops.h"
#include "frontends/headless/headless_services.h"
#include "tests/support/real_game.h"
#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

// --- the capped step ------------------------------------------------------------

struct Step {
    // All times are in microseconds. The rows of a case run in order on one clock, so each depends
    // on the host time and target that the rows before it left behind.
    Micros host;
    Micros game;  // where the game's clock is before the step
    Micros slept;
    Micros want;  // where the step sends it
};

struct ClockCase {
    const char* name;
    // Without a value the clock is never started, and its first step has no earlier host time to
    // measure from.
    std::optional<Micros> start;
    std::vector<Step> steps;
};

TEST(HostClock, StepsFollowTheHostCappedAtAStall) {
    const Micros cap = kMaxHostStep;
    // A step adds the host time passed since the last one. The part the host slept is taken in
    // full and the rest is cut to the cap: from 2'000'000 to 7'000'000 with 1'000'000 slept, the
    // remaining 4'000'000 shrinks to cap. The sum starts from the later of the game's clock and
    // the last target: 500'000 against 10'000 gives 510'000, while 0 against 30'000 gives 40'000.
    const std::vector<ClockCase> cases = {
        {"the first step without a start only notes the time", std::nullopt,
         {{5'000'000, 0, 0, 0}, {5'016'000, 0, 0, 16'000}}},
        {"a started clock counts from its start", 1'000, {{17'000, 0, 0, 16'000}, {50'000, 16'000, 0, 49'000}}},
        {"a stall moves the clock by the cap, then it follows again", 0,
         {{10'000'000, 0, 0, cap}, {10'020'000, cap, 0, cap + 20'000}}},
        {"exactly the cap is not cut", 0, {{cap, 0, 0, cap}}},
        {"the host's own wait is no stall", 0,
         {{2'000'000, 0, 1'900'000, 2'000'000}, {7'000'000, 2'000'000, 1'000'000, 2'000'000 + 1'000'000 + cap}}},
        {"a negative wait counts as none", 0, {{1'000'000, 0, -500'000, cap}}},
        {"a host clock that went back moves nothing and counts on from there", 1'000'000,
         {{400'000, 0, 0, 0}, {430'000, 0, 0, 30'000}}},
        {"a game clock ahead of the last target is stepped on from", 0,
         {{10'000, 0, 0, 10'000}, {20'000, 500'000, 0, 510'000}}},
        {"a game clock behind the last target does not pull it back", 0,
         {{30'000, 0, 0, 30'000}, {40'000, 0, 0, 40'000}}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new clock for each case, so no target or host time leaks from one into the next.
        HostClock clock;
        if (c.start) clock.start(*c.start);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_EQ(clock.step(s.host, s.game, s.slept), s.want) << "step " << i;
            EXPECT_EQ(clock.target(), s.want) << "step " << i;
        }
    }
}

// --- the driver on the real game --------------------------------------------

// The lifecycle events the game is handed, in order.
class LifecycleLog final : public GameObserver {
public:
    // Other kinds of event are dropped, so the tests can compare the whole list exactly whatever
    // else the game reports.
    void gameEvent(const GameEvent& e) override {
        switch (e.kind) {
        case GameEvent::Kind::Deactivate: calls.push_back("deactivate"); break;
        case GameEvent::Kind::Activate: calls.push_back("activate"); break;
        case GameEvent::Kind::Resume: calls.push_back("resume"); break;
        default: break;
        }
    }
    // Empties the log as it hands it over, so each check sees only the calls made since the one
    // before.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

class Driven : public ::testing::Test {
protected:
    void SetUp() override {
        // The game is built but not started, because starting it is the driver's work and part of
        // what is tested.
        real = std::make_unique<test::RealGame>(test::RealGameOptions{.network = true, .start = false});
        ASSERT_EQ(real->error(), "");
        game = &real->game();
        driver = std::make_unique<HostDriver>(*game, &lifecycle());
        driver->start();
        // Set only after the start, so the log begins empty and holds nothing the start itself
        // caused.
        game->setObserver(&log);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, and game is then still null. The
        // driver goes before the real game because it was built on references into it.
        if (game) game->setObserver(nullptr);
        driver.reset();
        real.reset();
    }
    Runtime& rt() { return game->runtime(); }
    RecordingLifecycle& lifecycle() { return real->lifecycle; }

    std::unique_ptr<test::RealGame> real;
    Game* game = nullptr;
    LifecycleLog log;
    std::unique_ptr<HostDriver> driver;
};

TEST_F(Driven, StartsTheGameInTheForegroundWithTheScreenHeldAwake) {
    EXPECT_TRUE(driver->foreground());
    EXPECT_TRUE(lifecycle().keepingAwake());
    ASSERT_TRUE(rt().root());
    EXPECT_EQ(rt().root()->currentLabel(), "a1");  // the loader
    // Starting leaves the game clock at zero; only ticks move it.
    EXPECT_EQ(rt().now(), 0);
}

struct ViewStep {
    HostView view;
    bool moved;                      // what setView answers
    std::vector<std::string> calls;  // what the game is handed
};

struct ViewCase {
    const char* name;
    std::vector<ViewStep> steps;
};

// The game is in the foreground only when the view is shown and not upright. The other three views
// here all mean background, so moving among them must change nothing.
const HostView kShown{.shown = true};
const HostView kHidden{.shown = false};
const HostView kUpright{.shown = true, .upright = true};
const HostView kHiddenUpright{.shown = false, .upright = true};

TEST_F(Driven, WindowAndPageStatesDeactivateAndActivateOncePerChange) {
    // Coming back hands the game two calls in a fixed order, activate before resume, while leaving
    // hands it one.
    const std::vector<std::string> back = {"deactivate"};
    const std::vector<std::string> forth = {"activate", "resume"};
    const std::vector<ViewCase> cases = {
        {"hidden, then shown", {{kHidden, true, back}, {kShown, true, forth}}},
        {"shown while in the foreground does nothing", {{kShown, false, {}}}},
        {"focus lost, then minimised, then restored, then focus gained",
         {{kHidden, true, back}, {kHidden, false, {}}, {kShown, true, forth}, {kShown, false, {}}}},
        {"turned upright, then sideways", {{kUpright, true, back}, {kShown, true, forth}}},
        {"hidden and upright, shown still upright, then turned",
         {{kHiddenUpright, true, back}, {kUpright, false, {}}, {kShown, true, forth}}},
        // Both change at once: no moment in the foreground in between.
        {"upright, then hidden and sideways at once, then shown",
         {{kUpright, true, back}, {kHidden, false, {}}, {kShown, true, forth}}},
        {"hidden, then shown and upright at once", {{kHidden, true, back}, {kUpright, false, {}}, {kShown, true, forth}}},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on the same driver, so each has to begin in the foreground, where the one
        // before must have ended.
        ASSERT_TRUE(driver->foreground());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const ViewStep& s = c.steps[i];
            // setView answers true only when the foreground state flips, not whenever the view
            // differs: from hidden to shown but upright is a new view, yet still background, so it
            // answers false and the game is told nothing.
            EXPECT_EQ(driver->setView(s.view), s.moved) << "step " << i;
            EXPECT_EQ(log.take(), s.calls) << "step " << i;
            EXPECT_EQ(driver->foreground(), s.view.foreground()) << "step " << i;
            // The screen may sleep only while in the background.
            EXPECT_EQ(lifecycle().keepingAwake(), s.view.foreground()) << "step " << i;
        }
        ASSERT_TRUE(driver->foreground()) << "each case ends in the foreground";
    }
}

TEST_F(Driven, TicksMoveTheGameClockByTheCappedStep) {
    driver->startClock(1'000'000);
    driver->tick(1'050'000);
    EXPECT_EQ(rt().now(), 50'000);
    driver->tick(9'000'000);  // a stall
    EXPECT_EQ(rt().now(), 50'000 + kMaxHostStep);
    driver->tick(9'100'000, 40'000);  // slept: within the allowance
    // Of the 100'000 since the last tick 40'000 were slept and the other 60'000 are under the cap,
    // so all of it counts: 50'000 + cap + 100'000.
    EXPECT_EQ(rt().now(), 150'000 + kMaxHostStep);
    EXPECT_EQ(driver->clockTime(), rt().now());
}

TEST_F(Driven, RecordingMovesTheClockInWholeFramesOnly) {
    std::vector<std::string> lines;
    // The recorder's output is collected but not checked; it is here because the driver moves in
    // whole frames only while it has one.
    SessionRecorder recorder(*game, [&](std::string_view l) { lines.emplace_back(l); }, [] { return true; });
    driver->recordInWholeFrames(&recorder);
    const Micros frame = rt().frameInterval();
    ASSERT_GT(frame, 0);
    driver->startClock(0);
    const Micros first = rt().nextFrameTime();
    // The target lies half a frame past the first frame. The game must stop on the frame while the
    // driver keeps the full target; otherwise each tick would lose its half frame and the game
    // would fall behind the host.
    driver->tick(first + frame / 2);
    EXPECT_EQ(rt().framesShown(), 1);
    EXPECT_EQ(rt().now(), first) << "on the first frame's time, not between frames";
    EXPECT_EQ(driver->clockTime(), first + frame / 2) << "the host's time is kept for the next step";
    const Micros second = rt().nextFrameTime();
    driver->tick(second + frame / 2);
    EXPECT_EQ(rt().framesShown(), 2);
    EXPECT_EQ(rt().now(), second);
    // The recorder is a local and the driver outlives this body, so it must be taken off the
    // driver before it is destroyed.
    driver->recordInWholeFrames(nullptr);
}

TEST_F(Driven, TicksMoveNothingOnceTheAppHasExited) {
    driver->startClock(0);
    driver->tick(100'000);
    game->quit();
    ASSERT_TRUE(game->exited());
    // Read after quitting, so the check covers only what the later tick does.
    const Micros at = rt().now();
    driver->tick(200'000);
    EXPECT_EQ(rt().now(), at);
}

TEST_F(Driven, TheHandShowsOverWhatTakesATapWhileInputIsOpen) {
    // On to the play page, where Play takes a tap.
    for (int i = 0; i < 40 && !childAt(rt().root(), "play_btn"); ++i) rt().advanceBy(250'000);
    // The loop above gives the page up to 40 quarter seconds, ten seconds of game time, to appear.
    // If it never does, play is null, hence the check before its bounds are used.
    const ClipPtr play = childAt(rt().root(), "play_btn");
    ASSERT_TRUE(play && play->visibleOnStage());
    const Vec2 onPlay = play->stageBounds().centre();
    // An overlay takes taps through the input lock, but shows no hand while it is on.
    const ClipPtr ad = rt().addOverlay("AdBanner");
    ASSERT_TRUE(ad);
    ad->setButtonMode(true);
    // Button mode and a handler that does nothing make the overlay something that takes taps,
    // without a tap having any effect.
    ad->onTap("t", [] {});
    const Vec2 onAd = ad->stageBounds().centre();
    struct Case {
        const char* name;
        Vec2 at;
        bool inputOpen;
        bool hand;
    };
    const std::vector<Case> cases = {
        {"over Play", onPlay, true, true},
        {"over Play with input locked", onPlay, false, false},
        {"off the stage", {-1, -1}, true, false},
        {"over an overlay that takes taps", onAd, true, true},
        {"over that overlay with input locked", onAd, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, since the lock stays as the case before left it.
        rt().setInputEnabled(c.inputOpen);
        EXPECT_EQ(driver->handAt(c.at), c.hand);
    }
    rt().setInputEnabled(true);
}

// --- the art check at the start ---------------------------------------------------

TEST(GameArtCheck, BrokenArtStopsTheStartWithWhatIsWrong) {
    // An error from loading is passed on unchanged. A result with neither a package nor an error
    // still must not start the game, so it gets a message naming the folder.
    EXPECT_EQ(checkGameArt({nullptr, "art/level1.json: not JSON"}, "art").error, "art/level1.json: not JSON");
    const ArtLoadResult unsaid = checkGameArt({}, "some/art");
    EXPECT_EQ(unsaid.package, nullptr);
    EXPECT_EQ(unsaid.error, "cannot load the art in some/art");

    const ArtLoadResult good = checkGameArt(loadArtPackage(LK_ART_DIR), LK_ART_DIR);
    EXPECT_NE(good.package, nullptr);
    EXPECT_EQ(good.error, "");

    // The same package handed over as texts, one sound short.
    const ArtFileReader oneSoundShort =
        test::realArtFiles("package.json", [](nlohmann::json& i) { i["sounds"].erase("fanfare"); });
    // This package loads, since the loader does not know which sounds the game needs. The check
    // then drops it, so a caller that looks only at the package also stops.
    const ArtLoadResult quiet = checkGameArt(loadArtPackage("art", oneSoundShort), "art");
    EXPECT_EQ(quiet.package, nullptr);
    EXPECT_EQ(quiet.error, "package.json: no sound 'fanfare'");

    // A package of none of the game's clips and sounds: both kinds of fault, a line each.
    test::ArtDir dir;
    dir.writePackage("Root", R"([{"name": "Root", "frames": 1}])");
    ArtLoadResult tiny = dir.load();
    ASSERT_TRUE(tiny.package) << tiny.error;
    // Both expected texts have to be taken before tiny is moved into the check, which takes its
    // package along.
    const std::string clips = validateArt(*tiny.package, gameArtRequirements());
    const std::string sounds = missingGameSounds(*tiny.package);
    ASSERT_FALSE(clips.empty());
    ASSERT_FALSE(sounds.empty());
    const ArtLoadResult bare = checkGameArt(std::move(tiny), dir.dir());
    EXPECT_EQ(bare.package, nullptr);
    // Clip faults come first and sound faults after, parted by one line break, so both kinds can
    // be mended in one go.
    EXPECT_EQ(bare.error, clips + "\n" + sounds);
}

}  // namespace
}  // namespace lk
