// The clip timeline: labels, jumps, playing, entry handlers (the deferred rule
// above all), the frame-span rule for children, keyframes and depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/timeline_miss.h"
#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

const char* kSymbols = R"([
  {"name": "Root", "frames": 6, "stopped": true, "labels": {"a1": 1, "a2": 3, "a3": 5},
   "items": [
     {"name": "anim", "clip": "Anim", "x": 0, "tween": true, "keys": [{"frame": 5, "x": 40}]},
     {"name": "inner", "clip": "Inner", "from": 3, "to": 4, "x": 10, "y": 5},
     {"name": "still", "clip": "Still"},
     {"name": "once", "clip": "Once"}
   ]},
  {"name": "Inner", "frames": 3, "stopped": true, "labels": {"a1": 1, "a2": 2, "a3": 3},
   "items": [{"shape": {"rect": [0, 0, 10, 10], "fill": "#fff"}}]},
  {"name": "Anim", "frames": 4},
  {"name": "Still", "frames": 3, "stopped": true},
  {"name": "Once", "frames": 3, "stops": [3]}
])";

class Timeline : public ::testing::Test {
protected:
    test::Stage stage{"Root", kSymbols};
    Runtime& rt() { return *stage.rt; }
    Clip& root() { return *stage.root; }
};

TEST_F(Timeline, LabelsAndJumps) {
    ASSERT_EQ(stage.error, "");
    EXPECT_EQ(root().currentFrame(), 1);
    EXPECT_EQ(root().currentLabel(), "a1");
    EXPECT_EQ(root().totalFrames(), 6);
    root().gotoAndStop(4);
    EXPECT_EQ(root().currentLabel(), "a2");  // the last label at or before the frame
    root().gotoAndStop("a3");
    EXPECT_EQ(root().currentFrame(), 5);
    {
        // What it lacks does nothing; runtime_timeline_miss_test checks the reports.
        int misses = 0;
        const ScopedTimelineMissReporter count([&](const TimelineMiss&) { ++misses; });
        root().gotoAndStop("nope");
        root().gotoAndStop(99);
        root().gotoAndStop(0);
        EXPECT_EQ(misses, 3);
    }
    EXPECT_EQ(root().currentFrame(), 5);
    ASSERT_EQ(root().labels().size(), 3u);
    EXPECT_EQ(root().labels()[1].name, "a2");
}

TEST_F(Timeline, PlayingLoopsAndArtStopsHold) {
    Clip& anim = *root().child("anim");
    Clip& still = *root().child("still");
    Clip& once = *root().child("once");
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_FALSE(still.isPlaying());
    rt().advanceFrames(3);
    EXPECT_EQ(anim.currentFrame(), 4);
    rt().advanceFrames(1);
    EXPECT_EQ(anim.currentFrame(), 1);  // back to frame 1 after the last
    EXPECT_EQ(still.currentFrame(), 1);
    EXPECT_EQ(once.currentFrame(), 3);  // held by the art's stop
    EXPECT_FALSE(once.isPlaying());

    root().gotoAndPlay("a2");
    rt().advanceFrames(1);
    EXPECT_EQ(root().currentFrame(), 4);
    root().stop();
    rt().advanceFrames(2);
    EXPECT_EQ(root().currentFrame(), 4);
    root().nextFrame();
    EXPECT_EQ(root().currentFrame(), 5);
    EXPECT_FALSE(root().isPlaying());
}

TEST_F(Timeline, EntryHandlerRunsOnArrivalNotOnTheFrameShown) {
    std::vector<std::string> log;
    root().bindLabel("a2", [&] { log.push_back("a2@" + std::to_string(root().currentFrame())); });
    root().bindLabel("a3", [&] { log.push_back("a3"); });
    root().gotoAndStop("a2");
    EXPECT_EQ(log, std::vector<std::string>{"a2@3"});  // during the jump itself
    root().gotoAndStop("a2");
    root().gotoAndPlay(3);
    EXPECT_EQ(log.size(), 1u);  // no second run for the frame already shown
    rt().advanceFrames(2);      // playing reaches frame 5
    EXPECT_EQ(log, (std::vector<std::string>{"a2@3", "a3"}));
    int misses = 0;
    const ScopedTimelineMissReporter count([&](const TimelineMiss&) { ++misses; });
    EXPECT_FALSE(root().bindLabel("zz", [] {}));
    EXPECT_EQ(misses, 1);
}

TEST_F(Timeline, HandlerCanJumpOnWhileArriving) {
    // A handler that moves its clip on: the frame it reaches runs its own handler.
    std::vector<int> log;
    root().bindFrame(3, [&] {
        log.push_back(3);
        root().gotoAndStop(5);
    });
    root().bindFrame(5, [&] { log.push_back(5); });
    root().gotoAndStop(3);
    EXPECT_EQ(log, (std::vector<int>{3, 5}));
    EXPECT_EQ(root().currentFrame(), 5);
}

