// Level 3's own rules, played by taps on a small art package drawn from its
// rule records: the target rule, self-closes, flag-started animations, the
// reusable items, arrows opened in play, its dial locks, the tile swap and
// the wheel.
#include "engine/rule_art_needs.h"
#include "level3_fixture.h"

namespace lk {
namespace {

using test::Level3Game;

using test::kid;

// An arrow counts as shown only when it is both drawn and tappable. A name with no clip in the
// level gives false instead of a crash.
bool arrowShown(Level3Game& g, const char* name) {
    ClipPtr a = g.inLevel(name);
    return a && a->visible() && a->handCursor();
}

// Opens spot k of the room shown and returns its inner clip.
ClipPtr open(Level3Game& g, int room, int k) {
    // Spot k must belong to the room already shown, as nothing here changes rooms. Settling before
    // the lookup lets a view that animates on entry reach its resting label, so callers can check
    // that label straight away.
    g.tapClip(g.spot(room, k));
    g.settle();
    return g.inner(room, k);
}

// Picks up the item lying in a clip.
void pick(Level3Game& g, const ClipPtr& where, int item) {
    // The fatal checks leave this helper, not the test that called it, so a failed pick is
    // reported and the caller carries on. They also need the helper to return void, which is why
    // the item is not handed back.
    ClipPtr obj = kid(where, "obj" + std::to_string(item) + "_0");
    ASSERT_TRUE(obj) << item;
    ASSERT_TRUE(obj->handCursor()) << item;
    g.tapClip(obj);
    g.settle();
    // This reads the mark that an item was once picked up. That mark outlasts the item's use, so
    // it differs from what held() looks at.
    ASSERT_TRUE(g.level()->isTaken(item)) << item;
}

// On a dial that starts at face 1, n taps leave it on face n + 1, as long as it does not wrap
// round.
void tapN(Level3Game& g, const ClipPtr& where, const std::string& name, int n) {
    for (int i = 0; i < n; ++i) g.tapKid(where, name);
}

// Looks in the inventory itself, so an item that was picked up and then used up gives false here
// while isTaken still gives true.
bool held(Level3Game& g, int item) {
    const auto& inv = g.level()->inventory;
    return std::find(inv.begin(), inv.end(), item) != inv.end();
}

TEST(Level3Rooms, ANewGameIsShutInRoomA1AndItsItemsLieInTheRoom) {
    Level3Game g;
    g.newGame();
    RuleLevel& L = *g.level();
    EXPECT_EQ(L.shownRoom, 1);
    // Room a1 starts with no way out, so all four arrows have to be hidden, the back arrow
    // included.
    for (const char* a : {"LeftBtn", "RightBtn", "UpBtn", "DownBtn"}) EXPECT_FALSE(g.inLevel(a)->visible()) << a;
    ClipPtr obj1 = kid(g.room(1), "obj1_0");
    EXPECT_TRUE(obj1->handCursor());
    g.tapClip(obj1);
    g.settle();
    EXPECT_EQ(g.inventory(), std::vector<int>{1});
    // In-room clips never open: the door waits for item 6 in the room view.
    ClipPtr m7 = g.spot(1, 7);
    EXPECT_EQ(m7->currentLabel(), "a1");
    // The target can be tapped from the room view while no spot is open, so the item is used
    // without opening a close view first.
    EXPECT_TRUE(kid(m7, "hitMc")->handCursor());
    EXPECT_EQ(L.openSpot, 0);
}

}  // namespace
}  // namespace lk

