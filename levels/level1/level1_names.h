// Level 1's items and progress flags by name (the study). The numbers are
// what the stored record keeps, so an entry's number never changes; the
// names are what the tables, the exported facts, the art and the checks
// call them by. An item's name is its picture's in the art without the
// level's prefix; a flag's says what it marks.
#pragma once

#include "levels/level_names.h"

#define LK_LEVEL1_ITEMS(X) \
    X(WindingKey, 1)       \
    X(SilverKey, 2)        \
    X(Screwdriver, 3)      \
    X(Gear, 4)             \
    X(BronzeKey, 5)        \
    X(Letter, 6)           \
    X(Battery, 7)          \
    X(Fuse, 8)             \
    X(Crank, 9)            \
    X(Candle, 10)          \
    X(BlueKey, 11)         \
    X(Photo, 12)           \
    X(Lens, 13)            \
    X(GreenKey, 14)        \
    X(StarToken, 15)       \
    X(RedKey, 16)          \
    X(Sapphire, 17)        \
    X(IronKey, 18)         \
    X(Slide, 19)           \
    X(PocketWatch, 20)     \
    X(Hammer, 21)          \
    X(OilCan, 22)          \
    X(Knight, 23)          \
    X(Saturn, 24)          \
    X(Scroll, 25)          \
    X(Pliers, 26)          \
    X(Ruby, 27)            \
    X(GoldKey, 28)

#define LK_LEVEL1_FLAGS(X)      \
    X(HatboxOpen, 1)            \
    X(MusicBoxWound, 2)         \
    X(SunStrongboxOpen, 3)      \
    X(SuitcaseOpen, 4)          \
    X(VentGrilleOpen, 5)        \
    X(OrreryRunning, 6)         \
    X(GlassBookcaseOpen, 7)     \
    X(LetterRead, 8)            \
    X(StarPaintingSeen, 9)      \
    X(DeskLampOn, 10)           \
    X(ChalkboardSeen, 11)       \
    X(StarBoxOpen, 12)          \
    X(DiamondPadlockOpen, 13)   \
    X(RadioOn, 14)              \
    X(FuseBoxOn, 15)            \
    X(DumbwaiterCalled, 16)     \
    X(DumbwaiterOpen, 17)       \
    X(GrandfatherClockOpen, 18) \
    X(LanternBoxOpen, 19)       \
    X(LapDeskOpen, 20)          \
    X(PhotoSeen, 21)            \
    X(HeartCabinetOpen, 22)     \
    X(CrownTrunkOpen, 23)       \
    X(TelescopeFitted, 24)      \
    X(CardCatalogueOpen, 25)    \
    X(StarCabinetOpen, 26)      \
    X(DollhouseOpen, 27)        \
    X(GlobeOpen, 28)            \
    X(WardrobeOpen, 29)         \
    X(MagicLanternShowing, 30)  \
    X(TriangleChestOpen, 31)    \
    X(NailedCrateOpen, 32)      \
    X(RustyHatchOpen, 33)       \
    X(ChessBoxOpen, 34)         \
    X(PlanetTubeOpen, 35)       \
    X(ScrollRead, 36)           \
    X(MoonSafeOpen, 37)         \
    X(ChainedBookOpen, 38)      \
    X(SecretShelfFound, 39)     \
    X(SecretShelfOpen, 40)      \
    X(ExitKeyUsed, 41)          \
    X(ExitDoorArmed, 42)        \
    X(ExitDoorOpen, 43)

namespace lk::level1 {

LK_LEVEL1_ITEMS(LK_ITEM_CONSTANT)
LK_LEVEL1_FLAGS(LK_FLAG_CONSTANT)

}  // namespace lk::level1
