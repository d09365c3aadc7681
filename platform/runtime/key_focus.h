// Keyboard focus over what can be tapped, and the marks that show it.
//
// The focus names a clip; what counts is the focused thing as it stands now:
// the named clip while it can be tapped, else the first thing of the ring
// (so focus follows a screen change by itself, and comes back to the clip
// when it can be tapped again). It is found from the clip tree alone, so
// every front end sees the same focus at the same moment.
//
// The game may say what the player is looking at (a FocusView): the clip
// whose things come first in the ring, and what tells this view from the
// next. When the view changes, the focus starts afresh on it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/tappables.h"

namespace lk {

struct FocusView {
    // Its tappable things come first in the ring, in reading order, then
    // all the others in reading order; null: reading order alone.
    ClipPtr content;
    // Where the focus starts in this view while it can be tapped; null: the
    // first thing of the ring.
    ClipPtr first;
    // With `numbers`, what tells this view from another: two views are the
    // same when these are the same clips (a clip made afresh is another) and
    // the same numbers.
    std::vector<ClipPtr> marks;
    std::vector<int> numbers;
};

class KeyFocus {
public:
    // The focused thing now; nullopt when nothing can be tapped.
    std::optional<Tappable> current(const Runtime& rt, const FocusView& view = {}) const;
    // Moves to the next (+1) or previous (-1) thing of the ring, round from
    // the last to the first.
    void move(const Runtime& rt, int step, const FocusView& view = {});
    void focus(const ClipPtr& clip, const FocusView& view = {});
    // Told of the view after each event: a view other than the last one seen
    // drops the named clip, so the focus starts afresh on it even when the
    // view has changed and changed back between two questions.
    void noteView(const FocusView& view);

    // Every tappable thing in the ring's order (see FocusView::content).
    static std::vector<Tappable> ring(const Runtime& rt, const FocusView& view);

    // The ring shows once a focus key was used and hides at a pointer press.
    bool ringShown() const { return ring_; }
    void showRing() { ring_ = true; }
    void hideRing() { ring_ = false; }

    // Outlines of every tappable thing, while the player holds them up.
    bool outlinesShown() const { return outlines_; }
    void showOutlines(bool on) { outlines_ = on; }

    // Adds the ring and the outlines that show now to a frame's list.
    void appendMarks(const Runtime& rt, DisplayList& out, const FocusView& view = {}) const;

private:
    struct SeenView {
        std::vector<std::weak_ptr<Clip>> clips;  // content, first, marks
        std::vector<int> numbers;
    };
    static SeenView seen(const FocusView& view);
    bool sameView(const FocusView& view) const;
    std::optional<Tappable> start(const Runtime& rt, const FocusView& view) const;

    std::weak_ptr<Clip> clip_;
    SeenView view_;
    bool ring_ = false;
    bool outlines_ = false;
};

}  // namespace lk
