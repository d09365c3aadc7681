// Level 2's items and progress flags by name (the workshop). The numbers are
// what the stored record keeps, so an entry's number never changes; the
// names are what the tables, the exported facts, the art and the checks
// call them by. An item's name is its picture's in the art without the
// level's prefix; a flag's says what it marks.
#pragma once

#include "levels/level_names.h"

#define LK_LEVEL2_ITEMS(X) \
    X(Spanner, 1)          \
    X(Matchbox, 2)         \
    X(Pulley, 3)           \
    X(PlugFuse, 4)         \
    X(Belt, 5)             \
    X(Magnifier, 6)        \
    X(SteelKey, 7)         \
    X(BoltCutters, 8)      \
    X(TapeSpool, 9)        \
    X(HandDrill, 10)       \
    X(Coin, 11)            \
    X(Tongs, 12)           \
    X(Handwheel, 13)       \
    X(Stamp, 14)           \
    X(ClockKey, 15)        \
    X(Pendulum, 16)        \
    X(TornCard, 17)        \
    X(Mallet, 18)          \
    X(Gauge, 19)           \
    X(Crank, 20)           \
    X(Tkey, 21)            \
    X(Bulb, 22)            \
    X(Memo, 23)            \
    X(DoorKey, 24)

#define LK_LEVEL2_FLAGS(X)         \
    X(ToolboxOpen, 1)              \
    X(CoalHatchOpen, 2)            \
    X(WallLanternLit, 3)           \
    X(CrownCabinetOpen, 4)         \
    X(RopeHoistRigged, 5)          \
    X(FusePanelOn, 6)              \
    X(LatheRunning, 7)             \
    X(WatchmakerStandMagnified, 8) \
    X(SunCabinetOpen, 9)           \
    X(ToolChestChainCut, 10)       \
    X(ToolChestOpen, 11)           \
    X(TickerTaped, 12)             \
    X(TelegraphSent, 13)           \
    X(MoneyBoxDrilled, 14)         \
    X(CoinMachinePaid, 15)         \
    X(ForgeHearthEmptied, 16)      \
    X(WaterTankOpen, 17)           \
    X(StampDeskStamped, 18)        \
    X(HeartChestOpen, 19)          \
    X(LetterBoxOpen, 20)           \
    X(ClockPendulumHung, 21)       \
    X(RegulatorClockOpen, 22)      \
    X(TornCardRead, 23)            \
    X(NoticeBoardSeen, 24)         \
    X(BoltSafeOpen, 25)            \
    X(PlasterAnvilBroken, 26)      \
    X(GaugeManifoldFitted, 27)     \
    X(CountingMachineCranked, 28)  \
    X(DiamondKeyBoxOpen, 29)       \
    X(SteelLockerOpen, 30)         \
    X(DraftingLampLit, 31)         \
    X(MoonSafeOpen, 32)            \
    X(MemoRead, 33)                \
    X(AutomatonOpen, 34)           \
    X(ExitKeyUsed, 35)             \
    X(ExitDoorArmed, 36)           \
    X(ExitDoorOpen, 37)

namespace lk::level2 {

LK_LEVEL2_ITEMS(LK_ITEM_CONSTANT)
LK_LEVEL2_FLAGS(LK_FLAG_CONSTANT)

}  // namespace lk::level2
