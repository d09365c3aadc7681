// Level 3, the cellar: four rooms in a row, 23 zoom spots and 11 in-room
// clips, 30 items and 60 progress flags, one chain from the tap in a1 m5,
// shut in room a1, to the exit a4 m5. Every clip's labels are listed with
// the steps their entry handlers take (engine/rule_records.h).
#include "levels/level_catalog.h"
#include "levels/level3/level3_names.h"

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

using namespace rules;
using namespace level3;

Glow yellowGlow() {
    Glow g;
    g.color = Color{0xFFFFFF00u};
    g.alpha = 1;
    return g;
}

SpotDef completes(int room, int spot, std::vector<Cond> conds) {
    SpotDef d;
    d.room = room;
    d.spot = spot;
    d.completes = std::move(conds);
    return d;
}

// A spot whose step feeds a lock elsewhere completes when that lock opens,
// and keeps opening in its finished state until then (a1 m4; a2 m1, m2, m4;
// a3 m1, m7; a4 m3).
const LevelContent kLevel3 = {
    .storeName = "dare3",
    .items = 30,
    .flags = 60,
    .spotsPerRoom = {6, 5, 8, 4},
    //                 Left Right Up Down
    .arrowsShown = {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}},
    .arrowsLeadTo = {{"", "a2", "", ""}, {"a1", "a3", "", ""}, {"a2", "a4", "", ""}, {"a3", "", "", ""}},
    .windows = {{.item = kItemBottle, .contents = kItemIronKey},
                {.item = kItemCigarBox, .contents = kItemCrank},
                {.item = kItemDeadTorch, .contents = kItemTorch},
                {.item = kItemParcel, .contents = kItemBulb}},
    .spots = {
        completes(1, 1, {flagSet(kFlagWinchWound)}), completes(1, 2, {taken(kItemBottle)}),
        completes(1, 3, {taken(kItemHandle)}), completes(1, 4, {flagSet(kFlagWallSafeOpen)}),
        completes(1, 5, {taken(kItemFuse)}), completes(1, 6, {taken(kItemSpanner), taken(kItemCigarBox)}),

        completes(2, 1, {flagSet(kFlagIronDoorUnlocked)}), completes(2, 2, {flagSet(kFlagTriangleCupboardOpen)}),
        completes(2, 3, {taken(kItemGear)}), completes(2, 4, {flagSet(kFlagSwitchCabinetOpen)}),
        completes(2, 5, {flagSet(kFlagBoilerLit)}),

        completes(3, 1, {flagSet(kFlagIronDoorUnlocked)}), completes(3, 2, {taken(kItemParcel)}),
        completes(3, 3, {flagSet(kFlagWallLeverPulled)}), completes(3, 4, {flagSet(kFlagCheeseDomeLifted)}),
        completes(3, 5, {taken(kItemPaperRoll)}), completes(3, 6, {flagSet(kFlagIronDoorUnlocked)}),
        completes(3, 7, {flagSet(kFlagIronDoorUnlocked)}), completes(3, 8, {taken(kItemMatches)}),

        completes(4, 1, {taken(kItemTabletRight)}), completes(4, 2, {taken(kItemWheel)}),
        completes(4, 3, {flagSet(kFlagCrankBoxTurned)}), completes(4, 4, {flagSet(kFlagCrankBoxTurned)}),
    },
    .arrowsClick = false,
    .reservedKeys = false,
    .closeLikeBackArrow = true,
    .glow = yellowGlow(),
    .itemNames = {LK_LEVEL3_ITEMS(LK_NUMBER_NAME)},
    .flagNames = {LK_LEVEL3_FLAGS(LK_NUMBER_NAME)},
};

// --- pieces shared by several clips -------------------------------------------------------

// The torch lights the coal chute a2 m1, the well a3 m1 and the grate a3 m7;
// the oil can serves the rusty hatch a2 m7 and the wall lever a3 m3.
const std::vector<int> kTorchTargets = {kFlagWellLit, kFlagGrateLit, kFlagChuteLit};
const std::vector<int> kOilCanTargets = {kFlagRustyHatchOiled, kFlagWallLeverOiled};

