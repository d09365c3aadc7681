// Marks drawn over the stage, above every layer: the keyboard focus ring and
// the outlines of what can be tapped. They are plain filled bars in stage
// coordinates, made of shapes that live as long as the program, so any back
// end (cairo, the browser's canvas) draws them like art.
#pragma once

#include "platform/runtime/display_list.h"

namespace lk {

// A ring around r: a bright band between two dark edges, clear on light and
// dark art alike.
void appendFocusRing(DisplayList& out, const Rect& r);

// The outline of a tappable thing: a light tint over it and a bright edge.
void appendTapOutline(DisplayList& out, const Rect& r);

}  // namespace lk
