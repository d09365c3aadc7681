// The mechanisms level 2 brought, on a small table of the test's own with its
// art drawn from it: the double item lock, the replayed stretch, the
// two-flag clue gate, five-face dials, the panel lock and the loose item; and
// on level 2's own tables, the art they bind to and the fifth room in the
// stored record. (The press-order puzzles: engine_press_order_test.cpp.)
#include <map>

#include <nlohmann/json.hpp>

#include "level1_fixture.h"

#include "engine/rule_art_needs.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {
namespace {

using test::Level1Game;
using json = nlohmann::json;

using test::kid;
std::string button(int k) { return "c" + std::to_string(k); }

// Level 2 with the given spots drawn, a new game started, in room `room`.
struct Level2Game : Level1Game {
    explicit Level2Game(std::vector<std::pair<int, int>> spots) : Level1Game(std::move(spots), 2) {}
    explicit Level2Game(test::OwnTable own) : Level1Game(own) {}
    LevelBase& L() { return *base(); }
    void open(int room, int k) {
        goRoom(room);
        tapClip(spot(room, k));
    }
    void use(int item, int room, int k, const std::string& area = "hitMc") {
        press(item);
        ASSERT_EQ(L().selectedItem(), item);
        tapClip(kid(inner(room, k), area));
    }
    // Turns dial `c` of an open spot `times` steps.
    void turn(int room, int k, int c, int times) {
        for (int i = 0; i < times; ++i) tapClip(kid(inner(room, k), button(c)));
    }
};

// --- the mechanisms, on a table of their own modelled on level 2's

constexpr int kItemCutters = 1, kItemSteelKey = 2, kItemDrill = 3, kItemCrank = 4, kItemCard = 5, kItemMallet = 6,
              kItemTkey = 7, kItemPlug = 8, kItemBelt = 9;
constexpr int kFlagChainCut = 1, kFlagChestOpen = 2, kFlagCranked = 3, kFlagCardRead = 4, kFlagBoardSeen = 5,
              kFlagSafeOpen = 6, kFlagKeyBoxOpen = 7, kFlagFusePanelOn = 8;

// Two rooms:
//   a1 m1  the double item lock: the cutters on hitMc, then the steel key on hitMc1
//   a1 m2  an item lock replayed from "a4" on every later visit; it feeds the
//          key box, so it keeps opening until the key box opens
//   a1 m3  a dial lock on ten faces gated by two clues, the card's close-up
//          first and the notice board second, using the card up
//   a1 m4  a dial lock on five faces, the key box
//   a1 m5  an item lock behind a panel tap
//   a2 m1  the cutters lying loose from the start, pictured in the spot itself
//   a2 m2  the notice board: a view clue
const LevelContent& table() {
    static const LevelContent c = {
        .storeName = "dare1",
        .items = 9,
        .flags = 8,
        .spotsPerRoom = {5, 2},
        .arrowsShown = {{0, 1, 0, 0}, {1, 0, 0, 0}},
        .arrowsLeadTo = {{"", "a2", "", ""}, {"a1", "", "", ""}},
        .windows = {{.item = kItemCard, .flag = kFlagCardRead}},
        .spots = {
            {.room = 1, .spot = 1,
             .pattern = TwoStep{.first = {.item = kItemCutters},
                                .second = {.item = kItemSteelKey, .hitArea = "hitMc1"},
                                .flag2 = kFlagChestOpen},
             .flag = kFlagChainCut, .reveals = kItemDrill, .roomView = {kFlagChainCut, kFlagChestOpen},
             .completes = {taken(kItemDrill)}},
            {.room = 1, .spot = 2, .pattern = ItemLock{.item = kItemCrank, .replayFrom = "a4"}, .flag = kFlagCranked,
             .completes = {flagSet(kFlagKeyBoxOpen)}},
            {.room = 1, .spot = 3,
             .pattern = DialLock{.dials = 3, .faces = 10, .solution = {6, 10, 2},
                                 .gate = {kFlagCardRead, kFlagBoardSeen}, .usesUp = kItemCard},
             .flag = kFlagSafeOpen, .reveals = kItemMallet, .roomView = {kFlagSafeOpen},
             .completes = {taken(kItemMallet)}},
            {.room = 1, .spot = 4,
             .pattern = DialLock{.dials = 3, .faces = 5, .solution = {1, 3, 5}, .gate = {kFlagCranked}},
             .flag = kFlagKeyBoxOpen, .reveals = kItemTkey, .roomView = {kFlagKeyBoxOpen},
             .completes = {taken(kItemTkey)}},
            {.room = 1, .spot = 5, .pattern = ItemLock{.item = kItemPlug, .panel = true}, .flag = kFlagFusePanelOn,
             .reveals = kItemBelt, .roomView = {kFlagFusePanelOn}, .completes = {taken(kItemBelt)}},
            {.room = 2, .spot = 1, .pattern = PickupSpot{}, .reveals = kItemCutters,
             .roomView = {.ownPicture = true}, .completes = {taken(kItemCutters)}},
            {.room = 2, .spot = 2, .pattern = ViewClue{}, .flag = kFlagBoardSeen,
             .completes = {flagSet(kFlagSafeOpen)}},
        },
        .arrowsClick = false,
    };
    return c;
}

const SpotDef& spotDef(int room, int k) { return *test::need(table().spot(room, k), "the table's spot"); }
std::string obj(int item) { return "obj" + std::to_string(item) + "_0"; }

TEST(Level2DoubleLock, TakesItsItemsInOrderAndAVisitAfterTheFirstWaitsForTheSecond) {
    const SpotDef& chest = spotDef(1, 1);
    const TwoStep& p = std::get<TwoStep>(chest.pattern);
    const int first = p.first.item, second = p.second.item;
    Level2Game g{test::OwnTable(table())};
    g.newGame();
    g.give({second, first});
    g.open(1, 1);
    ClipPtr in = g.inner(1, 1);
    EXPECT_EQ(in->currentLabel(), "a1");
    g.use(second, 1, 1);  // the second item first: nothing, but "not yet"
    EXPECT_EQ(g.game->runtime().captionShowing(), "Not yet.");
    EXPECT_EQ(in->currentLabel(), "a1");
    EXPECT_FALSE(g.L().flag(chest.flag));
    EXPECT_EQ(g.L().inventory, (std::vector<int>{first, second}));
    g.press(second);  // unselect
    g.use(first, 1, 1);
    EXPECT_TRUE(g.L().flag(chest.flag));
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a3");
    EXPECT_EQ(g.L().armedItem, second);
    EXPECT_EQ(g.L().inventory, std::vector<int>{second});

    g.tapIn("DownBtn");
    EXPECT_EQ(kid(g.spot(1, 1), "m1_2")->currentLabel(), "a2");
    EXPECT_EQ(g.L().spotComplete[1][1], 0);
    g.tapClip(g.spot(1, 1));
    in = g.inner(1, 1);
    EXPECT_EQ(in->currentLabel(), "a3");
    EXPECT_EQ(g.L().armedItem, second);
    g.use(second, 1, 1, p.second.hitArea);
    EXPECT_TRUE(g.L().flag(p.flag2));
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a5");
    g.tapClip(kid(in, obj(chest.reveals)));
    g.settle();
    EXPECT_EQ(g.L().inventory, std::vector<int>{chest.reveals});
    g.tapIn("DownBtn");
    EXPECT_EQ(kid(g.spot(1, 1), "m1_2")->currentLabel(), "a3");
    EXPECT_FALSE(kid(kid(g.spot(1, 1), "m1_2"), obj(chest.reveals))->visible());
    EXPECT_EQ(g.L().spotComplete[1][1], 1);
}

TEST(Level2Replay, EveryLaterVisitReplaysFromA4WithInputLocked) {
    const SpotDef& crank = spotDef(1, 2);
    const int item = std::get<ItemLock>(crank.pattern).item;
    ASSERT_EQ(std::get<ItemLock>(crank.pattern).replayFrom, "a4");
    Level2Game g{test::OwnTable(table())};
    g.newGame();
    g.give({item});
    g.open(1, 2);
    ClipPtr in = g.inner(1, 2);
    g.use(item, 1, 2);
    EXPECT_TRUE(g.locked());
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a5");
    EXPECT_TRUE(g.L().flag(crank.flag));
    EXPECT_FALSE(g.locked());

    for (int visit = 0; visit < 2; ++visit) {
        g.tapIn("DownBtn");
        EXPECT_EQ(g.L().spotComplete[1][2], 0);  // open until the lock it feeds opens
        g.tapClip(g.spot(1, 2));
        EXPECT_TRUE(g.locked());  // from "a4" on
        EXPECT_NE(in->currentLabel(), "a1");
        g.settle();
        EXPECT_EQ(in->currentLabel(), "a5");
        EXPECT_FALSE(g.locked());
    }
    g.L().setFlag(crank.completes.at(0).n);  // the key box opened
    g.tapIn("DownBtn");
    EXPECT_EQ(g.L().spotComplete[1][2], 1);
    EXPECT_FALSE(g.spot(1, 2)->hasTap());
}

// --- a dial lock with two gate flags: the first the close-up's, the second the view's

struct GateCase {
    const char* name;
    std::vector<size_t> flags;  // which of the gate's flags are set
    bool opens;
};

class TwoFlagGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(TwoFlagGate, OpensOnlyWithBothClues) {
    const GateCase& c = GetParam();
    const SpotDef& safe = spotDef(1, 3);
    const DialLock& lock = std::get<DialLock>(safe.pattern);
    ASSERT_EQ(lock.gate.size(), 2u);
    Level2Game g{test::OwnTable(table())};
    g.newGame();
    g.give({lock.usesUp});
    for (size_t f : c.flags) g.L().setFlag(lock.gate[f]);
    g.open(1, 3);
    ClipPtr in = g.inner(1, 3);
    g.tapClip(kid(in, "clickmc"));
    for (int d = 1; d <= lock.dials; ++d) g.turn(1, 3, d, lock.solution[size_t(d - 1)] - 1);
    for (int d = 1; d <= lock.dials; ++d) EXPECT_EQ(kid(in, button(d))->currentFrame(), lock.solution[size_t(d - 1)]);
    EXPECT_EQ(g.locked(), c.opens);
    EXPECT_EQ(g.L().inventory.empty(), c.opens);  // at the solving tap, before the wait
    g.settle();
    EXPECT_EQ(g.L().flag(safe.flag), c.opens);
    EXPECT_EQ(in->currentLabel(), c.opens ? "a4" : "a2");
}

INSTANTIATE_TEST_SUITE_P(Level2, TwoFlagGate,
                         ::testing::Values(GateCase{"Neither", {}, false}, GateCase{"OnlyTheCloseUp", {0}, false},
                                           GateCase{"OnlyTheView", {1}, false}, GateCase{"Both", {0, 1}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Level2Dials, FiveFacesWrapFromFiveToOne) {
    const DialLock& lock = std::get<DialLock>(spotDef(1, 4).pattern);
    ASSERT_EQ(lock.faces, 5);
    Level2Game g{test::OwnTable(table())};
    g.newGame();
    g.open(1, 4);
    ClipPtr in = g.inner(1, 4);
    g.tapClip(kid(in, "clickmc"));
    g.turn(1, 4, 1, lock.faces - 1);
    EXPECT_EQ(kid(in, "c1")->currentFrame(), lock.faces);
    g.turn(1, 4, 1, 1);
    EXPECT_EQ(kid(in, "c1")->currentFrame(), 1);
}

TEST(Level2PanelLock, BackArrowLeavesThePanelFirstThenTheSpot) {
    const SpotDef& panel = spotDef(1, 5);
    const int item = std::get<ItemLock>(panel.pattern).item;
    Level2Game g{test::OwnTable(table())};
    g.newGame();
    g.give({item});
    g.open(1, 5);
    ClipPtr in = g.inner(1, 5);
    g.tapClip(kid(in, "clickmc"));
    EXPECT_EQ(in->currentLabel(), "a2");
    EXPECT_EQ(g.L().armedItem, item);
    g.tapIn("DownBtn");
    EXPECT_EQ(in->currentLabel(), "a1");
    EXPECT_EQ(g.L().openSpot, 5);
    g.tapClip(kid(in, "clickmc"));
    g.use(item, 1, 5);
    g.settle();
    EXPECT_TRUE(g.L().flag(panel.flag));
    EXPECT_EQ(in->currentLabel(), "a4");
    EXPECT_FALSE(g.L().innerBackClip);
    g.tapIn("DownBtn");
    EXPECT_EQ(g.L().openSpot, 0);
}

TEST(Level2LooseItem, TakenAtOnceAndGoneFromTheRoomView) {
    const std::string picture = obj(spotDef(2, 1).reveals);
    Level2Game g{test::OwnTable(table())};
    g.newGame();
    g.goRoom(2);
    EXPECT_TRUE(kid(g.spot(2, 1), picture)->visible());
    g.tapClip(g.spot(2, 1));
    ClipPtr in = g.inner(2, 1);
    ASSERT_TRUE(kid(in, picture)->visible());
    g.tapClip(kid(in, picture));
    g.settle();
    EXPECT_EQ(g.L().inventory, std::vector<int>{spotDef(2, 1).reveals});
    g.tapIn("DownBtn");
    EXPECT_EQ(g.L().spotComplete[2][1], 1);
    EXPECT_FALSE(g.spot(2, 1)->hasTap());
    EXPECT_FALSE(kid(g.spot(2, 1), picture)->visible());
}

// --- the art the new patterns bind to, from the same tables

TEST(Level2ArtNeeds, NameTheButtonsThePanelsAndTheLoosePicture) {
    std::map<std::string, std::vector<std::string>> needs;
    // Keyed by path, so if a path came up twice the later labels would replace the earlier ones.
    for (const ArtRequirement& r : levelArtNeeds(levels::level2Content())) needs[r.path] = r.labels;
    const std::vector<std::string> a1toA3 = {"a1", "a2", "a3"}, a1toA4 = {"a1", "a2", "a3", "a4"};
    // For a path that is missing, the index operator puts in an empty list, so the comparison
    // fails instead of crashing. The checks for presence below use count(), which adds nothing to
    // the map.
    EXPECT_EQ(needs["a1:Clip1/m3/a2:m3_1"], a1toA3);  // open: buttons, success, final
    EXPECT_EQ(needs["a1:Clip1/m4/a2:m4_1"], a1toA4);  // behind a panel
    // Each step of a path is a child's name, where needed with the parent's label before the
    // colon: "a3:obj24_0" is the picture found on label "a3" of m3_1.
    for (const char* path : {"a1:Clip1/m3/a2:m3_1/a1:c1", "a1:Clip1/m3/a2:m3_1/a1:c3", "a1:Clip1/m3/a2:m3_1/a3:obj24_0",
                             "a1:Clip1/m4/a2:m4_1/a1:clickmc", "a1:Clip1/m4/a2:m4_1/a2:c2",
                             "a1:Clip1/m4/a2:m4_1/a4:obj10_0", "a2:Clip2/m4/a2:m4_1/a3:hitMc1",
                             "a5:Clip5/m1/a1:obj8_0", "a5:Clip5/m1/a2:m1_1/a1:obj8_0"})
        EXPECT_TRUE(needs.count(path)) << path;
    EXPECT_FALSE(needs.count("a1:Clip1/m3/a2:m3_1/a1:c4"));
    EXPECT_FALSE(needs.count("a5:Clip5/m1/a1:m1_2"));  // the loose item has no room-view clip
    EXPECT_EQ(needs["a2:Clip2/m4/a1:m4_2"], a1toA3);
}

// --- the record: level 2 keeps its fifth room

TEST(Level2Record, ContinuedGameRestoresTheFifthRoom) {
    Level2Game g({{5, 1}});
    g.newGame();
    g.open(5, 1);
    g.tapClip(kid(g.inner(5, 1), "obj8_0"));
    g.settle();
    g.tapIn("DownBtn");
    ASSERT_EQ(g.L().spotComplete[5][1], 1);
    g.L().SAVE_FUN();

    std::ifstream file(g.storeFile());
    // With exceptions switched off, text that cannot be parsed gives a discarded value, and the
    // assertion on is_object() then ends the test cleanly.
    const json rec = json::parse(file, nullptr, false);
    ASSERT_TRUE(rec.is_object());
    EXPECT_EQ(rec["values"].size(), 31u);
    // Index 0 is a filler, so spot k lies at index k: the 1 in second place is spot 1 of room 5.
    // Seven entries make six spots.
    EXPECT_EQ(rec["values"]["COMPLETE_ARR5"], json::array({"", 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rec["values"]["ZOOM_COMPLETE_ARR5"][1], json::array({"", 0}));
    EXPECT_EQ(rec["values"]["ZOOM_COMPLETE_ARR5"].size(), 7u);

    g.launch();
    g.tapIn("loadbtn");
    g.settle();
    EXPECT_EQ(g.clip(g.levelPath)->currentLabel(), "a5");
    // The filler at index 0 is an empty string in the stored record and the number 0 in memory, so
    // the two lists differ there though they mean the same.
    EXPECT_EQ(g.L().spotComplete[5], (std::vector<int>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.L().spotConditions[5].size(), 7u);
    EXPECT_FALSE(g.spot(5, 1)->hasTap());
    EXPECT_FALSE(kid(g.spot(5, 1), "obj8_0")->visible());
}

}  // namespace
}  // namespace lk
