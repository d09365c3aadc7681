// Pointer input (hit testing, the input lock, masks), tweens and timers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

// back (handler) at 0..100; cover (no handler) over its right half; btn with a
// picture child; a clip masked to 300..350; a hidden clip over the button.
const char* kSymbols = R"([
  {"name": "Root", "frames": 1, "items": [
     {"name": "back", "clip": "Box"},
     {"name": "cover", "shape": {"rect": [50, 0, 50, 100], "fill": "#0008"}},
     {"name": "btn", "clip": "Button", "x": 200, "y": 0},
     {"name": "strip", "clip": "Box", "x": 300, "y": 200, "mask": {"rect": [300, 200, 50, 50]}},
     {"name": "ghost", "clip": "Box", "x": 200, "y": 0, "visible": false}
  ]},
  {"name": "Box", "frames": 1, "items": [{"shape": {"rect": [0, 0, 100, 100], "fill": "#f00"}}]},
  {"name": "Button", "frames": 1, "items": [{"name": "pic", "clip": "Box"}]}
])";

// GoogleTest builds a new fixture for each test, so handlers, overlays and the input lock set in
// one test cannot reach the next. The tests hold the tree through the stage and look clips up by
// the names in kSymbols.
class Input : public ::testing::Test {
protected:
    test::Stage stage{"Root", kSymbols};
    Runtime& rt() { return *stage.rt; }
    ClipPtr clip(const char* n) { return stage.root->child(n); }
    // Presses and releases at one point, so both ends land on the same clip unless a handler
    // changes the stage in between. Tests about a broken press call the two halves themselves.
    void tap(double x, double y) {
        rt().pointerDown({x, y});
        rt().pointerUp({x, y});
    }
};

TEST_F(Input, TapReachesTheTopmostDrawnClipOrItsNearestHandler) {
    ASSERT_EQ(stage.error, "");
    std::vector<std::string> log;
    // The key "t" is reused on three clips without a clash, since a key counts per clip. The name
    // is captured by value because the loop variable is gone by the time a handler runs.
    for (const char* n : {"back", "btn", "strip"}) clip(n)->onTap("t", [&log, n] { log.push_back(n); });
    clip("btn")->child("pic")->onTap("pic", [&] { log.push_back("pic"); });
    clip("btn")->child("pic")->removeTap("pic");  // the picture passes it up again

    struct Case {
        double x, y;
        const char* expect;  // "" = nobody
    } cases[] = {
        {20, 50, "back"},   // plain hit
        {70, 50, ""},       // the cover takes nothing and lets nothing through
        {250, 50, "btn"},   // the picture passes the tap to its button
        {320, 220, "strip"},  // inside the mask
        {380, 220, ""},     // drawn there, but cut away by the mask
        {600, 400, ""},     // nothing drawn
    };
    // The hidden ghost lies over the button and has no handler, so "btn" at 250,50 also shows that
    // an invisible clip takes no hit. At 380,220 the point is inside strip's 300..400 box but
    // outside its 300..350 mask.
    for (const Case& c : cases) {
        log.clear();
        tap(c.x, c.y);
        EXPECT_EQ(log.empty() ? "" : log[0], std::string(c.expect)) << "at " << c.x << "," << c.y;
        // A tap goes to one handler and stops there: it must not reach both a clip and its
        // ancestor, or a clip and whatever lies under it.
        EXPECT_LE(log.size(), 1u);
    }
}

TEST_F(Input, InputLockDropsPointerInputAndAPressMustEndOnTheSameClip) {
    int taps = 0, presses = 0;
    clip("back")->onTap("t", [&] { ++taps; });
    clip("back")->onPress("p", [&] { ++presses; });
    // Adding 10 rather than 1 tells the outcomes apart: one tap gives 10 if the handler was
    // replaced, 11 if both were kept and 1 if the first one stayed.
    clip("back")->onTap("t", [&] { taps += 10; });  // same key: replaced, not added
    rt().setInputEnabled(false);
    tap(20, 50);
    EXPECT_EQ(taps + presses, 0);
    rt().setInputEnabled(true);
    tap(20, 50);
    EXPECT_EQ(taps, 10);
    EXPECT_EQ(presses, 1);
    rt().pointerDown({20, 50});
    // The point 250,50 is over btn, so the release finds another clip than the press did and back
    // gets no tap.
    rt().pointerUp({250, 50});  // released elsewhere: no tap
    EXPECT_EQ(taps, 10);
    rt().pointerDown({20, 50});
    rt().setInputEnabled(false);  // locked between press and release
    // The press was accepted, but the release comes under the lock and is dropped, so the count
    // stays at 10.
    rt().pointerUp({20, 50});
    EXPECT_EQ(taps, 10);
}

