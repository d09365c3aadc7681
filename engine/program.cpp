// The rule engine of every level: a clip's program binds one handler per
// label, which runs the label's steps in order; one routine per step. A
// handler bound on a clip reaches that clip by a raw pointer (it runs only
// while the clip exists); handlers on other clips hold it weakly, so that no
// clip owns itself. The steps of the spot kinds live in engine/steps/.
#include "engine/clip_ops.h"
#include "engine/clue_mark.h"
#include "engine/feedback.h"
#include "engine/level_base.h"
#include "engine/steps/step_kind.h"
#include "platform/services/log.h"

namespace lk {

using namespace rules;

namespace {
constexpr int kSelfCloseMs = 300;  // a finished spot's pause before it closes itself
std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }
}  // namespace

void LevelBase::bindSpot(const SpotRules& r, const ClipPtr& spot) {
    Clip* raw = spot.get();  // the handlers live on the spot itself
    bindProgram(raw, r.view);
    const SpotRules* rp = &r;
    const std::string close = steps::spotSchema().label("close");
    spot->bindLabel(close, [this, raw, rp, close] {
        raw->gotoAndStop(close);
        // The fresh inner clip shows "a1": binding it runs its waiting state.
        if (ClipPtr inner = childFor(raw, num("m", rp->spot) + "_1")) bindProgram(inner.get(), rp->inner);
    });
}

void LevelBase::bindProgram(Clip* self, const Program& program) {
    for (const LabelRule& l : program) {
        const LabelRule* rule = &l;  // the tables outlive every clip
        self->bindLabel(l.label, [this, self, rule] { runLabel(self, *rule); });
    }
}

void LevelBase::runLabel(Clip* self, const LabelRule& rule) {
    const Ctx c{self, &rule.label};
    for (const rules::Step& s : rule.steps)
        if (!std::visit([&](const auto& st) { return step(c, st); }, s)) return;
}

// --- helpers ---------------------------------------------------------------------------

bool LevelBase::holds(const Cond& c) const {
    if (c.n == 0) return true;
    return c.kind == Cond::Item ? isTaken(c.n) : flag(c.n);
}

ClipPtr LevelBase::pathFrom(const Ctx& c, const std::string& path, bool inRoom) const {
    if (inRoom) return childAt(roomClip(shownRoom), path);
    return childAt(c.self->shared_from_this(), path);
}

ClipPtr LevelBase::childFor(Clip* in, const std::string& name) const {
    ClipPtr c = in ? in->child(name) : nullptr;
    if (!c) logLine("level " + std::to_string(levelNumber_) + ": " + (in ? in->path() : std::string("(no clip)")) +
                    " has no child '" + name + "' to bind");
    return c;
}

void LevelBase::moveOn(Clip* self, const Then& then) {
    if (!self) return;
    if (then.play) self->gotoAndPlay(then.label);
    else self->gotoAndStop(then.label);
}

void LevelBase::hideSlot(int item, bool hidden) {
    if (ClipPtr s = slot(item)) s->setVisible(!hidden);
}

namespace {

// The list of rules holding the step `target`: a spot's, an in-room clip's or
// a close-up's.
const Program* programHolding(const RuleContent& r, const void* target) {
    const auto holdsIt = [target](const Program& p) {
        for (const LabelRule& l : p)
            for (const rules::Step& s : l.steps)
                if (std::visit([](const auto& st) -> const void* { return &st; }, s) == target) return true;
        return false;
    };
    for (const SpotRules& s : r.spots)
        for (const Program* p : {&s.view, &s.inner})
            if (holdsIt(*p)) return p;
    for (const auto* clips : {&r.inRoom, &r.windows})
        for (const ClipRules& c : *clips)
            if (holdsIt(c.labels)) return &c.labels;
    return nullptr;
}

}  // namespace

const char* LevelBase::refusalWords(const void* target, int held, bool wantedButNotReady) const {
    // A door refuses what it never takes; it takes its next item later.
    const RuleContent* own = ownRules();
    const Program* p = own ? programHolding(*own, target) : nullptr;
    bool door = false, later = wantedButNotReady;
    if (p)
        for (const LabelRule& l : *p)
            for (const rules::Step& s : l.steps) {
                // A clip whose rules open a way or end the level is a door.
                door = door || std::holds_alternative<OpenArrow>(s) || std::holds_alternative<ExitStart>(s);
                // Another of its targets that still waits for the item takes it later.
                if (const auto* t = std::get_if<ItemTarget>(&s); t && t != target && t->item == held)
                    later = later || !flag(t->flag);
                if (const auto* m = std::get_if<MultiTarget>(&s); m && m != target)
                    for (const MultiTarget::Part& part : m->parts)
                        later = later || (part.item == held && !flag(part.flag));
            }
    if (later) return effects::kNotYet;
    return door ? effects::kLocked : effects::kDoesNotFit;
}