namespace lk {
namespace {

using test::Level3Game;

// --- the tile swap of a1 m6 -------------------------------------------------------------

struct TileBoard {
    // The game is declared before the clip taken from it, so it is built first and destroyed last.
    // Each test gets its own board, already past the panel tap and with the tiles in their start
    // order.
    Level3Game g;
    ClipPtr in;
    TileBoard() {
        g.newGame();
        in = open(g, 1, 6);
        g.tapKid(in, "clickmc");
    }
    ClipPtr tile(int n) { return kid(in, "m" + std::to_string(n)); }
    // The result is indexed from 0 while tiles are named from 1, so tile n is at position n - 1.
    std::vector<int> faces() {
        std::vector<int> out;
        for (int n = 1; n <= 9; ++n) out.push_back(tile(n)->currentFrame());
        return out;
    }
    // Each tile that has a glow adds one: 0 means nothing is chosen, 1 a first choice and 2 a swap
    // under way.
    int glowing() {
        int n = 0;
        for (int k = 1; k <= 9; ++k) n += tile(k)->glow().has_value();
        return n;
    }
};

// In rows of three this reads 2 3 1, 3 2 2, 1 3 1. Each face occurs three times, and a swap only
// moves faces about, so those counts hold through a whole game.
const std::vector<int> kStartFaces = {2, 3, 1, 3, 2, 2, 1, 3, 1};

TEST(Level3Tiles, SwappedFacesAppearOnlyOnceBothSlidesHaveEnded) {
    TileBoard b;
    EXPECT_EQ(b.faces(), kStartFaces);
    // The places are noted before any tap, to prove later that the clips return to them: a swap
    // exchanges the faces shown, not the clips' positions.
    const Vec2 home2{b.tile(2)->x(), b.tile(2)->y()}, home3{b.tile(3)->x(), b.tile(3)->y()};
    b.g.tapClip(b.tile(2));
    EXPECT_EQ(b.glowing(), 1);
    b.g.tapClip(b.tile(3));
    EXPECT_EQ(b.glowing(), 2);
    EXPECT_TRUE(b.g.locked());
    // One millisecond before the 400 ms slide ends the tiles are away from home, but the faces
    // must still be the old ones and input must still be locked. The next millisecond changes all
    // of that at once.
    b.g.ms(399);
    EXPECT_EQ(b.faces(), kStartFaces);
    EXPECT_NE(b.tile(2)->x(), home2.x);
    EXPECT_TRUE(b.g.locked());
    b.g.ms(1);
    // Positions 1 and 2 hold tiles 2 and 3, so the expected faces begin 2, 1, 3 in place of 2, 3,
    // 1.
    std::vector<int> swapped = kStartFaces;
    std::swap(swapped[1], swapped[2]);
    EXPECT_EQ(b.faces(), swapped);
    EXPECT_EQ(b.tile(2)->x(), home2.x);
    EXPECT_EQ(b.tile(3)->x(), home3.x);
    EXPECT_EQ(b.glowing(), 0);
    EXPECT_FALSE(b.g.locked());
    // A selected value of 0 stands for no chosen tile, which is possible because tiles are
    // numbered from 1.
    EXPECT_EQ(b.g.level()->tiles()->selected, 0);
    EXPECT_FALSE(b.g.level()->flag(7));
}

// Tiles that are not neighbours (the chosen tile itself included) never
// swap: every glow goes at once and the next tap is taken 600 ms later.
class Level3TileCancel : public ::testing::TestWithParam<std::pair<int, int>> {};

// Runs once for each pair. The 599 ms and 1 ms steps pin the end of the lock to exactly 600 ms
// after the second tap.
TEST_P(Level3TileCancel, ANonNeighbourCancelsTheChoice) {
    TileBoard b;
    auto [first, second] = GetParam();
    b.g.tapClip(b.tile(first));
    b.g.tapClip(b.tile(second));
    EXPECT_EQ(b.glowing(), 0);
    EXPECT_TRUE(b.g.locked());
    b.g.ms(599);
    EXPECT_TRUE(b.g.locked());
    b.g.ms(1);
    EXPECT_FALSE(b.g.locked());
    EXPECT_EQ(b.g.level()->tiles()->selected, 0);
    // Running everything still pending to its end shows that no late swap follows the cancelled
    // choice.
    b.g.settle();
    EXPECT_EQ(b.faces(), kStartFaces);
    // The next tap chooses afresh.
    b.g.tapClip(b.tile(second));
    // The second tile of the cancelled pair becomes a first choice here, so nothing of the earlier
    // choice may linger.
    EXPECT_EQ(b.g.level()->tiles()->selected, second);
}

// The pairs cover opposite corners (1, 9), diagonals (2, 4 and 1, 5), one tile tapped twice (5,
// 5), and numbers that follow each other but sit in different rows (3, 4 and 6, 7). The last kind
// would catch a neighbour test that only compares numbers.
INSTANTIATE_TEST_SUITE_P(Pairs, Level3TileCancel,
                         ::testing::Values(std::pair{1, 9}, std::pair{2, 4}, std::pair{5, 5}, std::pair{3, 4},
                                           std::pair{6, 7}, std::pair{1, 5}));

// Leaves one finished swap and one open choice behind, so that both the faces and the selection
// have something to be reset from.
TEST(Level3Tiles, TheBackArrowRestoresTheStartFacesAndClearsTheChoice) {
    TileBoard b;
    b.g.tapClip(b.tile(1));
    b.g.tapClip(b.tile(2));
    b.g.settle();
    b.g.tapClip(b.tile(5));
    EXPECT_NE(b.faces(), kStartFaces);
    b.g.back();  // the inner back: the panel again
    EXPECT_EQ(b.in->currentLabel(), "a1");
    // The first back step leaves only the tile panel; the spot itself stays open, so the panel can
    // be entered again by its own tap.
    EXPECT_EQ(b.g.level()->openSpot, 6);
    b.g.tapKid(b.in, "clickmc");
    EXPECT_EQ(b.faces(), kStartFaces);
    EXPECT_EQ(b.glowing(), 0);
    EXPECT_EQ(b.g.level()->tiles()->selected, 0);
}

TEST(Level3Tiles, TheSolvingSwapStartsTheSuccessLabelAndTheSpotStaysOpenableUntilBothItemsAreTaken) {
    TileBoard b;
    // Traced from the start faces: 2-3 and 1-2 make the first row 1 2 3; 8-9 makes the last row 1
    // 1 3; 5-8 turns the rows below into 3 1 2 and 1 2 3; 4-5 and 5-6 then bring the middle row to
    // 1 2 3. Only the last swap completes the pattern.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 3}, {1, 2}, {8, 9}, {5, 8}, {4, 5}, {5, 6}}) {
        b.g.tapClip(b.tile(x));
        b.g.tapClip(b.tile(y));
        // Each slide takes 400 ms with input locked, so a shorter wait would lose the first tap of
        // the next pair.
        b.g.ms(400);
    }
    // Checked before settling: the flag is set by the time the last slide ends and does not wait
    // for the success animation.
    EXPECT_TRUE(b.g.level()->flag(7));
    b.g.settle();
    EXPECT_EQ(b.in->currentLabel(), "a4");
    // With no inner back step left, the next back arrow closes the spot instead of returning to
    // the tile panel.
    EXPECT_EQ(b.g.level()->innerBackClip, nullptr);
    pick(b.g, b.in, 8);
    b.g.back();
    // One item is still inside, so the spot must stay tappable. It loses its hand only after item
    // 9 is taken as well.
    EXPECT_TRUE(b.g.spot(1, 6)->handCursor());
    ClipPtr in = open(b.g, 1, 6);

