// Level 3, the cellar: four rooms in a row, 23 zoom spots and 11 in-room
// clips, 30 items and 60 progress flags, one chain from the tap in a1 m5,
// shut in room a1, to the exit a4 m5. Every clip's labels are listed with
// the steps their entry handlers take (engine/rule_records.h).
#include "levels/level_catalog.h"

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

using namespace rules;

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
    .windows = {{.item = 5, .contents = 22}, {.item = 9, .contents = 23}, {.item = 10, .contents = 24},
                {.item = 16, .contents = 25}},
    .spots = {
        completes(1, 1, {flagSet(1)}), completes(1, 2, {taken(5)}), completes(1, 3, {taken(6)}),
        completes(1, 4, {flagSet(4)}), completes(1, 5, {taken(7)}), completes(1, 6, {taken(8), taken(9)}),

        completes(2, 1, {flagSet(27)}), completes(2, 2, {flagSet(31)}), completes(2, 3, {taken(11)}),
        completes(2, 4, {flagSet(23)}), completes(2, 5, {flagSet(16)}),

        completes(3, 1, {flagSet(27)}), completes(3, 2, {taken(16)}), completes(3, 3, {flagSet(58)}),
        completes(3, 4, {flagSet(25)}), completes(3, 5, {taken(18)}), completes(3, 6, {flagSet(27)}),
        completes(3, 7, {flagSet(27)}), completes(3, 8, {taken(19)}),

        completes(4, 1, {taken(20)}), completes(4, 2, {taken(21)}), completes(4, 3, {flagSet(52)}),
        completes(4, 4, {flagSet(52)}),
    },
    .arrowsClick = false,
    .reservedKeys = false,
    .closeLikeBackArrow = true,
    .glow = yellowGlow(),
};

// --- pieces shared by several clips -------------------------------------------------------

// Item 24 serves a2 m1 (flag 10), a3 m1 (22) and a3 m7 (30); item 12 serves
// a2 m7 (19) and a3 m3 (24).
const std::vector<int> kItem24Targets = {22, 30, 10};
const std::vector<int> kItem12Targets = {19, 24};

// A target of item 24: "a3" ends its animation and runs the use-up test.
Program item24Lock(int flag, int once) {
    return {
        {"a1", {Skip{flagSet(flag), "a3"}, Show{"a1"},
                ItemTarget{.item = 24, .flag = flag, .then = {"a2"}, .reusable = true}}},
        {"a2", {Lock{true}}},
        {"a3", {Lock{false}, UseUpTest{24, kItem24Targets, once}, Show{"a3"}}},
    };
}

// The door in the room view of a3 m6 (inside m6_2 at "a2", bound once flag 28
// is set): it opens by itself and opens the way to a4.
const ProgramPtr kDoor = std::make_shared<const Program>(Program{
    {"a1", {Skip{flagSet(29), "a4"}, Lock{true}, Play{"a2"}}},
    {"a2", {Lock{true}, Set{29}}},
    {"a3", {OpenArrow{.room = 3, .flag = 29, .once = 57}, Lock{false}}},
    {"a4", {Show{"a4"}}},
});

// --- room a1: shut in until the door m7 opens ------------------------------------------------

std::vector<SpotRules> room1() {
    return {
        {1, 1,
         {{"a1", {Skip{flagSet(1), "a3"}, Show{"a1"}}},
          // Item 4 lies in the finished room view itself.
          {"a3", {Show{"a3"}, Reveal{{4}}}}},
         itemLock(23, 1, {}, {SelfClose{.once = 2, .setFirst = true}})},
        {1, 2, roomView(flagSet(3), {5}), itemLock(4, 3, {5})},
        {1, 3, roomView(flagSet(4), {6}),
         dialLock(4, Dials{.count = 4, .solution = {3, 6, 1, 2}, .gate = {5}, .button = "btn_clk"},
                  {Lock{false}, Reveal{{6}}})},
        {1, 4, roomView(flagSet(5)), itemLock(7, 5)},
        {1, 5, roomView(flagSet(6), {7}), tapTrigger(6, {7})},
        {1, 6, roomView(flagSet(7), {8, 9}),
         {{"a1", {Skip{flagSet(7), "a4"}, Show{"a1"}, TapArea{.then = {"a2", false}, .panel = true}}},
          {"a2", {Skip{flagSet(7), "a4"}, Show{"a2"}, Lock{false},
                  Tiles{.start = {2, 3, 1, 3, 2, 2, 1, 3, 1},
                        .solution = {1, 2, 3, 1, 2, 3, 1, 2, 3},
                        // Z_6_CLIP1_nextArr: left, right, up, down of each tile
                        .neighbours = {{2, 4}, {1, 3, 5}, {2, 6}, {1, 5, 7}, {2, 4, 6, 8}, {3, 5, 9}, {4, 8},
                                       {5, 7, 9}, {6, 8}}}}},
          {"a3", {Set{7}, Lock{true}, ClearInnerBack{}}},
          {"a4", {Lock{false}, Show{"a4"}, Reveal{{8, 9}}}}}},
    };
}

