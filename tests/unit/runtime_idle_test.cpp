// What a front-end needs to sleep while nothing moves: whether the next frame
// can change anything, when the next timer or tween end is due, and a count
// that stays put while the picture does.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

// A small stage is stepped by hand, with no real clock, and three answers of the runtime are
// compared: animating, nextTimedTime and changes. The stage starts still, because its one clip
// with several frames is stopped and the box never moves. Tests then play the clip, tap, tween or
// start timers and watch how the answers follow. Loading problems land in stage.error, so each
// test checks that before using the clip.
const char* kSymbols = R"([
  {"name": "Root", "frames": 1,
   "items": [
     {"name": "spin", "clip": "Spin"},
     {"name": "box", "shape": {"rect": [0, 0, 10, 10], "fill": "#fff"}}
   ]},
  {"name": "Spin", "frames": 4, "stopped": true}
])";

class Idle : public ::testing::Test {
protected:
    test::Stage stage{"Root", kSymbols};  // 10 frames a second
    Runtime& rt() { return *stage.rt; }
    Clip& spin() { return *stage.root->child("spin"); }
};

TEST_F(Idle, StillFramesChangeNothingAndCountNothing) {
    ASSERT_EQ(stage.error, "");
    EXPECT_FALSE(rt().animating());
    EXPECT_FALSE(rt().nextTimedTime().has_value());
    const uint64_t before = rt().changes();
    rt().advanceFrames(5);
    EXPECT_EQ(rt().changes(), before);
    DisplayList a, b;
    rt().buildDisplayList(a);
    rt().advanceFrames(5);
    rt().buildDisplayList(b);
    // Equal counts are not enough: the picture itself, command by command, must be the same five
    // frames later.
    EXPECT_EQ(a, b);
}

TEST_F(Idle, EachKindOfChangeCounts) {
    ASSERT_EQ(stage.error, "");
    struct Step {
        const char* what;
        void (*run)(Runtime&, Clip&);
        bool animatingAfter;
    };
    // The steps run in order on one stage, each starting where the last left off. The tween lasts
    // 300 ms and one 100 ms frame has passed, so advancing by another 300 ms takes it beyond its
    // end.
    const Step steps[] = {
        // Code changes clips inside events, as the game always does.
        {"a clip plays", [](Runtime& rt, Clip& s) { rt.dispatch([&] { s.play(); }); }, true},
        {"a frame of it", [](Runtime& rt, Clip&) { rt.advanceFrames(1); }, true},
        {"it stops", [](Runtime& rt, Clip& s) { rt.dispatch([&] { s.stop(); }); }, false},
        {"a tap on nothing", [](Runtime& rt, Clip&) { rt.pointerDown({700, 400}); }, false},
        {"a release", [](Runtime& rt, Clip&) { rt.pointerUp({700, 400}); }, false},
        {"a tween starts", [](Runtime& rt, Clip& s) { rt.dispatch([&] { rt.tween(s.shared_from_this(), {.x = 50}, 300, Ease::Default); }); }, true},
        {"a frame of it", [](Runtime& rt, Clip&) { rt.advanceFrames(1); }, true},
        {"it ends", [](Runtime& rt, Clip&) { rt.advanceBy(300'000); }, false},
        {"a timer fires", [](Runtime& rt, Clip&) { rt.startTimer(100, false, [] {}); rt.advanceBy(100'000); }, false},
    };
    for (const Step& s : steps) {
        const uint64_t before = rt().changes();
        s.run(rt(), spin());
        // The count has to grow, but by how much is left open; even a tap that hits nothing
        // counts.
        EXPECT_GT(rt().changes(), before) << s.what;
        EXPECT_EQ(rt().animating(), s.animatingAfter) << s.what;
    }
    // The ended tween leaves the clip exactly on its target.
    EXPECT_DOUBLE_EQ(spin().x(), 50);
}

TEST_F(Idle, TheNextTimedTimeIsTheEarliestTimerOrTweenEnd) {
    ASSERT_EQ(stage.error, "");
    rt().advanceBy(1'000'000);
    // Timers and tweens take milliseconds while the clock runs in microseconds: 1000 ms started at
    // 1'000'000 falls due at 2'000'000.
    const auto repeat = rt().startTimer(1000, true, [] {});
    EXPECT_EQ(rt().nextTimedTime(), Micros(2'000'000));
    rt().tween(spin().shared_from_this(), {.y = 5}, 250, Ease::Default);
    EXPECT_EQ(rt().nextTimedTime(), Micros(1'250'000));
    rt().startTimer(100, false, [] {});
    EXPECT_EQ(rt().nextTimedTime(), Micros(1'100'000));
    rt().advanceBy(600'000);  // the one-shot fired, the tween ended
    // The clock is now at 1'600'000, so the repeating timer is the one left.
    EXPECT_EQ(rt().nextTimedTime(), Micros(2'000'000));
    rt().stopTimer(repeat);
    EXPECT_FALSE(rt().nextTimedTime().has_value());
}

}  // namespace
}  // namespace lk
