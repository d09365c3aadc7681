// The art names and labels a rule level binds to, generated from its tables.
#pragma once

#include <vector>

#include "engine/rule_records.h"
#include "platform/runtime/art.h"

namespace lk {

// Paths relative to the level clip ("a1:Clip1/m3/a2:m3_1/a2:btn_clk").
std::vector<ArtRequirement> ruleArtNeeds(const LevelContent& content, const rules::RuleContent& rules);

}  // namespace lk
