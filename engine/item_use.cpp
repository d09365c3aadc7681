// Using the selected item on an armed target: one target at a time, which a
// tap with the item it waits for plays on; another item is refused (a "no"
// that changes nothing).
#include "engine/clip_ops.h"
#include "engine/feedback.h"
#include "engine/level_base.h"

namespace lk {

void LevelBase::armHit(const ClipPtr& hitArea, int item, const ClipPtr& target) {
    HIT_ID = item;
    HIT_PARENT_CLIP = target;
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
    if (!HIT_PARENT_CLIP || item < 1) return;
    if (const int held = selectedItem(); held != item) {
        // Nothing selected is no try; another item is refused as it stays selected.
        if (held) refuseItem(HIT_PARENT_CLIP);
        return;
    }
    playEffect(effects::kSolve);
    OBJECT_SPLICE_FUN(item);
    ClipPtr target = std::move(HIT_PARENT_CLIP);
    clearArmedTarget();
    target->gotoAndPlay(target->currentFrame() + 1);
}

void LevelBase::clearArmedTarget() {
    HIT_ID = 0;
    HIT_PARENT_CLIP.reset();
}

}  // namespace lk
