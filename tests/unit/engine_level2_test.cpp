// Level 2's mechanisms on a small art package drawn from level 2's own tables:
// the press-order puzzles (glow and latch feedback, open and behind a panel),
// the double item lock, the replayed stretch, the two-flag clue gate, the
// loose item and the fifth room in the stored record.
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

// --- a1 m3: open layout, glow feedback, order 3, 1, 2, gate flag 33, uses up item 23

struct GlowCase {
    const char* name;
    bool gate;                  // flag 33 set before the presses
    std::vector<int> presses;
    bool solves;
};

class GlowPressOrder : public ::testing::TestWithParam<GlowCase> {};

TEST_P(GlowPressOrder, SolvesOnlyOnTheWholeOrderFromAFreshStart) {
    const GlowCase& c = GetParam();
    Level2Game g({{1, 3}});
    g.newGame();
    g.give({23});
    if (c.gate) g.L().setFlag(33);
    g.open(1, 3);
    ClipPtr in = g.inner(1, 3);
    ASSERT_EQ(in->currentLabel(), "a1");
    for (int b : c.presses) {
        ASSERT_FALSE(g.locked());
        g.tapClip(kid(in, button(b)));
        EXPECT_TRUE(g.locked());  // the glow's 300 ms
        EXPECT_TRUE(kid(in, button(b))->glow().has_value());
        g.seconds(0.31);
    }
    g.settle();
    if (!c.solves) {
        EXPECT_EQ(in->currentLabel(), "a1");
        EXPECT_FALSE(g.L().flag(34));
        EXPECT_EQ(g.L().inventory, std::vector<int>{23});
        EXPECT_FALSE(g.locked());
        for (int b = 1; b <= 3; ++b) EXPECT_FALSE(kid(in, button(b))->glow().has_value());
        return;
    }
    EXPECT_EQ(in->currentLabel(), "a3");
    EXPECT_TRUE(g.L().flag(34));
    EXPECT_TRUE(g.L().inventory.empty());
    EXPECT_FALSE(g.locked());
    EXPECT_TRUE(kid(in, "obj24_0")->visible());
}

