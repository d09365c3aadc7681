/*
 * Routes each miss to the reporter held in one function-local static, which setting swaps and
 * reporting copies before calling; no lock guards it, so calls from several threads need outside
 * ordering.
 */
#include "platform/runtime/timeline_miss.h"

#include <cstdio>

namespace lk {

namespace {

void buildsOwn(const TimelineMiss& miss) {
#ifdef NDEBUG
    (void)miss;
#else
    const std::string line = "\n*** latchkey: TIMELINE MISS: " + miss.message() + " ***\n\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
#endif
}

// Built on first use, so even another file's static initialiser can install a reporter or report a
// miss.
TimelineMissReporter& current() {
    static TimelineMissReporter reporter = buildsOwn;
    return reporter;
}

}  // namespace

std::string TimelineMiss::message() const {
    std::string s = "clip " + clip;
    s += symbol.empty() ? " (no timeline)" : " (symbol " + symbol + ")";
    if (byLabel)
        s += " has no label \"" + label + "\"";
    else
        s += " has no frame " + std::to_string(frame) + " (it has " + std::to_string(frames) + ")";
    return s + " (" + call + ")";
}

TimelineMissReporter setTimelineMissReporter(TimelineMissReporter reporter) {
    TimelineMissReporter previous = std::move(current());
    // The move above leaves the slot unspecified, so it must be refilled; an empty function
    // becomes the default, since calling an empty one would throw.
    current() = reporter ? std::move(reporter) : TimelineMissReporter(buildsOwn);
    return previous;
}

void reportTimelineMiss(const TimelineMiss& miss) {
    // A copy: the reporter may replace itself while it runs.
    const TimelineMissReporter reporter = current();
    reporter(miss);
}

}  // namespace lk
