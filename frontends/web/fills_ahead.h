// The big gradient fills of the screens one tap away, for the page to
// rasterize in idle time before the tap: a room behind an arrow is another
// labelled frame of the arrow's parent, a spot's close view the next frame
// of the spot, which takes the tap. Read from the art as each frame places
// its shapes (children at their first frame), from where the clip stands
// now; nothing on stage moves. Fills the code changes after (a clip moved or
// hidden) simply miss the page's cache.
#pragma once

#include <vector>

#include "platform/runtime/display_list.h"
#include "platform/runtime/runtime.h"

namespace lk::web {

struct AheadFill {
    const ShapeData* shape = nullptr;
    Matrix matrix;  // stage coordinates, as a display list would have it
    double alpha = 1;
    const Clip* clip = nullptr;  // whose frame it is drawn in
    int frame = 0;
};

// Fills covering at least `minShare` of the stage, nearest screens first:
// the labelled frames beside the one on show of each tapped clip's parent
// (innermost first), the next frame of each clip that takes a tap, then the
// parents' other labelled frames; each once, none that the list drawn now
// has at the same place; at most `limit`.
std::vector<AheadFill> fillsAhead(const Runtime& rt, const DisplayList& now, double minShare, size_t limit);

}  // namespace lk::web
