// The art names and labels a level binds to, generated from its tables: a
// level's spots from their kinds' schemas (engine/steps/), a rule level's
// clips from their rule records.
#pragma once

#include <vector>

#include "engine/rule_records.h"
#include "engine/steps/step_kind.h"
#include "platform/runtime/art.h"

namespace lk {

// Paths relative to the level clip ("a1:Clip1/m6/a2:m6_1/a2:c1").
using steps::levelArtNeeds;

// Paths relative to the level clip ("a1:Clip1/m3/a2:m3_1/a2:btn_clk").
std::vector<ArtRequirement> ruleArtNeeds(const LevelContent& content, const rules::RuleContent& rules);

}  // namespace lk
