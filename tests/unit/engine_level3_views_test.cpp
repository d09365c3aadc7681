// What level 3's room views and close-ups show as the flags move: display
// only, drawn from the rule records (the rules themselves are tested in
// engine_level3_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "level3_fixture.h"

namespace lk {
namespace {

using test::Level3Game;

// One row per step of the same spot in room 4: no flags give label "a1", flag 51 gives "a3", and
// 51 with 52 gives "a3" with the plate showing.
struct CrankBoxCase {
    std::vector<int> flags;
    std::string label;  // the spot's room view
    // Looked at only when the label is "a3"; in the "a1" row it is not checked.
    bool opened;        // its OPEN plate shown
};

class CrankBoxView : public ::testing::TestWithParam<CrankBoxCase> {};

TEST_P(CrankBoxView, ShowsTheWheelOnceItIsOnAndReadsOpenOnceTurned) {
    Level3Game g;
    g.newGame();
    // Set after newGame, which clears flags, and before goRoom, so the room has them when it is
    // entered.
    for (int f : GetParam().flags) g.level()->setFlag(f);
    g.goRoom(4);
    ClipPtr spot = g.spot(4, 4);
    EXPECT_EQ(spot->currentLabel(), GetParam().label);
    if (GetParam().label == "a3") {
        ClipPtr opened = childAt(spot, "opened");
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->visible(), GetParam().opened);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, CrankBoxView,
                         ::testing::Values(CrankBoxCase{{}, "a1", false}, CrankBoxCase{{51}, "a3", false},
                                           CrankBoxCase{{51, 52}, "a3", true}));

TEST(CloseUpTakeCue, GoesWithThePictureItStandsBeside) {
    Level3Game g;
    g.newGame();
    g.give({5});
    g.select(5);
    // The item's picture and its cue are looked up only after this tap on the close-up has
    // settled.
    g.tapKid(g.window(1), "clickmc");
    g.settle();
    ClipPtr w = g.window(1);
    ClipPtr cue = childAt(w, "obj22_0_cue");
    ASSERT_TRUE(cue);
    EXPECT_TRUE(cue->visible());
    // One tap must do both: record item 22 as taken and hide the cue along with it.
    g.tapKid(w, "obj22_0");
    g.settle();
    EXPECT_TRUE(g.level()->isTaken(22));
    EXPECT_FALSE(cue->visible());
}

TEST(CloseUpTakeCue, AnItemTakenBeforeIsShownWithoutItsCue) {
    Level3Game g;
    g.newGame();
    g.give({5, 22});  // item 22 already taken
    g.level()->setFlag(43);
    g.select(5);
    ClipPtr w = g.window(1);
    // Pins down which picture the close-up shows, so the hidden item and cue below are judged on
    // "a3".
    ASSERT_EQ(w->currentLabel(), "a3");
    EXPECT_FALSE(childAt(w, "obj22_0")->visible());
    EXPECT_FALSE(childAt(w, "obj22_0_cue")->visible());
}

TEST(PlantCloseView, ShowsTheLeafOnceTheLampHasMadeItGrow) {
    // Each pass plays a fresh game, so flag 21 is the only difference between a hidden leaf and a
    // shown one.
    for (bool grown : {false, true}) {
        Level3Game g;
        g.newGame();
        if (grown) g.level()->setFlag(21);
        g.goRoom(2);
        g.tapClip(g.spot(2, 2));
        g.settle();
        ClipPtr leaf = childAt(g.inner(2, 2), "leaf");
        ASSERT_TRUE(leaf);
        EXPECT_EQ(leaf->visible(), grown);
    }
}

}  // namespace
}  // namespace lk
