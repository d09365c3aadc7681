// The pause reasons against the condition the timers always had: play
// started and none of the five panel or device flags set.
#include <gtest/gtest.h>

#include "engine/pause_reasons.h"

namespace lk {
namespace {

TEST(PauseReasons, EveryCombinationMatchesTheFlagCondition) {
    for (unsigned bits = 0; bits < (1u << kPauseReasonCount); ++bits) {
        const bool started = bits & 1, hint = bits & 2, inactive = bits & 4, home = bits & 8, offline = bits & 16,
                   sound = bits & 32;
        PauseReasons r;
        r.set(PauseReason::NotStarted, !started);
        r.set(PauseReason::HintPanel, hint);
        r.set(PauseReason::AppInactive, inactive);
        r.set(PauseReason::HomePanel, home);
        r.set(PauseReason::Offline, offline);
        r.set(PauseReason::SoundPanel, sound);
        const bool flagCondition = started && !hint && !inactive && !home && !offline && !sound;
        EXPECT_EQ(r.timersRun(), flagCondition) << "combination " << bits;
    }
}

TEST(PauseReasons, LaunchHoldsTheTimersUntilPlayStartsAndReasonsAreIndependent) {
    PauseReasons r;
    EXPECT_TRUE(r.has(PauseReason::NotStarted));
    EXPECT_FALSE(r.timersRun());
    r.set(PauseReason::NotStarted, false);
    EXPECT_TRUE(r.timersRun());
    // Two panels at once: closing one leaves the other holding.
    r.set(PauseReason::HomePanel, true);
    r.set(PauseReason::SoundPanel, true);
    r.set(PauseReason::HomePanel, false);
    EXPECT_FALSE(r.timersRun());
    EXPECT_TRUE(r.has(PauseReason::SoundPanel));
    EXPECT_FALSE(r.has(PauseReason::HomePanel));
    // Setting a reason twice is still one reason.
    r.set(PauseReason::SoundPanel, true);
    r.set(PauseReason::SoundPanel, false);
    EXPECT_TRUE(r.timersRun());
}

}  // namespace
}  // namespace lk