// The log is checked once at the end, so its order tells the story: "ad" under the lock, "ad"
// again without it, nothing from the tap at 250,50 because btn has no handler here, and "back"
// once the overlay is gone.
TEST_F(Input, OverlaysTakeInputFirstAndIgnoreTheLock) {
    std::vector<std::string> log;
    clip("back")->onTap("t", [&] { log.push_back("back"); });
    ClipPtr ad = rt().addOverlay("Box");  // covers 0..100 like "back"
    ASSERT_NE(ad, nullptr);
    ad->onTap("close", [&] { log.push_back("ad"); });
    EXPECT_TRUE(ad->onStage());
    rt().setInputEnabled(false);
    tap(20, 50);
    rt().setInputEnabled(true);
    tap(20, 50);
    tap(250, 50);  // outside the overlay's drawing: the root below as usual
    rt().removeOverlay(ad);
    EXPECT_FALSE(ad->onStage());
    tap(20, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"ad", "ad", "back"}));
    // The first list is built after the overlay was removed, so it is the baseline. Box holds a
    // single shape, which is why another overlay adds exactly one command.
    DisplayList dl;
    rt().buildDisplayList(dl);
    rt().addOverlay("Box");
    DisplayList withAd;
    rt().buildDisplayList(withAd);
    EXPECT_EQ(withAd.cmds.size(), dl.cmds.size() + 1);  // drawn last, above everything
}

// Three conditions are switched one at a time: a handler, button mode and enabled input. The hand
// shows only while all three hold.
TEST_F(Input, HandCursorNeedsButtonModeAndATapOrAPress) {
    clip("back")->onTap("t", [] {});
    EXPECT_FALSE(rt().handCursorAt({20, 50}));
    clip("back")->setButtonMode(true);
    EXPECT_TRUE(rt().handCursorAt({20, 50}));
    rt().setInputEnabled(false);
    EXPECT_FALSE(rt().handCursorAt({20, 50}));
    rt().setInputEnabled(true);
    // A clip that takes presses only (an inventory slot) shows the hand too.
    clip("btn")->onPress("p", [] {});
    EXPECT_FALSE(rt().handCursorAt({250, 50}));
    // The point is over the button's picture, which has neither a handler nor button mode, so the
    // answer has to come from its parent.
    clip("btn")->setButtonMode(true);
    EXPECT_TRUE(rt().handCursorAt({250, 50}));
    clip("btn")->removePress("p");
    EXPECT_FALSE(rt().handCursorAt({250, 50}));
}

TEST_F(Input, BoundsFollowVisibilityPositionAndMasks) {
    Rect b = clip("btn")->stageBounds();
    EXPECT_DOUBLE_EQ(b.x, 200);
    EXPECT_DOUBLE_EQ(b.w, 100);
    Rect s = clip("strip")->stageBounds();  // the mask cuts it to 50 x 50
    EXPECT_DOUBLE_EQ(s.w, 50);
    EXPECT_DOUBLE_EQ(s.h, 50);
    EXPECT_TRUE(clip("ghost")->stageBounds().empty());
    // A quarter turn sends a local point (x, y) to (-y, x). The 0..100 box then spans -100..0
    // across and 0..100 down; with the clip at x 200 that is 100..200 on the stage, with its
    // centre at y 50. The comparison has a tolerance because the sine and cosine of 90 degrees are
    // not exact in floating point.
    clip("btn")->setRotation(90);  // turned about its origin: now left of x 200
    b = clip("btn")->stageBounds();
    EXPECT_NEAR(b.x, 100, 1e-9);
    EXPECT_NEAR(b.centre().y, 50, 1e-9);
}

TEST_F(Input, DisplayListDrawsVisibleContentWithMasksAndGlow) {
    clip("btn")->setGlow(Glow{});
    DisplayList dl;
    rt().buildDisplayList(dl);
    std::string ops;
    // Turns each command into one letter, picked by the numeric value of its op, so the string
    // must follow the order of that enum. In the result B and E enclose the glowing content, and C
    // and P the masked content.
    for (const DrawCmd& c : dl.cmds) ops += "SXCPBE"[int(c.op)];
    // back, cover, glow(btn's box), clip(strip's box); the hidden ghost draws nothing
    EXPECT_EQ(ops, "SSBSECSP");
    // Command 3 is the shape between B and E, the button's picture. Its matrix carries the
    // button's x of 200 although the shape itself starts at 0.
    EXPECT_DOUBLE_EQ(dl.cmds[3].matrix.tx, 200);
}

