// What the engine binds to inside a level clip, generated from the level's
// content tables so that the names and labels are written once.
#pragma once

#include <vector>

#include "engine/spot_table.h"
#include "platform/runtime/art.h"

namespace lk {

// Paths relative to the level clip ("a1:Clip1/m6/a2:m6_1/a2:c1").
std::vector<ArtRequirement> levelArtNeeds(const LevelContent& content);

}  // namespace lk
