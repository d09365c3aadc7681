#include "platform/runtime/key_focus.h"

#include <algorithm>

#include "platform/runtime/highlights.h"

namespace lk {

namespace {

bool isWithin(const Clip* c, const Clip* outer) {
    for (; c; c = c->parent())
        if (c == outer) return true;
    return false;
}

}  // namespace

KeyFocus::SeenView KeyFocus::seen(const FocusView& view) {
    SeenView s;
    s.clips.push_back(view.content);
    s.clips.push_back(view.first);
    for (const ClipPtr& c : view.marks) s.clips.push_back(c);
    s.numbers = view.numbers;
    return s;
}

bool KeyFocus::sameView(const FocusView& view) const {
    if (view_.numbers != view.numbers || view_.clips.size() != view.marks.size() + 2) return false;
    // A clip gone since and one made afresh never compare equal: an expired
    // pointer locks to null.
    auto same = [](const std::weak_ptr<Clip>& was, const ClipPtr& now) { return was.lock() == now; };
    if (!same(view_.clips[0], view.content) || !same(view_.clips[1], view.first)) return false;
    for (size_t i = 0; i < view.marks.size(); ++i)
        if (!same(view_.clips[i + 2], view.marks[i])) return false;
    return true;
}

std::vector<Tappable> KeyFocus::ring(const Runtime& rt, const FocusView& view) {
    std::vector<Tappable> all = tappables(rt);
    if (view.content)
        std::stable_partition(all.begin(), all.end(),
                              [&](const Tappable& t) { return isWithin(t.clip.get(), view.content.get()); });
    return all;
}

// Where the focus is when it names nothing that can be tapped in this view.
std::optional<Tappable> KeyFocus::start(const Runtime& rt, const FocusView& view) const {
    if (auto t = reachTappable(rt, view.first)) return t;
    if (!view.content) return firstTappable(rt);
    const std::vector<Tappable> all = ring(rt, view);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::optional<Tappable> KeyFocus::current(const Runtime& rt, const FocusView& view) const {
    if (sameView(view))
        if (auto t = reachTappable(rt, clip_.lock())) return t;
    return start(rt, view);
}

void KeyFocus::move(const Runtime& rt, int step, const FocusView& view) {
    const std::vector<Tappable> all = ring(rt, view);
    if (all.empty()) return;
    const std::optional<Tappable> now = current(rt, view);
    auto it = std::find_if(all.begin(), all.end(), [&](const Tappable& t) { return now && t.clip == now->clip; });
    const long n = long(all.size());
    const long at = it == all.end() ? 0 : long(it - all.begin());
    focus(all[size_t(((at + step) % n + n) % n)].clip, view);
}

void KeyFocus::focus(const ClipPtr& clip, const FocusView& view) {
    clip_ = clip;
    view_ = seen(view);
}

void KeyFocus::noteView(const FocusView& view) {
    if (sameView(view)) return;
    clip_.reset();
    view_ = seen(view);
}

void KeyFocus::appendMarks(const Runtime& rt, DisplayList& out, const FocusView& view) const {
    if (outlines_)
        for (const Tappable& t : tappables(rt)) appendTapOutline(out, t.bounds);
    if (ring_)
        if (auto t = current(rt, view)) appendFocusRing(out, t->bounds);
}

}  // namespace lk
