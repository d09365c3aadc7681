// Gradient paints computed here rather than by cairo: a colour table per
// paint and a few operations a pixel (pixman works out each pixel from the
// stops), then the shape filled from that image. Same colours as cairo's
// (stops interpolated unpremultiplied, extended by padding), within a level.
#pragma once

#include <cairo.h>

#include "platform/render/pixel_box.h"
#include "platform/runtime/geometry.h"

namespace lk {

// An ARGB32 image of the paint (linear or radial) over `box` of the device
// pixels of a context whose user-to-device matrix is m; alpha multiplies
// the stops. Null for a singular matrix or an empty box. Up to 256 K pixels
// its pixels belong to the calling thread and are reused by its next call:
// destroy it first.
cairo_surface_t* gradientImage(const Paint& p, double alpha, const cairo_matrix_t& m, const PixelBox& box);

// Fills the shape's gradient fill under cr's current matrix; `target` is what
// cr's device pixels cover. cr's path is replaced. Into an ARGB32 image
// whose clip is whole-pixel rectangles, a curved or slanted shape or a
// whole-pixel rectangle is blended here a row at a time (a curve's coverage
// from cairo, in a mask of at most 1 MB a thread), pixel for pixel what
// cairo composites from the paint's image; else cairo fills it from the
// image, a big one in strips of rows, so that no thread keeps more than
// 1 MB for it.
void fillGradient(cairo_t* cr, const ShapeData& s, double alpha, const PixelBox& target);

}  // namespace lk