class Motion : public ::testing::Test {
protected:
    test::Stage stage{"Root", kSymbols, 10};  // frames every 100 ms
    Runtime& rt() { return *stage.rt; }
    ClipPtr box() { return stage.root->child("back"); }
};

// Durations are given in milliseconds and the clock in microseconds. With frames every 100 ms, a
// 250 ms tween ends between the frames at 200 and 300 ms, and the callback must see 250000, not
// the next frame's time.
TEST_F(Motion, TweenReachesItsTargetAtTheExactEndAndCallsBack) {
    Micros endedAt = -1;
    rt().tween(box(), {.x = 100, .y = 50}, 250, Ease::Default, [&] { endedAt = rt().now(); });
    EXPECT_TRUE(rt().tweening());
    rt().advanceTo(100000);
    // At 100 of 250 ms the progress is 0.4, and 1 - 0.6 * 0.6 gives 0.64, so x is 64.
    EXPECT_NEAR(box()->x(), 100 * (1 - 0.6 * 0.6), 1e-9);  // ease-out at 40%
    rt().advanceTo(1000000);
    EXPECT_EQ(endedAt, 250000);
    EXPECT_DOUBLE_EQ(box()->x(), 100);
    EXPECT_DOUBLE_EQ(box()->y(), 50);
    EXPECT_FALSE(rt().tweening());
}

TEST_F(Motion, EaseInSine) {
    rt().tween(box(), {.rotation = 90}, 500, Ease::InSine);
    rt().advanceTo(300000);
    // At 300 of 500 ms the progress is 0.6, which is 54 degrees of the quarter wave: 90 * (1 -
    // 0.588) is about 37.1.
    EXPECT_NEAR(box()->rotation(), 90 * (1 - std::cos(0.6 * M_PI / 2)), 1e-9);
}

TEST_F(Motion, ANewTweenOfAPropertyReplacesTheRunningOne) {
    std::vector<std::string> ended;
    rt().tween(box(), {.x = 100}, 500, Ease::Default, [&] { ended.push_back("x1"); });
    rt().tween(box(), {.y = 100}, 300, Ease::Default, [&] { ended.push_back("y"); });  // other property
    rt().advanceTo(200000);
    // At 200 ms the first x tween is still running and is dropped without its callback. The y
    // tween is untouched and ends at 300 ms, before the new x tween ends at 700 ms.
    rt().tween(box(), {.x = -50}, 500, Ease::Default, [&] { ended.push_back("x2"); });
    rt().advanceTo(2000000);
    EXPECT_EQ(ended, (std::vector<std::string>{"y", "x2"}));
    EXPECT_DOUBLE_EQ(box()->x(), -50);
}

TEST_F(Motion, TimersFireAtTheirExactTimesBetweenFrames) {
    std::vector<Micros> oneShot, repeating;
    rt().startTimer(250, false, [&] { oneShot.push_back(rt().now()); });
    Runtime::TimerId rep = 0;
    // The id is captured by reference because it is known only after startTimer returns. The
    // callback then uses it to stop its own timer from inside the third run.
    rep = rt().startTimer(1000, true, [&] {
        repeating.push_back(rt().now());
        if (repeating.size() == 3) rt().stopTimer(rep);
    });
    EXPECT_TRUE(rt().oneShotPending());
    rt().advanceTo(10000000);
    EXPECT_EQ(oneShot, std::vector<Micros>{250000});
    EXPECT_EQ(repeating, (std::vector<Micros>{1000000, 2000000, 3000000}));
    EXPECT_FALSE(rt().oneShotPending());
    EXPECT_FALSE(rt().timerRunning(rep));
    // Ten seconds at 100 ms a frame make 100 frames; the timers add none.
    EXPECT_EQ(rt().framesShown(), 100);
}

TEST_F(Motion, ATimerDueWithAFrameRunsBeforeIt) {
    std::vector<std::string> log;
    // The handler records the frame count it sees: 0 means that the frame due at the same 100 ms
    // has not been shown yet.
    rt().startTimer(100, false, [&] { log.push_back("timer@" + std::to_string(rt().framesShown())); });
    rt().advanceFrames(1);
    EXPECT_EQ(log, std::vector<std::string>{"timer@0"});
    EXPECT_EQ(rt().now(), 100000);
}

