// A small level that lives in the tests only: two rooms, a tap that gives a
// key, a lock that takes it and gives the door's key, and the door. The
// test build adds it to the registry after the game's levels (this file's
// extraLevels() is linked ahead of the game's, levels/no_extra_levels.cpp),
// so it is level 4 there; the game never contains it.
#include "levels/level_catalog.h"
#include "levels/level_names.h"

// Its items and flags by name, as a shipping level's names header has them.
#define LK_TEST_LEVEL_ITEMS(X) \
    X(BronzeKey, 1)            \
    X(GoldKey, 2)
#define LK_TEST_LEVEL_FLAGS(X) \
    X(ToolboxOpened, 1)        \
    X(ChestOpened, 2)          \
    X(ExitDoorDone, 3)         \
    X(ExitDoorArmed, 4)        \
    X(ExitDoorOpened, 5)

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

LK_TEST_LEVEL_ITEMS(LK_ITEM_CONSTANT)
LK_TEST_LEVEL_FLAGS(LK_FLAG_CONSTANT)

const LevelContent kTestLevel = {
    .storeName = "dare_shed",
    .items = 2,
    .flags = 5,
    .spotsPerRoom = {1, 2},
    //                 Left Right Up Down
    .arrowsShown = {{0, 1, 0, 0}, {1, 0, 0, 0}},
    .arrowsLeadTo = {{"", "a2", "", ""}, {"a1", "", "", ""}},
    .spots = {
        // --- room a1: a tap on the toolbox gives the bronze key ---
        {.room = 1, .spot = 1, .pattern = TapTrigger{}, .flag = kFlagToolboxOpened, .reveals = kItemBronzeKey,
         .roomView = {1}, .completes = {taken(kItemBronzeKey)}},
        // --- room a2: the bronze key opens the chest, which holds the door's key ---
        {.room = 2, .spot = 1, .pattern = ItemLock{.item = kItemBronzeKey}, .flag = kFlagChestOpened,
         .reveals = kItemGoldKey, .roomView = {2}, .completes = {taken(kItemGoldKey)}},
        {.room = 2, .spot = 2,
         .pattern = ExitDoor{.key = kItemGoldKey, .armed = kFlagExitDoorArmed, .opened = kFlagExitDoorOpened},
         .flag = kFlagExitDoorDone, .roomView = {3}, .completes = {flagSet(kFlagExitDoorDone)}},
    },
    .reservedKeys = false,
    .itemNames = {LK_TEST_LEVEL_ITEMS(LK_NUMBER_NAME)},
    .flagNames = {LK_TEST_LEVEL_FLAGS(LK_NUMBER_NAME)},
};

const LevelContent& testLevelContent() { return kTestLevel; }

// The row the test build adds to the registry.
const levels::LevelEntry kRows[] = {
    {.content = testLevelContent, .walkthroughKey = "level4", .title = "The Shed"},
};

}  // namespace

std::span<const levels::LevelEntry> levels::extraLevels() { return kRows; }

}  // namespace lk