std::vector<ClipRules> room1Clips() {
    return {
        // The two-stage door: item 6, then item 22; then the way to a2 opens.
        {1, 7,
         {{"a1", {Skip{flagSet(8), "a3"}, Show{"a1"}, ItemTarget{.item = 6, .flag = 8, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}, Skip{flagSet(9), "a5"}, Show{"a3"}, ItemTarget{.item = 22, .flag = 9, .then = {"a4"}}}},
          {"a4", {Lock{true}}},
          {"a5", {Lock{false}, OpenArrow{.room = 1, .flag = 9, .once = 56}, Show{"a5"}}}}},
    };
}

// --- room a2: the middle room ---------------------------------------------------------------

std::vector<SpotRules> room2() {
    const Signs signs{{{"s1", 13}, {"s2", 14}}};
    return {
        {2, 1, roomView(flagSet(10)), item24Lock(10, 38)},
        // Opening it is the whole step: the clue of a3 m8. The leaf grown under the lamp shows here too.
        {2, 2, {{"a1", {Show{"a1"}}}},
         {{"a1", {Show{"a1"}, Set{11}, Visible{.path = "leaf", .when = flagSet(21)}}}}},
        {2, 3, roomView(flagSet(12), {11}), itemLock(8, 12, {11})},
        {2, 4,
         {{"a1", {Skip{flagSet(15), "a3"}, Show{"a1"}, signs}}, {"a3", {Show{"a3"}}}},
         {{"a1", {Skip{flagSet(15), "a3"}, Show{"a1"}, signs,
                  MultiTarget{.parts = {{11, 13, "s1"}, {18, 14, "s2"}}, .flag = 15, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}, Skip{flagSet(60), "a5"}, Show{"a3"}, TapArea{.flag = 60, .then = {"a4"}}}},
          {"a4", {Lock{true}}},
          {"a5", {Lock{false}, Show{"a5"}}}}},
        {2, 5, roomView(flagSet(16)),
         {{"a1", {Skip{flagSet(16), "a3"}, Show{"a1"}, ItemTarget{.item = 19, .flag = 16, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          // Input stays locked: m8's animation unlocks it.
          {"a3", {Show{"a3"}, SelfClose{.once = 17}}}}},
    };
}

std::vector<ClipRules> room2Clips() {
    return {
        {2, 6,
         {{"a1", {Skip{flagSet(18), "a3"}, Show{"a1"}, ItemTarget{.item = 1, .flag = 18, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}, Show{"a3"}, Reveal{{12}}}}}},
        {2, 7,
         {{"a1", {Skip{flagSet(19), "a3"}, Show{"a1"},
                  ItemTarget{.item = 12, .flag = 19, .then = {"a2"}, .reusable = true}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}, Show{"a3"}, UseUpTest{12, kItem12Targets, 42}, Reveal{{14}}}}}},
        {2, 8, flagStarted(17, 20, {Reveal{{13}}})},
        {2, 9,
         {{"a1", {Skip{flagSet(21), "a3"}, Show{"a1"}, ItemTarget{.item = 25, .flag = 21, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}, Show{"a3"}, Visible{.path = "m2/leaf", .inRoom = true}}}}},
    };
}

// --- room a3: three dial locks and the way to a4 ------------------------------------------------

std::vector<SpotRules> room3() {
    return {
        {3, 1, roomView(flagSet(22)), item24Lock(22, 39)},
        {3, 2, roomView(flagSet(23), {16}),
         dialLock(23, Dials{.count = 10, .solution = {1, 2, 1, 2, 1, 1, 1, 2, 1, 1}, .gate = {60}},
                  {Lock{false}, Reveal{{16}}})},
        {3, 3, roomView(flagSet(24)),
         {{"a1", {Skip{flagSet(24), "a3"}, Show{"a1"},
                  ItemTarget{.item = 12, .flag = 24, .then = {"a2"}, .reusable = true}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}, UseUpTest{12, kItem12Targets, 41}, Skip{flagSet(58), "a5"}, Show{"a3"},
                  TapArea{.flag = 58, .then = {"a4"}}}},
          {"a4", {Lock{true}}},
          {"a5", {Lock{false}, Show{"a5"}, SelfClose{.once = 59}}}}},
        {3, 4, roomView(flagSet(25)),
         {{"a1", {Skip{flagSet(25), "a3"}, Show{"a1"}, TapArea{.flag = 25, .then = {"a2"}}}},
          {"a2", {Lock{true}}},
          // Input stays locked: m12's animation unlocks it.
          {"a3", {Show{"a3"}, SelfClose{.once = 26}}}}},
        {3, 5,
         {{"a1", {Skip{taken(18), "a3"}, Show{"a1"}}},
          {"a3", {Visible{.path = "m12", .mode = Visible::HideIf, .inRoom = true}, Show{"a3"}}}},
         // Before the tap in a3 m4 the item is only drawn.
         {{"a1", {Show{"a1"}, Reveal{{18}, flagSet(25)}}}}},
        {3, 6,
         {{"a1", {Show{"a1"}, ChildView{.path = "m6_2", .when = flagSet(28), .label = "a2", .otherwise = "a1",
                                        .bind = "door", .program = kDoor}}}},
         dialLock(27, Dials{.count = 3, .solution = {4, 5, 3}, .gate = {22, 30, 10}},
                  // Input stays locked: the door's "a3" unlocks it.
                  {SelfClose{.once = 28}})},
        {3, 7, roomView(flagSet(30)), item24Lock(30, 40)},
        {3, 8, roomView(flagSet(31), {19}),
         dialLock(31, Dials{.count = 3, .solution = {7, 3, 5}, .gate = {11}}, {Lock{false}, Reveal{{19}}})},
    };
}

std::vector<ClipRules> room3Clips() {
    return {
        {3, 10, flagStarted(59, 34)},
        {3, 11, flagStarted(59, 35)},
        {3, 12, flagStarted(26, 36, {Visible{.path = "", .when = taken(18), .mode = Visible::HideIf}})},
        {3, 13,
         {{"a1", {Skip{flagSet(37), "a4"}, Show{"a1"},
                  ItemTarget{.item = 14, .flag = 37, .then = {"a2"}, .extra = flagSet(25)}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}}},
          {"a4", {Show{"a4"}}}}},
    };
}

