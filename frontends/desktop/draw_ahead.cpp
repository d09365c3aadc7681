#include "frontends/desktop/draw_ahead.h"

#include <algorithm>

namespace lk {

void DrawAhead::drawn(const Runtime& rt, int w, int h) {
    const size_t frame = std::max<size_t>(size_t(std::max(w, 1)) * size_t(std::max(h, 1)) * 4, 1);
    // A second screen ahead would push the first out of the cache.
    const size_t fit = FrameRenderer::budgets(w, h).tiles / frame;
    screens_ = screensAhead(rt, std::max<size_t>(fit, 2) - 1);
    at_ = 0;
    built_ = false;
}

bool DrawAhead::wants(bool shown, int idleMs) const {
    return shown && at_ < screens_.size() && idleMs >= std::max(kIdleMs, 2 * sliceMs_);
}

bool DrawAhead::slice(const Runtime& rt, FrameRenderer& renderer) {
    while (at_ < screens_.size()) {
        if (!built_ && !buildScreenAhead(rt, screens_[at_], list_)) {
            ++at_;  // its clip left the stage
            continue;
        }
        built_ = true;
        if (renderer.drawAhead(list_, kTiles) <= 0) {
            ++at_;
            built_ = false;
        }
        return true;
    }
    return false;
}

}  // namespace lk
