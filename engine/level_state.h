// Helpers over the level's state tables shared by the engine's files.
#pragma once

#include <array>
#include <vector>

#include "engine/spot_table.h"

namespace lk {

// The completion conditions of every spot with their current values: one
// numbered list per room, each entry a numbered list (index 0 unused) of the
// spot's condition values, 0 or 1.
std::vector<std::vector<std::vector<int>>> conditionValues(const LevelContent& content,
                                                           const std::vector<std::array<int, 2>>& taken,
                                                           const std::vector<int>& flags);

}  // namespace lk
