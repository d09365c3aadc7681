// A clip asked for a label or frame it lacks: the request does nothing, as it
// always did, and the reporter hears of it with the clip and what was asked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/timeline_miss.h"
#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

// Asks clips for labels and frames they have and lack, and compares both the reports and the
// clip's state afterwards. The door exists only on the root's frame 2, so the fixture moves the
// root there before fetching it, and one test moves the root away to detach it. Both timelines
// start stopped, so frames change only when a test asks. Reports are collected by a scoped
// reporter that is in force from its construction to the end of its block, so each test creates
// its log just before the requests it wants to hear.
const char* kSymbols = R"([
  {"name": "Root", "frames": 2, "stopped": true,
   "items": [{"name": "door", "clip": "Door", "from": 2, "to": 2},
             {"name": "note", "text": "hello", "size": 12}]},
  {"name": "Door", "frames": 4, "stopped": true, "labels": {"a1": 1, "a2": 3},
   "items": [{"shape": {"rect": [0, 0, 10, 10], "fill": "#fff"}}]}
])";

// Every miss reported while it lives.
struct MissLog {
    std::vector<std::string> lines;
    // Declared after lines on purpose: members are destroyed in reverse order, so the reporter is
    // gone before the vector it writes to. It captures this, so a log must stay where it was
    // built.
    ScopedTimelineMissReporter watch{[this](const TimelineMiss& m) { lines.push_back(m.message()); }};
};

class TimelineMisses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(stage.error, "");
        stage.root->gotoAndStop(2);
        door = stage.root->child("door");
        ASSERT_TRUE(door);
        // Frame 2 of 4 is neither the first nor the last, so a bad request that was clamped to
        // either end, or that restarted the clip, would show as a changed frame.
        door->gotoAndStop(2);
    }
    test::Stage stage{"Root", kSymbols};
    ClipPtr door;
};

TEST_F(TimelineMisses, AreReportedWithTheClipAndWhatWasAskedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Clip&)> ask;
        std::string report;  // "" for none
        int frameAfter;
        bool playingAfter = false;
    };
    // This local string hides the member of the same name, which is why the loop below writes
    // this->door for the clip.
    const std::string door = "clip /door (symbol Door) has no ";
    // The rows sit on both sides of each limit: frames 0 and 5 are refused while 4 is accepted,
    // and "A2" is refused although "a2" exists, so labels are case-sensitive. Checking with
    // hasLabel or frameOfLabel is a question, not a request, and reports nothing.
    const std::vector<Case> cases = {
        {"unknown label, stop", [](Clip& c) { c.gotoAndStop("a9"); }, door + "label \"a9\" (gotoAndStop)", 2},
        {"unknown label, play", [](Clip& c) { c.gotoAndPlay("A2"); }, door + "label \"A2\" (gotoAndPlay)", 2},
        {"empty label", [](Clip& c) { c.gotoAndStop(""); }, door + "label \"\" (gotoAndStop)", 2},
        {"unknown label, bind", [](Clip& c) { EXPECT_FALSE(c.bindLabel("a3", [] {})); },
         door + "label \"a3\" (bindLabel)", 2},
        {"frame 0", [](Clip& c) { c.gotoAndStop(0); }, door + "frame 0 (it has 4) (gotoAndStop)", 2},
        {"negative frame", [](Clip& c) { c.gotoAndPlay(-1); }, door + "frame -1 (it has 4) (gotoAndPlay)", 2},
        {"frame past the end", [](Clip& c) { c.gotoAndPlay(5); }, door + "frame 5 (it has 4) (gotoAndPlay)", 2},
        {"binding past the end", [](Clip& c) { c.bindFrame(5, [] {}); }, door + "frame 5 (it has 4) (bindFrame)", 2},
        {"known label", [](Clip& c) { c.gotoAndStop("a2"); }, "", 3},
        {"known label, play", [](Clip& c) { c.gotoAndPlay("a1"); }, "", 1, true},
        {"last frame", [](Clip& c) { c.gotoAndStop(4); }, "", 4},
        {"binding a known label", [](Clip& c) { EXPECT_TRUE(c.bindLabel("a2", [] {})); }, "", 2},
        {"asking first", [](Clip& c) { if (c.hasLabel("a9")) c.gotoAndStop("a9"); }, "", 2},
        {"frame of an absent label", [](Clip& c) { EXPECT_EQ(c.frameOfLabel("a9"), 0); }, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the door back on frame 2 before the log exists, so every row starts alike and hears
        // only its own request.
        this->door->gotoAndStop(2);
        MissLog log;
        c.ask(*this->door);
        // The whole list is compared, so a request reported twice fails as well as one not
        // reported.
        EXPECT_EQ(log.lines, c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report});
        EXPECT_EQ(this->door->currentFrame(), c.frameAfter);
        EXPECT_EQ(this->door->isPlaying(), c.playingAfter);
        this->door->stop();
    }
}

// A text field counts as a clip with a single frame: frame 1 is accepted, frame 2 and any label
// are misses, and the report says "no timeline" where a symbol's name would stand.
TEST_F(TimelineMisses, NameATextFieldAsHavingNoTimeline) {
    ClipPtr note = stage.root->child("note");
    ASSERT_TRUE(note);
    MissLog log;
    note->gotoAndStop("a1");
    note->gotoAndStop(2);
    note->gotoAndStop(1);  // its one frame: nothing to say
    EXPECT_EQ(log.lines, (std::vector<std::string>{"clip /note (no timeline) has no label \"a1\" (gotoAndStop)",
                                                   "clip /note (no timeline) has no frame 2 (it has 1) (gotoAndStop)"}));
}

TEST_F(TimelineMisses, StillReachADetachedClip) {
    stage.root->gotoAndStop(1);  // the door's span ends: it leaves the stage
    ASSERT_FALSE(door->onStage());
    MissLog log;
    // The label exists, so this is no miss even off the stage. Only the next request counts, which
    // makes one line in all.
    door->gotoAndStop("a2");
    door->gotoAndStop("gone");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(TimelineMisses, GoBackToThePreviousReporterWhenTheScopeEnds) {
    MissLog outer;
    {
        // The newer reporter takes over from the outer one instead of joining it: outer must end
        // with "y" alone, without the "x" asked for in this block.
        MissLog inner;
        door->gotoAndStop("x");
        EXPECT_EQ(inner.lines.size(), 1u);
    }
    door->gotoAndStop("y");
    ASSERT_EQ(outer.lines.size(), 1u);
    EXPECT_NE(outer.lines[0].find("\"y\""), std::string::npos);
}

TEST_F(TimelineMisses, TheBuildsOwnReporterIsLoudInDebugAndSilentInRelease) {
    const ScopedTimelineMissReporter own{{}};  // an empty function: the build's own
    ::testing::internal::CaptureStderr();
    // The capture has to be running before this request and is read right after it. NDEBUG then
    // picks which of the two expectations is compiled, while the frame must be unchanged in both
    // builds.
    door->gotoAndStop("a7");
    const std::string said = ::testing::internal::GetCapturedStderr();
#ifdef NDEBUG
    EXPECT_EQ(said, "");
#else
    EXPECT_NE(said.find("TIMELINE MISS: clip /door (symbol Door) has no label \"a7\" (gotoAndStop)"), std::string::npos)
        << said;
#endif
    EXPECT_EQ(door->currentFrame(), 2);
}

}  // namespace
}  // namespace lk
