// The screens one tap away, for drawing ahead in idle time: a room behind an
// arrow is another labelled frame of the arrow's parent, a spot's close view
// the next frame of the spot, which takes the tap. Read from the tree as it
// stands; nothing on stage moves. A guess: what the tap's code then changes
// (the arrows shown, a room's items) only costs the tiles it touches.
#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/display_list.h"
#include "platform/runtime/runtime.h"

namespace lk {

struct ScreenAhead {
    std::weak_ptr<const Clip> clip;  // shown at `frame` on that screen
    int frame = 0;
};

// Nearest first: of each tapped clip's parent (innermost first) the two
// labelled frames beside the one on show, then the next frame of each clip
// that takes a tap, then the parents' other labelled frames; at most `limit`.
std::vector<ScreenAhead> screensAhead(const Runtime& rt, size_t limit);

// The display list of that screen as the runtime would build it just after
// the clip went there; false (and out left empty) when the clip has left.
bool buildScreenAhead(const Runtime& rt, const ScreenAhead& s, DisplayList& out);

}  // namespace lk
