// The inventory panel: a strip of item slots in CONT_MC that scrolls in
// steps, pickups that fly into it, the selection held by the slots' frames,
// and items leaving it when used up.
#include <algorithm>

#include "engine/feedback.h"
#include "engine/clip_ops.h"
#include "engine/level_base.h"

namespace lk {

namespace {
constexpr double kScrollStep = 340;
constexpr double kScrollLimit = -2690;  // the up arrow works only above this
constexpr int kScrollMs = 300;
constexpr int kStripResetMs = 200;
constexpr int kFlightMs = 500;
constexpr Vec2 kFlightTarget{45, 95};
// In the level clip's coordinates, as `called` moves there; kParking is in the strip's, as slots
// are its children.
constexpr Vec2 kFlightRest{1000, 800};
constexpr Vec2 kParking{1500, 1000};
}  // namespace

// Null when the art does not place the slot, so callers test the result.
ClipPtr LevelBase::slot(int item) const { return kid("PAN_MC/CONT_MC/md" + std::to_string(item)); }

void LevelBase::SCROLL_FUN() {
    enableButton(kid("PAN_MC/Up_Arr"), "Up_ARR_FUN", [this] { Up_ARR_FUN(); });
    enableButton(kid("PAN_MC/Down_Arr"), "Down_ARR_FUN", [this] { Down_ARR_FUN(); });
}

void LevelBase::Up_ARR_FUN() {
    ClipPtr strip = kid("PAN_MC/CONT_MC");
    // From 0, eight steps of 340 are possible: after seven, y is -2380, still above the limit, and
    // the eighth ends at -2720, where the arrow stops working.
    if (!strip || !(strip->y() > kScrollLimit)) return;
    // The target is worked out from the current y, so a step begun in mid-tween would leave the
    // strip off its 340 grid. EnabledFunc must therefore wait for the tween's end.
    DisabledFunc();
    rt().tween(strip, {.y = strip->y() - kScrollStep}, kScrollMs, Ease::Default, [this] { EnabledFunc(); });
}

void LevelBase::Down_ARR_FUN() {
    ClipPtr strip = kid("PAN_MC/CONT_MC");
    if (!strip || !(strip->y() < 0)) return;
    DisabledFunc();
    rt().tween(strip, {.y = strip->y() + kScrollStep}, kScrollMs, Ease::Default, [this] { EnabledFunc(); });
}

void LevelBase::Inventrys_Fun() {
    for (int n = 1; n <= itemTotal; ++n) {
        ClipPtr s = slot(n);
        if (!s) continue;
        s->setField("num", n);
        s->setButtonMode(true);
        s->onPress("pannalscontentclicks", [this, n] { pannalscontentclicks(n); });
    }
}

void LevelBase::Prop_fun() {
    // One copy per item: the counter exists but is never shown.
    for (int n = 1; n <= itemTotal; ++n)
        if (ClipPtr s = slot(n)) s->setField("count", 0);
}

namespace {
// What the art may draw beside a picture to say it can be taken ("obj24_0_cue"):
// it goes when the picture goes.
ClipPtr takeCue(Clip* picture) {
    Clip* parent = picture ? picture->parent() : nullptr;
    return parent ? parent->child(picture->name() + "_cue") : nullptr;
}
}  // namespace

// Sets each listed picture to match the item's state, so a clip shown again hides what was already
// taken and rearms the rest. The item number travels in the field "num", which S_CLIP_FUN reads
// back.
void LevelBase::SINGLE_OBJECT_PROC_FUN(const ClipPtr& clip, const std::vector<int>& items) {
    if (!clip) return;
    for (int n : items) {
        ClipPtr picture = clip->child("obj" + std::to_string(n) + "_0");
        if (!picture) continue;
        if (isTaken(n)) {
            picture->setVisible(false);
            setVisible(takeCue(picture.get()), false);
            disableButton(picture, "S_CLIP_FUN");
            continue;
        }
        picture->setField("num", n);
        Clip* raw = picture.get();  // the handler lives on the picture itself
        enableButton(picture, "S_CLIP_FUN", [this, raw] { S_CLIP_FUN(raw); });
    }
}

// Takes the item at once in the game's state, then plays the flight; the slot gets its place only
// when the flight lands. A picture whose number is out of range or already taken is ignored.
void LevelBase::S_CLIP_FUN(Clip* picture) {
    if (!picture) return;
    const int n = picture->field("num");
    if (n < 1 || n > itemTotal || isTaken(n)) return;
    picture->setVisible(false);
    setVisible(takeCue(picture), false);
    picture->setButtonMode(false);
    picture->removeTap("S_CLIP_FUN");
    // Must come before IN_WIN_OBJ_FUN, which counts the taken items to see whether the open
    // close-up has been emptied and its own item can leave the inventory.
    itemTaken[size_t(n)][1] = 1;
    playEffect(effects::kPickup);
    IN_WIN_OBJ_FUN();
    DisabledFunc();
    // The newest item goes first: taking 7 while holding 3 gives 7, 3, so 7 lands at nn0 and 3
    // moves to nn1. The strip is brought back to y 0 for the same reason.
    inventory.insert(inventory.begin(), n);
    if (ClipPtr called = kid("called")) {
        called->gotoAndStop(n);
        // The pointer is converted to the level clip's coordinates, so that the flight starts
        // where the player tapped.
        const Vec2 at = levelClip_->globalToLocal(rt().pointer());
        called->setPosition(at.x, at.y);
        if (ClipPtr strip = kid("PAN_MC/CONT_MC")) rt().tween(strip, {.y = 0.0}, kStripResetMs, Ease::Default);
        rt().tween(called, {.x = kFlightTarget.x, .y = kFlightTarget.y}, kFlightMs, Ease::InSine, [this] {
            if (ClipPtr c = kid("called")) c->setPosition(kFlightRest.x, kFlightRest.y);
            EnabledFunc();
            OBJ_ARRANGE_FUN();
        });
    } else {
        // With no clip to fly, the closing steps run directly; leaving out EnabledFunc here would
        // leave DisabledFunc without its counterpart.
        if (ClipPtr strip = kid("PAN_MC/CONT_MC")) strip->setY(0);
        EnabledFunc();
        OBJ_ARRANGE_FUN();
    }
}

// Puts each held item's slot on the anchor of its index. Going back to frame 1 also clears the
// selection, so whoever needs selectedItem must read it before calling this.
void LevelBase::OBJ_ARRANGE_FUN() {
    ClipPtr strip = kid("PAN_MC/CONT_MC");
    if (!strip) return;
    for (size_t i = 0; i < inventory.size(); ++i) {
        ClipPtr s = slot(inventory[i]);
        ClipPtr anchor = strip->child("nn" + std::to_string(i));
        if (!s) continue;
        if (anchor) s->setPosition(anchor->x(), anchor->y());
        s->gotoAndStop(1);
    }
}

void LevelBase::OBJECT_SPLICE_FUN(int item) {
    auto it = std::find(inventory.begin(), inventory.end(), item);
    if (it == inventory.end()) return;  // not held: used already, or never taken
    if (ClipPtr s = slot(item)) s->setPosition(kParking.x, kParking.y);
    inventory.erase(it);
    OBJ_ARRANGE_FUN();
}

// Rebuilds the list from the taken marks, not from the order of pickup: with 2, 5 and 9 taken it
// becomes 9, 5, 2.
void LevelBase::OBJECT_PROC_FUN() {
    inventory.clear();
    for (int n = 1; n <= itemTotal; ++n)
        if (isTaken(n)) inventory.insert(inventory.begin(), n);
    OBJ_ARRANGE_FUN();
}

void LevelBase::OBJ_ARRANGE_FUN1() { OBJ_ARRANGE_FUN(); }

// Frame 2 marks the selected slot. Returns 0 when no held item is on it, which is no valid item
// number.
int LevelBase::selectedItem() const {
    for (int n : inventory) {
        ClipPtr s = slot(n);
        if (s && s->currentFrame() == 2) return n;
    }
    return 0;
}

void LevelBase::pannalscontentclicks(int item) {
    ClipPtr pressed = slot(item);
    if (!pressed) return;
    if (ClipPtr called = kid("called")) called->gotoAndStop(item);
    if (pressed->currentFrame() == 1) {
        pressed->gotoAndStop(2);
        // Resetting the other slots keeps at most one item selected.
        for (int n = 1; n <= itemTotal; ++n)
            if (n != item)
                if (ClipPtr other = slot(n)) other->gotoAndStop(1);
    } else {
        pressed->gotoAndStop(1);
    }
    openWindow = 0;
    ClipPtr window = kid("InWind");
    const bool closed = window && window->currentLabel() == "empty";
    // Entry 0 of windowItem is unused. An item with a close-up opens it instead of staying
    // selected, but only while InWind shows "empty"; with a close-up already open, the press just
    // toggles the selection, so the item can be used there.
    for (int w = 1; w < int(windowItem.size()); ++w) {
        if (windowItem[size_t(w)] == item && closed) {
            pressed->gotoAndStop(1);
            openWindow = w;
        }
    }
    if (openWindow) openCloseUp(openWindow);
}

}  // namespace lk
