// A spot's room view: the spot shows its room state, and its picture mK_2
// there follows the spot's flags; the picture of the item the spot reveals
// is hidden once that item is taken. An exit door's picture holds the door.
#include "engine/clip_ops.h"
#include "engine/level_base.h"
#include "engine/steps/step_kind.h"

namespace lk {

namespace {
std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }
}  // namespace

bool LevelBase::step(const Ctx& c, const rules::SpotView& s) {
    if (!s.spot) return true;
    const SpotDef& d = *s.spot;
    const steps::Schema& view = steps::roomViewSchema();
    Clip* spot = c.self;
    spot->gotoAndStop(steps::spotSchema().label("room"));
    const std::string picture = num("obj", d.reveals) + "_0";
    if (d.roomView.ownPicture) {
        if (d.reveals && isTaken(d.reveals)) setVisible(spot->child(picture), false);
        return true;
    }
    if (!d.roomView.flag) return true;
    ClipPtr shown = childFor(spot, num("m", d.spot) + "_2");
    if (!shown) return true;
    if (s.door) {
        if (!flag(d.flag)) {
            shown->gotoAndStop(view.label("closed"));
            return true;
        }
        // A game stored between the key's use and the door's arming would
        // keep its door shut for good: arm it here.
        if (!flag(s.doorArmed)) setFlag(s.doorArmed);
        shown->gotoAndStop(view.label("open"));
        if (ClipPtr door = childFor(shown.get(), "door")) bindProgram(door.get(), *s.door);
        return true;
    }
    const char* state = d.roomView.flag3 && flag(d.roomView.flag3) ? "done" : flag(d.roomView.flag) ? "open" : "closed";
    shown->gotoAndStop(view.label(state));
    if (d.reveals && isTaken(d.reveals)) setVisible(shown->child(picture), false);
    return true;
}

}  // namespace lk

namespace lk::rules {

// Level 3's spots draw their finished room view themselves.
Program roomView(Cond done, std::vector<int> pictures) {
    const steps::Schema& s = steps::ruleSpotSchema();
    const std::string room = s.label("room"), finished = s.label("done");
    return {
        {room, {Skip{done, finished}, Show{room}}},
        {finished, {Show{finished}, HideTaken{std::move(pictures)}}},
    };
}

}  // namespace lk::rules