    EXPECT_EQ(in->currentLabel(), "a4");
    pick(b.g, in, 9);
    b.g.back();
    EXPECT_FALSE(b.g.spot(1, 6)->handCursor());
    EXPECT_EQ(b.g.spot(1, 6)->currentLabel(), "a3");
}

// --- the wheel of a4 m4 ------------------------------------------------------------------

struct WheelPanel {
    // Opens the spot and enters the wheel panel with flag 51 set. Flag 50 is the gate for solving,
    // and passing false leaves it unset so that a test can set it midway.
    Level3Game g;
    ClipPtr in;
    explicit WheelPanel(bool gate = true) {
        g.newGame();
        g.flags({51});
        if (gate) g.flags({50});
        g.goRoom(4);
        in = open(g, 4, 4);
        g.tapKid(in, "clickmc");
        // This check is non-fatal because a constructor cannot contain a fatal one: those return
        // from the function they stand in.
        EXPECT_EQ(in->currentLabel(), "a3");
    }
    ClipPtr wheel() { return kid(in, "wheel"); }
    void press(int b) { g.tapKid(in, "c" + std::to_string(b)); }
};

// Button 1 turns the wheel by -180 degrees and button 2 by +180, so the two pressed in turn bring
// it back to 0. The button's glow and the input lock end together at 300 ms, before the turn does.
TEST(Level3Wheel, APressAfterTheTurnHasEndedTurnsExactlyHalfATurn) {
    WheelPanel w;
    EXPECT_TRUE(kid(w.in, "c1")->handCursor());
    w.press(1);
    EXPECT_TRUE(w.g.locked());
    EXPECT_TRUE(kid(w.in, "c1")->glow().has_value());
    w.g.ms(300);
    EXPECT_FALSE(w.g.locked());  // the feedback comes first
    EXPECT_FALSE(kid(w.in, "c1")->glow().has_value());
    w.g.settle();
    EXPECT_DOUBLE_EQ(w.wheel()->rotation(), -180);
    w.press(2);
    w.g.settle();
    EXPECT_DOUBLE_EQ(w.wheel()->rotation(), 0);
}

TEST(Level3Wheel, APressWhileTheWheelTurnsReplacesTheTurnFromWhereItStands) {
    WheelPanel w;
    w.press(1);
    w.g.ms(300);
    // The wheel is caught part way, and the strict bounds below prove that the turn is still
    // running although input is free again.
    const double at = w.wheel()->rotation();
    EXPECT_LT(at, 0);
    EXPECT_GT(at, -180);
    w.press(2);
    w.g.ms(150);  // past the first turn's end: its end unlocks nothing
    EXPECT_TRUE(w.g.locked());
    w.g.settle();
    // The new turn adds half a circle to the angle it started from, not to a resting one: caught
    // at -120 it would end at 60. The tolerance allows for rounding in the tween.
    EXPECT_NEAR(w.wheel()->rotation(), at + 180, 1e-9);
    EXPECT_EQ(w.g.level()->wheel()->Z4_CLICK_COUNT, 2);
}

TEST(Level3Wheel, PressesBeforeTheGateCountButNeedTheButtonsEnteredAgain) {
    WheelPanel w(false);
    RuleLevel& L = *w.g.level();
    // This is the solving order, three times button 1 and four times button 2, entered while the
    // gate is shut. The 300 ms wait lets each press land once input has been unlocked.
    for (int b : {1, 1, 1, 2, 2, 2, 2}) {
        w.press(b);
        w.g.ms(300);
    }
    w.g.settle();
    EXPECT_FALSE(L.flag(52));
    EXPECT_EQ(L.wheel()->Z4_ORDER_COUNT, 0);
    L.setFlag(50);
    // The same order again with the gate open, but the seven earlier presses have not been
    // forgotten, so a correct entry still fails.
    for (int b : {1, 1, 1, 2, 2, 2, 2}) {
        w.press(b);
        w.g.ms(300);
    }
    w.g.settle();
    EXPECT_FALSE(L.flag(52));  // too many presses: nothing can succeed now
    w.g.back();                // the inner back, then the panel again
    EXPECT_EQ(w.in->currentLabel(), "a1");
    EXPECT_TRUE(kid(w.in, "WWheel")->visible());
    w.g.tapKid(w.in, "clickmc");
    EXPECT_EQ(w.in->currentLabel(), "a3");
    // Leaving the panel and entering it again is what clears the count; opening the gate does not.
    EXPECT_EQ(L.wheel()->Z4_CLICK_COUNT, 0);
    for (int b : {1, 1, 1, 2, 2, 2, 2}) {
        w.press(b);
        w.g.ms(300);
    }
    // No settling here: the flag has to be set within 300 ms of the seventh press.
    EXPECT_TRUE(L.flag(52));
}

TEST(Level3Wheel, InputStaysLockedFromTheSolvingPressToTheLevelEnd) {
    WheelPanel w;
    RuleLevel& L = *w.g.level();
    // Six of the seven presses. The last is made after the loop, so that no time passes between it
    // and the first check on the buttons.
    for (int b : {1, 1, 1, 2, 2, 2}) {
        w.press(b);
        w.g.ms(300);
    }
    w.press(2);
    EXPECT_FALSE(kid(w.in, "c1")->handCursor());
    bool everUnlocked = false;
    // Advancing one frame at a time catches input coming free for even a single frame between two
    // stages, which settling would run past. The limit of 200 frames keeps a stalled sequence from
    // hanging the test.
    for (int i = 0; i < 200 && !L.flag(54); ++i) {
        w.g.game->runtime().advanceFrames(1);
        everUnlocked = everUnlocked || !w.g.locked();
    }
    EXPECT_FALSE(everUnlocked);
    EXPECT_TRUE(L.flag(53));
    EXPECT_TRUE(L.flag(54));
    EXPECT_EQ(L.openSpot, 0);
    EXPECT_FALSE(w.g.inLevel("LeftBtn")->visible());
    EXPECT_TRUE(w.g.game->shell().levelEnding);
}

// --- reusable items ------------------------------------------------------------------------

struct Target {
    // `flag` is set by a successful use of the item here. `once` is set only at the target that
    // uses the item up, so at the others it must stay clear. `inRoom` marks a target tapped in the
    // room view, with no spot to open or close.
    int room, spot;
    bool inRoom;
    int flag, once;
};
// The first three targets share item 24 and the two on the next line share item 12. The test picks
// the item by the number of targets, so a list must not mix the two groups.
const Target kA2M1{2, 1, false, 10, 38}, kA3M1{3, 1, false, 22, 39}, kA3M7{3, 7, false, 30, 40};
const Target kA2M7{2, 7, true, 19, 42}, kA3M3{3, 3, false, 24, 41};

// Uses `item` on a target and returns whether it is still held afterwards;
// while the animation runs the slot is hidden and the item stays selected.
bool useReusable(Level3Game& g, int item, const Target& t) {
    // The checks before settling see the running animation and those after it see the outcome, so
    // their order around settle() matters. The slot must be visible again in both outcomes,
    // whether the item stays or is used up.
    g.goRoom(t.room);
    ClipPtr where = t.inRoom ? g.spot(t.room, t.spot) : open(g, t.room, t.spot);
    g.select(item);
    g.tapKid(where, "hitMc");
    EXPECT_TRUE(g.level()->flag(t.flag));
    EXPECT_FALSE(g.level()->slot(item)->visible());
    EXPECT_EQ(g.level()->selectedItem(), item);
    g.settle();
    const bool still = held(g, item);
    EXPECT_TRUE(g.level()->slot(item)->visible());
    if (still) {
        EXPECT_EQ(g.level()->selectedItem(), item);  // it comes back selected
    }
    // An in-room target opened no spot, so a back step here would act on something else.
    if (!t.inRoom) g.back();
    return still;
}

class Level3Reusable : public ::testing::TestWithParam<std::vector<Target>> {};

TEST_P(Level3Reusable, OnlyTheLastTargetUsesTheItemUp) {
    Level3Game g;
    g.newGame();
    const std::vector<Target>& order = GetParam();
    const int item = order.size() == 3 ? 24 : 12;
    g.give({item});
    for (size_t i = 0; i < order.size(); ++i) {
        const bool last = i + 1 == order.size();
        // Each use but the last must leave the item in the inventory, whichever target comes last.
        EXPECT_EQ(useReusable(g, item, order[i]), !last) << "target " << i + 1;
        EXPECT_EQ(g.level()->flag(order[i].once), last);
    }
    EXPECT_TRUE(g.level()->isTaken(item));
    // The test runs again on later visits; an item used up stays out.
    g.goRoom(order[0].room);
    // Visiting the first target again repeats its check after the item has gone, which must not
    // put it back into the inventory.
    if (!order[0].inRoom) {
        open(g, order[0].room, order[0].spot);
        g.back();
    }
    EXPECT_FALSE(held(g, item));
    // 1500 is where the slot of an item not held is parked, so the slot may be visible without
    // showing in the panel.
    EXPECT_EQ(g.level()->slot(item)->x(), 1500);
    EXPECT_TRUE(g.level()->slot(item)->visible());
}

// The three-target lists are rotations, so each target comes last once; the two-target lists are
// both possible orders. That shows the using up depends on what has been done already and not on a
// fixed final target.
INSTANTIATE_TEST_SUITE_P(Orders, Level3Reusable,
                         ::testing::Values(std::vector<Target>{kA2M1, kA3M1, kA3M7}, std::vector<Target>{kA3M7, kA2M1, kA3M1},
                                           std::vector<Target>{kA3M1, kA3M7, kA2M1}, std::vector<Target>{kA2M7, kA3M3},
                                           std::vector<Target>{kA3M3, kA2M7}));

// --- self-closes -----------------------------------------------------------------------------

TEST(Level3SelfClose, ASpotClosesItself300msAfterItsFinalLabel) {
    Level3Game g;
    g.newGame();
    g.give({23});
    ClipPtr in = open(g, 1, 1);
    g.select(23);
    g.tapKid(in, "hitMc");
    while (g.locked()) g.game->runtime().advanceFrames(1);
    // Input comes free when the final label is reached, and the 300 ms wait for the close is
    // counted from there.
    EXPECT_EQ(in->currentLabel(), "a3");
    EXPECT_TRUE(g.level()->flag(2));  // a1 m1 sets its once-flag first
    // Split as 299 + 1 to pin the close to the exact millisecond: the spot must still be open
    // after the first part.
    g.ms(299);
    EXPECT_EQ(g.level()->openSpot, 1);
    g.ms(1);
    EXPECT_EQ(g.level()->openSpot, 0);
    EXPECT_FALSE(g.inLevel("DownBtn")->visible());
    EXPECT_EQ(g.spot(1, 1)->currentLabel(), "a3");
    // The room view now offers the item itself, while the spot around it no longer takes a tap.
    EXPECT_TRUE(kid(g.spot(1, 1), "obj4_0")->handCursor());
    EXPECT_FALSE(g.spot(1, 1)->handCursor());
}

// a1 m1 and a3 m3 keep input during their wait: the back arrow may close the
// spot first, and the close from code then leaves the room as it is, even
// with another spot opened meanwhile.
TEST(Level3SelfClose, ABackArrowFirstLeavesNothingForThePendingClose) {
    Level3Game g;
    g.newGame();
    g.give({23});
    ClipPtr in = open(g, 1, 1);
    g.select(23);
    g.tapKid(in, "hitMc");
    while (g.locked()) g.game->runtime().advanceFrames(1);
    // The back arrow comes inside the 300 ms wait, so the close from code is still pending when
    // the spot is already shut.
    g.back();
    EXPECT_EQ(g.level()->openSpot, 0);
    ClipPtr other = open(g, 1, 5);
    ASSERT_EQ(g.level()->openSpot, 5);
    g.ms(300);
    EXPECT_EQ(g.level()->openSpot, 5);
    EXPECT_TRUE(g.inLevel("DownBtn")->visible());
    EXPECT_EQ(g.spot(1, 5)->currentFrame(), 2);
    // The same inner clip must still be alive. A late close followed by a fresh opening could pass
    // the checks above but would replace it.
    EXPECT_TRUE(other->live());
}

TEST(Level3SelfClose, A3M3ClosedByTheBackArrowSetsItsFlagButStartsNothingUntilTheNextRefresh) {
    Level3Game g;
    g.newGame();
    g.flags({24});
    g.goRoom(3);
    ClipPtr in = open(g, 3, 3);
    EXPECT_EQ(in->currentLabel(), "a3");
    g.tapKid(in, "clickmc");
    while (g.locked()) g.game->runtime().advanceFrames(1);
    EXPECT_EQ(in->currentLabel(), "a5");
    g.back();
    EXPECT_FALSE(g.spot(3, 3)->handCursor());
    ClipPtr m10 = g.spot(3, 10);
    g.ms(300);
    // The pending step still does its bookkeeping after the early back arrow, but it must not
    // redraw the room, so m10 stays on its first label.
    EXPECT_TRUE(g.level()->flag(59));
    EXPECT_EQ(g.level()->openSpot, 0);
    EXPECT_EQ(g.spot(3, 10)->currentLabel(), "a1");  // no stray refresh
    EXPECT_FALSE(g.locked());
    // The next refresh of the room starts them.
    open(g, 3, 1);
    g.back();
    // Closing the other spot refreshes the room, and that refresh sees flag 59 and starts the two
    // animations, each with its own flag.
    EXPECT_TRUE(g.level()->flag(34));
    EXPECT_TRUE(g.level()->flag(35));
}

TEST(Level3SelfClose, A2M5KeepsInputLockedUntilItsAnimationInTheRoomUnlocksIt) {
    Level3Game g;
    g.newGame();
    g.give({19});
    g.goRoom(2);
    ClipPtr in = open(g, 2, 5);
    g.select(19);
    g.tapKid(in, "hitMc");
    RuleLevel& L = *g.level();
    // The lock is checked before each frame, so a gap between the spot's close and the animation
    // in the room would fail. The bound of 100 frames only stops an endless wait.
    for (int i = 0; i < 100 && !L.flag(20); ++i) {
        ASSERT_TRUE(g.locked());
        g.game->runtime().advanceFrames(1);
    }
    EXPECT_TRUE(L.flag(17));
    EXPECT_EQ(L.openSpot, 0);
    g.settle();
    g.ms(200);
    EXPECT_EQ(g.spot(2, 8)->currentLabel(), "a4");
    EXPECT_TRUE(kid(g.spot(2, 8), "obj13_0")->handCursor());
}

// --- dial locks ------------------------------------------------------------------------------

TEST(Level3Dials, A1M3ArmsItsButtonExactlyWhileTheDialsReadTheSolution) {
    Level3Game g;
    g.newGame();
    ClipPtr in = open(g, 1, 3);
    g.tapKid(in, "clickmc");
    ClipPtr button = kid(in, "btn_clk");
    EXPECT_FALSE(button->handCursor());
    // The solution reads 3, 6, 1, 2: two taps bring c1 to face 3, five bring c2 to 6, one brings
    // c4 to 2, and c3 is right untouched. The button must not arm until the last of these is in
    // place.
    tapN(g, in, "c1", 2);
    tapN(g, in, "c2", 5);
    EXPECT_FALSE(button->handCursor());
    tapN(g, in, "c4", 1);
    EXPECT_TRUE(button->handCursor());
    tapN(g, in, "c3", 1);
    EXPECT_FALSE(button->handCursor());
    // One tap has already moved c3 to face 2, and seven more make eight, a full round of its eight
    // faces.
    tapN(g, in, "c3", 7);  // all the way round to face 1
    EXPECT_TRUE(button->handCursor());
    // Without flag 5 the button only shows its pressed frame.
    g.tapClip(button);
    // A press with the gate shut locks nothing and leaves the dials alone, so the button can be
    // pressed again once it has settled.
    EXPECT_EQ(button->currentFrame(), 2);
    EXPECT_FALSE(g.locked());
    g.settle();
    EXPECT_FALSE(g.level()->flag(4));
    EXPECT_TRUE(button->handCursor());
    g.back();
    g.tapKid(in, "clickmc");
    // Leaving the panel puts the dials back to face 1, so the solution has to be dialled again in
    // full below.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(kid(in, "c" + std::to_string(k))->currentFrame(), 1);
    button = kid(in, "btn_clk");
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_FALSE(button->handCursor());
    // With it, the lock opens 100 ms after the press.
    g.level()->setFlag(5);
    tapN(g, in, "c1", 2);
    tapN(g, in, "c2", 5);
    tapN(g, in, "c4", 1);
    g.tapClip(button);
    EXPECT_TRUE(g.locked());
    g.ms(99);
    EXPECT_EQ(in->currentLabel(), "a2");
    g.ms(1);
    EXPECT_TRUE(g.level()->flag(4));
    // Once the lock is open the panel can no longer be left by the inner back step.
    EXPECT_EQ(g.level()->innerBackClip, nullptr);
}

TEST(Level3Dials, AReadingOnTheSolutionBeforeTheGateOpensAtTheNextTapThatLeavesItThere) {
    Level3Game g;
    g.newGame();
    g.flags({22, 30});  // a2 m1's use of item 24 still missing
    g.goRoom(3);
    ClipPtr in = open(g, 3, 6);
    g.tapKid(in, "clickmc");
    // From face 1 these taps set the solution 4, 5, 3. The dials stay live, since the gate still
    // lacks one of its three flags.
    tapN(g, in, "c1", 3);
    tapN(g, in, "c2", 4);
    tapN(g, in, "c3", 2);
    g.settle();
    EXPECT_FALSE(g.level()->flag(27));
    EXPECT_TRUE(kid(in, "c1")->handCursor());  // never disarmed
    g.level()->setFlag(10);
    g.settle();
    EXPECT_FALSE(g.level()->flag(27));  // not by itself
    // Seven of the eight steps of a full round take c1 from face 4 to face 3, so the reading is
    // wrong and nothing may open. The eighth step restores it, and that tap opens the lock.
    tapN(g, in, "c1", 7);
    EXPECT_FALSE(g.locked());
    tapN(g, in, "c1", 1);  // round to face 4 again
    EXPECT_TRUE(g.locked());
    // Stepping by frames stops at flag 29, so the closed spot can be checked before the door's
    // animation has finished.
    for (int i = 0; i < 100 && !g.level()->flag(29); ++i) g.game->runtime().advanceFrames(1);
    EXPECT_TRUE(g.level()->flag(27));
    EXPECT_TRUE(g.level()->flag(28));
    EXPECT_EQ(g.level()->openSpot, 0);
    g.settle();
    EXPECT_TRUE(g.level()->flag(57));
    EXPECT_TRUE(arrowShown(g, "RightBtn"));
    EXPECT_EQ(kid(g.spot(3, 6), "m6_2/door")->currentLabel(), "a4");
    EXPECT_FALSE(g.spot(3, 6)->handCursor());
}

// Each case gives the switches to tap, in order, and whether the lock must open with the gate flag
// 60 already set.
class Level3Switches : public ::testing::TestWithParam<std::pair<std::vector<int>, bool>> {};

TEST_P(Level3Switches, OnlySwitches248OnTheirSecondFaceOpenA3M2) {
    Level3Game g;
    g.newGame();
    g.flags({60});
    g.goRoom(3);
    ClipPtr in = open(g, 3, 2);
    g.tapKid(in, "clickmc");
    for (int k : GetParam().first) g.tapKid(in, "c" + std::to_string(k));
    g.settle();
    EXPECT_EQ(g.level()->flag(23), GetParam().second);
}

// The order of taps does not matter (8, 4, 2 opens), one extra switch spoils the reading (9), and
// a switch tapped twice is back on its first face, so 1, 1, 2, 4, 8 opens as well.
INSTANTIATE_TEST_SUITE_P(Readings, Level3Switches,
                         ::testing::Values(std::pair{std::vector<int>{2, 4, 8}, true},
                                           std::pair{std::vector<int>{8, 4, 2}, true},
                                           std::pair{std::vector<int>{2, 4}, false},
                                           std::pair{std::vector<int>{2, 4, 9, 8}, false},
                                           std::pair{std::vector<int>{1, 1, 2, 4, 8}, true},
                                           std::pair{std::vector<int>{1, 3, 5}, false}));

TEST(Level3Dials, A3M2WithoutTheTapInA2M4StaysShut) {
    Level3Game g;
    g.newGame();
    g.goRoom(3);
    ClipPtr in = open(g, 3, 2);
    g.tapKid(in, "clickmc");
    for (int k : {2, 4, 8}) g.tapKid(in, "c" + std::to_string(k));
    g.settle();
    EXPECT_FALSE(g.level()->flag(23));
}

// --- the two signs of a2 m4 --------------------------------------------------------------------

TEST(Level3MultiItem, EachItemMarksItsSignInBothViewsAndTheOrderIsFree) {
    Level3Game g;
    g.newGame();
    g.give({11, 18});
    g.goRoom(2);
    ClipPtr in = open(g, 2, 4);
    g.select(14);  // not held: nothing selected
    g.tapKid(in, "hitMc");
    EXPECT_FALSE(g.level()->flag(13));
    // Item 18 goes in first although its sign is the second one, so each item must find its own
    // sign. One item alone uses itself up and marks s2 but leaves the clip on its first label.
    g.select(18);
    g.tapKid(in, "hitMc");
    EXPECT_TRUE(g.level()->flag(14));
    EXPECT_EQ(kid(in, "s2")->currentFrame(), 2);
    EXPECT_EQ(kid(in, "s1")->currentFrame(), 1);
    EXPECT_EQ(g.level()->selectedItem(), 0);
    EXPECT_EQ(in->currentLabel(), "a1");
    g.back();
    // The room view has its own copies of the signs, and they must follow the same flags as those
    // in the close view.
    EXPECT_EQ(kid(g.spot(2, 4), "s2")->currentFrame(), 2);
    EXPECT_EQ(kid(g.spot(2, 4), "s1")->currentFrame(), 1);
    in = open(g, 2, 4);
    EXPECT_EQ(kid(in, "s2")->currentFrame(), 2);
    g.select(11);
    g.tapKid(in, "hitMc");
    // This flag is set once both items are in, and it is what starts the animation.
    EXPECT_TRUE(g.level()->flag(15));
    EXPECT_TRUE(g.locked());
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a3");
    g.tapKid(in, "clickmc");
    g.settle();
    EXPECT_EQ(in->currentLabel(), "a5");
    g.back();
    EXPECT_EQ(g.spot(2, 4)->currentLabel(), "a3");
    EXPECT_TRUE(g.spot(2, 4)->handCursor());  // until the switches of a3 m2
    EXPECT_EQ(open(g, 2, 4)->currentLabel(), "a5");
}

// --- extra conditions, the exit and continued games ----------------------------------------------

TEST(Level3Targets, A4M6TakesItem2OnlyOnceItem20HasBeenPickedUp) {
    Level3Game g;
    g.newGame();
    g.give({2});
    g.goRoom(4);
    g.select(2);
    g.tapKid(g.spot(4, 6), "hitMc");
    EXPECT_FALSE(g.level()->flag(55));
    EXPECT_EQ(g.level()->selectedItem(), 2);  // the selection stays
    g.give({20});
    // The item is out of the inventory again when the target is tried, so the condition must rest
    // on its having been picked up and not on its being held.
    g.level()->OBJECT_SPLICE_FUN(20);  // used already on a4 m3
    g.select(2);
    g.tapKid(g.spot(4, 6), "hitMc");
    EXPECT_TRUE(g.level()->flag(55));
    EXPECT_FALSE(held(g, 2));
}

TEST(Level3Targets, A3M13TakesItem14OnlyAfterTheTapInA3M4) {
    Level3Game g;
    g.newGame();
    g.give({14});
    g.goRoom(3);
    g.select(14);
    g.tapKid(g.spot(3, 13), "hitMc");
    EXPECT_FALSE(g.level()->flag(37));
    g.level()->setFlag(25);
    // The item is not selected again first: the refused try has left it selected, and selecting
    // works by a press that would toggle it off.
    g.tapKid(g.spot(3, 13), "hitMc");
    EXPECT_TRUE(g.level()->flag(37));
}

TEST(Level3Continue, OpenedArrowsAndAnArmedDoorSurviveAContinue) {
    Level3Game g;
    g.newGame();
    // Flags 29 and 57 are left out on purpose: the lock of a3 m6 is solved but its door has not
    // yet opened.
    g.flags({8, 9, 22, 27, 28, 30, 10});
    // Setting flags directly does not redraw the room, so the arrow appears only after this
    // refresh.
    g.refresh();  // m7 at "a5" opens the way to a2
    EXPECT_TRUE(arrowShown(g, "RightBtn"));
    g.level()->SAVE_FUN();
    g.continueGame();
    RuleLevel& L = *g.level();
    EXPECT_EQ(L.shownRoom, 1);
    EXPECT_TRUE(arrowShown(g, "RightBtn"));
    // Stored after the lock's self-close but before the door: it opens on entry.
    g.tapIn("RightBtn");
    g.settle();
    g.tapIn("RightBtn");
    // This is the second step to the right, into room a3. The stored flags start the door's
    // animation on entry, without a tap.
    EXPECT_TRUE(g.locked());
    g.settle();
    EXPECT_TRUE(L.flag(29));
    EXPECT_TRUE(L.flag(57));
    EXPECT_TRUE(arrowShown(g, "RightBtn"));
}

TEST(Level3Continue, AGameStoredOnceTheExitHadStartedEndsOnTheLevelCompletePage) {
    Level3Game g;
    g.newGame();
    g.flags({52, 53, 54});
    // The room is set by hand just before saving, so the record looks like one made during the
    // exit in room a4.
    g.level()->shownRoom = 4;
    g.level()->SAVE_FUN();
    g.continueGame();
    EXPECT_EQ(g.inLevel("")->currentLabel(), "FinalPage");
    // The finished game must leave no record to continue: either no file at all or one no longer
    // than an empty JSON object, which takes two bytes.
    EXPECT_FALSE(std::filesystem::exists(g.dataDir + "/dare3.json") &&
                 std::filesystem::file_size(g.dataDir + "/dare3.json") > 2);
    EXPECT_FALSE(g.locked());
}

TEST(Level3CloseUps, TakingTheContentsUsesTheCloseUpItemUpAndClosingFirstKeepsIt) {
    Level3Game g;
    g.newGame();
    g.give({5});
    g.select(5);
    g.tapKid(g.window(1), "clickmc");
    g.settle();
    EXPECT_TRUE(g.level()->flag(43));
    // The contents have been uncovered but not taken, so closing now must keep item 5 and the
    // window's progress.
    g.tapIn("CloseBtn");
    EXPECT_TRUE(held(g, 5));
    g.select(5);
    ClipPtr w = g.window(1);
    EXPECT_EQ(w->currentLabel(), "a3");  // it keeps its state
    pick(g, w, 22);
    EXPECT_FALSE(held(g, 5));
    // Taking the contents also shuts the window, with no tap on the close button.
    EXPECT_EQ(g.inLevel("InWind")->currentLabel(), "a1");
}

}  // namespace
}  // namespace lk