// --- plain steps ------------------------------------------------------------------------

bool LevelBase::step(const Ctx& c, const Show& s) {
    c.self->gotoAndStop(s.label.empty() ? *c.label : s.label);
    return true;
}

bool LevelBase::step(const Ctx& c, const Play& s) {
    c.self->gotoAndPlay(s.label);
    return true;
}

bool LevelBase::step(const Ctx&, const Lock& s) {
    if (s.on) DisabledFunc();
    else EnabledFunc();
    return true;
}

bool LevelBase::step(const Ctx&, const Set& s) {
    setFlag(s.flag);
    return true;
}

bool LevelBase::step(const Ctx& c, const Skip& s) {
    if (!holds(s.when)) return true;
    if (s.play) c.self->gotoAndPlay(s.label);
    else c.self->gotoAndStop(s.label);
    return false;
}

bool LevelBase::step(const Ctx& c, const Reveal& s) {
    if (holds(s.when)) SINGLE_OBJECT_PROC_FUN(c.self->shared_from_this(), s.items);
    return true;
}

bool LevelBase::step(const Ctx& c, const HideTaken& s) {
    for (int n : s.items)
        if (isTaken(n)) setVisible(c.self->child(num("obj", n) + "_0"), false);
    return true;
}

bool LevelBase::step(const Ctx& c, const Visible& s) {
    ClipPtr target = pathFrom(c, s.path, s.inRoom);
    const bool h = holds(s.when);
    switch (s.mode) {
    case Visible::Follow: setVisible(target, h); break;
    case Visible::HideIf: if (h) setVisible(target, false); break;
    case Visible::ShowIf: if (h) setVisible(target, true); break;
    }
    return true;
}

bool LevelBase::step(const Ctx& c, const Signs& s) {
    for (const auto& [name, f] : s.signs)
        if (ClipPtr sign = c.self->child(name)) sign->gotoAndStop(flag(f) ? 2 : 1);
    return true;
}

bool LevelBase::step(const Ctx&, const ClearInnerBack&) {
    innerBackClip.reset();
    return true;
}

// --- triggers -------------------------------------------------------------------------------

bool LevelBase::step(const Ctx& c, const ItemTarget& t) {
    ClipPtr area = childFor(c.self, t.area);
    if (!area || flag(t.flag)) return true;
    std::weak_ptr<Clip> weak = c.self->shared_from_this();
    Clip* rawArea = area.get();  // the handler lives on the area itself
    const ItemTarget* tp = &t;
    enableButton(area, "HIT_FUN", [this, weak, rawArea, tp] {
        // Anything but the right item, selected, on a target still waiting
        // is refused, and the selection stays as it was.
        if (const int held = selectedItem(); held != tp->item || flag(tp->flag) || !holds(tp->extra)) {
            if (held) refuse(weak.lock(), refusalWords(tp, held, held == tp->item && !flag(tp->flag)));
            return;
        }
        playEffect(effects::kSolve);
        disableButton(rawArea->shared_from_this(), "HIT_FUN");
        setFlag(tp->flag);
        if (tp->reusable) hideSlot(tp->item, true);
        else OBJECT_SPLICE_FUN(tp->item);
        if (ClipPtr self = weak.lock()) moveOn(self.get(), tp->then);
    });
    return true;
}

bool LevelBase::step(const Ctx& c, const TapArea& t) {
    ClipPtr area = childFor(c.self, t.area);
    if (!area) return true;
    std::weak_ptr<Clip> weak = c.self->shared_from_this();
    Clip* rawArea = area.get();
    const TapArea* tp = &t;
    enableButton(area, "TAP_FUN", [this, weak, rawArea, tp] {
        disableButton(rawArea->shared_from_this(), "TAP_FUN");
        ClipPtr self = weak.lock();
        if (!self) return;
        if (tp->flag) setFlag(tp->flag);
        if (tp->panel) {
            innerBackClip = self;
        }
        moveOn(self.get(), tp->then);
    });
    return true;
}

