#include "platform/runtime/tappables.h"

#include <algorithm>
#include <array>

namespace lk {

namespace {

// The clip's drawn bounds cut by the masks of its ancestors and the stage.
Rect shownBounds(const Runtime& rt, const Clip& c) {
    return c.shownBounds().intersected(Rect{0, 0, double(rt.art().stageWidth), double(rt.art().stageHeight)});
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

// Clips that could be tapped, as far as their drawing goes: the hit test
// has not been asked yet (it is the costly part).
void candidates(const Runtime& rt, const ClipPtr& c, std::vector<Tappable>& out) {
    if (!c->visible()) return;
    if (c->handCursor())
        if (const Rect r = shownBounds(rt, *c); !r.empty()) out.push_back({c, r, {}});
    for (const ClipPtr& child : c->children()) candidates(rt, child, out);
}

std::vector<Tappable> allCandidates(const Runtime& rt) {
    std::vector<Tappable> out;
    if (rt.root() && rt.inputEnabled()) candidates(rt, rt.root(), out);
    for (const ClipPtr& o : rt.overlays()) candidates(rt, o, out);
    return out;
}

bool byTop(const Tappable& a, const Tappable& b) { return a.bounds.y < b.bounds.y; }

// A row of reading order: the things after its first one whose tops lie above
// the first one's middle.
bool inRowOf(const Tappable& first, const Tappable& t) { return t.bounds.y < first.bounds.y + first.bounds.h / 2; }

void readingOrder(std::vector<Tappable>& all) {
    std::stable_sort(all.begin(), all.end(), byTop);
    size_t rowStart = 0;
    while (rowStart < all.size()) {
        size_t rowEnd = rowStart + 1;
        while (rowEnd < all.size() && inRowOf(all[rowStart], all[rowEnd])) ++rowEnd;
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
    for (Tappable& t : allCandidates(rt))
        if (const std::optional<Vec2> p = pressPoint(rt, *t.clip, t.bounds)) out.push_back({t.clip, t.bounds, *p});
    readingOrder(out);
    return out;
}

std::optional<Tappable> firstTappable(const Runtime& rt) {
    std::vector<Tappable> all = allCandidates(rt);
    std::stable_sort(all.begin(), all.end(), byTop);
    // The first reachable thing from the top starts the first row; the row's
    // leftmost reachable thing comes first. Only those near the top are hit
    // tested.
    std::optional<Tappable> first, best;
    for (Tappable& t : all) {
        if (first && !inRowOf(*first, t)) break;
        const std::optional<Vec2> p = pressPoint(rt, *t.clip, t.bounds);
        if (!p) continue;
        t.point = *p;
        if (!first) first = t;
        if (!best || t.bounds.x < best->bounds.x) best = t;
    }
    return best;
}

}  // namespace lk
