// The window's idle time spent on the screens one tap away: drawn into the
// renderer's tile cache a slice of a few tiles at a time, so that the tap
// that shows one copies its tiles instead of drawing them.
#pragma once

#include <vector>

#include "platform/render/cairo_rasterizer.h"
#include "platform/runtime/screens_ahead.h"

namespace lk {

class DrawAhead {
public:
    static constexpr int kTiles = 2;   // a slice's
    static constexpr int kIdleMs = 4;  // the least idle time a slice is spent in

    // A frame of rt's tree was just drawn at w x h: the screens are named
    // afresh from the tree, as many as the tile cache holds beside the frame
    // shown. Tiles drawn for the last ones stay in the cache.
    void drawn(const Runtime& rt, int w, int h);
    // Whether to spend a slice now: the window is shown, something is left,
    // and the next thing due is idleMs away, at least kIdleMs and twice the
    // last slice's time.
    bool wants(bool shown, int idleMs) const;
    // Draws up to kTiles tiles of the first screen the cache lacks; false
    // when none was left.
    bool slice(const Runtime& rt, FrameRenderer& renderer);
    // How long the window saw the last slice take.
    void timed(int sliceMs) { sliceMs_ = sliceMs; }

    // The screens named, and how many of them are drawn ahead whole.
    const std::vector<ScreenAhead>& screens() const { return screens_; }
    size_t done() const { return at_; }

private:
    std::vector<ScreenAhead> screens_;
    size_t at_ = 0;       // the screen being drawn
    bool built_ = false;  // list_ is its list
    DisplayList list_;
    int sliceMs_ = 0;
};

}  // namespace lk
