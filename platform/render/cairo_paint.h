// Small cairo helpers shared by the back end's parts: paints and paths.
#pragma once

#include <cairo.h>

#include "platform/runtime/geometry.h"

namespace lk {

void setColor(cairo_t* cr, Color c, double alpha);
// Sets the paint as the source, in the current user space. False for no paint.
bool setPaint(cairo_t* cr, const Paint& p, double alpha);
// Replaces cr's path with this one.
void buildPath(cairo_t* cr, const Path& path);

}  // namespace lk
