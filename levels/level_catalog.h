// The levels: one row per level in the registry (levels/level_catalog.cpp),
// and the one way to open a level. A level is content only
// (levels/levelN/levelN_content.cpp); the shared level code (engine/) runs
// it, a level whose clips carry rules by its rules (RuleLevel). Everything
// the shell, the facts export and the build do per level loops over the
// registry, numbered from 1 in its order.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/level_base.h"
#include "engine/rule_records.h"
#include "engine/shell_port.h"

namespace lk::levels {

struct LevelEntry {
    const LevelContent& (*content)();                // its tables (its local store: content().storeName)
    const rules::RuleContent& (*rules)() = nullptr;  // the rules its clips carry; null: run by its tables alone
    std::string_view walkthroughKey;                 // its address in the configuration: walkthroughs.KEY
    std::string_view title;                          // its name on the level-select card ("The Study")
};

// Every level, level 1 first. A build may add rows of its own after the
// game's (extraLevels()).
std::span<const LevelEntry> all();
int count();
// Level n's row, or null outside 1..count().
const LevelEntry* entry(int number);

// Rows a build adds after the game's own: none in the game. A test build
// links its own definition ahead of this library's (tests/content/).
std::span<const LevelEntry> extraLevels();

// Level n's tables; any other number is a fault of the caller and gets
// level 1's.
const LevelContent& content(int number);
// The rules its clips carry; null for a level run by its tables alone.
const rules::RuleContent* rules(int number);
// The level's clip in the level holder StartGameMc: "MainGameMc1", "MainGameMc2", ...
std::string clipName(int number);
// A fresh level object on its clip, its start page bound; null for a number
// outside 1..count().
std::unique_ptr<LevelBase> open(int number, ShellPort& shell, ClipPtr levelClip);

// Each level's own tables (levels/levelN/levelN_content.cpp).
const LevelContent& level1Content();
const LevelContent& level2Content();
const LevelContent& level3Content();
const rules::RuleContent& level3Rules();

}  // namespace lk::levels
