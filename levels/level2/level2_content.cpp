// Level 2, the workshop: five rooms in a row, 32 zoom spots, 24 items and 37
// progress flags, one chain from the tap in a1 m6 to the exit door in a4 m3.
#include "levels/level_catalog.h"
#include "levels/level2/level2_names.h"

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

using namespace level2;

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
    .windows = {{.item = kItemTornCard, .flag = kFlagTornCardRead}, {.item = kItemMemo, .flag = kFlagMemoRead}},
    .spots = {
        // --- room a1 ---
        {.room = 1, .spot = 1,
         .pattern = DialLock{.dials = 4, .faces = 10, .solution = {6, 1, 9, 4},
                             .gate = {kFlagWatchmakerStandMagnified}},
         .flag = kFlagSunCabinetOpen, .reveals = kItemSteelKey, .roomView = {kFlagSunCabinetOpen},
         .completes = {taken(kItemSteelKey)}},
        {.room = 1, .spot = 2,
         .pattern = DialLock{.dials = 2, .faces = 8, .solution = {6, 2}, .gate = {kFlagDraftingLampLit}},
         .flag = kFlagMoonSafeOpen, .reveals = kItemMemo, .roomView = {kFlagMoonSafeOpen},
         .completes = {taken(kItemMemo)}},
        // Z_3_CLIP1_ORDER_ARR: open, glowing buttons.
        {.room = 1, .spot = 3,
         .pattern = PressOrder{.buttons = 3, .order = {3, 1, 2}, .gate = {kFlagMemoRead}, .usesUp = kItemMemo},
         .flag = kFlagAutomatonOpen, .reveals = kItemDoorKey, .roomView = {kFlagAutomatonOpen},
         .completes = {taken(kItemDoorKey)}},
        // Z3_ORDER_ARR: behind a panel, latching buttons.
        {.room = 1, .spot = 4,
         .pattern = PressOrder{.panel = true, .buttons = 2, .order = {1, 1, 2, 2, 2}, .gate = {kFlagTickerTaped},
                               .latch = true},
         .flag = kFlagTelegraphSent, .reveals = kItemHandDrill, .roomView = {kFlagTelegraphSent},
         .completes = {taken(kItemHandDrill)}},
        {.room = 1, .spot = 5, .pattern = ItemLock{.item = kItemBelt}, .flag = kFlagLatheRunning,
         .reveals = kItemMagnifier, .roomView = {kFlagLatheRunning}, .completes = {taken(kItemMagnifier)}},
        {.room = 1, .spot = 6, .pattern = TapTrigger{}, .flag = kFlagToolboxOpen, .reveals = kItemSpanner,
         .roomView = {kFlagToolboxOpen}, .completes = {taken(kItemSpanner)}},
        // The double item lock: the pendulum on hitMc, then the clock key on hitMc1.
        {.room = 1, .spot = 7,
         .pattern = TwoStep{.first = {.item = kItemPendulum}, .second = {.item = kItemClockKey, .hitArea = "hitMc1"},
                            .flag2 = kFlagRegulatorClockOpen},
         .flag = kFlagClockPendulumHung, .reveals = kItemTornCard,
         .roomView = {kFlagClockPendulumHung, kFlagRegulatorClockOpen}, .completes = {taken(kItemTornCard)}},

        // --- room a2 ---
        {.room = 2, .spot = 1, .pattern = ItemLock{.item = kItemHandwheel}, .flag = kFlagWaterTankOpen,
         .reveals = kItemStamp, .roomView = {kFlagWaterTankOpen}, .completes = {taken(kItemStamp)}},
        {.room = 2, .spot = 2, .pattern = ItemLock{.item = kItemTkey}, .flag = kFlagSteelLockerOpen,
         .reveals = kItemBulb, .roomView = {kFlagSteelLockerOpen}, .completes = {taken(kItemBulb)}},
        {.room = 2, .spot = 3, .pattern = ViewClue{}, .flag = kFlagNoticeBoardSeen,
         .completes = {flagSet(kFlagBoltSafeOpen)}},
        {.room = 2, .spot = 4,
         .pattern = TwoStep{.first = {.item = kItemBoltCutters}, .second = {.item = kItemSteelKey, .hitArea = "hitMc1"},
                            .flag2 = kFlagToolChestOpen},
         .flag = kFlagToolChestChainCut, .reveals = kItemTapeSpool,
         .roomView = {kFlagToolChestChainCut, kFlagToolChestOpen}, .completes = {taken(kItemTapeSpool)}},
        {.room = 2, .spot = 5, .pattern = ItemLock{.item = kItemPlugFuse, .panel = true}, .flag = kFlagFusePanelOn,
         .reveals = kItemBelt, .roomView = {kFlagFusePanelOn}, .completes = {taken(kItemBelt)}},
        {.room = 2, .spot = 6, .pattern = ItemLock{.item = kItemGauge}, .flag = kFlagGaugeManifoldFitted,
         .reveals = kItemCrank, .roomView = {kFlagGaugeManifoldFitted}, .completes = {taken(kItemCrank)}},

        // --- room a3 ---
        {.room = 3, .spot = 1, .pattern = ItemLock{.item = kItemBulb}, .flag = kFlagDraftingLampLit,
         .roomView = {kFlagDraftingLampLit}, .completes = {flagSet(kFlagMoonSafeOpen)}},
        {.room = 3, .spot = 2,
         .pattern = DialLock{.dials = 3, .faces = 7, .solution = {7, 5, 3}, .gate = {kFlagWallLanternLit}},
         .flag = kFlagCrownCabinetOpen, .reveals = kItemPulley, .roomView = {kFlagCrownCabinetOpen},
         .completes = {taken(kItemPulley)}},
        {.room = 3, .spot = 3, .pattern = ItemLock{.item = kItemCrank, .replayFrom = "a4"},
         .flag = kFlagCountingMachineCranked, .completes = {flagSet(kFlagDiamondKeyBoxOpen)}},
        {.room = 3, .spot = 4, .pattern = ItemLock{.item = kItemTapeSpool}, .flag = kFlagTickerTaped,
         .roomView = {kFlagTickerTaped}, .completes = {flagSet(kFlagTelegraphSent)}},
        {.room = 3, .spot = 5, .pattern = ItemLock{.item = kItemHandDrill}, .flag = kFlagMoneyBoxDrilled,
         .reveals = kItemCoin, .roomView = {kFlagMoneyBoxDrilled}, .completes = {taken(kItemCoin)}},

        // --- room a4 ---
        {.room = 4, .spot = 1, .pattern = TapTrigger{}, .flag = kFlagLetterBoxOpen, .reveals = kItemPendulum,
         .roomView = {kFlagLetterBoxOpen}, .completes = {taken(kItemPendulum)}},
        {.room = 4, .spot = 2, .pattern = ItemLock{.item = kItemCoin}, .flag = kFlagCoinMachinePaid,
         .reveals = kItemTongs, .roomView = {kFlagCoinMachinePaid}, .completes = {taken(kItemTongs)}},
        {.room = 4, .spot = 3,
         .pattern = ExitDoor{.key = kItemDoorKey, .armed = kFlagExitDoorArmed, .opened = kFlagExitDoorOpen},
         .flag = kFlagExitKeyUsed, .roomView = {kFlagExitKeyUsed}, .completes = {flagSet(kFlagExitKeyUsed)}},
        {.room = 4, .spot = 4, .pattern = ItemLock{.item = kItemMagnifier}, .flag = kFlagWatchmakerStandMagnified,
         .roomView = {kFlagWatchmakerStandMagnified}, .completes = {flagSet(kFlagSunCabinetOpen)}},
        {.room = 4, .spot = 5,
         .pattern = DialLock{.dials = 3, .faces = 10, .solution = {6, 10, 2},
                             .gate = {kFlagTornCardRead, kFlagNoticeBoardSeen}, .usesUp = kItemTornCard},
         .flag = kFlagBoltSafeOpen, .reveals = kItemMallet, .roomView = {kFlagBoltSafeOpen},
         .completes = {taken(kItemMallet)}},
        {.room = 4, .spot = 6, .pattern = ItemLock{.item = kItemStamp}, .flag = kFlagStampDeskStamped,
         .roomView = {kFlagStampDeskStamped}, .completes = {flagSet(kFlagHeartChestOpen)}},
        {.room = 4, .spot = 7, .pattern = ItemLock{.item = kItemPulley}, .flag = kFlagRopeHoistRigged,
         .reveals = kItemPlugFuse, .roomView = {kFlagRopeHoistRigged}, .completes = {taken(kItemPlugFuse)}},
        {.room = 4, .spot = 8, .pattern = ItemLock{.item = kItemMatchbox}, .flag = kFlagWallLanternLit,
         .roomView = {kFlagWallLanternLit}, .completes = {flagSet(kFlagCrownCabinetOpen)}},

        // --- room a5 ---
        // The bolt cutters lie loose from the start; the room shows its picture on the spot itself.
        {.room = 5, .spot = 1, .pattern = PickupSpot{}, .reveals = kItemBoltCutters, .roomView = {.ownPicture = true},
         .completes = {taken(kItemBoltCutters)}},
        {.room = 5, .spot = 2,
         .pattern = DialLock{.dials = 3, .faces = 7, .solution = {3, 7, 5}, .gate = {kFlagStampDeskStamped}},
         .flag = kFlagHeartChestOpen, .reveals = kItemClockKey, .roomView = {kFlagHeartChestOpen},
         .completes = {taken(kItemClockKey)}},
        {.room = 5, .spot = 3,
         .pattern = DialLock{.dials = 3, .faces = 5, .solution = {1, 3, 5}, .gate = {kFlagCountingMachineCranked}},
         .flag = kFlagDiamondKeyBoxOpen, .reveals = kItemTkey, .roomView = {kFlagDiamondKeyBoxOpen},
         .completes = {taken(kItemTkey)}},
        {.room = 5, .spot = 4, .pattern = ItemLock{.item = kItemMallet}, .flag = kFlagPlasterAnvilBroken,
         .reveals = kItemGauge, .roomView = {kFlagPlasterAnvilBroken}, .completes = {taken(kItemGauge)}},
        {.room = 5, .spot = 5, .pattern = ItemLock{.item = kItemTongs}, .flag = kFlagForgeHearthEmptied,
         .reveals = kItemHandwheel, .roomView = {kFlagForgeHearthEmptied}, .completes = {taken(kItemHandwheel)}},
        {.room = 5, .spot = 6, .pattern = ItemLock{.item = kItemSpanner}, .flag = kFlagCoalHatchOpen,
         .reveals = kItemMatchbox, .roomView = {kFlagCoalHatchOpen}, .completes = {taken(kItemMatchbox)}},
    },
    .arrowsClick = false,
    .reservedKeys = true,
    .itemNames = {LK_LEVEL2_ITEMS(LK_NUMBER_NAME)},
    .flagNames = {LK_LEVEL2_FLAGS(LK_NUMBER_NAME)},
};

}  // namespace

// Returns by reference the constant table above, where rows are linked through shared item and
// flag numbers rather than by their order. The tap in a1 m6 reveals Spanner (1), a5 m6 takes it
// and reveals Matchbox (2), and a4 m8 takes that to set WallLanternLit (3), the gate on the 7, 5,
// 3 dials of a3 m2, which reveal Pulley. Rows with two steps keep a flag for each, so a
// half-finished spot can be told from an untouched one. The pickup in a5 m1 names no flag, so its
// completion rests on the item being taken. A press order may repeat buttons: 1, 1, 2, 2, 2 is
// five presses on two.
const LevelContent& levels::level2Content() { return kLevel2; }

}  // namespace lk
