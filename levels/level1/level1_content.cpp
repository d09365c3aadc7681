// Level 1, the study: four rooms in a row, 36 zoom spots, 28 items and 43
// progress flags, one chain from the tap in a4 m8 to the exit door in a2 m8.
#include "levels/level_catalog.h"
#include "levels/level1/level1_names.h"

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

using namespace level1;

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
    .windows = {{.item = kItemLetter, .flag = kFlagLetterRead}, {.item = kItemPhoto, .flag = kFlagPhotoSeen},
                {.item = kItemScroll, .flag = kFlagScrollRead}},
    .spots = {
        // --- room a1 ---
        {.room = 1, .spot = 1, .pattern = ItemLock{.item = kItemKnight}, .flag = kFlagChessBoxOpen,
         .reveals = kItemSaturn, .roomView = {kFlagChessBoxOpen}, .completes = {taken(kItemSaturn)}},
        {.room = 1, .spot = 2, .pattern = ItemLock{.item = kItemWindingKey, .replayFrom = "a3"},
         .flag = kFlagMusicBoxWound, .completes = {flagSet(kFlagSunStrongboxOpen)}},
        {.room = 1, .spot = 3, .pattern = ItemLock{.item = kItemSlide}, .flag = kFlagMagicLanternShowing,
         .roomView = {kFlagMagicLanternShowing}, .completes = {flagSet(kFlagTriangleChestOpen)}},
        {.room = 1, .spot = 4, .pattern = ViewClue{}, .flag = kFlagStarPaintingSeen,
         .completes = {flagSet(kFlagStarBoxOpen)}},
        {.room = 1, .spot = 5, .pattern = ItemLock{.item = kItemBlueKey}, .flag = kFlagLapDeskOpen,
         .reveals = kItemPhoto, .roomView = {kFlagLapDeskOpen}, .completes = {taken(kItemPhoto)}},
        {.room = 1, .spot = 6,
         .pattern = DialLock{.dials = 2, .faces = 8, .solution = {3, 6}, .gate = {kFlagScrollRead},
                             .usesUp = kItemScroll},
         .flag = kFlagMoonSafeOpen, .reveals = kItemPliers, .roomView = {kFlagMoonSafeOpen},
         .completes = {taken(kItemPliers)}},
        {.room = 1, .spot = 7, .pattern = TapTrigger{}, .flag = kFlagDeskLampOn, .roomView = {kFlagDeskLampOn},
         .completes = {flagSet(kFlagStarBoxOpen)}},
        {.room = 1, .spot = 8, .pattern = ItemLock{.item = kItemScrewdriver}, .flag = kFlagVentGrilleOpen,
         .reveals = kItemGear, .roomView = {kFlagVentGrilleOpen}, .completes = {taken(kItemGear)}},

        // --- room a2 ---
        {.room = 2, .spot = 1, .pattern = ItemLock{.item = kItemBronzeKey}, .flag = kFlagGlassBookcaseOpen,
         .reveals = kItemLetter, .roomView = {kFlagGlassBookcaseOpen}, .completes = {taken(kItemLetter)}},
        {.room = 2, .spot = 2,
         .pattern = DialLock{.dials = 3, .faces = 10, .solution = {7, 4, 10}, .gate = {kFlagMusicBoxWound}},
         .flag = kFlagSunStrongboxOpen, .reveals = kItemSilverKey, .roomView = {kFlagSunStrongboxOpen},
         .completes = {taken(kItemSilverKey)}},
        {.room = 2, .spot = 3, .pattern = ItemLock{.item = kItemPliers}, .flag = kFlagChainedBookOpen,
         .reveals = kItemRuby, .roomView = {kFlagChainedBookOpen}, .completes = {taken(kItemRuby)}},
        {.room = 2, .spot = 4,
         .pattern = DialLock{.panel = false, .dials = 3, .faces = 6, .solution = {5, 2, 4},
                             .gate = {kFlagLetterRead, kFlagStarPaintingSeen, kFlagDeskLampOn, kFlagChalkboardSeen},
                             .usesUp = kItemLetter},
         .flag = kFlagStarBoxOpen, .roomView = {kFlagStarBoxOpen}, .completes = {flagSet(kFlagDiamondPadlockOpen)}},
        {.room = 2, .spot = 5, .pattern = ItemLock{.item = kItemCrank}, .flag = kFlagGrandfatherClockOpen,
         .reveals = kItemCandle, .roomView = {kFlagGrandfatherClockOpen}, .completes = {taken(kItemCandle)}},
        {.room = 2, .spot = 6, .pattern = ItemLock{.item = kItemFuse}, .flag = kFlagFuseBoxOn,
         .roomView = {kFlagFuseBoxOn}, .completes = {flagSet(kFlagDumbwaiterOpen)}},
        {.room = 2, .spot = 7, .pattern = ItemLock{.item = kItemGreenKey}, .flag = kFlagCardCatalogueOpen,
         .reveals = kItemStarToken, .roomView = {kFlagCardCatalogueOpen}, .completes = {taken(kItemStarToken)}},
        {.room = 2, .spot = 8,
         .pattern = ExitDoor{.key = kItemGoldKey, .armed = kFlagExitDoorArmed, .opened = kFlagExitDoorOpen},
         .flag = kFlagExitKeyUsed, .roomView = {kFlagExitKeyUsed}, .completes = {flagSet(kFlagExitKeyUsed)}},
        {.room = 2, .spot = 9,
         .pattern = TwoStep{.second = {.item = kItemRuby}, .flag2 = kFlagSecretShelfOpen, .flagAtTap = true},
         .flag = kFlagSecretShelfFound, .reveals = kItemGoldKey, .roomView = {kFlagSecretShelfOpen},
         .completes = {taken(kItemGoldKey)}},

        // --- room a3 ---
        {.room = 3, .spot = 1,
         .pattern = DialLock{.dials = 3, .faces = 8, .solution = {6, 3, 8}, .gate = {kFlagMagicLanternShowing}},
         .flag = kFlagTriangleChestOpen, .reveals = kItemHammer, .roomView = {kFlagTriangleChestOpen},
         .completes = {taken(kItemHammer)}},
        {.room = 3, .spot = 2, .pattern = ViewClue{}, .flag = kFlagChalkboardSeen,
         .completes = {flagSet(kFlagStarBoxOpen)}},
        {.room = 3, .spot = 3, .pattern = ItemLock{.item = kItemLens}, .flag = kFlagTelescopeFitted,
         .reveals = kItemGreenKey, .roomView = {kFlagTelescopeFitted}, .completes = {taken(kItemGreenKey)}},
        {.room = 3, .spot = 4, .pattern = ItemLock{.item = kItemSapphire}, .flag = kFlagGlobeOpen,
         .reveals = kItemIronKey, .roomView = {kFlagGlobeOpen}, .completes = {taken(kItemIronKey)}},
        {.room = 3, .spot = 5, .pattern = ItemLock{.item = kItemGear}, .flag = kFlagOrreryRunning,
         .reveals = kItemBronzeKey, .roomView = {kFlagOrreryRunning}, .completes = {taken(kItemBronzeKey)}},
        {.room = 3, .spot = 6,
         .pattern = DialLock{.dials = 3, .faces = 5, .solution = {3, 5, 2}, .gate = {kFlagPhotoSeen},
                             .usesUp = kItemPhoto},
         .flag = kFlagHeartCabinetOpen, .roomView = {kFlagHeartCabinetOpen},
         .completes = {flagSet(kFlagCrownTrunkOpen)}},
        {.room = 3, .spot = 7, .pattern = ItemLock{.item = kItemOilCan}, .flag = kFlagRustyHatchOpen,
         .reveals = kItemKnight, .roomView = {kFlagRustyHatchOpen}, .completes = {taken(kItemKnight)}},
        {.room = 3, .spot = 8, .pattern = ItemLock{.item = kItemStarToken}, .flag = kFlagStarCabinetOpen,
         .reveals = kItemRedKey, .roomView = {kFlagStarCabinetOpen}, .completes = {taken(kItemRedKey)}},
        {.room = 3, .spot = 9, .pattern = ItemLock{.item = kItemSaturn}, .flag = kFlagPlanetTubeOpen,
         .reveals = kItemScroll, .roomView = {kFlagPlanetTubeOpen}, .completes = {taken(kItemScroll)}},
        {.room = 3, .spot = 10, .pattern = ItemLock{.item = kItemBattery}, .flag = kFlagRadioOn, .reveals = kItemFuse,
         .roomView = {kFlagRadioOn}, .completes = {taken(kItemFuse)}},

        // --- room a4 ---
        {.room = 4, .spot = 1,
         .pattern = DialLock{.dials = 4, .faces = 10, .solution = {2, 10, 9, 3}, .gate = {kFlagHeartCabinetOpen}},
         .flag = kFlagCrownTrunkOpen, .reveals = kItemLens, .roomView = {kFlagCrownTrunkOpen},
         .completes = {taken(kItemLens)}},
        {.room = 4, .spot = 2, .pattern = TwoStep{.flag2 = kFlagDumbwaiterOpen, .enabledBy = kFlagFuseBoxOn},
         .flag = kFlagDumbwaiterCalled, .reveals = kItemCrank, .roomView = {kFlagDumbwaiterOpen},
         .completes = {taken(kItemCrank)}},
        {.room = 4, .spot = 3,
         .pattern = DialLock{.dials = 3, .faces = 6, .solution = {4, 2, 6}, .gate = {kFlagStarBoxOpen}},
         .flag = kFlagDiamondPadlockOpen, .reveals = kItemBattery, .roomView = {kFlagDiamondPadlockOpen},
         .completes = {taken(kItemBattery)}},
        {.room = 4, .spot = 4, .pattern = ItemLock{.item = kItemSilverKey}, .flag = kFlagSuitcaseOpen,
         .reveals = kItemScrewdriver, .roomView = {kFlagSuitcaseOpen}, .completes = {taken(kItemScrewdriver)}},
        {.room = 4, .spot = 5, .pattern = ItemLock{.item = kItemHammer}, .flag = kFlagNailedCrateOpen,
         .reveals = kItemOilCan, .roomView = {kFlagNailedCrateOpen}, .completes = {taken(kItemOilCan)}},
        {.room = 4, .spot = 6, .pattern = ItemLock{.item = kItemRedKey}, .flag = kFlagDollhouseOpen,
         .reveals = kItemSapphire, .roomView = {kFlagDollhouseOpen}, .completes = {taken(kItemSapphire)}},
        {.room = 4, .spot = 7, .pattern = ItemLock{.item = kItemIronKey}, .flag = kFlagWardrobeOpen,
         .reveals = kItemSlide, .roomView = {kFlagWardrobeOpen}, .completes = {taken(kItemSlide)}},
        {.room = 4, .spot = 8, .pattern = TapTrigger{}, .flag = kFlagHatboxOpen, .reveals = kItemWindingKey,
         .roomView = {kFlagHatboxOpen}, .completes = {taken(kItemWindingKey)}},
        {.room = 4, .spot = 9, .pattern = ItemLock{.item = kItemCandle}, .flag = kFlagLanternBoxOpen,
         .reveals = kItemBlueKey, .roomView = {kFlagLanternBoxOpen}, .completes = {taken(kItemBlueKey)}},
    },
    .arrowsClick = true,
    .itemNames = {LK_LEVEL1_ITEMS(LK_NUMBER_NAME)},
    .flagNames = {LK_LEVEL1_FLAGS(LK_NUMBER_NAME)},
};

}  // namespace

// Hands out a reference to one constant table, which has internal linkage, so other files reach it
// through this accessor. Each row joins a spot to its lock pattern, the flag that records progress
// and, where there is one, the item it reveals; that item or flag then feeds another row. The tap
// in a4 m8 reveals WindingKey (1), which a1 m2 takes to set MusicBoxWound (2), the gate on the 7,
// 4, 10 dials of a2 m2, whose SilverKey fits a4 m4. Solutions hold one number per dial, from 1 up
// to faces. Moving a gate means changing the feeding row's completes too.
const LevelContent& levels::level1Content() { return kLevel1; }

}  // namespace lk
