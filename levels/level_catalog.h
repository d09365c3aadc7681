// The three levels: each one's tables, and the one way to open a level.
// A level is content only (levels/levelN/levelN_content.cpp); the shared
// level code (engine/) runs it, level 3's by its rules (RuleLevel).
#pragma once

#include <memory>
#include <string>

#include "engine/level_base.h"
#include "engine/rule_records.h"
#include "engine/shell_port.h"

namespace lk::levels {

inline constexpr int kCount = 3;

// Level 1..3's tables; any other number is a fault of the caller and gets
// level 1's.
const LevelContent& content(int number);
// The rules its clips carry (level 3); null for a level run by its tables alone.
const rules::RuleContent* rules(int number);
// The level's clip in the level holder StartGameMc: "MainGameMc1".."MainGameMc3".
std::string clipName(int number);
// A fresh level object on its clip, its start page bound; null for a number
// outside 1..kCount.
std::unique_ptr<LevelBase> open(int number, ShellPort& shell, ClipPtr levelClip);

// Each level's own tables (levels/levelN/levelN_content.cpp).
const LevelContent& level1Content();
const LevelContent& level2Content();
const LevelContent& level3Content();
const rules::RuleContent& level3Rules();

}  // namespace lk::levels
