// What a player can tap right now, found the way a press would find it: for
// keyboard focus, the outlines shown on request, and the hand cursor's rule.
#pragma once

#include <optional>
#include <vector>

#include "platform/runtime/runtime.h"

namespace lk {

struct Tappable {
    ClipPtr clip;
    Rect bounds;  // what shows of it: its drawing cut by every mask above it and by the stage
    Vec2 point;   // where a press reaches it: the centre of `bounds`, else the free point nearest it
};

// The clip as a press would reach it, or nullopt when it takes no press now:
// it shows no hand cursor, is hidden, masked away or off the stage, or
// something else (a panel, a close view, an advertisement, the input lock)
// takes every press over it.
std::optional<Tappable> reachTappable(const Runtime& rt, const ClipPtr& clip);

// Every reachable tappable thing, overlays included, in reading order: rows
// from top to bottom, left to right within a row. A thing joins a row when
// its top lies above the middle of the row's first thing.
std::vector<Tappable> tappables(const Runtime& rt);

// The first of them, found with as few hit tests as it takes.
std::optional<Tappable> firstTappable(const Runtime& rt);

}  // namespace lk
