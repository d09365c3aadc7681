// Feedback on a try, on top of the game's rules: a target that does not take
// the selected item, or not yet, answers "no", says why in the caption and
// shakes at draw time while
// every flag, the selection, the input lock, tweens and timers stay as they
// were; the right item then fits with "solve". The effects switch silences
// the sounds but not the shake.
#include <algorithm>
#include <cmath>

#include "engine/feedback.h"
#include "level3_fixture.h"

namespace lk {
namespace {

using test::Level3Game;

struct Refusal {
    const char* what;
    int room;
    int spot;             // a zoom spot whose close view holds the target; 0: an in-room clip
    int clip;             // the in-room clip mK when spot is 0
    int tried;            // the item tried first
    std::vector<int> readyFlags;  // set before the item fits
    std::vector<int> readyItems;  // picked up before the item fits
    int right;            // the item that fits then
    int flag;             // set once it fits
    const char* said;     // the caption of the refusal
};

const Refusal kRefusals[] = {
    {"a4 m6 takes item 2 only once item 20 is picked up", 4, 0, 6, 2, {}, {20}, 2, 55, effects::kNotYet},
    {"a3 m13 takes item 14 only after the tap in a3 m4", 3, 0, 13, 14, {25}, {}, 14, 37, effects::kNotYet},
    {"a1 m7, the door, waits for item 6", 1, 0, 7, 1, {}, {}, 6, 8, effects::kLocked},
    {"a1 m7, the door, takes item 22 at its second stage", 1, 0, 7, 22, {}, {}, 6, 8, effects::kNotYet},
    {"a1 m1 waits for item 23", 1, 1, 0, 4, {}, {}, 23, 1, effects::kDoesNotFit},
    {"a2 m4's two-part target takes items 11 and 18, not 1", 2, 4, 0, 1, {}, {}, 11, 13, effects::kDoesNotFit},
};

// The clip holding the target, the room shown and (for a spot) its close view open.
ClipPtr targetOf(Level3Game& g, const Refusal& r) {
    g.goRoom(r.room);
    if (!r.spot) return childAt(g.room(r.room), "m" + std::to_string(r.clip));
    g.tapClip(g.spot(r.room, r.spot));
    g.settle();
    return g.inner(r.room, r.spot);
}

TEST(Feedback, ATargetRefusesAnItemItDoesNotTakeYetAndChangesNothing) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.what);
        Level3Game g;
        g.newGame();
        if (r.tried == r.right) g.give({r.tried});
        else g.give({r.tried, r.right});
        RuleLevel& L = *g.level();
        ClipPtr target = targetOf(g, r);
        ASSERT_TRUE(target);
        Runtime& rt = g.game->runtime();
        g.sound.takePlayed("no");
        g.sound.takePlayed("solve");

        g.select(r.tried);
        const std::vector<int> inventory = g.inventory();
        const std::string label = target->currentLabel();
        const double x = target->x();
        g.tapKid(target, "hitMc");
        EXPECT_EQ(g.sound.takePlayed("no"), 1);
        EXPECT_EQ(g.sound.takePlayed("solve"), 0);
        EXPECT_EQ(rt.captionShowing(), r.said);
        EXPECT_EQ(L.selectedItem(), r.tried);
        EXPECT_EQ(g.inventory(), inventory);
        EXPECT_FALSE(L.flag(r.flag));
        EXPECT_EQ(target->currentLabel(), label);
        EXPECT_FALSE(g.locked());
        EXPECT_FALSE(rt.tweening());
        EXPECT_FALSE(rt.oneShotPending());
        // Drawn shaken, where it stands.
        EXPECT_NE(rt.shakeOffset(target.get()).x, 0);
        EXPECT_EQ(target->x(), x);
        g.ms(effects::kRefuseShakeMs);
        EXPECT_EQ(rt.shakeOffset(target.get()).x, 0);

        // Once ready, the item fits.
        for (int f : r.readyFlags) L.setFlag(f);
        for (int n : r.readyItems) g.give({n});
        g.select(r.right);
        ASSERT_EQ(L.selectedItem(), r.right);
        g.tapKid(target, "hitMc");
        EXPECT_EQ(g.sound.takePlayed("no"), 0);
        EXPECT_EQ(g.sound.takePlayed("solve"), 1);
        EXPECT_TRUE(L.flag(r.flag));
    }
}

TEST(Feedback, NothingSelectedIsNoTry) {
    Level3Game g;
    g.newGame();
    g.goRoom(1);
    ClipPtr door = childAt(g.room(1), "m7");
    g.tapKid(door, "hitMc");
    EXPECT_EQ(g.sound.takePlayed("no"), 0);
    EXPECT_EQ(g.game->runtime().shakeOffset(door.get()).x, 0);
    EXPECT_TRUE(g.game->runtime().said().empty());
}

TEST(Feedback, TheEffectsSwitchSilencesTheNoButNotTheShake) {
    Level3Game g;
    g.newGame();
    g.give({1});
    g.level()->effectsOff = true;
    g.goRoom(1);
    ClipPtr door = childAt(g.room(1), "m7");
    g.select(1);
    g.tapKid(door, "hitMc");
    EXPECT_EQ(g.sound.takePlayed("no"), 0);
    EXPECT_NE(g.game->runtime().shakeOffset(door.get()).x, 0);
    EXPECT_EQ(g.game->runtime().captionShowing(), effects::kLocked);
}

TEST(Feedback, AShakeLeavesTheGamesOwnTweensAndTimersAlone) {
    Level3Game g;
    g.newGame();
    Runtime& rt = g.game->runtime();
    ClipPtr door = childAt(g.room(1), "m7");
    ASSERT_TRUE(door);
    // A tween of the game's own on the same clip runs to its end as if no shake were there.
    bool ended = false;
    rt.tween(door, {.x = door->x() + 50}, 200, Ease::Default, [&] { ended = true; });
    const double to = door->x() + 50;
    rt.shake(door, 1000);
    EXPECT_TRUE(rt.tweening());
    EXPECT_FALSE(rt.oneShotPending());
    g.ms(200);
    EXPECT_TRUE(ended);
    EXPECT_DOUBLE_EQ(door->x(), to);
    EXPECT_FALSE(rt.tweening());
    EXPECT_NE(rt.shakeOffset(door.get()).x, 0);
    // The offset dies away and is gone at the end.
    double first = 0, last = 0;
    for (int ms = 0; ms < 800; ms += 10) {
        const double off = std::abs(rt.shakeOffset(door.get()).x);
        if (ms < 100) first = std::max(first, off);
        else last = std::max(last, off);
        g.ms(10);
    }
    EXPECT_GT(first, last);
    g.ms(200);
    EXPECT_EQ(rt.shakeOffset(door.get()).x, 0);
}

}  // namespace
}  // namespace lk