INSTANTIATE_TEST_SUITE_P(Level2, GlowPressOrder,
                         ::testing::Values(GlowCase{"InOrder", true, {3, 1, 2}, true},
                                           GlowCase{"OneWrongFirst", true, {1, 3, 1, 2}, false},
                                           GlowCase{"Reversed", true, {2, 1, 3}, false},
                                           GlowCase{"RightOrderBeforeTheClue", false, {3, 1, 2}, false},
                                           GlowCase{"TooFew", true, {3, 1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Level2PressOrder, SolvingPressTakesTheItemAtOnceAndPlaysTheSuccessLabelLater) {
    Level2Game g({{1, 3}});
    g.newGame();
    g.give({23});
    g.L().setFlag(33);
    g.open(1, 3);
    ClipPtr in = g.inner(1, 3);
    for (int b : {3, 1}) {
        g.tapClip(kid(in, button(b)));
        g.seconds(0.31);
    }
    g.tapClip(kid(in, button(2)));
    EXPECT_TRUE(g.L().flag(34));
    EXPECT_TRUE(g.L().inventory.empty());  // before the wait
    EXPECT_TRUE(g.locked());
    EXPECT_EQ(in->currentLabel(), "a1");
    for (int b = 1; b <= 3; ++b) EXPECT_FALSE(kid(in, button(b))->hasTap());
    g.seconds(0.2);
    EXPECT_EQ(in->currentLabel(), "a1");
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a3");
    EXPECT_FALSE(g.locked());
    // Solved, it opens on its final label, never on the buttons.
    g.tapIn("DownBtn");
    g.tapClip(g.spot(1, 3));
    EXPECT_EQ(g.inner(1, 3)->currentLabel(), "a3");
}

TEST(Level2PressOrder, AFailedOrderSaysSoAndStartsOverByItself) {
    Level2Game g({{1, 3}});
    g.newGame();
    g.give({23});
    g.L().setFlag(33);
    g.open(1, 3);
    ClipPtr in = g.inner(1, 3);
    auto pressAll = [&](std::initializer_list<int> order) {
        for (int b : order) {
            g.tapClip(kid(in, button(b)));
            g.seconds(0.31);
        }
        g.settle();
    };
    // 1, 3, 1 fails at the order's length: "no", the words, and the buttons
    // start over as if shown again; 2 alone then opens nothing.
    pressAll({1, 3, 1});
    EXPECT_EQ(g.sound.takePlayed("no"), 1);
    ASSERT_FALSE(g.game->runtime().said().empty());
    EXPECT_EQ(g.game->runtime().said().back().text, "Wrong order.");
    EXPECT_EQ(in->currentLabel(), "a1");
    EXPECT_FALSE(g.locked());
    for (int b = 1; b <= 3; ++b) EXPECT_FALSE(kid(in, button(b))->glow().has_value());
    pressAll({2});
    EXPECT_FALSE(g.L().flag(34));
    EXPECT_EQ(g.sound.takePlayed("no"), 0);
    // 2, 3, 1 fails too; then, in the same showing, 3, 1, 2 opens it.
    pressAll({3, 1});
    EXPECT_EQ(g.sound.takePlayed("no"), 1);
    pressAll({3, 1, 2});
    EXPECT_TRUE(g.L().flag(34));
    EXPECT_EQ(in->currentLabel(), "a3");
}

TEST(Level2PressOrder, AFailedOrderLeftBeforeItStartsOverLeavesTheNextShowingAlone) {
    Level2Game g({{1, 4}});
    g.newGame();
    g.L().setFlag(12);
    g.open(1, 4);
    ClipPtr in = g.inner(1, 4);
    g.tapClip(kid(in, "clickmc"));
    for (int b : {2, 2, 2, 2, 2}) g.tapClip(kid(in, button(b)));  // fails; starts over 300 ms later
    g.tapIn("DownBtn");
    g.tapClip(kid(in, "clickmc"));
    for (int b : {1, 1, 2}) g.tapClip(kid(in, button(b)));
    g.settle();  // the stale start-over must not wipe these
    for (int b : {2, 2}) g.tapClip(kid(in, button(b)));
    g.settle();
    EXPECT_TRUE(g.L().flag(13));
}

// --- a1 m4: behind a panel, latching buttons, order 1, 1, 2, 2, 2, gate flag 12

struct LatchCase {
    const char* name;
    std::vector<int> presses;
    bool solves;
};

class LatchPressOrder : public ::testing::TestWithParam<LatchCase> {};

TEST_P(LatchPressOrder, ALatchedButtonPressedAgainCountsAgain) {
    const LatchCase& c = GetParam();
    Level2Game g({{1, 4}});
    g.newGame();
    g.L().setFlag(12);
    g.open(1, 4);
    ClipPtr in = g.inner(1, 4);
    g.tapClip(kid(in, "clickmc"));
    ASSERT_EQ(in->currentLabel(), "a2");
    for (size_t i = 0; i < c.presses.size(); ++i) {
        const int b = c.presses[i];
        g.tapClip(kid(in, button(b)));
        EXPECT_EQ(kid(in, button(b))->currentFrame(), 2);
        EXPECT_FALSE(kid(in, button(b))->glow().has_value());
        if (i + 1 < c.presses.size()) {
            EXPECT_FALSE(g.locked());  // no lock, no timer
        }
    }
    g.settle();
    EXPECT_EQ(g.L().flag(13), c.solves);
    EXPECT_EQ(in->currentLabel(), c.solves ? "a4" : "a2");
    if (c.solves) {
        EXPECT_FALSE(g.L().innerBackClip);
        EXPECT_TRUE(kid(in, "obj10_0")->visible());
    }
}

INSTANTIATE_TEST_SUITE_P(Level2, LatchPressOrder,
                         ::testing::Values(LatchCase{"InOrder", {1, 1, 2, 2, 2}, true},
                                           LatchCase{"OneTooFewOnButtonOne", {1, 2, 2, 2, 2}, false},
                                           LatchCase{"OneTooFewOnButtonTwo", {1, 1, 2, 2}, false},
                                           LatchCase{"AStrayPressFirst", {2, 1, 1, 2, 2, 2}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Level2PressOrder, InnerBackAndANewPanelTapStartTheCountAfresh) {
    Level2Game g({{1, 4}});
    g.newGame();
    g.L().setFlag(12);
    g.open(1, 4);
    ClipPtr in = g.inner(1, 4);
    g.tapClip(kid(in, "clickmc"));
    for (int b : {2, 1, 1, 2, 2}) g.tapClip(kid(in, button(b)));
    EXPECT_FALSE(g.L().flag(13));
    g.tapIn("DownBtn");  // the inner back: out of the buttons, the spot still open
    EXPECT_EQ(in->currentLabel(), "a1");
    EXPECT_EQ(g.L().openSpot, 4);
    g.tapClip(kid(in, "clickmc"));
    EXPECT_EQ(kid(in, "c1")->currentFrame(), 1);
    EXPECT_EQ(kid(in, "c2")->currentFrame(), 1);
    for (int b : {1, 1, 2, 2, 2}) g.tapClip(kid(in, button(b)));
    g.settle();
    EXPECT_TRUE(g.L().flag(13));
    EXPECT_EQ(in->currentLabel(), "a4");
    g.tapIn("DownBtn");  // the success label cleared the inner back: this closes
    EXPECT_EQ(g.L().openSpot, 0);
}

TEST(Level2PressOrder, LatchPressesBeforeTheClueOpenNothingAndStartOver) {
    Level2Game g({{1, 4}});
    g.newGame();
    g.open(1, 4);
    ClipPtr in = g.inner(1, 4);
    g.tapClip(kid(in, "clickmc"));
    for (int b : {1, 1, 2, 2, 2}) g.tapClip(kid(in, button(b)));
    EXPECT_FALSE(g.L().flag(13));
    g.settle();  // started over: every button up
    EXPECT_EQ(kid(in, "c1")->currentFrame(), 1);
    EXPECT_EQ(kid(in, "c2")->currentFrame(), 1);
    g.L().setFlag(12);  // set while the buttons show: the next whole order opens it
    for (int b : {1, 1, 2, 2, 2}) g.tapClip(kid(in, button(b)));
    g.settle();
    EXPECT_TRUE(g.L().flag(13));
}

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
