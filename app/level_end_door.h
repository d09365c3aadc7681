// The door the level-end sequence opens is the level's own way out: each
// part of it in the sequence's clip `ins` holds one picture per level, on
// its frame labelled "aN" for level N.
#pragma once

#include <array>

#include "platform/runtime/clip.h"

namespace lk {

// The door's parts: children of `ins` from its label "a2" on.
inline constexpr std::array<const char*, 3> kLevelEndDoorParts = {"doorway", "doorLeaf", "roundLeaf"};

// Turns every part of the door to the door of level (1 to levels::count()).
void showLevelEndDoor(Clip& ins, int level);

}  // namespace lk
