// Shakes: a clip drawn a little to each side for a moment, the picture of a
// refusal. Kept apart from tweens so that a shake never takes over, delays
// or holds up anything the game itself runs.
#include <algorithm>
#include <cmath>

#include "platform/runtime/runtime.h"

namespace lk {

namespace {
// Stage pixels, whatever the clip's scale: big enough to see on a phone's
// 800 x 480 stage, a few swings in the time a refusal takes.
constexpr double kShakePx = 8;             // the widest swing, at the start
constexpr double kShakePeriodUs = 100000;  // one swing left and right
}  // namespace

void Runtime::shake(const ClipPtr& clip, int durationMs) {
    if (!clip || durationMs <= 0) return;
    shakes_.erase(std::remove_if(shakes_.begin(), shakes_.end(),
                                 [&](const Shake& s) { return s.end <= now_ || s.clip.expired() ||
                                                              s.clip.lock() == clip; }),
                  shakes_.end());
    shakes_.push_back({clip, now_, now_ + Micros(durationMs) * 1000});
    effectsUntil_ = std::max(effectsUntil_, shakes_.back().end);
    ++changes_;
}

Vec2 Runtime::shakeOffset(const Clip* clip) const {
    for (const Shake& s : shakes_) {
        if (now_ >= s.end || s.clip.lock().get() != clip) continue;
        const double t = double(now_ - s.start), span = double(s.end - s.start);
        // A sine from the middle, so the first frame already stands aside.
        const double swing = std::sin(2 * M_PI * t / kShakePeriodUs + M_PI / 2);
        // Wide for most of the time, dying away at the end.
        const double envelope = 1 - (t / span) * (t / span);
        return {kShakePx * envelope * swing, 0};
    }
    return {};
}

}  // namespace lk
