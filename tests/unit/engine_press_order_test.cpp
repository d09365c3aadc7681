// The press-order puzzles (glow and latch feedback, open and behind a panel)
// on a small table of the test's own: the presses follow its orders, so a
// change to a shipped level's orders leaves these cases as they are.
#include "level1_fixture.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {
namespace {

using test::kid;
using test::Level1Game;

constexpr int kItemMemo = 1, kItemDoorKey = 2, kItemDrill = 3;
constexpr int kFlagMemoRead = 1, kFlagSongbirdOpen = 2, kFlagTickerRead = 3, kFlagTelegraphSent = 4;
constexpr int kSongbird = 1, kTelegraph = 2;  // the spots, in room a1

// One room: the songbird a1 m1, open, with glowing buttons, gated by the
// memo's close-up, which it uses up; the telegraph a1 m2, behind a panel,
// with latching keys and a repeating order.
const LevelContent& table() {
    static const LevelContent c = {
        .storeName = "dare1",
        .items = 3,
        .flags = 4,
        .spotsPerRoom = {2},
        .arrowsShown = {{0, 0, 0, 0}},
        .arrowsLeadTo = {{"", "", "", ""}},
        .windows = {{.item = kItemMemo, .flag = kFlagMemoRead}},
        .spots = {
            {.room = 1, .spot = kSongbird,
             .pattern = PressOrder{.buttons = 3, .order = {3, 1, 2}, .gate = {kFlagMemoRead}, .usesUp = kItemMemo},
             .flag = kFlagSongbirdOpen, .reveals = kItemDoorKey, .roomView = {kFlagSongbirdOpen},
             .completes = {taken(kItemDoorKey)}},
            {.room = 1, .spot = kTelegraph,
             .pattern = PressOrder{.panel = true, .buttons = 2, .order = {1, 1, 2, 2, 2}, .gate = {kFlagTickerRead},
                                   .latch = true},
             .flag = kFlagTelegraphSent, .reveals = kItemDrill, .roomView = {kFlagTelegraphSent},
             .completes = {taken(kItemDrill)}},
        },
    };
    return c;
}

const SpotDef& spotDef(int k) { return *test::need(table().spot(1, k), "the table's spot"); }
const PressOrder& press(int k) { return std::get<PressOrder>(spotDef(k).pattern); }
std::string button(int k) { return "c" + std::to_string(k); }
std::string obj(int item) { return "obj" + std::to_string(item) + "_0"; }

using Presses = std::vector<int>;
Presses joined(Presses a, const Presses& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Presses allBut(Presses p) {
    p.pop_back();
    return p;
}
// A button other than the order's first.
int notFirst(const Presses& order, int buttons) { return order[0] % buttons + 1; }

struct PressGame : Level1Game {
    PressGame() : Level1Game(test::OwnTable(table())) {}
    LevelBase& L() { return *level(); }
    ClipPtr open(int k) {
        tapClip(spot(1, k));
        return inner(1, k);
    }
};

// --- the songbird: open layout, glow feedback

struct GlowCase {
    const char* name;
    bool gate;  // the gate flags set before the presses
    Presses (*presses)(const PressOrder&);
    bool solves;
};

class GlowPressOrder : public ::testing::TestWithParam<GlowCase> {};

TEST_P(GlowPressOrder, SolvesOnlyOnTheWholeOrderFromAFreshStart) {
    const GlowCase& c = GetParam();
    const PressOrder& p = press(kSongbird);
    const Presses presses = c.presses(p);
    ASSERT_EQ(c.solves, presses == p.order && c.gate) << "a case must not happen to be the order";
    PressGame g;
    g.newGame();
    g.give({p.usesUp});
    if (c.gate)
        for (int f : p.gate) g.L().setFlag(f);
    ClipPtr in = g.open(kSongbird);
    ASSERT_EQ(in->currentLabel(), "a1");
    for (int b : presses) {
        ASSERT_FALSE(g.locked());
        g.tapClip(kid(in, button(b)));
        EXPECT_TRUE(g.locked());  // the glow's 300 ms
        EXPECT_TRUE(kid(in, button(b))->glow().has_value());
        g.seconds(0.31);
    }
    g.settle();
    const SpotDef& d = spotDef(kSongbird);
    if (!c.solves) {
        EXPECT_EQ(in->currentLabel(), "a1");
        EXPECT_FALSE(g.L().flag(d.flag));
        EXPECT_EQ(g.L().inventory, std::vector<int>{p.usesUp});
        EXPECT_FALSE(g.locked());
        for (int b = 1; b <= p.buttons; ++b) EXPECT_FALSE(kid(in, button(b))->glow().has_value());
        return;
    }
    EXPECT_EQ(in->currentLabel(), "a3");
    EXPECT_TRUE(g.L().flag(d.flag));
    EXPECT_TRUE(g.L().inventory.empty());
    EXPECT_FALSE(g.locked());
    EXPECT_TRUE(kid(in, obj(d.reveals))->visible());
}

INSTANTIATE_TEST_SUITE_P(
    Table, GlowPressOrder,
    ::testing::Values(GlowCase{"InOrder", true, [](const PressOrder& p) { return p.order; }, true},
                      GlowCase{"OneWrongFirst", true,
                               [](const PressOrder& p) { return joined({notFirst(p.order, p.buttons)}, p.order); },
                               false},
                      GlowCase{"Reversed", true,
                               [](const PressOrder& p) { return Presses(p.order.rbegin(), p.order.rend()); }, false},
                      GlowCase{"RightOrderBeforeTheClue", false, [](const PressOrder& p) { return p.order; }, false},
                      GlowCase{"TooFew", true, [](const PressOrder& p) { return allBut(p.order); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PressOrder, SolvingPressTakesTheItemAtOnceAndPlaysTheSuccessLabelLater) {
    const PressOrder& p = press(kSongbird);
    PressGame g;
    g.newGame();
    g.give({p.usesUp});
    for (int f : p.gate) g.L().setFlag(f);
    ClipPtr in = g.open(kSongbird);
    for (int b : allBut(p.order)) {
        g.tapClip(kid(in, button(b)));
        g.seconds(0.31);
    }
    g.tapClip(kid(in, button(p.order.back())));
    EXPECT_TRUE(g.L().flag(spotDef(kSongbird).flag));
    EXPECT_TRUE(g.L().inventory.empty());  // before the wait
    EXPECT_TRUE(g.locked());
    EXPECT_EQ(in->currentLabel(), "a1");
    for (int b = 1; b <= p.buttons; ++b) EXPECT_FALSE(kid(in, button(b))->hasTap());
    g.seconds(0.2);
    EXPECT_EQ(in->currentLabel(), "a1");
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a3");
    EXPECT_FALSE(g.locked());
    // Solved, it opens on its final label, never on the buttons.
    g.tapIn("DownBtn");
    EXPECT_EQ(g.open(kSongbird)->currentLabel(), "a3");
}

TEST(PressOrder, AFailedOrderSaysSoAndStartsOverByItself) {
    const PressOrder& p = press(kSongbird);
    ASSERT_EQ(p.order.size(), 3u);
    const int first = p.order[0], second = p.order[1], last = p.order[2];
    ASSERT_NE((Presses{last, first, second}), p.order);
    PressGame g;
    g.newGame();
    g.give({p.usesUp});
    for (int f : p.gate) g.L().setFlag(f);
    ClipPtr in = g.open(kSongbird);
    auto pressAll = [&](const Presses& order) {
        for (int b : order) {
            g.tapClip(kid(in, button(b)));
            g.seconds(0.31);
        }
        g.settle();
    };
    // A wrong first press fails at the order's length: "no", the words, and
    // the buttons start over as if shown again; the last alone then opens
    // nothing.
    pressAll({notFirst(p.order, p.buttons), first, second});
    EXPECT_EQ(g.sound.takePlayed("no"), 1);
    ASSERT_FALSE(g.game->runtime().said().empty());
    EXPECT_EQ(g.game->runtime().said().back().text, "Wrong order.");
    EXPECT_EQ(in->currentLabel(), "a1");
    EXPECT_FALSE(g.locked());
    for (int b = 1; b <= p.buttons; ++b) EXPECT_FALSE(kid(in, button(b))->glow().has_value());
    pressAll({last});
    EXPECT_FALSE(g.L().flag(spotDef(kSongbird).flag));
    EXPECT_EQ(g.sound.takePlayed("no"), 0);
    // Last, first, second fails too; then, in the same showing, the order opens it.
    pressAll({first, second});
    EXPECT_EQ(g.sound.takePlayed("no"), 1);
    pressAll(p.order);
    EXPECT_TRUE(g.L().flag(spotDef(kSongbird).flag));
    EXPECT_EQ(in->currentLabel(), "a3");
}

// --- the telegraph: behind a panel, latching keys, a repeating order

TEST(PressOrder, AFailedOrderLeftBeforeItStartsOverLeavesTheNextShowingAlone) {
    const PressOrder& p = press(kTelegraph);
    ASSERT_NE(p.order.back(), p.order.front());
    PressGame g;
    g.newGame();
    for (int f : p.gate) g.L().setFlag(f);
    ClipPtr in = g.open(kTelegraph);
    g.tapClip(kid(in, "clickmc"));
    // The last key as often as the order is long: it fails, and starts over 300 ms later.
    for (size_t i = 0; i < p.order.size(); ++i) g.tapClip(kid(in, button(p.order.back())));
    g.tapIn("DownBtn");
    g.tapClip(kid(in, "clickmc"));
    const size_t half = p.order.size() / 2 + 1;
    for (size_t i = 0; i < half; ++i) g.tapClip(kid(in, button(p.order[i])));
    g.settle();  // the stale start-over must not wipe these
    for (size_t i = half; i < p.order.size(); ++i) g.tapClip(kid(in, button(p.order[i])));
    g.settle();
    EXPECT_TRUE(g.L().flag(spotDef(kTelegraph).flag));
}

struct LatchCase {
    const char* name;
    Presses (*presses)(const PressOrder&);
    bool solves;
};

// The case names hold for an order that starts with two presses of one key
// and ends on another (the test checks that it does).
class LatchPressOrder : public ::testing::TestWithParam<LatchCase> {};

TEST_P(LatchPressOrder, ALatchedButtonPressedAgainCountsAgain) {
    const LatchCase& c = GetParam();
    const PressOrder& p = press(kTelegraph);
    ASSERT_GE(p.order.size(), 3u);
    ASSERT_EQ(p.order[0], p.order[1]);
    ASSERT_NE(p.order[0], p.order.back());
    const Presses presses = c.presses(p);
    ASSERT_EQ(c.solves, presses == p.order) << "a case must not happen to be the order";
    PressGame g;
    g.newGame();
    for (int f : p.gate) g.L().setFlag(f);
    ClipPtr in = g.open(kTelegraph);
    g.tapClip(kid(in, "clickmc"));
    ASSERT_EQ(in->currentLabel(), "a2");
    for (size_t i = 0; i < presses.size(); ++i) {
        const int b = presses[i];
        g.tapClip(kid(in, button(b)));
        EXPECT_EQ(kid(in, button(b))->currentFrame(), 2);
        EXPECT_FALSE(kid(in, button(b))->glow().has_value());
        if (i + 1 < presses.size()) {
            EXPECT_FALSE(g.locked());  // no lock, no timer
        }
    }
    g.settle();
    const SpotDef& d = spotDef(kTelegraph);
    EXPECT_EQ(g.L().flag(d.flag), c.solves);
    EXPECT_EQ(in->currentLabel(), c.solves ? "a4" : "a2");
    if (c.solves) {
        EXPECT_FALSE(g.L().innerBackClip);
        EXPECT_TRUE(kid(in, obj(d.reveals))->visible());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LatchPressOrder,
    ::testing::Values(LatchCase{"InOrder", [](const PressOrder& p) { return p.order; }, true},
                      LatchCase{"OneTooFewOnTheFirstKey",
                                [](const PressOrder& p) {
                                    Presses q = p.order;
                                    q[1] = p.order.back();
                                    return q;
                                },
                                false},
                      LatchCase{"OneTooFewOnTheLastKey", [](const PressOrder& p) { return allBut(p.order); }, false},
                      LatchCase{"AStrayPressFirst",
                                [](const PressOrder& p) { return joined({p.order.back()}, p.order); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PressOrder, InnerBackAndANewPanelTapStartTheCountAfresh) {
    const PressOrder& p = press(kTelegraph);
    const int flag = spotDef(kTelegraph).flag;
    PressGame g;
    g.newGame();
    for (int f : p.gate) g.L().setFlag(f);
    ClipPtr in = g.open(kTelegraph);
    g.tapClip(kid(in, "clickmc"));
    // A stray press, then the order but its last: one press short of a solve.
    const Presses stray = joined({p.order.back()}, allBut(p.order));
    ASSERT_EQ(stray.size(), p.order.size());
    ASSERT_NE(stray, p.order);
    for (int b : stray) g.tapClip(kid(in, button(b)));
    EXPECT_FALSE(g.L().flag(flag));
    g.tapIn("DownBtn");  // the inner back: out of the buttons, the spot still open
    EXPECT_EQ(in->currentLabel(), "a1");
    EXPECT_EQ(g.L().openSpot, kTelegraph);
    g.tapClip(kid(in, "clickmc"));
    for (int b = 1; b <= p.buttons; ++b) EXPECT_EQ(kid(in, button(b))->currentFrame(), 1) << b;
    for (int b : p.order) g.tapClip(kid(in, button(b)));
    g.settle();
    EXPECT_TRUE(g.L().flag(flag));
    EXPECT_EQ(in->currentLabel(), "a4");
    g.tapIn("DownBtn");  // the success label cleared the inner back: this closes
    EXPECT_EQ(g.L().openSpot, 0);
}

TEST(PressOrder, LatchPressesBeforeTheClueOpenNothingAndStartOver) {
    const PressOrder& p = press(kTelegraph);
    const int flag = spotDef(kTelegraph).flag;
    PressGame g;
    g.newGame();
    ClipPtr in = g.open(kTelegraph);
    g.tapClip(kid(in, "clickmc"));
    for (int b : p.order) g.tapClip(kid(in, button(b)));
    EXPECT_FALSE(g.L().flag(flag));
    g.settle();  // started over: every button up
    for (int b = 1; b <= p.buttons; ++b) EXPECT_EQ(kid(in, button(b))->currentFrame(), 1) << b;
    for (int f : p.gate) g.L().setFlag(f);  // set while the buttons show: the next whole order opens it
    for (int b : p.order) g.tapClip(kid(in, button(b)));
    g.settle();
    EXPECT_TRUE(g.L().flag(flag));
}

}  // namespace
}  // namespace lk