TEST_F(Motion, AfterEventRunsOnceEachEventHasFinished) {
    std::vector<std::string> log;
    rt().setAfterEvent([&] { log.push_back("after"); });
    rt().startTimer(50, false, [&] {
        rt().dispatch([&] { log.push_back("inner"); });  // nested: not an event of its own
        log.push_back("timer");
    });
    // Stops at 60 ms, before the first frame at 100 ms, so the timer is the only event and "after"
    // must appear once. "inner" comes first because the nested dispatch runs its function at once.
    rt().advanceTo(60000);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "timer", "after"}));
}

// Each run builds its own stage, so nothing carries over. The 70 ms timer, the 333 ms tween and
// the stop at 123.456 ms do not line up with frames at 30 a second, which makes the order of
// events matter. The signature compares positions to the six decimals that std::to_string prints.
TEST_F(Motion, TheSameInputsGiveTheSameFrames) {
    auto run = [] {
        test::Stage s{"Root", kSymbols, 30};
        s.rt->startTimer(70, true, [&] { s.root->child("back")->setX(s.root->child("back")->x() + 1); });
        s.rt->tween(s.root->child("btn"), {.y = 90}, 333, Ease::InSine);
        s.rt->advanceTo(123456);
        s.rt->advanceFrames(7);
        DisplayList dl;
        s.rt->buildDisplayList(dl);
        std::string sig;
        for (const DrawCmd& c : dl.cmds) sig += std::to_string(c.matrix.tx) + "," + std::to_string(c.matrix.ty) + ";";
        return sig;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace lk

namespace lk {
namespace {

// A pad ("hitOnly") takes presses for its clip and draws nothing: no draw
// command, no part of the bounds; a clip placed above it keeps its presses.
TEST(Pads, APadTakesPressesAndDrawsNothing) {
    test::Stage stage{"Root", R"([
      {"name": "Root", "frames": 1, "items": [
         {"name": "btn", "clip": "Small", "x": 100, "y": 100},
         {"name": "over", "clip": "Box", "x": 130, "y": 100}
      ]},
      {"name": "Small", "frames": 1, "items": [
         {"shape": [{"rect": [0, 0, 10, 10], "fill": "#f00"}, {"rect": [-20, -20, 50, 50], "hitOnly": true}]}]},
      {"name": "Box", "frames": 1, "items": [{"shape": {"rect": [0, 0, 40, 40], "fill": "#00f"}}]}
    ])"};
    ASSERT_EQ(stage.error, "");
    Runtime& rt = *stage.rt;
    ClipPtr btn = stage.root->child("btn"), over = stage.root->child("over");
    int taps = 0, overTaps = 0;
    btn->onTap("t", [&] { ++taps; });
    over->onTap("t", [&] { ++overTaps; });
    const struct {
        double x, y;
        int btn, over;
    } cases[] = {
        {105, 105, 1, 0},  // the drawing
        {85, 85, 1, 0},    // the pad, beyond the drawing
        {125, 125, 1, 0},  // the pad's far corner, clear of the box
        {135, 105, 0, 1},  // where the box placed above it lies, its own
        {79, 100, 0, 0},   // outside the pad
    };
    for (const auto& c : cases) {
        taps = overTaps = 0;
        rt.pointerDown({c.x, c.y});
        rt.pointerUp({c.x, c.y});
        EXPECT_EQ(taps, c.btn) << c.x << "," << c.y;
        EXPECT_EQ(overTaps, c.over) << c.x << "," << c.y;
    }
    const Rect b = btn->stageBounds();
    EXPECT_EQ(b.x, 100);
    EXPECT_EQ(b.w, 10);
    EXPECT_EQ(b.h, 10);
    DisplayList list;
    rt.buildDisplayList(list);
    int shapes = 0;
    for (const DrawCmd& c : list.cmds) shapes += c.op == DrawCmd::Op::Shape;
    EXPECT_EQ(shapes, 2);  // the button's square and the box
}

TEST(Pads, HitOnlyIsTrueOrFalse) {
    test::Stage stage{"Root", R"([{"name": "Root", "frames": 1, "items": [
        {"shape": {"rect": [0, 0, 10, 10], "hitOnly": "yes"}}]}])"};
    EXPECT_NE(stage.error.find("'hitOnly' is true or false"), std::string::npos) << stage.error;
}

}  // namespace
}  // namespace lk
