// Level 2, the workshop: five rooms in a row, 32 zoom spots, 24 items and 37
// progress flags, one chain from the tap in a1 m6 to the exit door in a4 m3.
#include "levels/level_catalog.h"

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

// Spots whose step feeds a lock elsewhere (a2 m3; a3 m1, m3, m4; a4 m4, m6,
// m8) complete only when that lock opens, so they keep opening.
const LevelContent kLevel2 = {
    .storeName = "dare22",
    .items = 24,
    .flags = 37,
    .spotsPerRoom = {7, 6, 5, 8, 6},
    //                 Left Right Up Down
    .arrowsShown = {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}},
    .arrowsLeadTo = {{"", "a2", "", ""}, {"a1", "a3", "", ""}, {"a2", "a4", "", ""}, {"a3", "a5", "", ""},
                     {"a4", "", "", ""}},
    // Both close-ups only show a clue: their items are used up by the locks they open.
    .windows = {{.item = 17, .flag = 23}, {.item = 23, .flag = 33}},
    .spots = {
        // --- room a1 ---
        {.room = 1, .spot = 1,
         .pattern = DialLock{.dials = 4, .faces = 10, .solution = {6, 1, 9, 4}, .gate = {8}},
         .flag = 9, .reveals = 7, .roomView = {9}, .completes = {taken(7)}},
        {.room = 1, .spot = 2,
         .pattern = DialLock{.dials = 2, .faces = 8, .solution = {6, 2}, .gate = {31}},
         .flag = 32, .reveals = 23, .roomView = {32}, .completes = {taken(23)}},
        // Z_3_CLIP1_ORDER_ARR: open, glowing buttons.
        {.room = 1, .spot = 3,
         .pattern = PressOrder{.buttons = 3, .order = {3, 1, 2}, .gate = {33}, .usesUp = 23},
         .flag = 34, .reveals = 24, .roomView = {34}, .completes = {taken(24)}},
        // Z3_ORDER_ARR: behind a panel, latching buttons.
        {.room = 1, .spot = 4,
         .pattern = PressOrder{.panel = true, .buttons = 2, .order = {1, 1, 2, 2, 2}, .gate = {12}, .latch = true},
         .flag = 13, .reveals = 10, .roomView = {13}, .completes = {taken(10)}},
        {.room = 1, .spot = 5, .pattern = ItemLock{.item = 5}, .flag = 7, .reveals = 6, .roomView = {7},
         .completes = {taken(6)}},
        {.room = 1, .spot = 6, .pattern = TapTrigger{}, .flag = 1, .reveals = 1, .roomView = {1},
         .completes = {taken(1)}},
        // The double item lock: item 16 on hitMc, then item 15 on hitMc1.
        {.room = 1, .spot = 7,
         .pattern = TwoStep{.first = {.item = 16}, .second = {.item = 15, .hitArea = "hitMc1"}, .flag2 = 22},
         .flag = 21, .reveals = 17, .roomView = {21, 22}, .completes = {taken(17)}},

        // --- room a2 ---
        {.room = 2, .spot = 1, .pattern = ItemLock{.item = 13}, .flag = 17, .reveals = 14, .roomView = {17},
         .completes = {taken(14)}},
        {.room = 2, .spot = 2, .pattern = ItemLock{.item = 21}, .flag = 30, .reveals = 22, .roomView = {30},
         .completes = {taken(22)}},
        {.room = 2, .spot = 3, .pattern = ViewClue{}, .flag = 24, .completes = {flagSet(25)}},
        {.room = 2, .spot = 4,
         .pattern = TwoStep{.first = {.item = 8}, .second = {.item = 7, .hitArea = "hitMc1"}, .flag2 = 11},
         .flag = 10, .reveals = 9, .roomView = {10, 11}, .completes = {taken(9)}},
        {.room = 2, .spot = 5, .pattern = ItemLock{.item = 4, .panel = true}, .flag = 6, .reveals = 5,
         .roomView = {6}, .completes = {taken(5)}},
        {.room = 2, .spot = 6, .pattern = ItemLock{.item = 19}, .flag = 27, .reveals = 20, .roomView = {27},
         .completes = {taken(20)}},

        // --- room a3 ---
        {.room = 3, .spot = 1, .pattern = ItemLock{.item = 22}, .flag = 31, .roomView = {31},
         .completes = {flagSet(32)}},
        {.room = 3, .spot = 2,
         .pattern = DialLock{.dials = 3, .faces = 7, .solution = {7, 5, 3}, .gate = {3}},
         .flag = 4, .reveals = 3, .roomView = {4}, .completes = {taken(3)}},
        {.room = 3, .spot = 3, .pattern = ItemLock{.item = 20, .replayFrom = "a4"}, .flag = 28,
         .completes = {flagSet(29)}},
        {.room = 3, .spot = 4, .pattern = ItemLock{.item = 9}, .flag = 12, .roomView = {12},
         .completes = {flagSet(13)}},
        {.room = 3, .spot = 5, .pattern = ItemLock{.item = 10}, .flag = 14, .reveals = 11, .roomView = {14},
         .completes = {taken(11)}},

        // --- room a4 ---
        {.room = 4, .spot = 1, .pattern = TapTrigger{}, .flag = 20, .reveals = 16, .roomView = {20},
         .completes = {taken(16)}},
        {.room = 4, .spot = 2, .pattern = ItemLock{.item = 11}, .flag = 15, .reveals = 12, .roomView = {15},
         .completes = {taken(12)}},
        {.room = 4, .spot = 3, .pattern = ExitDoor{.key = 24, .armed = 36, .opened = 37}, .flag = 35,
         .roomView = {35}, .completes = {flagSet(35)}},
        {.room = 4, .spot = 4, .pattern = ItemLock{.item = 6}, .flag = 8, .roomView = {8},
         .completes = {flagSet(9)}},
        {.room = 4, .spot = 5,
         .pattern = DialLock{.dials = 3, .faces = 10, .solution = {6, 10, 2}, .gate = {23, 24}, .usesUp = 17},
         .flag = 25, .reveals = 18, .roomView = {25}, .completes = {taken(18)}},
        {.room = 4, .spot = 6, .pattern = ItemLock{.item = 14}, .flag = 18, .roomView = {18},
         .completes = {flagSet(19)}},
        {.room = 4, .spot = 7, .pattern = ItemLock{.item = 3}, .flag = 5, .reveals = 4, .roomView = {5},
         .completes = {taken(4)}},
        {.room = 4, .spot = 8, .pattern = ItemLock{.item = 2}, .flag = 3, .roomView = {3},
         .completes = {flagSet(4)}},

        // --- room a5 ---
        // Item 8 lies loose from the start; the room shows its picture on the spot itself.
        {.room = 5, .spot = 1, .pattern = PickupSpot{}, .reveals = 8, .roomView = {.ownPicture = true},
         .completes = {taken(8)}},
        {.room = 5, .spot = 2,
         .pattern = DialLock{.dials = 3, .faces = 7, .solution = {3, 7, 5}, .gate = {18}},
         .flag = 19, .reveals = 15, .roomView = {19}, .completes = {taken(15)}},
        {.room = 5, .spot = 3,
         .pattern = DialLock{.dials = 3, .faces = 5, .solution = {1, 3, 5}, .gate = {28}},
         .flag = 29, .reveals = 21, .roomView = {29}, .completes = {taken(21)}},
        {.room = 5, .spot = 4, .pattern = ItemLock{.item = 18}, .flag = 26, .reveals = 19, .roomView = {26},
         .completes = {taken(19)}},
        {.room = 5, .spot = 5, .pattern = ItemLock{.item = 12}, .flag = 16, .reveals = 13, .roomView = {16},
         .completes = {taken(13)}},
        {.room = 5, .spot = 6, .pattern = ItemLock{.item = 1}, .flag = 2, .reveals = 2, .roomView = {2},
         .completes = {taken(2)}},
    },
    .arrowsClick = false,
    .reservedKeys = true,
};

}  // namespace

const LevelContent& levels::level2Content() { return kLevel2; }

}  // namespace lk
