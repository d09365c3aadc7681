// Zoom spots and their patterns, played by taps on a small art package that
// holds only the spots each test needs, drawn from level 1's own tables.
#include "level1_fixture.h"

namespace lk {
namespace {

using test::Level1Game;

using test::kid;

TEST(EngineSpots, FinishedSpotStaysOpenUntilLeftAndThenTakesNoTaps) {
    Level1Game g({{4, 8}});  // a4 m8: tap trigger, flag 1, reveals item 1
    g.newGame();
    g.goRoom(4);
    LevelBase& L = *g.level();
    ClipPtr m8 = g.spot(4, 8);
    ASSERT_TRUE(m8);
    EXPECT_TRUE(m8->handCursor());

    g.tapClip(m8);
    EXPECT_EQ(L.openSpot, 8);
    EXPECT_TRUE(g.inLevel("DownBtn")->visible());
    EXPECT_FALSE(g.inLevel("LeftBtn")->visible());
    ClipPtr inner = g.inner(4, 8);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->currentLabel(), "a1");

    g.tapClip(kid(inner, "clickmc"));
    EXPECT_TRUE(g.locked());
    EXPECT_TRUE(L.flag(1));
    g.settle();
    EXPECT_EQ(inner->currentLabel(), "a3");
    EXPECT_FALSE(g.locked());

    g.tapClip(kid(inner, "obj1_0"));
    EXPECT_TRUE(g.locked());  // the flight
    g.settle();
    EXPECT_EQ(L.inventory, std::vector<int>{1});
    EXPECT_TRUE(L.isTaken(1));
    // Finished while open: it stays open until left.
    EXPECT_EQ(L.spotComplete[4][8], 0);
    EXPECT_EQ(L.openSpot, 8);

