/*
 * Shows whether a lock's clue gate is met and answers a try made too early. showClueMark redraws
 * from the level's flags at each call, so it can be repeated whenever a flag may have changed;
 * refreshOpenClueMark does so for the open spot. Refusals go through tellNeedsClue, which
 * remembers the last clip told in clueToldIn.
 */
#include "engine/clue_mark.h"

#include <variant>

#include "engine/clip_ops.h"
#include "engine/feedback.h"
#include "engine/level_base.h"

namespace lk {

bool gateMet(const LevelBase& L, const std::vector<int>& gate) {
    for (int g : gate)
        if (!L.flag(g)) return false;
    return true;
}

void showClueMark(const LevelBase& L, Clip* inner, const std::vector<int>& gate, int controls,
                  const std::string& extra) {
    if (!inner || gate.empty()) return;
    const bool ready = gateMet(L, gate);
    ClipPtr mark = inner->child(kClueMark);
    showLabel(mark, ready ? "lit" : "dim");
    // A tap without the hand: the mark is a state, not a button, and stays
    // out of what the keys reach.
    if (mark && ready) mark->removeTap(kClueMark);
    if (mark && !ready) {
        LevelBase& level = const_cast<LevelBase&>(L);
        // The handler hangs on a child of `inner`, so a strong pointer here would make the clip
        // keep itself alive.
        std::weak_ptr<Clip> weak = inner->shared_from_this();
        mark->onTap(kClueMark, [&level, weak] {
            if (ClipPtr in = weak.lock()) tellNeedsClue(level, in.get());
        });
    }
    // With controls = 3 and one flag unset, c1 to c3 get 0.45; a later call with the gate met
    // restores 1.0.
    const double a = ready ? 1.0 : kDimmedAlpha;
    for (int k = 1; k <= controls; ++k)
        if (ClipPtr c = inner->child("c" + std::to_string(k))) c->setAlpha(a);
    if (!extra.empty())
        if (ClipPtr c = inner->child(extra)) c->setAlpha(a);
}

void tellNeedsClue(LevelBase& L, Clip* inner) {
    // A released clip locks to null, so a fresh inner clip is told again.
    if (!inner || L.clueToldIn.lock().get() == inner) return;
    L.clueToldIn = inner->shared_from_this();
    L.refuse(inner->child(kClueMark), effects::kNeedsClue, false);
}

void refreshOpenClueMark(const LevelBase& L) {
    if (!L.openSpotClip || L.openSpot < 1) return;
    const SpotDef* d = L.content().spot(L.shownRoom, L.openSpot);
    // Spot 3 looks for "m3_1".
    ClipPtr inner = d ? L.openSpotClip->child("m" + std::to_string(d->spot) + "_1") : nullptr;
    // Only a lock showing its dials or buttons has a mark on screen.
    if (!inner || !inner->child(kClueMark)) return;
    if (const DialLock* p = std::get_if<DialLock>(&d->pattern)) showClueMark(L, inner.get(), p->gate, p->dials);
    if (const PressOrder* p = std::get_if<PressOrder>(&d->pattern))
        showClueMark(L, inner.get(), p->gate, p->buttons);
}

}  // namespace lk