bool LevelBase::step(const Ctx& c, const MultiTarget& t) {
    ClipPtr area = childFor(c.self, t.area);
    if (!area || flag(t.flag)) return true;
    area->gotoAndStop(1);
    std::weak_ptr<Clip> weak = c.self->shared_from_this();
    Clip* rawArea = area.get();
    const MultiTarget* tp = &t;
    enableButton(area, "HIT_FUN", [this, weak, rawArea, tp] {
        ClipPtr self = weak.lock();
        if (!self) return;
        bool taken = false;
        for (const MultiTarget::Part& p : tp->parts) {
            // Using an item up deselects every slot, so one tap places one item.
            if (selectedItem() != p.item || flag(p.flag)) continue;
            taken = true;
            playEffect(effects::kSolve);
            setFlag(p.flag);
            if (ClipPtr sign = self->child(p.sign)) sign->gotoAndStop(2);
            OBJECT_SPLICE_FUN(p.item);
            bool all = true;
            for (const MultiTarget::Part& q : tp->parts) all = all && flag(q.flag);
            if (!all) continue;
            setFlag(tp->flag);
            disableButton(rawArea->shared_from_this(), "HIT_FUN");
            moveOn(self.get(), tp->then);
            return;
        }
        if (!taken && selectedItem()) refuse(self, refusalWords(tp, selectedItem(), false));
    });
    return true;
}

// --- dial locks -----------------------------------------------------------------------------

bool LevelBase::step(const Ctx& c, const Dials& d) {
    std::weak_ptr<Clip> weak = c.self->shared_from_this();
    if (!d.button.empty())
        if (ClipPtr b = c.self->child(d.button)) {
            b->gotoAndStop(1);
            disableButton(b, "BUTTON_FUN");
        }
    for (int k = 1; k <= d.count; ++k) {
        ClipPtr dial = childFor(c.self, num("c", k));
        if (!dial) continue;
        dial->gotoAndStop(1);
        const Dials* dp = &d;
        enableButton(dial, "DIAL_FUN", [this, weak, dp, k] { turnDial(weak, *dp, k); });
    }
    showClueMark(*this, c.self, d.gate, d.count, d.button);
    return true;
}

void LevelBase::turnDial(const std::weak_ptr<Clip>& weak, const Dials& d, int k) {
    ClipPtr in = weak.lock();
    ClipPtr dial = in ? in->child(num("c", k)) : nullptr;
    if (!dial) return;
    const int faces = d.faces > 0 ? d.faces : dial->totalFrames();
    dial->gotoAndStop(dial->currentFrame() >= faces ? 1 : dial->currentFrame() + 1);
    playEffect(effects::kTick);
    if (!gateMet(*this, d.gate)) tellNeedsClue(*this, in.get());
    bool onSolution = true;
    for (int i = 1; i <= d.count && onSolution; ++i) {
        ClipPtr ci = in->child(num("c", i));
        onSolution = ci && size_t(i - 1) < d.solution.size() && ci->currentFrame() == d.solution[size_t(i - 1)];
    }
    if (!d.button.empty()) {
        // The button is armed exactly while the dials read the solution.
        ClipPtr b = in->child(d.button);
        if (!onSolution) return disableButton(b, "BUTTON_FUN");
        const Dials* dp = &d;
        enableButton(b, "BUTTON_FUN", [this, weak, dp] { pressButton(weak, *dp); });
        return;
    }
    if (!onSolution) return;
    for (int g : d.gate)
        if (!flag(g)) return;  // the dials stay armed: a later tap may open it
    dialsSolved(weak, d);
}

void LevelBase::pressButton(const std::weak_ptr<Clip>& weak, const Dials& d) {
    ClipPtr in = weak.lock();
    if (!in) return;
    if (ClipPtr b = in->child(d.button)) b->gotoAndStop(2);
    playEffect(effects::kTick);
    if (!gateMet(*this, d.gate)) tellNeedsClue(*this, in.get());
    for (int g : d.gate)
        if (!flag(g)) return;  // only the pressed frame; it stays armed
    dialsSolved(weak, d);
}

void LevelBase::dialsSolved(const std::weak_ptr<Clip>& weak, const Dials& d) {
    playEffect(effects::kSolve);
    if (d.offWhenSolved)
        if (ClipPtr in = weak.lock())
            for (int i = 1; i <= d.count; ++i) disableButton(in->child(num("c", i)), "DIAL_FUN");
    DisabledFunc();
    if (d.usesUp) OBJECT_SPLICE_FUN(d.usesUp);
    after(d.waitMs, [weak, success = d.success] {
        if (ClipPtr c = weak.lock()) c->gotoAndPlay(success);
    });
}

