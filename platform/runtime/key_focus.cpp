/*
 * Resolves the weakly held clip against what can be tapped at each call, then steps from it or
 * marks it.
 */
#include "platform/runtime/key_focus.h"

#include <algorithm>

#include "platform/runtime/highlights.h"

namespace lk {

std::optional<Tappable> KeyFocus::current(const Runtime& rt) const {
    if (auto t = reachTappable(rt, clip_.lock())) return t;
    return firstTappable(rt);
}

void KeyFocus::move(const Runtime& rt, int step) {
    const std::vector<Tappable> all = tappables(rt);
    if (all.empty()) return;
    const std::optional<Tappable> now = current(rt);
    auto it = std::find_if(all.begin(), all.end(), [&](const Tappable& t) { return now && t.clip == now->clip; });
    const long n = long(all.size());
    const long at = it == all.end() ? 0 : long(it - all.begin());
    // Adding n before the second remainder keeps the index from going negative: with 3 things, -1
    // from index 0 gives (-1 + 3) % 3 = 2.
    clip_ = all[size_t(((at + step) % n + n) % n)].clip;
}

void KeyFocus::appendMarks(const Runtime& rt, DisplayList& out) const {
    if (outlines_)
        for (const Tappable& t : tappables(rt)) appendTapOutline(out, t.bounds);
    if (ring_)
        if (auto t = current(rt)) appendFocusRing(out, t->bounds);
}

}  // namespace lk
