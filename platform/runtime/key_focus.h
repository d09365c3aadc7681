// Keyboard focus over what can be tapped, and the marks that show it.
//
// The focus names a clip; what counts is the focused thing as it stands now:
// the named clip while it can be tapped, else the first tappable thing of the
// screen (so focus follows a screen change by itself, and comes back to the
// clip when it can be tapped again). It is found from the clip tree alone,
// so every front end sees the same focus at the same moment.
#pragma once

#include <memory>
#include <optional>

#include "platform/runtime/tappables.h"

namespace lk {

class KeyFocus {
public:
    // The focused thing now; nullopt when nothing can be tapped.
    std::optional<Tappable> current(const Runtime& rt) const;
    // Moves to the next (+1) or previous (-1) tappable thing in reading
    // order, round from the last to the first.
    void move(const Runtime& rt, int step);
    void focus(const ClipPtr& clip) { clip_ = clip; }

    // The ring shows once a focus key was used and hides at a pointer press.
    bool ringShown() const { return ring_; }
    void showRing() { ring_ = true; }
    void hideRing() { ring_ = false; }

    // Outlines of every tappable thing, while the player holds them up.
    bool outlinesShown() const { return outlines_; }
    void showOutlines(bool on) { outlines_ = on; }

    // Adds the ring and the outlines that show now to a frame's list.
    void appendMarks(const Runtime& rt, DisplayList& out) const;

private:
    std::weak_ptr<Clip> clip_;
    bool ring_ = false;
    bool outlines_ = false;
};

}  // namespace lk
