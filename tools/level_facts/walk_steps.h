// The walkthrough of a level as the facts export it (app/walk_steps.h
// derives the steps from the level's tables; the game uses the same steps
// to point a hint at the player's next one).
#pragma once

#include <string>

#include "app/walk_steps.h"
#include "tools/level_facts/facts_json.h"

namespace lk::facts {

using walk::Action;
using walk::LevelWalk;
using walk::levelWalk;
using walk::Place;
using walk::solveTiles;
using walk::walkOrder;

Json actionJson(const Action& a);

// The walkthrough as JSON: each step with its place, what it does and needs.
Json walkJson(const LevelContent& content, const rules::RuleContent* rules, std::string& problem);

}  // namespace lk::facts
