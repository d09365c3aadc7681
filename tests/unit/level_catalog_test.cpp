// The levels are content only: the catalog gives each one's tables, and the
// shell's one slot holds the level in play, run by the shared level code
// (level 3 by its rules).
#include <gtest/gtest.h>

#include "engine/rule_level.h"
#include "level1_fixture.h"
#include "level3_fixture.h"
#include "levels/level_catalog.h"

namespace lk {
namespace {

TEST(LevelCatalog, EachLevelsTablesStoreRoomsAndRules) {
    struct Case {
        int number;
        const char* store;
        int rooms, items;
        bool rules;
        const char* clip;
    };
    const Case cases[] = {
        {1, "dare1", 4, 28, false, "MainGameMc1"},
        {2, "dare22", 5, 24, false, "MainGameMc2"},
        {3, "dare3", 4, 30, true, "MainGameMc3"},
    };
    ASSERT_EQ(levels::count(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const LevelContent& content = levels::content(c.number);
        EXPECT_EQ(content.storeName, c.store);
        EXPECT_EQ(content.rooms(), c.rooms);
        EXPECT_EQ(content.items, c.items);
        EXPECT_EQ(levels::rules(c.number) != nullptr, c.rules);
        EXPECT_EQ(levels::clipName(c.number), c.clip);
    }
    EXPECT_EQ(Game::storeNames(), (std::vector<std::string>{"dare1", "dare22", "dare3"}));
}

TEST(LevelCatalog, TheOpenLevelIsTheChosenOneAndOnlyLevel3RunsByRules) {
    test::Level1Game one({{1, 1}});
    one.launch();
    LevelBase* first = one.game->shell().openLevel();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->levelNumber(), 1);
    EXPECT_EQ(first->roomCount(), 4);
    EXPECT_EQ(dynamic_cast<RuleLevel*>(first), nullptr);
    EXPECT_EQ(one.game->shell().levelOfLevelNum(), first);
    // No such level: nothing opens.
    for (int number : {0, 4})
        EXPECT_EQ(levels::open(number, one.game->shell(), one.clip(one.levelPath)), nullptr) << number;

    test::Level3Game three;
    three.launch();
    LevelBase* third = three.game->shell().openLevel();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->levelNumber(), 3);
    EXPECT_NE(dynamic_cast<RuleLevel*>(third), nullptr);
}

}  // namespace
}  // namespace lk
