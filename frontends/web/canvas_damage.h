// Which part of the canvas a new display list changes, in stage coordinates,
// and which of its commands reach that part: the page then clears and redraws
// only there. The boxes are conservative (a command's whole path and stroke,
// a text's widest possible line, a glow's whole halo), so the redrawn part
// looks as a whole redraw would.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/pixel_box.h"
#include "platform/runtime/display_list.h"

namespace lk::web {

struct StageBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return !(x1 > x0 && y1 > y0); }
    double area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
    void unite(const StageBox& o);
    bool intersects(const StageBox& o) const;
    StageBox padded(double px, double py) const;
    StageBox intersected(const StageBox& o) const;
};

// Per command: where it can put pixels (a clip or glow group: its content's
// reach), clipped by the groups it is in.
std::vector<StageBox> commandBoxes(const DisplayList& list);

// Per command of a list drawn on a w x h canvas: whether nothing of it can
// show, as it lies (with its whole group, halo included) under opaque upright
// rectangles drawn after it outside every clip and glow, each counted by the
// canvas pixels it covers whole. Stacked full-stage backdrops are most of a
// new screen's fills. All false when the canvas's size is not known.
std::vector<bool> hiddenCommands(const DisplayList& list, const std::vector<StageBox>& boxes, int w, int h);

struct RedrawPlan {
    bool unchanged = false;       // the same picture as the last list's
    bool whole = true;            // redraw everything (boxes and send unused)
    std::vector<StageBox> boxes;  // else: the parts to redraw
    std::vector<bool> send;       // per command: it touches them
    std::vector<bool> hidden;     // per command: left out (hiddenCommands)
};

class CanvasDamage {
public:
    // The plan for `list` after the last one planned; `stale` when the canvas
    // lost its picture (resized or cleared): then it is redrawn whole.
    // Commands hidden on a canvas of w x h are left out (none for 0 x 0).
    RedrawPlan plan(const DisplayList& list, bool stale, int w = 0, int h = 0);
    // The command boxes of the list planned last.
    const std::vector<StageBox>& boxes() const { return lastBoxes_; }

private:
    DisplayList last_;
    std::vector<uint64_t> lastContexts_;
    std::vector<StageBox> lastBoxes_;
    bool haveLast_ = false;
};

}  // namespace lk::web
