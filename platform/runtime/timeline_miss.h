// A clip asked for a label or frame its timeline does not have.
//
// The jump or binding itself does nothing, as it always did, so a release
// build plays on. But such a request is almost always a typo in code or a
// label the art lost, and doing nothing silently hides it: every miss goes to
// one process-wide reporter. Debug builds print it loudly on stderr; the
// script runner and the unit tests install reporters that fail the run, in
// every build type. Code that only *may* find a label asks hasLabel() first.
#pragma once

#include <functional>
#include <string>

namespace lk {

struct TimelineMiss {
    std::string clip;    // its path from the root, "/StartGameMc/MainGameMc1"
    std::string symbol;  // the art symbol it was made from; "" for a shape or text field
    std::string call;    // "gotoAndStop", "gotoAndPlay", "bindLabel", "bindFrame"
    bool byLabel = false;
    std::string label;   // the label asked for (byLabel)
    int frame = 0;       // the frame asked for (not byLabel)
    int frames = 0;      // how many frames the clip has

    // One line: `clip /a/b (symbol S) has no label "a9" (gotoAndStop)`, or
    // `... has no frame 12 (it has 10) (gotoAndPlay)`.
    std::string message() const;
};

using TimelineMissReporter = std::function<void(const TimelineMiss&)>;

// Replaces the reporter and returns the one it replaces; an empty function
// restores the build's own (loud on stderr without NDEBUG, silent with it).
TimelineMissReporter setTimelineMissReporter(TimelineMissReporter reporter);
void reportTimelineMiss(const TimelineMiss& miss);

// A reporter for as long as this object lives; the previous one comes back.
class ScopedTimelineMissReporter {
public:
    explicit ScopedTimelineMissReporter(TimelineMissReporter reporter)
        : previous_(setTimelineMissReporter(std::move(reporter))) {}
    ~ScopedTimelineMissReporter() { setTimelineMissReporter(std::move(previous_)); }
    ScopedTimelineMissReporter(const ScopedTimelineMissReporter&) = delete;
    ScopedTimelineMissReporter& operator=(const ScopedTimelineMissReporter&) = delete;

private:
    TimelineMissReporter previous_;
};

}  // namespace lk