TEST_F(Timeline, BindingToTheShownFrameRunsOnceAfterTheCurrentHandler) {
    std::vector<std::string> log;
    Clip& still = *root().child("still");
    Clip& anim = *root().child("anim");
    rt().dispatch([&] {
        root().bindFrame(1, [&] { log.push_back("root"); });
        still.bindFrame(1, [&] { log.push_back("still"); });
        // bound twice before the flush: one run, with the later handler
        anim.bindFrame(1, [&] { log.push_back("anim-old"); });
        anim.bindFrame(1, [&] { log.push_back("anim"); });
        log.push_back("handler end");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"handler end", "root", "still", "anim"}));
    rt().advanceFrames(3);  // anim loops back to frame 1 later: a normal arrival
    log.clear();
    rt().advanceFrames(1);
    EXPECT_EQ(log, std::vector<std::string>{"anim"});
}

TEST_F(Timeline, DeferredHandlerIsDroppedWhenTheClipMovedOn) {
    std::vector<std::string> log;
    Clip& still = *root().child("still");
    rt().dispatch([&] {
        still.bindFrame(1, [&] { log.push_back("frame 1"); });
        still.bindFrame(2, [&] { log.push_back("frame 2"); });
        still.gotoAndStop(2);  // arrives at 2: runs at once
    });
    EXPECT_EQ(log, std::vector<std::string>{"frame 2"});
}

TEST_F(Timeline, DeferredHandlersRunBeforeTheNextFrame) {
    // Bound in a timer between frames: runs at the timer's time, not a frame later.
    Micros ranAt = -1;
    int64_t framesAtRun = -1;
    Clip& still = *root().child("still");
    rt().startTimer(150, false, [&] {
        still.bindFrame(1, [&] {
            ranAt = rt().now();
            framesAtRun = rt().framesShown();
        });
    });
    rt().advanceTo(400000);
    EXPECT_EQ(ranAt, 150000);
    EXPECT_EQ(framesAtRun, 1);
}

TEST_F(Timeline, DeferredHandlerQueuedByADeferredHandlerRunsInTheSameFlush) {
    std::vector<std::string> log;
    Clip& still = *root().child("still");
    rt().dispatch([&] {
        root().bindFrame(1, [&] {
            log.push_back("outer");
            still.bindFrame(1, [&] { log.push_back("inner"); });
        });
    });
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(Timeline, ChildLivesWhileTheParentStaysInsideItsSpan) {
    EXPECT_EQ(root().child("inner"), nullptr);
    root().gotoAndStop(3);
    ClipPtr first = root().child("inner");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x(), 10);
    first->gotoAndStop("a2");
    first->setX(50);
    root().gotoAndStop(4);  // still inside the span: the same instance, as code left it
    EXPECT_EQ(root().child("inner"), first);
    EXPECT_EQ(first->currentFrame(), 2);
    EXPECT_EQ(first->x(), 50);

    root().gotoAndStop(5);  // leaves the span
    EXPECT_EQ(root().child("inner"), nullptr);
    EXPECT_FALSE(first->live());
    EXPECT_FALSE(first->onStage());
    first->gotoAndStop(3);  // harmless on a removed clip
    root().gotoAndStop(3);  // enters again from outside: a fresh instance at frame 1
    ClipPtr second = root().child("inner");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->currentFrame(), 1);
    EXPECT_EQ(second->x(), 10);
}

TEST_F(Timeline, HandlersOfARemovedClipNeverRun) {
    int runs = 0;
    root().gotoAndStop(3);
    ClipPtr inner = root().child("inner");
    rt().dispatch([&] {
        inner->bindFrame(1, [&] { ++runs; });
        root().gotoAndStop(5);  // the deferred run is pending when the clip leaves
    });
    EXPECT_EQ(runs, 0);
}

TEST_F(Timeline, KeyframesMoveAChildUntilCodeTakesTheProperty) {
    Clip& anim = *root().child("anim");
    root().gotoAndStop(3);
    EXPECT_DOUBLE_EQ(anim.x(), 20);  // halfway along the tween from frame 1 to 5
    root().gotoAndStop(5);
    EXPECT_DOUBLE_EQ(anim.x(), 40);
    anim.setX(7);
    root().gotoAndStop(1);
    EXPECT_DOUBLE_EQ(anim.x(), 7);
    EXPECT_DOUBLE_EQ(anim.y(), 0);
}

TEST_F(Timeline, DepthAmongSiblings) {
    auto names = [&] {
        std::string s;
        for (const ClipPtr& c : root().children()) s += c->name() + " ";
        return s;
    };
    EXPECT_EQ(names(), "anim still once ");
    Clip* anim = root().child("anim").get();
    root().bringToFront(anim);
    EXPECT_EQ(names(), "still once anim ");
    EXPECT_EQ(root().childIndex(anim), 2);
    root().setChildIndex(anim, 0);
    EXPECT_EQ(names(), "anim still once ");
    root().setChildIndex(anim, 99);  // clamped
    EXPECT_EQ(root().childIndex(anim), 2);
    root().gotoAndStop(3);  // a new child takes its place in the art's order
    EXPECT_EQ(root().childIndex(root().child("inner").get()), 0);
}

TEST_F(Timeline, ClipsThatOutliveTheRuntimeAreHarmless) {
    ClipPtr kept = root().child("still");
    stage.root.reset();
    stage.rt.reset();
    kept->bindFrame(2, [] {});
    kept->gotoAndStop(2);
    EXPECT_EQ(kept->currentFrame(), 2);
    EXPECT_FALSE(kept->onStage());
}

}  // namespace
}  // namespace lk
