// Level 3's items and progress flags by name (the cellar). The numbers are
// what the stored record keeps, so an entry's number never changes; the
// names are what the tables, the exported facts, the art and the checks
// call them by. An item's name is its picture's in the art without the
// level's prefix; a flag's says what it marks.
// Flags 32 and 33 are never set, and items 15, 17 and 27..30 (the pebbles)
// never come into play.
#pragma once

#include "levels/level_names.h"

#define LK_LEVEL3_ITEMS(X) \
    X(Screwdriver, 1)      \
    X(Hammer, 2)           \
    X(SmallKey, 3)         \
    X(Crowbar, 4)          \
    X(Bottle, 5)           \
    X(Handle, 6)           \
    X(Fuse, 7)             \
    X(Spanner, 8)          \
    X(CigarBox, 9)         \
    X(DeadTorch, 10)       \
    X(Gear, 11)            \
    X(OilCan, 12)          \
    X(Battery, 13)         \
    X(Bung, 14)            \
    X(Pebble1, 15)         \
    X(Parcel, 16)          \
    X(Pebble2, 17)         \
    X(PaperRoll, 18)       \
    X(Matches, 19)         \
    X(TabletRight, 20)     \
    X(Wheel, 21)           \
    X(IronKey, 22)         \
    X(Crank, 23)           \
    X(Torch, 24)           \
    X(Bulb, 25)            \
    X(TabletLeft, 26)      \
    X(Pebble3, 27)         \
    X(Pebble4, 28)         \
    X(Pebble5, 29)         \
    X(Pebble6, 30)

#define LK_LEVEL3_FLAGS(X)      \
    X(WinchWound, 1)            \
    X(WinchClosed, 2)           \
    X(WineCrateOpen, 3)         \
    X(WallSafeOpen, 4)          \
    X(FuseBoxOn, 5)             \
    X(ToolboxOpen, 6)           \
    X(TileChestOpen, 7)         \
    X(DoorHandleFitted, 8)      \
    X(CellarDoorUnlocked, 9)    \
    X(ChuteLit, 10)             \
    X(PlantTagSeen, 11)         \
    X(ValveBoxOpen, 12)         \
    X(TickerGearIn, 13)         \
    X(TickerPaperIn, 14)        \
    X(TickerLoaded, 15)         \
    X(BoilerLit, 16)            \
    X(BoilerClosed, 17)         \
    X(ScrewedCabinetOpen, 18)   \
    X(RustyHatchOiled, 19)      \
    X(SealedBoxOpen, 20)        \
    X(PlantLampOn, 21)          \
    X(WellLit, 22)              \
    X(SwitchCabinetOpen, 23)    \
    X(WallLeverOiled, 24)       \
    X(CheeseDomeLifted, 25)     \
    X(CheeseDomeClosed, 26)     \
    X(IronDoorUnlocked, 27)     \
    X(IronDoorLockClosed, 28)   \
    X(IronDoorOpen, 29)         \
    X(GrateLit, 30)             \
    X(TriangleCupboardOpen, 31) \
    X(Spare32, 32)              \
    X(Spare33, 33)              \
    X(WallFanRunning, 34)       \
    X(PitDrained, 35)           \
    X(RatRan, 36)               \
    X(RatHolePlugged, 37)       \
    X(ChuteTorchDone, 38)       \
    X(WellTorchDone, 39)        \
    X(GrateTorchDone, 40)       \
    X(LeverOilDone, 41)         \
    X(HatchOilDone, 42)         \
    X(BottleOpened, 43)         \
    X(CigarBoxOpen, 44)         \
    X(TorchFixed, 45)           \
    X(ParcelOpen, 46)           \
    X(SackOpen, 47)             \
    X(LooseCrateOpen, 48)       \
    X(TabletLeftIn, 49)         \
    X(TabletRightIn, 50)        \
    X(CrankBoxWheelOn, 51)      \
    X(CrankBoxTurned, 52)       \
    X(CrankBoxClosed, 53)       \
    X(VaultDoorOpen, 54)        \
    X(BrickPatchBroken, 55)     \
    X(CellarDoorWayOpen, 56)    \
    X(IronDoorWayOpen, 57)      \
    X(WallLeverPulled, 58)      \
    X(WallLeverClosed, 59)      \
    X(TickerRun, 60)

namespace lk::level3 {

LK_LEVEL3_ITEMS(LK_ITEM_CONSTANT)
LK_LEVEL3_FLAGS(LK_FLAG_CONSTANT)

}  // namespace lk::level3
