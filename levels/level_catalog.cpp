/*
 * Joins the game's own rows with those a build adds and answers from that one list. Level numbers
 * start at 1, and the lookups of tables and rules go through entry(), which holds the range check.
 * open() picks the class by whether the row has rules, then binds the level before returning it.
 */
#include "levels/level_catalog.h"

#include <vector>

#include "engine/rule_level.h"

namespace lk::levels {

namespace {

// The registry: one row per level, in the order of their numbers.
const LevelEntry kLevels[] = {
    {.content = level1Content, .walkthroughKey = "level1", .title = "The Study"},
    {.content = level2Content, .walkthroughKey = "level2", .title = "The Workshop"},
    {.content = level3Content, .rules = level3Rules, .walkthroughKey = "level3", .title = "The Cellar"},
};

}  // namespace

std::span<const LevelEntry> all() {
    // Built once, on the first call, and not changed after, so spans and row pointers handed out
    // stay valid.
    static const std::vector<LevelEntry> rows = [] {
        std::vector<LevelEntry> out(std::begin(kLevels), std::end(kLevels));
        for (const LevelEntry& e : extraLevels()) out.push_back(e);
        return out;
    }();
    return rows;
}

int count() { return int(all().size()); }

const LevelEntry* entry(int number) {
    return number >= 1 && number <= count() ? &all()[size_t(number - 1)] : nullptr;
}

const LevelContent& content(int number) {
    const LevelEntry* e = entry(number);
    return e ? e->content() : all()[0].content();
}

const rules::RuleContent* rules(int number) {
    const LevelEntry* e = entry(number);
    return e && e->rules ? &e->rules() : nullptr;
}

std::string clipName(int number) { return "MainGameMc" + std::to_string(number); }

std::unique_ptr<LevelBase> open(int number, ShellPort& shell, ClipPtr levelClip) {
    if (!entry(number)) return nullptr;
    std::unique_ptr<LevelBase> level;
    // Level 3 has rules and becomes a RuleLevel; levels 1 and 2 have none and become a plain
    // LevelBase.
    if (const rules::RuleContent* r = rules(number))
        level = std::make_unique<RuleLevel>(shell, number, std::move(levelClip), content(number), *r);
    else
        level = std::make_unique<LevelBase>(shell, number, std::move(levelClip), content(number));
    level->bindToClip();
    return level;
}

}  // namespace lk::levels
