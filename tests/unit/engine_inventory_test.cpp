// The inventory panel: where slots go, what a press selects, what a pickup
// and a use-up do to the order, the close-up window and the scroll limits.
#include "level1_fixture.h"
#include "platform/runtime/tappables.h"

namespace lk {
namespace {

using test::Level1Game;

Vec2 pos(const ClipPtr& c) { return {c->x(), c->y()}; }

class EngineInventory : public ::testing::Test {
protected:
    void SetUp() override {
        g.newGame();
        ASSERT_TRUE(g.level());
        L = g.level();
    }
    ClipPtr anchor(int i) { return g.inLevel("PAN_MC/CONT_MC/nn" + std::to_string(i)); }
    bool onAnchor(int item, int i) {
        const Vec2 a = pos(anchor(i)), s = pos(L->slot(item));
        return a.x == s.x && a.y == s.y;
    }
    Level1Game g{{{4, 8}}};
    LevelBase* L = nullptr;
};

TEST_F(EngineInventory, UseUpClosesTheGapAndClearsTheSelection) {
    g.give({3, 5, 7, 9});
    EXPECT_EQ(L->inventory, (std::vector<int>{9, 7, 5, 3}));
    g.press(3);
    EXPECT_EQ(L->selectedItem(), 3);

    L->OBJECT_SPLICE_FUN(7);
    EXPECT_EQ(L->inventory, (std::vector<int>{9, 5, 3}));
    EXPECT_TRUE(onAnchor(9, 0) && onAnchor(5, 1) && onAnchor(3, 2));
    EXPECT_EQ(pos(L->slot(7)).x, 1500);
    EXPECT_EQ(pos(L->slot(7)).y, 1000);
    EXPECT_EQ(L->selectedItem(), 0);
    EXPECT_TRUE(L->isTaken(7));  // the copy flag stays

    // Not held: nothing changes.
    L->OBJECT_SPLICE_FUN(7);
    L->OBJECT_SPLICE_FUN(11);
    EXPECT_EQ(L->inventory, (std::vector<int>{9, 5, 3}));
}

TEST_F(EngineInventory, PressSelectsDeselectsAndMovesTheSelection) {
    g.give({3, 5});
    g.press(3);
    EXPECT_EQ(L->selectedItem(), 3);
    g.press(5);
    EXPECT_EQ(L->selectedItem(), 5);
    EXPECT_EQ(L->slot(3)->currentFrame(), 1);
    g.press(5);
    EXPECT_EQ(L->selectedItem(), 0);
    // A parked slot left on frame 2 is not a selection.
    g.press(3);
    L->OBJECT_SPLICE_FUN(3);
    L->slot(3)->gotoAndStop(2);
    EXPECT_EQ(L->selectedItem(), 0);
}

TEST_F(EngineInventory, PickupFliesToTheTopResetsTheStripAndClearsTheSelection) {
    g.give({3, 5});
    g.press(5);
    ClipPtr strip = g.inLevel("PAN_MC/CONT_MC");
    strip->setY(-340);
    g.goRoom(4);
    g.tapClip(g.spot(4, 8));
    ClipPtr inner = g.inner(4, 8);
    g.tapClip(inner->child("clickmc"));
    g.settle();
    g.tapClip(inner->child("obj1_0"));
    EXPECT_TRUE(g.locked());
    EXPECT_EQ(L->inventory, (std::vector<int>{1, 5, 3}));
    EXPECT_EQ(g.inLevel("called")->currentFrame(), 1);
    EXPECT_TRUE(onAnchor(5, 0));  // the layout changes only when the flight ends
    g.settle();
    EXPECT_FALSE(g.locked());
    EXPECT_EQ(strip->y(), 0);
    EXPECT_TRUE(onAnchor(1, 0) && onAnchor(5, 1) && onAnchor(3, 2));
    EXPECT_EQ(pos(g.inLevel("called")).x, 1000);
    EXPECT_EQ(L->selectedItem(), 0);
    EXPECT_FALSE(inner->child("obj1_0")->visible());
}

TEST_F(EngineInventory, CloseUpItemOpensItsWindowUnselectedAndSetsItsClue) {
    g.give({6, 12, 3});
    g.press(3);
    g.press(6);  // window 1: item 6, flag 8
    ClipPtr window = g.inLevel("InWind");
    EXPECT_EQ(window->currentLabel(), "a1");
    EXPECT_TRUE(g.inLevel("CloseBtn")->visible());
    EXPECT_EQ(L->openWindow, 1);
    EXPECT_EQ(L->selectedItem(), 0);  // neither 6 nor the item selected before
    EXPECT_TRUE(L->flag(8));
    // With a window open, another close-up item is selected like any other.
    g.press(12);
    EXPECT_EQ(window->currentLabel(), "a1");
    EXPECT_EQ(L->selectedItem(), 12);
    EXPECT_FALSE(L->flag(21));
    g.tapIn("CloseBtn");
    EXPECT_EQ(window->currentLabel(), "empty");
    EXPECT_FALSE(g.inLevel("CloseBtn")->visible());
    g.press(12);
    EXPECT_EQ(window->currentLabel(), "a2");
    EXPECT_TRUE(L->flag(21));
    EXPECT_EQ(L->inventory, (std::vector<int>{3, 12, 6}));  // looking uses nothing up
}

TEST_F(EngineInventory, ArmedTargetWaitsAsideWhileACloseUpIsOpen) {
    g.level()->roomArrowsShown[1] = {0, 0, 0, 0};
    Level1Game& game = g;
    game.give({6});
    ClipPtr target = g.inLevel("Clip1");  // any clip stands in for an armed inner clip
    L->armHit(nullptr, 4, target);
    g.press(6);
    EXPECT_EQ(L->armedTargetBehindWindow, target);
    g.tapIn("CloseBtn");
    EXPECT_EQ(L->armedTarget, target);
    EXPECT_FALSE(L->armedTargetBehindWindow);
}

TEST_F(EngineInventory, ScrollMovesInStepsAndStopsAtBothEnds) {
    ClipPtr strip = g.inLevel("PAN_MC/CONT_MC");
    g.tapIn("PAN_MC/Down_Arr");  // at the top already
    EXPECT_FALSE(g.locked());
    EXPECT_EQ(strip->y(), 0);
    g.tapIn("PAN_MC/Up_Arr");
    EXPECT_TRUE(g.locked());
    g.settle();
    EXPECT_EQ(strip->y(), -340);
    EXPECT_FALSE(g.locked());
    strip->setY(-2720);  // the last of the nine positions
    g.tapIn("PAN_MC/Up_Arr");
    EXPECT_FALSE(g.locked());
    EXPECT_EQ(strip->y(), -2720);
    g.tapIn("PAN_MC/Down_Arr");
    g.settle();
    EXPECT_EQ(strip->y(), -2380);
}

// A held item's slot takes a press, so it shows the hand and takes the
// keyboard focus, and Enter on it selects as a press does; a slot whose item
// is not held lies out of the panel's window and takes neither.
TEST_F(EngineInventory, AHeldSlotShowsTheHandAndEnterOnItSelects) {
    g.give({3});
    const auto held = reachTappable(g.game->runtime(), L->slot(3));
    ASSERT_TRUE(held);
    EXPECT_TRUE(g.game->runtime().handCursorAt(held->point));
    EXPECT_FALSE(reachTappable(g.game->runtime(), L->slot(5)));

    g.game->navKey(NavKey::Tab);  // shows the ring
    for (int i = 0; i < 40 && g.game->focused() != L->slot(3); ++i) g.game->navKey(NavKey::Tab);
    ASSERT_EQ(g.game->focused(), L->slot(3));
    g.game->navKey(NavKey::Enter);
    EXPECT_EQ(L->selectedItem(), 3);
    g.game->navKey(NavKey::Space);
    EXPECT_EQ(L->selectedItem(), 0) << "a second press deselects";
}

}  // namespace
}  // namespace lk
