// The level registry's table: every registered level has its tables, a
// store of its own, a walkthrough address in the configuration and its art;
// the shell's per-level state and names follow the registry. Built twice:
// in the unit tests on the game's registry, and with the test level
// registered (tests/content/level_test/, LK_LEVEL_COUNT 4) on its art.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_config.h"
#include "app/game.h"
#include "app/host_start.h"
#include "app/main_class.h"
#include "levels/level_catalog.h"

#ifndef LK_LEVEL_COUNT
#define LK_LEVEL_COUNT 3
#endif

namespace lk {
namespace {

TEST(LevelRegistry, EveryLevelHasTablesAStoreOfItsOwnAWalkthroughKeyAndATitle) {
    ASSERT_EQ(levels::count(), LK_LEVEL_COUNT);
    std::set<std::string> stores, keys;
    for (int n = 1; n <= levels::count(); ++n) {
        SCOPED_TRACE(n);
        const levels::LevelEntry* e = levels::entry(n);
        ASSERT_TRUE(e && e->content);
        const LevelContent& c = e->content();
        EXPECT_EQ(&levels::content(n), &c);
        EXPECT_GT(c.rooms(), 0);
        EXPECT_FALSE(c.spots.empty());
        EXPECT_FALSE(c.storeName.empty());
        EXPECT_TRUE(stores.insert(c.storeName).second) << "store " << c.storeName << " is another level's";
        EXPECT_FALSE(e->walkthroughKey.empty());
        EXPECT_TRUE(keys.insert(std::string(e->walkthroughKey)).second) << e->walkthroughKey;
        EXPECT_FALSE(e->title.empty());
    }
    EXPECT_EQ(Game::storeNames().size(), size_t(levels::count()));
    // Outside the registry there is no level.
    EXPECT_EQ(levels::entry(0), nullptr);
    EXPECT_EQ(levels::entry(levels::count() + 1), nullptr);
}

TEST(LevelRegistry, TheArtHoldsEveryLevelsNeeds) {
    const std::vector<ArtRequirement> needs = gameArtRequirements();
    for (int n = 1; n <= levels::count(); ++n) {
        const std::string clip = "a5:StartGameMc/a" + std::to_string(n) + ":" + levels::clipName(n);
        EXPECT_TRUE(std::any_of(needs.begin(), needs.end(), [&](const ArtRequirement& r) { return r.path == clip; }))
            << clip;
        const std::string card = "a4:L" + std::to_string(n);
        EXPECT_TRUE(std::any_of(needs.begin(), needs.end(), [&](const ArtRequirement& r) { return r.path == card; }))
            << card;
    }
    const ArtLoadResult art = checkGameArt(loadArtPackage(LK_ART_DIR), LK_ART_DIR);
    EXPECT_TRUE(art.package) << art.error;
}

TEST(LevelRegistry, TheShellsPerLevelFlagsAreNamedFromTheRegistry) {
    std::set<std::string> names;
    for (const auto& [name, read] : MainClass::flagTable()) EXPECT_TRUE(names.insert(std::string(name)).second) << name;
    for (int n = 1; n <= levels::count(); ++n) {
        EXPECT_TRUE(names.count("GAME_LEVEL" + std::to_string(n) + "_END")) << n;
        // Level 1 is always open; the others are unlocked by the video.
        EXPECT_EQ(names.count("LevelAdShow" + std::to_string(n)), n == 1 ? 0u : 1u) << n;
    }
    EXPECT_FALSE(names.count("GAME_LEVEL" + std::to_string(levels::count() + 1) + "_END"));
}

// One walkthrough address per level: a configuration written for fewer
// levels than the registry has is refused, naming the level without one.
TEST(LevelRegistry, AConfigurationWithFewerWalkthroughsThanLevelsIsRefused) {
    nlohmann::json doc = {
        {"firstAdNetwork",
         {{"applicationId", "a"}, {"bannerUnitId", "b"}, {"interstitialUnitId", "i"}, {"rewardedVideoUnitId", "r"}}},
        {"secondAdNetwork", {{"applicationId", "s"}, {"videoZoneId", "z"}}},
        {"walkthroughs", nlohmann::json::object()},
        {"privacyPolicyHost", "maker.example.com"},
    };
    for (int n = 1; n <= levels::count(); ++n)
        doc["walkthroughs"][std::string(levels::entry(n)->walkthroughKey)] = "https://example.com/" + std::to_string(n);
    const AppConfigResult whole = parseAppConfig(doc.dump(), "c.json");
    ASSERT_TRUE(whole.config) << whole.error;
    ASSERT_EQ(whole.config->WalkIdArr.size(), size_t(levels::count()) + 1);
    EXPECT_EQ(whole.config->WalkIdArr[size_t(levels::count())], "https://example.com/" + std::to_string(levels::count()));

    const std::string lastKey(levels::entry(levels::count())->walkthroughKey);
    doc["walkthroughs"].erase(lastKey);
    const AppConfigResult fewer = parseAppConfig(doc.dump(), "c.json");
    EXPECT_FALSE(fewer.config);
    const std::string n = std::to_string(levels::count());
    EXPECT_EQ(fewer.error, "c.json: walkthroughs." + lastKey + ": missing: every level needs a walkthrough address, and level " +
                               n + " of " + n + " has none");
}

}  // namespace
}  // namespace lk
