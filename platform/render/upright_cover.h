// Where an opaque rectangle upright on the device covers whole pixels: what
// lies under those pixels and was drawn before it need not be drawn. The
// window's renderer and the browser's canvas ask the same question of the
// same display list, each with its own device matrix.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/pixel_box.h"
#include "platform/runtime/geometry.h"

namespace lk {

// A device matrix: x' = sx (xx x + xy y + x0), y' = sy (yx x + yy y + y0);
// the browser's canvas scales the stage's coordinates last (sx, sy).
struct DeviceMatrix {
    double xx, yx, xy, yy, x0, y0;
    double sx = 1, sy = 1;
};

// The w x h device's pixels a path covers whole when it is a closed
// rectangle whose sides stay upright under m; empty for anything else.
inline PixelBox uprightRectPixels(const std::vector<PathCmd>& path, const DeviceMatrix& m, int w, int h) {
    if (path.empty() || path[0].op != PathCmd::Op::Move) return {};
    double xs[5], ys[5];
    int n = 0;
    for (size_t k = 0; k < path.size(); ++k) {
        const PathCmd& c = path[k];
        if (c.op == PathCmd::Op::Close) {
            if (k + 1 != path.size()) return {};
            continue;
        }
        if ((k > 0 && c.op != PathCmd::Op::Line) || n == 5) return {};
        xs[n] = m.sx * (m.xx * c.p[0].x + m.xy * c.p[0].y + m.x0);
        ys[n] = m.sy * (m.yx * c.p[0].x + m.yy * c.p[0].y + m.y0);
        ++n;
    }
    if (n == 5 && (xs[4] != xs[0] || ys[4] != ys[0])) return {};
    if (n == 5) n = 4;
    if (n != 4) return {};
    for (int k = 0; k < 4; ++k) {
        const int j = (k + 1) % 4;
        if (xs[k] != xs[j] && ys[k] != ys[j]) return {};  // a slanted side
    }
    const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    if (!(x1 - x0 < 1e7 && y1 - y0 < 1e7)) return {};
    return PixelBox{int(std::ceil(std::max(x0, -1.0))), int(std::ceil(std::max(y0, -1.0))),
                    int(std::floor(std::min(x1, w + 1.0))), int(std::floor(std::min(y1, h + 1.0)))}
        .clamped(w, h);
}

// Whether the covers from `from` on (anything with a PixelBox `box`) leave
// nothing of b uncovered: b less the first one that meets it, in up to four
// pieces, tried against the rest (a backdrop is often hidden by a panel and
// a strip beside it).
template <class Cover>
bool underCovers(const PixelBox& b, const Cover* from, const Cover* to) {
    for (; from != to; ++from) {
        const PixelBox& c = from->box;
        if (!b.intersects(c)) continue;
        const PixelBox pieces[4] = {{b.x0, b.y0, b.x1, c.y0},
                                    {b.x0, c.y1, b.x1, b.y1},
                                    {b.x0, std::max(b.y0, c.y0), c.x0, std::min(b.y1, c.y1)},
                                    {c.x1, std::max(b.y0, c.y0), b.x1, std::min(b.y1, c.y1)}};
        for (const PixelBox& piece : pieces)
            if (!piece.empty() && !underCovers(piece, from + 1, to)) return false;
        return true;
    }
    return false;
}

}  // namespace lk
