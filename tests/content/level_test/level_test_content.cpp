// A small level that lives in the tests only: two rooms, a tap that gives a
// key, a lock that takes it and gives the door's key, and the door. The
// test build adds it to the registry after the game's levels (this file's
// extraLevels() is linked ahead of the game's, levels/no_extra_levels.cpp),
// so it is level 4 there; the game never contains it.
#include "levels/level_catalog.h"

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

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
        {.room = 1, .spot = 1, .pattern = TapTrigger{}, .flag = 1, .reveals = 1, .roomView = {1},
         .completes = {taken(1)}},
        // --- room a2: the bronze key opens the chest, which holds the door's key ---
        {.room = 2, .spot = 1, .pattern = ItemLock{.item = 1}, .flag = 2, .reveals = 2, .roomView = {2},
         .completes = {taken(2)}},
        {.room = 2, .spot = 2, .pattern = ExitDoor{.key = 2, .armed = 4, .opened = 5}, .flag = 3,
         .roomView = {3}, .completes = {flagSet(3)}},
    },
    .reservedKeys = false,
};

const LevelContent& testLevelContent() { return kTestLevel; }

// The row the test build adds to the registry.
const levels::LevelEntry kRows[] = {
    {.content = testLevelContent, .walkthroughKey = "level4", .title = "The Shed"},
};

}  // namespace

std::span<const levels::LevelEntry> levels::extraLevels() { return kRows; }

}  // namespace lk
