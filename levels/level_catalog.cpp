/*
 * Maps a level number to its tables and opens the level as a RuleLevel where rules() gives a
 * table, which it does for 3, or else as a plain LevelBase.
 */
#include "levels/level_catalog.h"

#include "engine/rule_level.h"

namespace lk::levels {

const LevelContent& content(int number) {
    switch (number) {
    case 2: return level2Content();
    case 3: return level3Content();
    default: return level1Content();
    }
}

const rules::RuleContent* rules(int number) { return number == 3 ? &level3Rules() : nullptr; }

std::string clipName(int number) { return "MainGameMc" + std::to_string(number); }

std::unique_ptr<LevelBase> open(int number, ShellPort& shell, ClipPtr levelClip) {
    // Checked first because content() would answer an outside number with level 1's tables.
    if (number < 1 || number > kCount) return nullptr;
    std::unique_ptr<LevelBase> level;
    if (const rules::RuleContent* r = rules(number))
        level = std::make_unique<RuleLevel>(shell, number, std::move(levelClip), content(number), *r);
    else
        level = std::make_unique<LevelBase>(shell, number, std::move(levelClip), content(number));
    level->bindToClip();
    return level;
}

}  // namespace lk::levels
