#include "platform/runtime/timeline_miss.h"

#include <cstdio>

namespace lk {

namespace {

void buildDefault(const TimelineMiss& miss) {
#ifdef NDEBUG
    (void)miss;
#else
    const std::string line = "\n*** latchkey: TIMELINE MISS: " + describe(miss) + " ***\n\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
#endif
}

TimelineMissReporter& current() {
    static TimelineMissReporter reporter = buildDefault;
    return reporter;
}

}  // namespace

std::string describe(const TimelineMiss& miss) {
    std::string s = "clip " + miss.clip;
    s += miss.symbol.empty() ? " (no timeline)" : " (symbol " + miss.symbol + ")";
    if (miss.byLabel)
        s += " has no label \"" + miss.label + "\"";
    else
        s += " has no frame " + std::to_string(miss.frame) + " (it has " + std::to_string(miss.frames) + ")";
    return s + " (" + miss.call + ")";
}

TimelineMissReporter setTimelineMissReporter(TimelineMissReporter reporter) {
    TimelineMissReporter previous = std::move(current());
    current() = reporter ? std::move(reporter) : TimelineMissReporter(buildDefault);
    return previous;
}

void reportTimelineMiss(const TimelineMiss& miss) {
    // A copy: the reporter may replace itself while it runs.
    const TimelineMissReporter reporter = current();
    reporter(miss);
}

}  // namespace lk
