// Level 2's mechanisms on a small art package drawn from level 2's own tables:
// the double item lock, the replayed stretch, the two-flag clue gate, the
// loose item and the fifth room in the stored record. (The press-order
// puzzles play a table of their own: engine_press_order_test.cpp.)
#include <map>

#include <nlohmann/json.hpp>

#include "level1_fixture.h"

#include "engine/art_needs.h"

namespace lk {
namespace {

using test::Level1Game;
using json = nlohmann::json;

using test::kid;
std::string button(int k) { return "c" + std::to_string(k); }

// Level 2 with the given spots drawn, a new game started, in room `room`.
struct Level2Game : Level1Game {
    explicit Level2Game(std::vector<std::pair<int, int>> spots) : Level1Game(std::move(spots), 2) {}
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

// --- the double item lock: a2 m4, item 8 on hitMc, then item 7 on hitMc1

TEST(Level2DoubleLock, TakesItsItemsInOrderAndAVisitAfterTheFirstWaitsForTheSecond) {
    Level2Game g({{2, 4}});
    g.newGame();
    g.give({7, 8});
    g.open(2, 4);
    ClipPtr in = g.inner(2, 4);
    EXPECT_EQ(in->currentLabel(), "a1");
    g.use(7, 2, 4);  // the second item first: nothing, but "not yet"
    EXPECT_EQ(g.game->runtime().captionShowing(), "Not yet.");
    EXPECT_EQ(in->currentLabel(), "a1");
    EXPECT_FALSE(g.L().flag(10));
    EXPECT_EQ(g.L().inventory, (std::vector<int>{8, 7}));
    g.press(7);  // unselect
    g.use(8, 2, 4);
    EXPECT_TRUE(g.L().flag(10));
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a3");
    EXPECT_EQ(g.L().armedItem, 7);
    EXPECT_EQ(g.L().inventory, std::vector<int>{7});

    g.tapIn("DownBtn");
    EXPECT_EQ(kid(g.spot(2, 4), "m4_2")->currentLabel(), "a2");
    EXPECT_EQ(g.L().spotComplete[2][4], 0);
    g.tapClip(g.spot(2, 4));
    in = g.inner(2, 4);
    EXPECT_EQ(in->currentLabel(), "a3");
    EXPECT_EQ(g.L().armedItem, 7);
    g.use(7, 2, 4, "hitMc1");
    EXPECT_TRUE(g.L().flag(11));
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a5");
    g.tapClip(kid(in, "obj9_0"));
    g.settle();
    EXPECT_EQ(g.L().inventory, std::vector<int>{9});
    g.tapIn("DownBtn");
    EXPECT_EQ(kid(g.spot(2, 4), "m4_2")->currentLabel(), "a3");
    EXPECT_FALSE(kid(kid(g.spot(2, 4), "m4_2"), "obj9_0")->visible());
    EXPECT_EQ(g.L().spotComplete[2][4], 1);
}

// --- a3 m3: item 20, replayed from "a4" on every later visit

TEST(Level2Replay, EveryLaterVisitReplaysFromA4WithInputLocked) {
    Level2Game g({{3, 3}});
    g.newGame();
    g.give({20});
    g.open(3, 3);
    ClipPtr in = g.inner(3, 3);
    g.use(20, 3, 3);
    EXPECT_TRUE(g.locked());
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a5");
    EXPECT_TRUE(g.L().flag(28));
    EXPECT_FALSE(g.locked());

    for (int visit = 0; visit < 2; ++visit) {
        g.tapIn("DownBtn");
        EXPECT_EQ(g.L().spotComplete[3][3], 0);  // open until a5 m3 is solved
        g.tapClip(g.spot(3, 3));
        EXPECT_TRUE(g.locked());  // from "a4" on
        EXPECT_NE(in->currentLabel(), "a1");
        g.settle();
        EXPECT_EQ(in->currentLabel(), "a5");
        EXPECT_FALSE(g.locked());
    }
    g.L().setFlag(29);  // a5 m3 solved
    g.tapIn("DownBtn");
    EXPECT_EQ(g.L().spotComplete[3][3], 1);
    EXPECT_FALSE(g.spot(3, 3)->hasTap());
}

// --- a4 m5: dials 6, 10, 2, ten faces, gate flags 23 and 24, uses up item 17

struct GateCase {
    const char* name;
    std::vector<int> flags;
    bool opens;
};

class TwoFlagGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(TwoFlagGate, OpensOnlyWithBothClues) {
    const GateCase& c = GetParam();
    Level2Game g({{4, 5}});
    g.newGame();
    g.give({17});
    for (int f : c.flags) g.L().setFlag(f);
    g.open(4, 5);
    ClipPtr in = g.inner(4, 5);
    g.tapClip(kid(in, "clickmc"));
    g.turn(4, 5, 1, 5);
    g.turn(4, 5, 2, 9);
    g.turn(4, 5, 3, 1);
    EXPECT_EQ(kid(in, "c2")->currentFrame(), 10);
    EXPECT_EQ(g.locked(), c.opens);
    EXPECT_EQ(g.L().inventory.empty(), c.opens);  // at the solving tap, before the wait
    g.settle();
    EXPECT_EQ(g.L().flag(25), c.opens);
    EXPECT_EQ(in->currentLabel(), c.opens ? "a4" : "a2");
}

INSTANTIATE_TEST_SUITE_P(Level2, TwoFlagGate,
                         ::testing::Values(GateCase{"Neither", {}, false}, GateCase{"OnlyTheCloseUp", {23}, false},
                                           GateCase{"OnlyTheView", {24}, false}, GateCase{"Both", {23, 24}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Level2Dials, FiveFacesWrapFromFiveToOne) {
    Level2Game g({{5, 3}});
    g.newGame();
    g.open(5, 3);
    ClipPtr in = g.inner(5, 3);
    g.tapClip(kid(in, "clickmc"));
    g.turn(5, 3, 1, 4);
    EXPECT_EQ(kid(in, "c1")->currentFrame(), 5);
    g.turn(5, 3, 1, 1);
    EXPECT_EQ(kid(in, "c1")->currentFrame(), 1);
}

// --- a2 m5: the item lock behind a panel tap

TEST(Level2PanelLock, BackArrowLeavesThePanelFirstThenTheSpot) {
    Level2Game g({{2, 5}});
    g.newGame();
    g.give({4});
    g.open(2, 5);
    ClipPtr in = g.inner(2, 5);
    g.tapClip(kid(in, "clickmc"));
    EXPECT_EQ(in->currentLabel(), "a2");
    EXPECT_EQ(g.L().armedItem, 4);
    g.tapIn("DownBtn");
    EXPECT_EQ(in->currentLabel(), "a1");
    EXPECT_EQ(g.L().openSpot, 5);
    g.tapClip(kid(in, "clickmc"));
    g.use(4, 2, 5);
    g.settle();
    EXPECT_TRUE(g.L().flag(6));
    EXPECT_EQ(in->currentLabel(), "a4");
    EXPECT_FALSE(g.L().innerBackClip);
    g.tapIn("DownBtn");
    EXPECT_EQ(g.L().openSpot, 0);
}

// --- a5 m1: item 8 lies loose from the start

TEST(Level2LooseItem, TakenAtOnceAndGoneFromTheRoomView) {
    Level2Game g({{5, 1}});
    g.newGame();
    g.goRoom(5);
    EXPECT_TRUE(kid(g.spot(5, 1), "obj8_0")->visible());
    g.tapClip(g.spot(5, 1));
    ClipPtr in = g.inner(5, 1);
    ASSERT_TRUE(kid(in, "obj8_0")->visible());
    g.tapClip(kid(in, "obj8_0"));
    g.settle();
    EXPECT_EQ(g.L().inventory, std::vector<int>{8});
    g.tapIn("DownBtn");
    EXPECT_EQ(g.L().spotComplete[5][1], 1);
    EXPECT_FALSE(g.spot(5, 1)->hasTap());
    EXPECT_FALSE(kid(g.spot(5, 1), "obj8_0")->visible());
}

// --- the art the new patterns bind to, from the same tables

TEST(Level2ArtNeeds, NameTheButtonsThePanelsAndTheLoosePicture) {
    std::map<std::string, std::vector<std::string>> needs;
    for (const ArtRequirement& r : levelArtNeeds(levels::level2Content())) needs[r.path] = r.labels;
    const std::vector<std::string> a1toA3 = {"a1", "a2", "a3"}, a1toA4 = {"a1", "a2", "a3", "a4"};
    EXPECT_EQ(needs["a1:Clip1/m3/a2:m3_1"], a1toA3);  // open: buttons, success, final
    EXPECT_EQ(needs["a1:Clip1/m4/a2:m4_1"], a1toA4);  // behind a panel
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
    const json rec = json::parse(file, nullptr, false);
    ASSERT_TRUE(rec.is_object());
    EXPECT_EQ(rec["values"].size(), 31u);
    EXPECT_EQ(rec["values"]["COMPLETE_ARR5"], json::array({"", 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rec["values"]["ZOOM_COMPLETE_ARR5"][1], json::array({"", 0}));
    EXPECT_EQ(rec["values"]["ZOOM_COMPLETE_ARR5"].size(), 7u);

    g.launch();
    g.tapIn("loadbtn");
    g.settle();
    EXPECT_EQ(g.clip(g.levelPath)->currentLabel(), "a5");
    EXPECT_EQ(g.L().spotComplete[5], (std::vector<int>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.L().spotConditions[5].size(), 7u);
    EXPECT_FALSE(g.spot(5, 1)->hasTap());
    EXPECT_FALSE(kid(g.spot(5, 1), "obj8_0")->visible());
}

}  // namespace
}  // namespace lk
