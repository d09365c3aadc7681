// Using the selected item on an armed target: one target at a time, which a
// tap with the item it waits for plays on; another item is refused (a "no"
// that changes nothing).
#include <variant>

#include "engine/clip_ops.h"
#include "engine/feedback.h"
#include "engine/level_base.h"

namespace lk {

namespace {

// What a refusal of the open spot's armed target says for the item held.
const char* spotRefusalWords(const SpotDef* d, int held) {
    if (d && std::holds_alternative<ExitDoor>(d->pattern)) return effects::kLocked;
    // A two-step spot waiting for its first item takes the second one later.
    if (const TwoStep* t = d ? std::get_if<TwoStep>(&d->pattern) : nullptr)
        if (held == t->second.item && held != t->first.item) return effects::kNotYet;
    return effects::kDoesNotFit;
}

}  // namespace

void LevelBase::armHit(const ClipPtr& hitArea, int item, const ClipPtr& target) {
    armedItem = item;
    armedTarget = target;
    if (!hitArea) return;
    hitArea->setButtonMode(true);
    hitArea->onTap("HitCheckFun", HitCheckFun(item, target));
}

Handler LevelBase::HitCheckFun(int item, const ClipPtr& target) {
    // The hit area lies inside its target: holding the target weakly keeps
    // the clip and its handler from owning each other.
    std::weak_ptr<Clip> weak = target;
    return [this, item, weak] { HitProcessFun(item, weak.lock()); };
}

void LevelBase::HitProcessFun(int item, const ClipPtr&) {
    if (!armedTarget || item < 1) return;
    if (const int held = selectedItem(); held != item) {
        // Nothing selected is no try; another item is refused as it stays selected.
        if (held) refuse(armedTarget, spotRefusalWords(content().spot(shownRoom, openSpot), held));
        return;
    }
    playEffect(effects::kSolve);
    OBJECT_SPLICE_FUN(item);
    ClipPtr target = std::move(armedTarget);
    clearArmedTarget();
    target->gotoAndPlay(target->currentFrame() + 1);
}

void LevelBase::clearArmedTarget() {
    armedItem = 0;
    armedTarget.reset();
}

}  // namespace lk
