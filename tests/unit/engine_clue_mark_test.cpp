// The lamp of a lock that waits on clues: dim, with the lock's controls drawn
// dimmed, while a flag of its gate is unset; lit, at full strength, once all
// are set. Every gated lock of the three levels, from the levels' own tables.
#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

#include "engine/clue_mark.h"
#include "level1_fixture.h"
#include "level3_fixture.h"
#include "levels/level1/level1_names.h"
#include "levels/level3/level3_names.h"

// The tables of locks name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {
namespace {

using test::kid;

// One gated lock: where it is, what its gate is, which controls it dims and
// whether its controls lie behind a panel tap.
struct GatedLock {
    int level = 1;
    int room = 0, spot = 0;
    std::vector<int> gate;
    int controls = 0;
    bool panel = true;
    std::string extra;            // a further control dimmed with the others
    std::vector<int> before = {};  // flags that bring the spot to its controls
};

std::string nameOf(const GatedLock& l) {
    return "L" + std::to_string(l.level) + "_a" + std::to_string(l.room) + "m" + std::to_string(l.spot);
}

// Every dial lock and press-order puzzle of levels 1 and 2 has a gate; so has level 1's lift.
std::vector<GatedLock> patternLocks() {
    std::vector<GatedLock> out;
    for (int level : {1, 2})
        for (const SpotDef& d : test::Level1Art::contentOf(level).spots) {
            if (const auto* p = std::get_if<DialLock>(&d.pattern))
                out.push_back({level, d.room, d.spot, p->gate, p->dials, p->panel});
            if (const auto* p = std::get_if<PressOrder>(&d.pattern))
                out.push_back({level, d.room, d.spot, p->gate, p->buttons, p->panel});
            // A two-step whose first tap waits on a flag dims that tap's area.
            if (const auto* p = std::get_if<TwoStep>(&d.pattern); p && p->enabledBy && !p->first.item)
                out.push_back({level, d.room, d.spot, {p->enabledBy}, 0, false, "clickmc"});
        }
    return out;
}

void expectMark(const ClipPtr& inner, const GatedLock& l, bool lit) {
    ClipPtr mark = kid(inner, kClueMark);
    ASSERT_TRUE(mark) << nameOf(l);
    EXPECT_EQ(mark->currentLabel(), lit ? "lit" : "dim") << nameOf(l);
    const double a = lit ? 1.0 : kDimmedAlpha;
    for (int k = 1; k <= l.controls; ++k) {
        EXPECT_DOUBLE_EQ(kid(inner, "c" + std::to_string(k))->alpha(), a) << nameOf(l) << " c" << k;
    }
    if (!l.extra.empty()) {
        EXPECT_DOUBLE_EQ(kid(inner, l.extra)->alpha(), a) << nameOf(l);
    }
}

class PatternClueMark : public ::testing::TestWithParam<GatedLock> {};

TEST_P(PatternClueMark, DimUntilEveryGateFlagIsSetThenLitOnTheNextShowing) {
    const GatedLock& l = GetParam();
    ASSERT_FALSE(l.gate.empty()) << nameOf(l);
    test::Level1Game g({{l.room, l.spot}}, l.level);
    g.newGame();
    g.goRoom(l.room);
    auto showControls = [&] {
        g.tapClip(g.spot(l.room, l.spot));
        if (l.panel) g.tapClip(kid(g.inner(l.room, l.spot), "clickmc"));
        return g.inner(l.room, l.spot);
    };
    // All but the last flag of the gate: still not ready.
    for (size_t i = 0; i + 1 < l.gate.size(); ++i) g.base()->setFlag(l.gate[i]);
    expectMark(showControls(), l, false);
    g.tapIn("DownBtn");
    if (l.panel) g.tapIn("DownBtn");
    g.base()->setFlag(l.gate.back());
    expectMark(showControls(), l, true);
}

INSTANTIATE_TEST_SUITE_P(EveryLock, PatternClueMark, ::testing::ValuesIn(patternLocks()),
                         [](const auto& info) { return nameOf(info.param); });

TEST(PatternClueMark, ACloseUpShownOverTheOpenLockLightsItAtOnce) {
    // a1 m6 waits on the close-up of the scroll.
    using namespace level1;
    test::Level1Game g({{1, 6}});
    g.newGame();
    g.give({kItemScroll});
    g.tapClip(g.spot(1, 6));
    ClipPtr inner = g.inner(1, 6);
    g.tapClip(kid(inner, "clickmc"));
    const GatedLock l{1, 1, 6, {kFlagScrollRead}, 2};
    expectMark(inner, l, false);
    g.press(kItemScroll);
    ASSERT_TRUE(g.base()->flag(kFlagScrollRead));
    expectMark(inner, l, true);
}

// Level 3's locks, each with its own rules: the dials, the safe's button and the wheel.
class RuleClueMark : public ::testing::TestWithParam<GatedLock> {};

TEST_P(RuleClueMark, DimUntilEveryGateFlagIsSetThenLitOnTheNextShowing) {
    const GatedLock& l = GetParam();
    test::Level3Game g;
    g.newGame();
    for (int f : l.before) g.level()->setFlag(f);
    for (size_t i = 0; i + 1 < l.gate.size(); ++i) g.level()->setFlag(l.gate[i]);
    g.goRoom(l.room);
    auto showControls = [&] {
        g.tapClip(g.spot(l.room, l.spot));
        g.settle();
        g.tapKid(g.inner(l.room, l.spot), "clickmc");
        g.settle();
        return g.inner(l.room, l.spot);
    };
    expectMark(showControls(), l, false);
    g.back();
    g.back();
    g.level()->setFlag(l.gate.back());
    expectMark(showControls(), l, true);
}

INSTANTIATE_TEST_SUITE_P(EveryLock, RuleClueMark,
                         ::testing::Values(GatedLock{3, 1, 3, {level3::kFlagFuseBoxOn}, 4, true, "btn_clk"},
                                           GatedLock{3, 3, 2, {level3::kFlagTickerRun}, 10},
                                           GatedLock{3, 3, 6,
                                                     {level3::kFlagWellLit, level3::kFlagGrateLit,
                                                      level3::kFlagChuteLit},
                                                     3},
                                           GatedLock{3, 3, 8, {level3::kFlagPlantTagSeen}, 3},
                                           GatedLock{3, 4, 4, {level3::kFlagTabletRightIn}, 2, true, "",
                                                     {level3::kFlagCrankBoxWheelOn}}),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace lk

namespace lk {
namespace {

// Level 2's telegraph (a1 m4): its keys latch, so a tape echoes what was sent.
TEST(PressEcho, TheTapeShowsEveryPressInOrderAndStrikesOutOneTooMany) {
    test::Level1Game g({{1, 4}}, 2);
    g.newGame();
    g.tapClip(g.spot(1, 4));
    ClipPtr inner = g.inner(1, 4);
    g.tapClip(childAt(inner, "clickmc"));
    ClipPtr echo = childAt(inner, "echo");
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->currentLabel(), "p");
    const std::vector<std::pair<int, std::string>> presses = {
        {2, "p2"}, {1, "p21"}, {1, "p211"}, {2, "p2112"}, {2, "p21122"}, {1, "over"}, {2, "over"}};
    for (const auto& [key, shown] : presses) {
        g.tapClip(childAt(inner, "c" + std::to_string(key)));
        EXPECT_EQ(echo->currentLabel(), shown) << key;
    }
    // Stepping back to the lid and opening it again starts a fresh tape.
    g.tapIn("DownBtn");
    g.tapClip(childAt(inner, "clickmc"));
    EXPECT_EQ(childAt(inner, "echo")->currentLabel(), "p");
}

TEST(PressEcho, LabelsCoverEverySequenceUpToTheOrdersLength) {
    PressOrder p;
    p.buttons = 2;
    p.order = {1, 1, 2};
    const std::vector<std::string> labels = steps::pressEcho(p);
    EXPECT_EQ(labels.size(), size_t(1 + 2 + 4 + 8 + 1));
    for (const char* l : {"p", "p1", "p2", "p12", "p221", "over"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), l), labels.end()) << l;
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "p1111"), labels.end());
}

}  // namespace
}  // namespace lk
