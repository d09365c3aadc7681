#include "platform/runtime/tappables.h"

#include <algorithm>
#include <array>

namespace lk {

namespace {

Rect intersect(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The clip's drawn bounds cut by the masks of its ancestors and the stage.
Rect shownBounds(const Runtime& rt, const Clip& c) {
    Rect r = c.stageBounds();
    for (const Clip* a = c.parent(); a && !r.empty(); a = a->parent()) {
        const Placement* p = a->placement();
        if (p && p->mask)
            r = intersect(r, transformedBounds(*p->mask, a->parent() ? a->parent()->stageMatrix() : Matrix{}));
    }
    if (r.empty()) return {};
    return intersect(r, Rect{0, 0, double(rt.art().stageWidth), double(rt.art().stageHeight)});
}

// Points of the bounds to try after the centre, nearest the centre first: a
// thing partly covered (a spot under the edge of a panel) is reached where it
// shows.
constexpr std::array<double, 3> kSteps{0.5, 0.2, 0.8};

std::optional<Vec2> pressPoint(const Runtime& rt, const Clip& c, const Rect& r) {
    const Vec2 mid = r.centre();
    if (rt.hitTest(mid).get() == &c) return mid;
    std::vector<Vec2> tries;
    for (double fy : kSteps)
        for (double fx : kSteps)
            if (fx != 0.5 || fy != 0.5) tries.push_back({r.x + r.w * fx, r.y + r.h * fy});
    std::stable_sort(tries.begin(), tries.end(), [&](Vec2 a, Vec2 b) {
        const double da = (a.x - mid.x) * (a.x - mid.x) + (a.y - mid.y) * (a.y - mid.y);
        const double db = (b.x - mid.x) * (b.x - mid.x) + (b.y - mid.y) * (b.y - mid.y);
        return da < db;
    });
    for (const Vec2& p : tries)
        if (rt.hitTest(p).get() == &c) return p;
    return std::nullopt;
}

void collect(const Runtime& rt, const ClipPtr& c, std::vector<Tappable>& out) {
    if (!c->visible()) return;
    if (c->handCursor())
        if (auto t = reachTappable(rt, c)) out.push_back(*t);
    for (const ClipPtr& child : c->children()) collect(rt, child, out);
}

void readingOrder(std::vector<Tappable>& all) {
    std::stable_sort(all.begin(), all.end(), [](const Tappable& a, const Tappable& b) {
        return a.bounds.y < b.bounds.y;
    });
    size_t rowStart = 0;
    while (rowStart < all.size()) {
        const Rect& first = all[rowStart].bounds;
        size_t rowEnd = rowStart + 1;
        while (rowEnd < all.size() && all[rowEnd].bounds.y < first.y + first.h / 2) ++rowEnd;
        std::stable_sort(all.begin() + long(rowStart), all.begin() + long(rowEnd),
                         [](const Tappable& a, const Tappable& b) { return a.bounds.x < b.bounds.x; });
        rowStart = rowEnd;
    }
}

}  // namespace

std::optional<Tappable> reachTappable(const Runtime& rt, const ClipPtr& clip) {
    if (!clip || !clip->handCursor() || !clip->visibleOnStage()) return std::nullopt;
    const Rect r = shownBounds(rt, *clip);
    if (r.empty()) return std::nullopt;
    const std::optional<Vec2> p = pressPoint(rt, *clip, r);
    if (!p) return std::nullopt;
    return Tappable{clip, r, *p};
}

std::vector<Tappable> tappables(const Runtime& rt) {
    std::vector<Tappable> out;
    if (rt.root() && rt.inputEnabled()) collect(rt, rt.root(), out);
    for (const ClipPtr& o : rt.overlays()) collect(rt, o, out);
    readingOrder(out);
    return out;
}

}  // namespace lk