namespace lk {
namespace {

// The names the rules bind to are those the tables give: the fixture, drawn
// from the same records, carries every one of them.
TEST(Level3ArtNeeds, EveryNameTheRulesReachIsRequiredOfTheArt) {
    test::Level3Game g;
    ArtLoadResult r = g.art.load();
    ASSERT_TRUE(r.package) << r.error;
    const auto needs = ruleArtNeeds(levels::level3Content(), levels::level3Rules());
    auto has = [&](const std::string& path) {
        // Compares the path alone, so a match here says nothing about the labels required; those
        // are checked by validateArt below.
        return std::any_of(needs.begin(), needs.end(), [&](const ArtRequirement& a) { return a.path == path; });
    };
    // Each step names a clip, with the label its parent must stand on where that matters: m3 on
    // "a2" holds m3_1, which on "a2" holds btn_clk.
    EXPECT_TRUE(has("a1:Clip1/m3/a2:m3_1/a2:btn_clk"));
    EXPECT_TRUE(has("a1:Clip1/m6/a2:m6_1/a2:m9"));
    EXPECT_TRUE(has("a3:Clip3/m6/a1:m6_2/a2:door"));
    EXPECT_TRUE(has("a4:Clip4/m4/a2:m4_1/a3:wheel"));
    EXPECT_TRUE(has("a2:Clip2/m2/leaf"));
    EXPECT_TRUE(has("a1:InWind/a3:in_3/a1:hitMc"));
    EXPECT_TRUE(has("a1:Clip1/obj3_0"));
    std::vector<ArtRequirement> rooted;
    for (const ArtRequirement& a : needs) {
        // The fixture draws no in-level menu.
        if (a.path.find("MUTE") != std::string::npos || a.path.find("Mc/") != std::string::npos) continue;
        // The needs are given relative to the level's clip while the package is checked from its
        // root, so each path gets the way down to level 3 put in front.
        rooted.push_back({"a5:StartGameMc/a3:MainGameMc3/" + a.path, a.labels, a.kind});
    }
    EXPECT_EQ(validateArt(*r.package, rooted), "");
}

}  // namespace
}  // namespace lk
