// A level's facts as JSON, straight from its content tables: sizes, rooms
// and arrows, close-ups, every spot with its pattern and parameters, the
// rule records of a rule level, and the art names and labels the engine
// binds to; and the game-wide list of those. The format is in docs/level-facts.md.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/rule_records.h"
#include "engine/spot_table.h"
#include "platform/runtime/art.h"

namespace lk::facts {

using Json = nlohmann::ordered_json;

Json condJson(const Cond& c);
Json spotJson(const SpotDef& d);
Json programJson(const rules::Program& p);
Json rulesJson(const rules::RuleContent& r);

// The tables of one level; `rules` is null for a level whose spots are all of the spot kinds.
Json levelJson(int level, const LevelContent& content, const rules::RuleContent* rules);

// What the whole game binds to in the art, from the root symbol (the list
// the game checks at start-up), and where each level clip lies.
Json gameJson(int levels);

Json artNeedsJson(const std::vector<ArtRequirement>& needs);

}  // namespace lk::facts