// A target of the torch: "a3" ends its animation and runs the use-up test.
Program torchLock(int flag, int once) {
    return {
        {"a1", {Skip{flagSet(flag), "a3"}, Show{"a1"},
                ItemTarget{.item = kItemTorch, .flag = flag, .then = {"a2"}, .reusable = true}}},
        {"a2", {Lock{true}}},
        {"a3", {Lock{false}, UseUpTest{kItemTorch, kTorchTargets, once}, Show{"a3"}}},
    };
}

// The door in the room view of a3 m6 (inside m6_2 at "a2", bound once its lock
// has closed): it opens by itself and opens the way to a4.
const ProgramPtr kDoor = std::make_shared<const Program>(Program{
    {"a1", {Skip{flagSet(kFlagIronDoorOpen), "a4"}, Lock{true}, Play{"a2"}}},
    {"a2", {Lock{true}, Set{kFlagIronDoorOpen}}},
    {"a3", {OpenArrow{.room = 3, .flag = kFlagIronDoorOpen, .once = kFlagIronDoorWayOpen}, Lock{false}}},
    {"a4", {Show{"a4"}}},
});

// --- room a1: shut in until the door m7 opens ------------------------------------------------

std::vector<SpotRules> room1() {
    return {
        {1, 1,
         {{"a1", {Skip{flagSet(kFlagWinchWound), "a3"}, Show{"a1"}}},
          // The crowbar lies in the finished room view itself.
          {"a3", {Show{"a3"}, Reveal{{kItemCrowbar}}}}},
         itemLock(kItemCrank, kFlagWinchWound, {}, {SelfClose{.once = kFlagWinchClosed, .setFirst = true}})},
        {1, 2, roomView(flagSet(kFlagWineCrateOpen), {kItemBottle}),
         itemLock(kItemCrowbar, kFlagWineCrateOpen, {kItemBottle})},
        {1, 3, roomView(flagSet(kFlagWallSafeOpen), {kItemHandle}),
         dialLock(kFlagWallSafeOpen,
                  Dials{.count = 4, .solution = {3, 6, 1, 2}, .gate = {kFlagFuseBoxOn}, .button = "btn_clk"},
                  {Lock{false}, Reveal{{kItemHandle}}})},
        {1, 4, roomView(flagSet(kFlagFuseBoxOn)), itemLock(kItemFuse, kFlagFuseBoxOn)},
        {1, 5, roomView(flagSet(kFlagToolboxOpen), {kItemFuse}), tapTrigger(kFlagToolboxOpen, {kItemFuse})},
        {1, 6,
         roomView(flagSet(kFlagTileChestOpen), {kItemSpanner, kItemCigarBox}),
         {{"a1", {Skip{flagSet(kFlagTileChestOpen), "a4"}, Show{"a1"}, TapArea{.then = {"a2", false}, .panel = true}}},
          {"a2",
           {Skip{flagSet(kFlagTileChestOpen), "a4"}, Show{"a2"}, Lock{false},
            Tiles{.start = {2, 3, 1, 3, 2, 2, 1, 3, 1},
                  .solution = {1, 2, 3, 1, 2, 3, 1, 2, 3},
                  // Z_6_CLIP1_nextArr: left, right, up, down of each tile
                  .neighbours =
                      {{2, 4}, {1, 3, 5}, {2, 6}, {1, 5, 7}, {2, 4, 6, 8}, {3, 5, 9}, {4, 8}, {5, 7, 9}, {6, 8}}}}},
          {"a3", {Set{kFlagTileChestOpen}, Lock{true}, ClearInnerBack{}}},
          {"a4", {Lock{false}, Show{"a4"}, Reveal{{kItemSpanner, kItemCigarBox}}}}}},
    };
}

