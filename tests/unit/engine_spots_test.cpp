// Zoom spots and their patterns, played by taps on a small art package drawn
// from a small table of the test's own, so that the taps follow that table's
// solutions and a change to the shipped levels leaves these cases as they are.
#include "level1_fixture.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {
namespace {

using test::kid;
using test::Level1Game;

constexpr int kItemKey = 1, kItemNote = 2, kItemPrize = 3, kItemCrank = 4, kItemDoorKey = 5, kItemSpare = 6;
constexpr int kFlagHatboxOpen = 1, kFlagMusicBoxWound = 2, kFlagNoteRead = 3, kFlagSafeOpen = 4,
              kFlagClueSeen = 5, kFlagPowerOn = 6, kFlagLiftCalled = 7, kFlagLiftOpen = 8, kFlagDoorKeyUsed = 9,
              kFlagDoorArmed = 10, kFlagDoorOpen = 11;

// Two rooms side by side:
//   a1 m1  a dial lock behind a panel, gated by the note's close-up and the
//          music box, using the note up; gives the prize
//   a1 m2  the music box: an item lock taking the key, replaying from "a3";
//          it feeds the safe, so it keeps opening until the safe opens
//   a1 m3  a view clue
//   a1 m4  a lift: a tap (only once the power is on), then a second tap; gives the crank
//   a2 m1  the hat box: a tap trigger giving the key
//   a2 m2  the exit door, opened by the door key
const LevelContent& table() {
    static const LevelContent c = {
        .storeName = "dare1",
        .items = 6,
        .flags = 11,
        .spotsPerRoom = {4, 2},
        .arrowsShown = {{0, 1, 0, 0}, {1, 0, 0, 0}},
        .arrowsLeadTo = {{"", "a2", "", ""}, {"a1", "", "", ""}},
        .windows = {{.item = kItemNote, .flag = kFlagNoteRead}},
        .spots = {
            {.room = 1, .spot = 1,
             .pattern = DialLock{.dials = 2, .faces = 8, .solution = {3, 6},
                                 .gate = {kFlagNoteRead, kFlagMusicBoxWound}, .usesUp = kItemNote},
             .flag = kFlagSafeOpen, .reveals = kItemPrize, .roomView = {kFlagSafeOpen},
             .completes = {taken(kItemPrize)}},
            {.room = 1, .spot = 2, .pattern = ItemLock{.item = kItemKey, .replayFrom = "a3"},
             .flag = kFlagMusicBoxWound, .completes = {flagSet(kFlagSafeOpen)}},
            {.room = 1, .spot = 3, .pattern = ViewClue{}, .flag = kFlagClueSeen, .completes = {flagSet(kFlagSafeOpen)}},
            {.room = 1, .spot = 4, .pattern = TwoStep{.flag2 = kFlagLiftOpen, .enabledBy = kFlagPowerOn},
             .flag = kFlagLiftCalled, .reveals = kItemCrank, .roomView = {kFlagLiftOpen},
             .completes = {taken(kItemCrank)}},
            {.room = 2, .spot = 1, .pattern = TapTrigger{}, .flag = kFlagHatboxOpen, .reveals = kItemKey,
             .roomView = {kFlagHatboxOpen}, .completes = {taken(kItemKey)}},
            {.room = 2, .spot = 2,
             .pattern = ExitDoor{.key = kItemDoorKey, .armed = kFlagDoorArmed, .opened = kFlagDoorOpen},
             .flag = kFlagDoorKeyUsed, .roomView = {kFlagDoorKeyUsed}, .completes = {flagSet(kFlagDoorKeyUsed)}},
        },
        .arrowsClick = true,
    };
    return c;
}

const SpotDef& spotDef(int room, int k) { return *test::need(table().spot(room, k), "the table's spot"); }
// The picture of an item lying where it is revealed.
std::string obj(int item) { return "obj" + std::to_string(item) + "_0"; }

TEST(EngineSpots, FinishedSpotStaysOpenUntilLeftAndThenTakesNoTaps) {
    const SpotDef& hatbox = spotDef(2, 1);  // a tap trigger revealing an item
    Level1Game g{test::OwnTable(table())};
    g.newGame();
    g.goRoom(2);
    LevelBase& L = *g.level();
    ClipPtr m1 = g.spot(2, 1);
    EXPECT_TRUE(m1->handCursor());

    g.tapClip(m1);
    EXPECT_EQ(L.openSpot, 1);
    EXPECT_TRUE(g.inLevel("DownBtn")->visible());
    EXPECT_FALSE(g.inLevel("LeftBtn")->visible());
    ClipPtr inner = g.inner(2, 1);
    EXPECT_EQ(inner->currentLabel(), "a1");

    g.tapClip(kid(inner, "clickmc"));
    EXPECT_TRUE(g.locked());
    EXPECT_TRUE(L.flag(hatbox.flag));
    g.settle();
    EXPECT_EQ(inner->currentLabel(), "a3");
    EXPECT_FALSE(g.locked());

    g.tapClip(kid(inner, obj(hatbox.reveals)));
    EXPECT_TRUE(g.locked());  // the flight
    g.settle();
    EXPECT_EQ(L.inventory, std::vector<int>{hatbox.reveals});
    EXPECT_TRUE(L.isTaken(hatbox.reveals));
    // Finished while open: it stays open until left.
    EXPECT_EQ(L.spotComplete[2][1], 0);
    EXPECT_EQ(L.openSpot, 1);

    g.tapIn("DownBtn");
    EXPECT_EQ(L.openSpot, 0);
    EXPECT_EQ(L.spotComplete[2][1], 1);
    EXPECT_FALSE(g.inLevel("DownBtn")->visible());
    EXPECT_TRUE(g.inLevel("LeftBtn")->visible());
    m1 = g.spot(2, 1);
    EXPECT_FALSE(m1->handCursor());
    EXPECT_FALSE(m1->hasTap());
    EXPECT_EQ(kid(m1, "m1_2")->currentLabel(), "a2");
    EXPECT_FALSE(kid(kid(m1, "m1_2"), obj(hatbox.reveals))->visible());
    g.tapClip(m1);
    EXPECT_EQ(m1->currentFrame(), 1);
}

TEST(EngineSpots, ClosingPutsTheSpotBackAtItsDepth) {
    Level1Game g{test::OwnTable(table())};
    g.newGame();
    ClipPtr room = g.inLevel("Clip1");
    ClipPtr m3 = g.spot(1, 3);
    const int depth = room->childIndex(m3.get());
    ASSERT_LT(depth, int(room->children().size()) - 1) << "the view clue must not lie on top already";
    g.tapClip(m3);
    EXPECT_EQ(room->childIndex(m3.get()), int(room->children().size()) - 1);
    EXPECT_EQ(g.level()->openSpotDepth, depth);
    EXPECT_TRUE(g.level()->flag(spotDef(1, 3).flag));  // a view clue: opening is the whole step
    g.tapIn("DownBtn");
    EXPECT_EQ(room->childIndex(m3.get()), depth);
}

TEST(EngineSpots, InnerBackLeavesThePuzzleFirstAndDialsStartAgainOnFaceOne) {
    Level1Game g{test::OwnTable(table())};  // a1 m1: dial lock behind a panel tap
    g.newGame();
    LevelBase& L = *g.level();
    g.tapClip(g.spot(1, 1));
    ClipPtr inner = g.inner(1, 1);
    g.tapClip(kid(inner, "clickmc"));
    EXPECT_EQ(inner->currentLabel(), "a2");
    EXPECT_EQ(L.innerBackClip, inner);
    g.tapClip(kid(inner, "c1"));
    EXPECT_EQ(kid(inner, "c1")->currentFrame(), 2);

    g.tapIn("DownBtn");  // first step: back to the panel, still open
    EXPECT_EQ(inner->currentLabel(), "a1");
    EXPECT_FALSE(L.innerBackClip);
    EXPECT_EQ(L.openSpot, 1);
    EXPECT_TRUE(g.inLevel("DownBtn")->visible());
    EXPECT_TRUE(kid(inner, "clickmc")->handCursor());

    g.tapClip(kid(inner, "clickmc"));
    EXPECT_EQ(kid(inner, "c1")->currentFrame(), 1);

    g.tapIn("DownBtn");
    g.tapIn("DownBtn");  // second step: the spot closes
    EXPECT_EQ(L.openSpot, 0);
    EXPECT_EQ(g.spot(1, 1)->currentFrame(), 1);
}

TEST(EngineSpots, DialLockOpensOnlyAtATapAfterItsGateIsSetAndUsesUpItsItemThere) {
    const SpotDef& safe = spotDef(1, 1);
    const DialLock& lock = std::get<DialLock>(safe.pattern);
    // The taps below pass the solution on dial 1 once and come back to it.
    ASSERT_GE(lock.solution[0], 2);
    ASSERT_FALSE(lock.gate.empty());
    Level1Game g{test::OwnTable(table())};
    g.newGame();
    LevelBase& L = *g.level();
    g.give({lock.usesUp, kItemSpare});
    g.tapClip(g.spot(1, 1));
    ClipPtr inner = g.inner(1, 1);
    g.tapClip(kid(inner, "clickmc"));
    std::vector<ClipPtr> dials;
    for (int d = 1; d <= lock.dials; ++d) dials.push_back(kid(inner, "c" + std::to_string(d)));
    for (size_t d = 0; d < dials.size(); ++d) {
        for (int i = 1; i < lock.solution[d]; ++i) g.tapClip(dials[d]);
        ASSERT_EQ(dials[d]->currentFrame(), lock.solution[d]) << "dial " << d + 1;
    }
    g.settle();
    EXPECT_EQ(inner->currentLabel(), "a2");  // gate unset: nothing opens
    EXPECT_FALSE(g.locked());

    for (int f : lock.gate) L.setFlag(f);  // the clues were seen
    g.settle();
    EXPECT_EQ(inner->currentLabel(), "a2");  // setting the flags opens nothing by itself

    // Once round dial 1: the last face wraps to face 1, and the tap that
    // brings it back to its solution opens the lock.
    const ClipPtr& c1 = dials[0];
    for (int f = lock.solution[0]; f < lock.faces; ++f) g.tapClip(c1);
    EXPECT_EQ(c1->currentFrame(), lock.faces);
    g.tapClip(c1);
    EXPECT_EQ(c1->currentFrame(), 1);
    for (int f = 1; f < lock.solution[0] - 1; ++f) g.tapClip(c1);
    EXPECT_EQ(inner->currentLabel(), "a2");
    g.tapClip(c1);
    EXPECT_EQ(c1->currentFrame(), lock.solution[0]);
    EXPECT_TRUE(g.locked());
    EXPECT_EQ(L.inventory, std::vector<int>{kItemSpare});  // used up at the solving tap
    EXPECT_FALSE(c1->handCursor());
    EXPECT_FALSE(L.flag(safe.flag));

    g.seconds(0.31);
    g.settle();
    EXPECT_TRUE(L.flag(safe.flag));
    EXPECT_EQ(inner->currentLabel(), "a4");
    EXPECT_FALSE(L.innerBackClip);
    EXPECT_FALSE(g.locked());
    EXPECT_TRUE(kid(inner, obj(safe.reveals))->handCursor());
    g.tapIn("DownBtn");  // success cleared the inner back: one tap closes
    EXPECT_EQ(L.openSpot, 0);
    EXPECT_EQ(kid(g.spot(1, 1), "m1_2")->currentLabel(), "a2");

    // A solved lock opens on its final label, the item still pickable.
    g.tapClip(g.spot(1, 1));
    g.settle();
    inner = g.inner(1, 1);
    EXPECT_EQ(inner->currentLabel(), "a4");
    EXPECT_TRUE(kid(inner, obj(safe.reveals))->handCursor());
}

TEST(EngineSpots, WrongItemDoesNothingAndTheRightOneIsUsedOnce) {
    const SpotDef& box = spotDef(1, 2);  // replays "a3".."a5" after its use
    const int key = std::get<ItemLock>(box.pattern).item;
    Level1Game g{test::OwnTable(table())};
    g.newGame();
    LevelBase& L = *g.level();
    g.give({key, kItemSpare});
    g.tapClip(g.spot(1, 2));
    ClipPtr inner = g.inner(1, 2);
    ClipPtr hit = kid(inner, "hitMc");
    EXPECT_EQ(L.armedItem, key);
    EXPECT_TRUE(hit->handCursor());

    g.tapClip(hit);  // nothing selected
    g.press(kItemSpare);
    EXPECT_EQ(L.selectedItem(), kItemSpare);
    g.tapClip(hit);  // the wrong item
    EXPECT_EQ(L.inventory, (std::vector<int>{kItemSpare, key}));
    EXPECT_EQ(L.selectedItem(), kItemSpare);
    EXPECT_EQ(inner->currentLabel(), "a1");
    EXPECT_EQ(L.armedItem, key);
    EXPECT_FALSE(g.locked());

    g.press(key);  // moves the selection
    EXPECT_EQ(L.selectedItem(), key);
    g.tapClip(hit);
    EXPECT_EQ(L.inventory, std::vector<int>{kItemSpare});
    EXPECT_EQ(L.selectedItem(), 0);
    EXPECT_TRUE(g.locked());
    EXPECT_EQ(L.armedItem, 0);
    g.settle();
    EXPECT_EQ(inner->currentLabel(), "a5");
    EXPECT_TRUE(L.flag(box.flag));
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
    const SpotDef& lift = spotDef(1, 4);
    const TwoStep& steps = std::get<TwoStep>(lift.pattern);
    Level1Game g{test::OwnTable(table())};
    g.newGame();
    LevelBase& L = *g.level();
    g.tapClip(g.spot(1, 4));
    ClipPtr inner = g.inner(1, 4);
    EXPECT_FALSE(kid(inner, "clickmc")->handCursor());
    L.setFlag(steps.enabledBy);
    g.tapClip(kid(inner, "clickmc"));
    EXPECT_FALSE(L.flag(lift.flag));  // looked at only on entering "a1"

    g.tapIn("DownBtn");
    g.tapClip(g.spot(1, 4));
    inner = g.inner(1, 4);
    g.tapClip(kid(inner, "clickmc"));
    g.settle();
    EXPECT_TRUE(L.flag(lift.flag));
    EXPECT_EQ(inner->currentLabel(), "a3");

    // Left after the first tap: the next visit starts with the second waiting.
    g.tapIn("DownBtn");
    g.tapClip(g.spot(1, 4));
    inner = g.inner(1, 4);
    EXPECT_EQ(inner->currentLabel(), "a3");
    g.tapClip(kid(inner, "clickmc1"));
    g.settle();
    EXPECT_TRUE(L.flag(steps.flag2));
    EXPECT_EQ(inner->currentLabel(), "a5");
    EXPECT_TRUE(kid(inner, obj(lift.reveals))->handCursor());
}

TEST(EngineSpots, ExitDoorClosesItsSpotThenOpensAndEndsTheLevel) {
    const SpotDef& exit = spotDef(2, 2);
    const ExitDoor& door = std::get<ExitDoor>(exit.pattern);
    Level1Game g{test::OwnTable(table())};
    g.newGame();
    g.goRoom(2);
    LevelBase& L = *g.level();
    g.give({door.key});
    g.tapClip(g.spot(2, 2));
    g.press(door.key);
    ClipPtr inner = g.inner(2, 2);
    g.tapClip(kid(inner, "hitMc"));
    EXPECT_TRUE(L.flag(exit.flag));
    EXPECT_TRUE(g.locked());
    g.game->runtime().advanceFrames(1);
    ASSERT_EQ(inner->currentLabel(), "a3");
    g.seconds(0.29);
    EXPECT_TRUE(g.locked());
    EXPECT_FALSE(L.flag(door.armed));
    g.seconds(0.02);  // 300 ms after "a3": the spot closes itself
    EXPECT_TRUE(L.flag(door.armed));
    EXPECT_EQ(L.openSpot, 0);
    kid(kid(g.spot(2, 2), "m2_2"), "door");
    EXPECT_TRUE(L.flag(door.opened));
    EXPECT_TRUE(g.locked());
    EXPECT_EQ(g.game->shell().levelEnding, true);
    EXPECT_FALSE(g.inLevel("LeftBtn")->visible());
    EXPECT_FALSE(g.inLevel("RightBtn")->visible());
    EXPECT_EQ(L.spotComplete[2][2], 1);
    g.settle();
    EXPECT_EQ(g.clip(g.levelPath)->currentLabel(), "FinalPage");
    EXPECT_TRUE(g.game->shell().levelFinished(1));
}

}  // namespace
}  // namespace lk
