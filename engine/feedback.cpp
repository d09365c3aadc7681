// Feedback on a try: sounds, words and the shake of a refusing target.
// Nothing here sets a flag, locks input, moves a label or starts a timer or
// tween.
#include "engine/feedback.h"

#include "engine/level_base.h"
#include "platform/runtime/runtime.h"

namespace lk {

void LevelBase::playEffect(const char* name) { playSound1(name); }

void LevelBase::refuse(const ClipPtr& target, const char* words, bool heard) {
    if (heard) playEffect(effects::kNo);
    shell_.say(words);
    if (target) rt().shake(target, effects::kRefuseShakeMs);
}

}  // namespace lk