// --- what a finished step does ----------------------------------------------------------------

bool LevelBase::step(const Ctx&, const UseUpTest& t) {
    bool all = true;
    for (int f : t.targets) all = all && flag(f);
    if (all && !flag(t.once)) {
        setFlag(t.once);
        hideSlot(t.item, false);  // a parked slot is never left hidden
        OBJECT_SPLICE_FUN(t.item);
    } else {
        hideSlot(t.item, false);
    }
    return true;
}

bool LevelBase::step(const Ctx& c, const SelfClose& s) {
    if (flag(s.once)) return true;
    if (s.setFirst) setFlag(s.once);
    // The close belongs to this opening of the spot: if the back arrow has
    // closed it meanwhile, the room stays as the back arrow left it.
    std::weak_ptr<Clip> inner = c.self->shared_from_this();
    after(kSelfCloseMs, [this, inner, once = s.once] {
        setFlag(once);
        ClipPtr in = inner.lock();
        if (!in || !in->live() || !openSpotClip || in->parent() != openSpotClip.get() || openSpotClip->currentFrame() != 2)
            return;
        DOWN_SET_FUN();
    });
    return true;
}

bool LevelBase::step(const Ctx&, const OpenArrow& a) {
    if (!flag(a.flag) || flag(a.once)) return true;
    setFlag(a.once);
    playEffect(effects::kDoor);
    if (a.room >= 1 && a.room < int(roomArrowsShown.size())) roomArrowsShown[size_t(a.room)][1] = 1;
    NAVIGATION_FUN();
    return true;
}

bool LevelBase::step(const Ctx& c, const ChildView& v) {
    ClipPtr view = c.self->child(v.path);
    if (!view) return true;
    if (!holds(v.when)) {
        view->gotoAndStop(v.otherwise);
        return true;
    }
    view->gotoAndStop(v.label);
    if (ClipPtr child = view->child(v.bind); child && v.program) bindProgram(child.get(), *v.program);
    return true;
}

bool LevelBase::step(const Ctx&, const ExitStart& s) {
    if (!flag(s.once)) playEffect(effects::kDoor);
    setFlag(s.once);
    shell_.setLevelEnding(true);
    setVisible(kid("LeftBtn"), false);
    setVisible(kid("RightBtn"), false);
    return true;
}

bool LevelBase::step(const Ctx&, const ExitSequence&) {
    // The shell's level-end sequence takes over from here.
    shell_.runLevelEndSequence();
    return true;
}

bool LevelBase::step(const Ctx&, const ExitFinal& s) {
    if (s.clearStore) clearStore();
    EnabledFunc();
    REMOVE_LIST();
    showLabel(levelClip_, "FinalPage");
    return false;  // the room has gone
}

// --- steps of the spot kinds ----------------------------------------------------------------

bool LevelBase::step(const Ctx& c, const ArmHit& s) {
    armHit(childFor(c.self, s.area), s.item, c.self->shared_from_this());
    return true;
}

bool LevelBase::step(const Ctx&, const Require& s) { return holds(s.when); }

bool LevelBase::step(const Ctx& c, const ClueLamp& s) {
    showClueMark(*this, c.self, s.gate, s.controls, s.extra);
    return true;
}

bool LevelBase::step(const Ctx& c, const Finish& s) {
    if (!holds(s.when)) return true;
    c.self->gotoAndStop(s.label);
    EnabledFunc();
    if (s.reveals) SINGLE_OBJECT_PROC_FUN(c.self->shared_from_this(), {s.reveals});
    return false;
}

bool LevelBase::step(const Ctx&, const DoorCloses& s) {
    if (flag(s.armed)) return true;
    after(s.ms, [this, armed = s.armed] {
        setFlag(armed);
        EnabledFunc();
        DOWN_SET_FUN();
    });
    return true;
}

bool LevelBase::step(const Ctx& c, const Tiles& t) {
    startTiles(c.self, t);
    return true;
}

bool LevelBase::step(const Ctx& c, const Wheel& w) {
    startWheel(c.self, w);
    showClueMark(*this, c.self, w.gate, int(w.turn.size()));
    return true;
}

}  // namespace lk
