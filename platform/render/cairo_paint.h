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

// A new ARGB32 image, as cairo_image_surface_create makes one. From 1 MB up
// its pixels are mapped on their own and unmapped when it is destroyed:
// from the C library's heap, the frames, bands and layers freed at a new
// screen or size would stay in the process (and raise the size below which
// it stops mapping blocks apart), hundreds of megabytes after a while at
// 2560 x 1440.
cairo_surface_t* makeImage(int w, int h);

}  // namespace lk