    g.tapIn("DownBtn");
    EXPECT_EQ(L.openSpot, 0);
    EXPECT_EQ(L.spotComplete[4][8], 1);
    EXPECT_FALSE(g.inLevel("DownBtn")->visible());
    EXPECT_TRUE(g.inLevel("LeftBtn")->visible());
    m8 = g.spot(4, 8);
    EXPECT_FALSE(m8->handCursor());
    EXPECT_FALSE(m8->hasTap());
    EXPECT_EQ(kid(m8, "m8_2")->currentLabel(), "a2");
    EXPECT_FALSE(kid(kid(m8, "m8_2"), "obj1_0")->visible());
    g.tapClip(m8);
    EXPECT_EQ(m8->currentFrame(), 1);
}

TEST(EngineSpots, ClosingPutsTheSpotBackAtItsDepth) {
    Level1Game g({{1, 4}, {1, 6}});
    g.newGame();
    ClipPtr room = g.inLevel("Clip1");
    ClipPtr m4 = g.spot(1, 4);
    const int depth = room->childIndex(m4.get());
    g.tapClip(m4);
    EXPECT_EQ(room->childIndex(m4.get()), int(room->children().size()) - 1);
    EXPECT_EQ(g.level()->openSpotDepth, depth);
    EXPECT_TRUE(g.level()->flag(9));  // a view clue: opening is the whole step
    g.tapIn("DownBtn");
    EXPECT_EQ(room->childIndex(m4.get()), depth);
}

TEST(EngineSpots, InnerBackLeavesThePuzzleFirstAndDialsStartAgainOnFaceOne) {
    Level1Game g({{1, 6}});  // a1 m6: dial lock behind a panel tap
    g.newGame();
    LevelBase& L = *g.level();
    g.tapClip(g.spot(1, 6));
    ClipPtr inner = g.inner(1, 6);
    g.tapClip(kid(inner, "clickmc"));
    EXPECT_EQ(inner->currentLabel(), "a2");
    EXPECT_EQ(L.innerBackClip, inner);
    g.tapClip(kid(inner, "c1"));
    EXPECT_EQ(kid(inner, "c1")->currentFrame(), 2);

    g.tapIn("DownBtn");  // first step: back to the panel, still open
    EXPECT_EQ(inner->currentLabel(), "a1");
    EXPECT_FALSE(L.innerBackClip);
    EXPECT_EQ(L.openSpot, 6);
    EXPECT_TRUE(g.inLevel("DownBtn")->visible());
    EXPECT_TRUE(kid(inner, "clickmc")->handCursor());

    g.tapClip(kid(inner, "clickmc"));
    EXPECT_EQ(kid(inner, "c1")->currentFrame(), 1);

    g.tapIn("DownBtn");
    g.tapIn("DownBtn");  // second step: the spot closes
    EXPECT_EQ(L.openSpot, 0);
    EXPECT_EQ(g.spot(1, 6)->currentFrame(), 1);
}

TEST(EngineSpots, DialLockOpensOnlyAtATapAfterItsGateIsSetAndUsesUpItsItemThere) {
    Level1Game g({{1, 6}});  // solution 3, 6 on 8 faces; gate flag 36; uses up item 25
    g.newGame();
    LevelBase& L = *g.level();
    g.give({25, 7});
    g.tapClip(g.spot(1, 6));
    ClipPtr inner = g.inner(1, 6);
    g.tapClip(kid(inner, "clickmc"));
    ClipPtr c1 = kid(inner, "c1"), c2 = kid(inner, "c2");
    for (int i = 0; i < 2; ++i) g.tapClip(c1);
    for (int i = 0; i < 5; ++i) g.tapClip(c2);
    ASSERT_EQ(c1->currentFrame(), 3);
    ASSERT_EQ(c2->currentFrame(), 6);
    g.settle();
    EXPECT_EQ(inner->currentLabel(), "a2");  // gate unset: nothing opens
    EXPECT_FALSE(g.locked());

    L.setFlag(36);  // the close-up of item 25 was shown
    g.settle();
    EXPECT_EQ(inner->currentLabel(), "a2");  // setting the flag opens nothing by itself

    // Once round dial 1: the last face wraps to face 1, and the tap that
    // brings it back to 3 opens the lock.
    for (int i = 0; i < 5; ++i) g.tapClip(c1);
    EXPECT_EQ(c1->currentFrame(), 8);
    g.tapClip(c1);
    EXPECT_EQ(c1->currentFrame(), 1);
    g.tapClip(c1);
    EXPECT_EQ(inner->currentLabel(), "a2");
    g.tapClip(c1);
    EXPECT_EQ(c1->currentFrame(), 3);
    EXPECT_TRUE(g.locked());
    EXPECT_EQ(L.inventory, std::vector<int>{7});  // item 25 left at the solving tap
    EXPECT_FALSE(c1->handCursor());
    EXPECT_FALSE(L.flag(37));

    g.seconds(0.31);
    g.settle();
    EXPECT_TRUE(L.flag(37));
    EXPECT_EQ(inner->currentLabel(), "a4");
    EXPECT_FALSE(L.innerBackClip);
    EXPECT_FALSE(g.locked());
    EXPECT_TRUE(kid(inner, "obj26_0")->handCursor());
    g.tapIn("DownBtn");  // success cleared the inner back: one tap closes
    EXPECT_EQ(L.openSpot, 0);
    EXPECT_EQ(kid(g.spot(1, 6), "m6_2")->currentLabel(), "a2");

    // A solved lock opens on its final label, the item still pickable.
    g.tapClip(g.spot(1, 6));
    g.settle();
    inner = g.inner(1, 6);
    EXPECT_EQ(inner->currentLabel(), "a4");
    EXPECT_TRUE(kid(inner, "obj26_0")->handCursor());
}

TEST(EngineSpots, WrongItemDoesNothingAndTheRightOneIsUsedOnce) {
    Level1Game g({{1, 2}});  // a1 m2: item 1, flag 2, replays "a3".."a5" later
    g.newGame();
    LevelBase& L = *g.level();
    g.give({1, 5});
    g.tapClip(g.spot(1, 2));
    ClipPtr inner = g.inner(1, 2);
    ClipPtr hit = kid(inner, "hitMc");
    EXPECT_EQ(L.armedItem, 1);
    EXPECT_TRUE(hit->handCursor());

    g.tapClip(hit);  // nothing selected
    g.press(5);
    EXPECT_EQ(L.selectedItem(), 5);
    g.tapClip(hit);  // the wrong item
    EXPECT_EQ(L.inventory, (std::vector<int>{5, 1}));
    EXPECT_EQ(L.selectedItem(), 5);
    EXPECT_EQ(inner->currentLabel(), "a1");
    EXPECT_EQ(L.armedItem, 1);
    EXPECT_FALSE(g.locked());

    g.press(1);  // moves the selection
    EXPECT_EQ(L.selectedItem(), 1);
    g.tapClip(hit);
    EXPECT_EQ(L.inventory, std::vector<int>{5});
    EXPECT_EQ(L.selectedItem(), 0);
    EXPECT_TRUE(g.locked());
    EXPECT_EQ(L.armedItem, 0);
    g.settle();
    EXPECT_EQ(inner->currentLabel(), "a5");
    EXPECT_TRUE(L.flag(2));
    EXPECT_FALSE(g.locked());

    // The next visit replays "a3" to "a5" with input locked on the way.
    g.tapIn("DownBtn");
    g.tapClip(g.spot(1, 2));
    inner = g.inner(1, 2);
    EXPECT_EQ(inner->currentLabel(), "a3");
    EXPECT_TRUE(inner->isPlaying());
    g.game->runtime().advanceFrames(1);
    EXPECT_TRUE(g.locked());
    g.settle();
    EXPECT_EQ(inner->currentLabel(), "a5");
    EXPECT_EQ(L.armedItem, 0);  // not armed again
}

TEST(EngineSpots, TwoStepWaitsForItsEnablingFlagUntilTheNextVisit) {
    Level1Game g({{4, 2}});  // a4 m2: tap (only with flag 15), flag 16; tap, flag 17; item 9
    g.newGame();
    g.goRoom(4);
    LevelBase& L = *g.level();
    g.tapClip(g.spot(4, 2));
    ClipPtr inner = g.inner(4, 2);
    EXPECT_FALSE(kid(inner, "clickmc")->handCursor());
    L.setFlag(15);
    g.tapClip(kid(inner, "clickmc"));
    EXPECT_FALSE(L.flag(16));  // looked at only on entering "a1"

    g.tapIn("DownBtn");
    g.tapClip(g.spot(4, 2));
    inner = g.inner(4, 2);
    g.tapClip(kid(inner, "clickmc"));
    g.settle();
    EXPECT_TRUE(L.flag(16));
    EXPECT_EQ(inner->currentLabel(), "a3");

    // Left after the first tap: the next visit starts with the second waiting.
    g.tapIn("DownBtn");
    g.tapClip(g.spot(4, 2));
    inner = g.inner(4, 2);
    EXPECT_EQ(inner->currentLabel(), "a3");
    g.tapClip(kid(inner, "clickmc1"));
    g.settle();
    EXPECT_TRUE(L.flag(17));
    EXPECT_EQ(inner->currentLabel(), "a5");
    EXPECT_TRUE(kid(inner, "obj9_0")->handCursor());
}

TEST(EngineSpots, ExitDoorClosesItsSpotThenOpensAndEndsTheLevel) {
    Level1Game g({{2, 8}});  // a2 m8: key 28; flags 41 used, 42 armed, 43 opened
    g.newGame();
    g.goRoom(2);
    LevelBase& L = *g.level();
    g.give({28});
    g.tapClip(g.spot(2, 8));
    g.press(28);
    ClipPtr inner = g.inner(2, 8);
    g.tapClip(kid(inner, "hitMc"));
    EXPECT_TRUE(L.flag(41));
    EXPECT_TRUE(g.locked());
    g.game->runtime().advanceFrames(1);
    ASSERT_EQ(inner->currentLabel(), "a3");
    g.seconds(0.29);
    EXPECT_TRUE(g.locked());
    EXPECT_FALSE(L.flag(42));
    g.seconds(0.02);  // 300 ms after "a3": the spot closes itself
    EXPECT_TRUE(L.flag(42));
    EXPECT_EQ(L.openSpot, 0);
    ClipPtr door = kid(kid(g.spot(2, 8), "m8_2"), "door");
    ASSERT_TRUE(door);
    EXPECT_TRUE(L.flag(43));
    EXPECT_TRUE(g.locked());
    EXPECT_EQ(g.game->shell().levelEnding, true);
    EXPECT_FALSE(g.inLevel("LeftBtn")->visible());
    EXPECT_FALSE(g.inLevel("RightBtn")->visible());
    EXPECT_EQ(L.spotComplete[2][8], 1);
    g.settle();
    EXPECT_EQ(g.clip(g.levelPath)->currentLabel(), "FinalPage");
    EXPECT_TRUE(g.game->shell().levelFinished(1));
}

}  // namespace
}  // namespace lk