// --- room a4: the wheel and the exit -----------------------------------------------------------

std::vector<SpotRules> room4() {
    return {
        {4, 1, roomView(flagSet(47), {20}), tapTrigger(47, {20})},
        {4, 2, roomView(flagSet(48), {21}), tapTrigger(48, {21})},
        {4, 3,
         {{"a1", {Skip{flagSet(50), "a3"}, Skip{flagSet(49), "a4"}, Show{"a1"}}}, {"a3", {Show{"a3"}}}},
         {{"a1", {Skip{flagSet(49), "a2"}, Show{"a1"}, ItemTarget{.item = 26, .flag = 49, .then = {"a2", false}}}},
          {"a2", {Lock{false}, Skip{flagSet(50), "a4"}, Show{"a2"}, ItemTarget{.item = 20, .flag = 50, .then = {"a3"}}}},
          {"a3", {Lock{true}}},
          {"a4", {Lock{false}, Show{"a4"}}}}},
        // The crank box shows its wheel once it is on ("a3"), and reads OPEN once it has turned.
        {4, 4,
         {{"a1", {Skip{flagSet(51), "a3"}, Show{"a1"}}},
          {"a3", {Show{"a3"}, Visible{.path = "opened", .when = flagSet(52)}}}},
         {{"a1", {Skip{flagSet(52), "a5"}, Show{"a1"}, Visible{.path = "WWheel", .when = flagSet(51)},
                  TapArea{.then = {"a2", false}, .panel = true}}},
          {"a2", {Lock{false}, Skip{flagSet(51), "a3"}, Show{"a2"},
                  ItemTarget{.item = 21, .flag = 51, .then = {"a3", false}}}},
          {"a3", {Skip{flagSet(52), "a5"}, Show{"a3"},
                  // Z4_ORDER_ARR; c1 turns the wheel back, c2 forward
                  Wheel{.order = {1, 1, 1, 2, 2, 2, 2}, .gate = {50}, .turn = {-180, 180}}}},
          {"a4", {Set{52}, ClearInnerBack{}, Lock{true}}},
          // Input stays locked: the exit takes over.
          {"a5", {Show{"a5"}, SelfClose{.once = 53}}}}},
    };
}

std::vector<ClipRules> room4Clips() {
    return {
        {4, 5, flagStarted(53, 54, {ExitFinal{}}, {ExitStart{}}, {Show{"a3"}, ExitSequence{}})},
        {4, 6,
         {{"a1", {Skip{flagSet(55), "a4"}, Show{"a1"},
                  ItemTarget{.item = 2, .flag = 55, .then = {"a2"}, .extra = taken(20)}}},
          {"a2", {Lock{true}}},
          {"a3", {Lock{false}}},
          {"a4", {Show{"a4"}, Reveal{{26}}}}}},
    };
}

// --- the close-ups: a small puzzle each, holding an item ---------------------------------------

std::vector<ClipRules> windows() {
    return {
        {0, 1, tapTrigger(43, {22})},
        {0, 2, itemLock(3, 44, {23})},
        {0, 3, itemLock(13, 45, {24})},
        {0, 4, tapTrigger(46, {25})},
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
        .roomItems = {{1, {1, 2, 3}, false}, {2, {10}, true}},
        .menuRooms = {2, 3, 4},
    };
    return r;
}

}  // namespace

const LevelContent& levels::level3Content() { return kLevel3; }
const RuleContent& levels::level3Rules() { return rulesTable(); }

}  // namespace lk
