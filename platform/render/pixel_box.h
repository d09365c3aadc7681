// A rectangle of device pixels, [x0, x1) x [y0, y1).
#pragma once

#include <algorithm>

namespace lk {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // The sides are converted to long before multiplying, and an inverted box counts as 0 instead
    // of giving the product of two negative sides.
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    bool operator==(const PixelBox&) const = default;
    void unite(const PixelBox& o) {
        if (o.empty()) return;
        // A default box sits at the origin, so taking the minimum with it could stretch the result
        // to (0, 0); an empty side is ignored instead.
        if (empty()) {
            *this = o;
            return;
        }
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
    PixelBox united(const PixelBox& o) const {
        PixelBox b = *this;
        b.unite(o);
        return b;
    }
    PixelBox intersected(const PixelBox& o) const {
        PixelBox b{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        // Disjoint boxes collapse to the one default box, so empty results compare equal.
        return b.empty() ? PixelBox{} : b;
    }
    bool intersects(const PixelBox& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelBox padded(int px, int py) const {
        if (empty()) return *this;
        return {x0 - px, y0 - py, x1 + px, y1 + py};
    }
    PixelBox clamped(int w, int h) const { return intersected({0, 0, w, h}); }
};

}  // namespace lk
