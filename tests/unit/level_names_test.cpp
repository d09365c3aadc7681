// The levels' names headers: every item and flag of a level has one name,
// the constants the tables use are those numbers, and the facts export the
// names as the art and the pages spell them.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "levels/level1/level1_names.h"
#include "levels/level2/level2_names.h"
#include "levels/level3/level3_names.h"
#include "levels/level_catalog.h"
#include "tools/level_facts/facts_json.h"

namespace lk {
namespace {

// Names 1..count, each once, each a distinct capitalised identifier.
void expectNamesCover(const std::vector<NumberName>& names, int count, const std::string& what) {
    ASSERT_EQ(int(names.size()), count) << what;
    std::set<std::string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string name = names[i].name;
        EXPECT_EQ(names[i].n, int(i + 1)) << what << " " << name;
        EXPECT_TRUE(seen.insert(name).second) << what << " " << name << " twice";
        ASSERT_FALSE(name.empty()) << what << " " << names[i].n;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << what << " " << name;
    }
}

TEST(LevelNames, EveryItemAndFlagOfEachLevelHasOneName) {
    for (int n = 1; n <= levels::count(); ++n) {
        const LevelContent& c = levels::content(n);
        expectNamesCover(c.itemNames, c.items, "level " + std::to_string(n) + " items");
        expectNamesCover(c.flagNames, c.flags, "level " + std::to_string(n) + " flags");
    }
}

TEST(LevelNames, TheConstantsAreTheStoredNumbers) {
    // The stored records keep numbers: these must never move.
    EXPECT_EQ(level1::kItemWindingKey, 1);
    EXPECT_EQ(level1::kItemPliers, 26);
    EXPECT_EQ(level1::kFlagMoonSafeOpen, 37);
    EXPECT_EQ(level1::kFlagExitDoorOpen, 43);
    EXPECT_EQ(level2::kItemDoorKey, 24);
    EXPECT_EQ(level2::kFlagExitDoorOpen, 37);
    EXPECT_EQ(level3::kItemTorch, 24);
    EXPECT_EQ(level3::kFlagTickerRun, 60);
    // ...and the tables use them where the numbers were.
    const SpotDef* moon = levels::level1Content().spot(1, 6);
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(moon->flag, level1::kFlagMoonSafeOpen);
    EXPECT_EQ(moon->reveals, level1::kItemPliers);
}

TEST(LevelNames, TheFactsSpellTheNamesInLowerCaseWords) {
    const facts::Json doc = facts::levelJson(3, levels::level3Content(), &levels::level3Rules());
    ASSERT_EQ(doc["itemNames"].size(), 30u);
    EXPECT_EQ(doc["itemNames"][23], (facts::Json{{"n", 24}, {"name", "torch"}}));
    EXPECT_EQ(doc["itemNames"][25], (facts::Json{{"n", 26}, {"name", "tablet_left"}}));
    EXPECT_EQ(doc["itemNames"][14], (facts::Json{{"n", 15}, {"name", "pebble1"}}));
    EXPECT_EQ(doc["flagNames"][59], (facts::Json{{"n", 60}, {"name", "ticker_run"}}));
    // The counts stay where readers find them.
    EXPECT_EQ(doc["items"], 30);
    EXPECT_EQ(doc["flags"], 60);
    // A table a test makes, without names, exports empty lists.
    LevelContent bare;
    const facts::Json none = facts::levelJson(1, bare, nullptr);
    EXPECT_EQ(none["itemNames"], facts::Json::array());
    EXPECT_EQ(none["flagNames"], facts::Json::array());
}

}  // namespace
}  // namespace lk
