// Level 1, the study: four rooms in a row, 36 zoom spots, 28 items and 43
// progress flags, one chain from the tap in a4 m8 to the exit door in a2 m8.
#include "levels/level_catalog.h"

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

// Spots whose step feeds a lock elsewhere (a1 m2, m3, m4, m7; a2 m4, m6;
// a3 m2, m6) complete only when that lock opens, so they keep opening.
const LevelContent kLevel1 = {
    .storeName = "dare1",
    .items = 28,
    .flags = 43,
    .spotsPerRoom = {8, 9, 10, 9},
    //                 Left Right Up Down
    .arrowsShown = {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}},
    .arrowsLeadTo = {{"", "a2", "", ""}, {"a1", "a3", "", ""}, {"a2", "a4", "", ""}, {"a3", "", "", ""}},
    .windows = {{.item = 6, .flag = 8}, {.item = 12, .flag = 21}, {.item = 25, .flag = 36}},
    .spots = {
        // --- room a1 ---
        {.room = 1, .spot = 1, .pattern = ItemLock{.item = 23}, .flag = 34, .reveals = 24, .roomView = {34},
         .completes = {taken(24)}},
        {.room = 1, .spot = 2, .pattern = ItemLock{.item = 1, .replayFrom = "a3"}, .flag = 2,
         .completes = {flagSet(3)}},
        {.room = 1, .spot = 3, .pattern = ItemLock{.item = 19}, .flag = 30, .roomView = {30},
         .completes = {flagSet(31)}},
        {.room = 1, .spot = 4, .pattern = ViewClue{}, .flag = 9, .completes = {flagSet(12)}},
        {.room = 1, .spot = 5, .pattern = ItemLock{.item = 11}, .flag = 20, .reveals = 12, .roomView = {20},
         .completes = {taken(12)}},
        {.room = 1, .spot = 6,
         .pattern = DialLock{.dials = 2, .faces = 8, .solution = {3, 6}, .gate = {36}, .usesUp = 25},
         .flag = 37, .reveals = 26, .roomView = {37}, .completes = {taken(26)}},
        {.room = 1, .spot = 7, .pattern = TapTrigger{}, .flag = 10, .roomView = {10}, .completes = {flagSet(12)}},
        {.room = 1, .spot = 8, .pattern = ItemLock{.item = 3}, .flag = 5, .reveals = 4, .roomView = {5},
         .completes = {taken(4)}},

        // --- room a2 ---
        {.room = 2, .spot = 1, .pattern = ItemLock{.item = 5}, .flag = 7, .reveals = 6, .roomView = {7},
         .completes = {taken(6)}},
        {.room = 2, .spot = 2,
         .pattern = DialLock{.dials = 3, .faces = 10, .solution = {7, 4, 10}, .gate = {2}},
         .flag = 3, .reveals = 2, .roomView = {3}, .completes = {taken(2)}},
        {.room = 2, .spot = 3, .pattern = ItemLock{.item = 26}, .flag = 38, .reveals = 27, .roomView = {38},
         .completes = {taken(27)}},
        {.room = 2, .spot = 4,
         .pattern = DialLock{.panel = false, .dials = 3, .faces = 6, .solution = {5, 2, 4}, .gate = {8, 9, 10, 11},
                             .usesUp = 6},
         .flag = 12, .roomView = {12}, .completes = {flagSet(13)}},
        {.room = 2, .spot = 5, .pattern = ItemLock{.item = 9}, .flag = 18, .reveals = 10, .roomView = {18},
         .completes = {taken(10)}},
        {.room = 2, .spot = 6, .pattern = ItemLock{.item = 8}, .flag = 15, .roomView = {15},
         .completes = {flagSet(17)}},
        {.room = 2, .spot = 7, .pattern = ItemLock{.item = 14}, .flag = 25, .reveals = 15, .roomView = {25},
         .completes = {taken(15)}},
        {.room = 2, .spot = 8, .pattern = ExitDoor{.key = 28, .armed = 42, .opened = 43}, .flag = 41,
         .roomView = {41}, .completes = {flagSet(41)}},
        {.room = 2, .spot = 9,
         .pattern = TwoStep{.second = {.item = 27}, .flag2 = 40, .flagAtTap = true},
         .flag = 39, .reveals = 28, .roomView = {40}, .completes = {taken(28)}},

        // --- room a3 ---
        {.room = 3, .spot = 1,
         .pattern = DialLock{.dials = 3, .faces = 8, .solution = {6, 3, 8}, .gate = {30}},
         .flag = 31, .reveals = 21, .roomView = {31}, .completes = {taken(21)}},
        {.room = 3, .spot = 2, .pattern = ViewClue{}, .flag = 11, .completes = {flagSet(12)}},
        {.room = 3, .spot = 3, .pattern = ItemLock{.item = 13}, .flag = 24, .reveals = 14, .roomView = {24},
         .completes = {taken(14)}},
        {.room = 3, .spot = 4, .pattern = ItemLock{.item = 17}, .flag = 28, .reveals = 18, .roomView = {28},
         .completes = {taken(18)}},
        {.room = 3, .spot = 5, .pattern = ItemLock{.item = 4}, .flag = 6, .reveals = 5, .roomView = {6},
         .completes = {taken(5)}},
        {.room = 3, .spot = 6,
         .pattern = DialLock{.dials = 3, .faces = 5, .solution = {3, 5, 2}, .gate = {21}, .usesUp = 12},
         .flag = 22, .roomView = {22}, .completes = {flagSet(23)}},
        {.room = 3, .spot = 7, .pattern = ItemLock{.item = 22}, .flag = 33, .reveals = 23, .roomView = {33},
         .completes = {taken(23)}},
        {.room = 3, .spot = 8, .pattern = ItemLock{.item = 15}, .flag = 26, .reveals = 16, .roomView = {26},
         .completes = {taken(16)}},
        {.room = 3, .spot = 9, .pattern = ItemLock{.item = 24}, .flag = 35, .reveals = 25, .roomView = {35},
         .completes = {taken(25)}},
        {.room = 3, .spot = 10, .pattern = ItemLock{.item = 7}, .flag = 14, .reveals = 8, .roomView = {14},
         .completes = {taken(8)}},

        // --- room a4 ---
        {.room = 4, .spot = 1,
         .pattern = DialLock{.dials = 4, .faces = 10, .solution = {2, 10, 9, 3}, .gate = {22}},
         .flag = 23, .reveals = 13, .roomView = {23}, .completes = {taken(13)}},
        {.room = 4, .spot = 2, .pattern = TwoStep{.flag2 = 17, .enabledBy = 15}, .flag = 16, .reveals = 9,
         .roomView = {17}, .completes = {taken(9)}},
        {.room = 4, .spot = 3,
         .pattern = DialLock{.dials = 3, .faces = 6, .solution = {4, 2, 6}, .gate = {12}},
         .flag = 13, .reveals = 7, .roomView = {13}, .completes = {taken(7)}},
        {.room = 4, .spot = 4, .pattern = ItemLock{.item = 2}, .flag = 4, .reveals = 3, .roomView = {4},
         .completes = {taken(3)}},
        {.room = 4, .spot = 5, .pattern = ItemLock{.item = 21}, .flag = 32, .reveals = 22, .roomView = {32},
         .completes = {taken(22)}},
        {.room = 4, .spot = 6, .pattern = ItemLock{.item = 16}, .flag = 27, .reveals = 17, .roomView = {27},
         .completes = {taken(17)}},
        {.room = 4, .spot = 7, .pattern = ItemLock{.item = 18}, .flag = 29, .reveals = 19, .roomView = {29},
         .completes = {taken(19)}},
        {.room = 4, .spot = 8, .pattern = TapTrigger{}, .flag = 1, .reveals = 1, .roomView = {1},
         .completes = {taken(1)}},
        {.room = 4, .spot = 9, .pattern = ItemLock{.item = 10}, .flag = 19, .reveals = 11, .roomView = {19},
         .completes = {taken(11)}},
    },
    .arrowsClick = true,
};

}  // namespace

// The table has internal linkage, so other files reach it through this reference, which stays
// valid until the program's static objects are destroyed. Its entries are joined by number: a4 m8
// has flag 1 and reveals item 1, a1 m2 takes item 1 and has flag 2, and the dial lock a2 m2 is
// gated by flag 2, has flag 3 and reveals item 2, which a4 m4 takes. a1 m2 in turn completes on
// flag 3, not on its own flag 2. Renumbering an item or flag therefore means changing every entry
// that names it.
const LevelContent& levels::level1Content() { return kLevel1; }

}  // namespace lk