std::vector<ClipRules> room1Clips() {
    return {
        // The two-stage door: the handle, then the iron key; then the way to a2 opens.
        {1, 7,
         {{"a1",
           {Skip{flagSet(kFlagDoorHandleFitted), "a3"}, Show{"a1"},
            ItemTarget{.item = kItemHandle, .flag = kFlagDoorHandleFitted, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          {"a3",
           {Lock{false}, Skip{flagSet(kFlagCellarDoorUnlocked), "a5"}, Show{"a3"},
            ItemTarget{.item = kItemIronKey, .flag = kFlagCellarDoorUnlocked, .then = {"a4"}}}},
          {"a4", {Lock{true}}},
          {"a5",
           {Lock{false}, OpenArrow{.room = 1, .flag = kFlagCellarDoorUnlocked, .once = kFlagCellarDoorWayOpen},
            Show{"a5"}}}}},
    };
}

// --- room a2: the middle room ---------------------------------------------------------------

std::vector<SpotRules> room2() {
    const Signs signs{{{"s1", kFlagTickerGearIn}, {"s2", kFlagTickerPaperIn}}};
    return {
        {2, 1, roomView(flagSet(kFlagChuteLit)), torchLock(kFlagChuteLit, kFlagChuteTorchDone)},
        // Opening it is the whole step: the clue of a3 m8. The leaf grown under the lamp shows here too.
        {2, 2,
         {{"a1", {Show{"a1"}}}},
         {{"a1", {Show{"a1"}, Set{kFlagPlantTagSeen}, Visible{.path = "leaf", .when = flagSet(kFlagPlantLampOn)}}}}},
        {2, 3, roomView(flagSet(kFlagValveBoxOpen), {kItemGear}),
         itemLock(kItemSpanner, kFlagValveBoxOpen, {kItemGear})},
        {2, 4,
         {{"a1", {Skip{flagSet(kFlagTickerLoaded), "a3"}, Show{"a1"}, signs}}, {"a3", {Show{"a3"}}}},
         {{"a1",
           {Skip{flagSet(kFlagTickerLoaded), "a3"}, Show{"a1"}, signs,
            MultiTarget{.parts = {{kItemGear, kFlagTickerGearIn, "s1"}, {kItemPaperRoll, kFlagTickerPaperIn, "s2"}},
                        .flag = kFlagTickerLoaded,
                        .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          {"a3",
           {Lock{false}, Skip{flagSet(kFlagTickerRun), "a5"}, Show{"a3"},
            TapArea{.flag = kFlagTickerRun, .then = {"a4"}}}},
          {"a4", {Lock{true}}},
          {"a5", {Lock{false}, Show{"a5"}}}}},
        {2, 5,
         roomView(flagSet(kFlagBoilerLit)),
         {{"a1",
           {Skip{flagSet(kFlagBoilerLit), "a3"}, Show{"a1"},
            ItemTarget{.item = kItemMatches, .flag = kFlagBoilerLit, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          // Input stays locked: m8's animation unlocks it.
          {"a3", {Show{"a3"}, SelfClose{.once = kFlagBoilerClosed}}}}},
    };
}

std::vector<ClipRules> room2Clips() {
    return {
        {2, 6,
         {{"a1",
           {Skip{flagSet(kFlagScrewedCabinetOpen), "a3"}, Show{"a1"},
            ItemTarget{.item = kItemScrewdriver, .flag = kFlagScrewedCabinetOpen, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}, Show{"a3"}, Reveal{{kItemOilCan}}}}}},
        {2, 7,
         {{"a1",
           {Skip{flagSet(kFlagRustyHatchOiled), "a3"}, Show{"a1"},
            ItemTarget{.item = kItemOilCan, .flag = kFlagRustyHatchOiled, .then = {"a2"}, .reusable = true}}},
          {"a2", {Lock{true}}},
          {"a3",
           {Lock{false}, Show{"a3"}, UseUpTest{kItemOilCan, kOilCanTargets, kFlagHatchOilDone}, Reveal{{kItemBung}}}}}},
        {2, 8, flagStarted(kFlagBoilerClosed, kFlagSealedBoxOpen, {Reveal{{kItemBattery}}})},
        {2, 9,
         {{"a1",
           {Skip{flagSet(kFlagPlantLampOn), "a3"}, Show{"a1"},
            ItemTarget{.item = kItemBulb, .flag = kFlagPlantLampOn, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}, Show{"a3"}, Visible{.path = "m2/leaf", .inRoom = true}}}}},
    };
}

// --- room a3: three dial locks and the way to a4 ------------------------------------------------

std::vector<SpotRules> room3() {
    return {
        {3, 1, roomView(flagSet(kFlagWellLit)), torchLock(kFlagWellLit, kFlagWellTorchDone)},
        {3, 2, roomView(flagSet(kFlagSwitchCabinetOpen), {kItemParcel}),
         dialLock(kFlagSwitchCabinetOpen,
                  Dials{.count = 10, .solution = {1, 2, 1, 2, 1, 1, 1, 2, 1, 1}, .gate = {kFlagTickerRun}},
                  {Lock{false}, Reveal{{kItemParcel}}})},
        {3, 3,
         roomView(flagSet(kFlagWallLeverOiled)),
         {{"a1",
           {Skip{flagSet(kFlagWallLeverOiled), "a3"}, Show{"a1"},
            ItemTarget{.item = kItemOilCan, .flag = kFlagWallLeverOiled, .then = {"a2"}, .reusable = true}}},
          {"a2", {Lock{true}}},
          {"a3",
           {Lock{false}, UseUpTest{kItemOilCan, kOilCanTargets, kFlagLeverOilDone},
            Skip{flagSet(kFlagWallLeverPulled), "a5"}, Show{"a3"},
            TapArea{.flag = kFlagWallLeverPulled, .then = {"a4"}}}},
          {"a4", {Lock{true}}},
          {"a5", {Lock{false}, Show{"a5"}, SelfClose{.once = kFlagWallLeverClosed}}}}},
        {3, 4,
         roomView(flagSet(kFlagCheeseDomeLifted)),
         {{"a1",
           {Skip{flagSet(kFlagCheeseDomeLifted), "a3"}, Show{"a1"},
            TapArea{.flag = kFlagCheeseDomeLifted, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          // Input stays locked: m12's animation unlocks it.
          {"a3", {Show{"a3"}, SelfClose{.once = kFlagCheeseDomeClosed}}}}},
        {3, 5,
         {{"a1", {Skip{taken(kItemPaperRoll), "a3"}, Show{"a1"}}},
          {"a3", {Visible{.path = "m12", .mode = Visible::HideIf, .inRoom = true}, Show{"a3"}}}},
         // Before the tap in a3 m4 the item is only drawn.
         {{"a1", {Show{"a1"}, Reveal{{kItemPaperRoll}, flagSet(kFlagCheeseDomeLifted)}}}}},
        {3, 6,
         {{"a1",
           {Show{"a1"}, ChildView{.path = "m6_2",
                                  .when = flagSet(kFlagIronDoorLockClosed),
                                  .label = "a2",
                                  .otherwise = "a1",
                                  .bind = "door",
                                  .program = kDoor}}}},
         dialLock(kFlagIronDoorUnlocked,
                  Dials{.count = 3, .solution = {4, 5, 3}, .gate = {kFlagWellLit, kFlagGrateLit, kFlagChuteLit}},
                  // Input stays locked: the door's "a3" unlocks it.
                  {SelfClose{.once = kFlagIronDoorLockClosed}})},
        {3, 7, roomView(flagSet(kFlagGrateLit)), torchLock(kFlagGrateLit, kFlagGrateTorchDone)},
        {3, 8, roomView(flagSet(kFlagTriangleCupboardOpen), {kItemMatches}),
         dialLock(kFlagTriangleCupboardOpen, Dials{.count = 3, .solution = {7, 3, 5}, .gate = {kFlagPlantTagSeen}},
                  {Lock{false}, Reveal{{kItemMatches}}})},
    };
}

std::vector<ClipRules> room3Clips() {
    return {
        {3, 10, flagStarted(kFlagWallLeverClosed, kFlagWallFanRunning)},
        {3, 11, flagStarted(kFlagWallLeverClosed, kFlagPitDrained)},
        {3, 12,
         flagStarted(kFlagCheeseDomeClosed, kFlagRatRan,
                     {Visible{.path = "", .when = taken(kItemPaperRoll), .mode = Visible::HideIf}})},
        {3, 13,
         {{"a1",
           {Skip{flagSet(kFlagRatHolePlugged), "a4"}, Show{"a1"},
            ItemTarget{.item = kItemBung,
                       .flag = kFlagRatHolePlugged,
                       .then = {"a2"},
                       .extra = flagSet(kFlagCheeseDomeLifted)}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}}},
          {"a4", {Show{"a4"}}}}},
    };
}

// --- room a4: the wheel and the exit -----------------------------------------------------------

std::vector<SpotRules> room4() {
    return {
        {4, 1, roomView(flagSet(kFlagSackOpen), {kItemTabletRight}), tapTrigger(kFlagSackOpen, {kItemTabletRight})},
        {4, 2, roomView(flagSet(kFlagLooseCrateOpen), {kItemWheel}), tapTrigger(kFlagLooseCrateOpen, {kItemWheel})},
        {4, 3,
         {{"a1", {Skip{flagSet(kFlagTabletRightIn), "a3"}, Skip{flagSet(kFlagTabletLeftIn), "a4"}, Show{"a1"}}},
          {"a3", {Show{"a3"}}}},
         {{"a1",
           {Skip{flagSet(kFlagTabletLeftIn), "a2"}, Show{"a1"},
            ItemTarget{.item = kItemTabletLeft, .flag = kFlagTabletLeftIn, .then = {"a2", false}}}},
          {"a2",
           {Lock{false}, Skip{flagSet(kFlagTabletRightIn), "a4"}, Show{"a2"},
            ItemTarget{.item = kItemTabletRight, .flag = kFlagTabletRightIn, .then = {"a3"}}}},
          {"a3", {Lock{true}}},
          {"a4", {Lock{false}, Show{"a4"}}}}},
        // The crank box shows its wheel once it is on ("a3"), and reads OPEN once it has turned.
        {4, 4,
         {{"a1", {Skip{flagSet(kFlagCrankBoxWheelOn), "a3"}, Show{"a1"}}},
          {"a3", {Show{"a3"}, Visible{.path = "opened", .when = flagSet(kFlagCrankBoxTurned)}}}},
         {{"a1",
           {Skip{flagSet(kFlagCrankBoxTurned), "a5"}, Show{"a1"},
            Visible{.path = "WWheel", .when = flagSet(kFlagCrankBoxWheelOn)},
            TapArea{.then = {"a2", false}, .panel = true}}},
          {"a2",
           {Lock{false}, Skip{flagSet(kFlagCrankBoxWheelOn), "a3"}, Show{"a2"},
            ItemTarget{.item = kItemWheel, .flag = kFlagCrankBoxWheelOn, .then = {"a3", false}}}},
          {"a3",
           {Skip{flagSet(kFlagCrankBoxTurned), "a5"}, Show{"a3"},
            // Z4_ORDER_ARR; c1 turns the wheel back, c2 forward
            Wheel{.order = {1, 1, 1, 2, 2, 2, 2}, .gate = {kFlagTabletRightIn}, .turn = {-180, 180}}}},
          {"a4", {Set{kFlagCrankBoxTurned}, ClearInnerBack{}, Lock{true}}},
          // Input stays locked: the exit takes over.
          {"a5", {Show{"a5"}, SelfClose{.once = kFlagCrankBoxClosed}}}}},
    };
}

std::vector<ClipRules> room4Clips() {
    return {
        {4, 5,
         flagStarted(kFlagCrankBoxClosed, kFlagVaultDoorOpen, {ExitFinal{}}, {ExitStart{}},
                     {Show{"a3"}, ExitSequence{}})},
        {4, 6,
         {{"a1",
           {Skip{flagSet(kFlagBrickPatchBroken), "a4"}, Show{"a1"},
            ItemTarget{
                .item = kItemHammer, .flag = kFlagBrickPatchBroken, .then = {"a2"}, .extra = taken(kItemTabletRight)}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}}},
          {"a4", {Show{"a4"}, Reveal{{kItemTabletLeft}}}}}},
    };
}

// --- the close-ups: a small puzzle each, holding an item ---------------------------------------

std::vector<ClipRules> windows() {
    return {
        {0, 1, tapTrigger(kFlagBottleOpened, {kItemIronKey})},
        {0, 2, itemLock(kItemSmallKey, kFlagCigarBoxOpen, {kItemCrank})},
        {0, 3, itemLock(kItemBattery, kFlagTorchFixed, {kItemTorch})},
        {0, 4, tapTrigger(kFlagParcelOpen, {kItemBulb})},
    };
}

template <typename T>
std::vector<T> joined(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const RuleContent& rulesTable() {
    static const RuleContent r = {
        .spots = joined<SpotRules>({room1(), room2(), room3(), room4()}),
        .inRoom = joined<ClipRules>({room1Clips(), room2Clips(), room3Clips(), room4Clips()}),
        .windows = windows(),
        .roomItems = {{1, {kItemScrewdriver, kItemHammer, kItemSmallKey}, false}, {2, {kItemDeadTorch}, true}},
        .menuRooms = {2, 3, 4},
    };
    return r;
}

}  // namespace

const LevelContent& levels::level3Content() { return kLevel3; }
const RuleContent& levels::level3Rules() { return rulesTable(); }

}  // namespace lk
