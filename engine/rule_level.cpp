// Level 3's rules: the room entry that binds every clip's rule records, and
// one routine per step of those records. A handler bound on a clip reaches
// that clip by a raw pointer (it runs only while the clip exists); handlers
// on other clips hold it weakly, so that no clip owns itself.
#include "engine/rule_level.h"

#include "engine/clip_ops.h"
#include "engine/clue_mark.h"
#include "engine/feedback.h"

namespace lk {

using namespace rules;

namespace {
std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }
}  // namespace

RuleLevel::RuleLevel(ShellPort& shell, int levelNumber, ClipPtr levelClip, const LevelContent& content,
                     const RuleContent& r)
    : LevelBase(shell, levelNumber, std::move(levelClip), content), rules_(r) {}

// --- room entry ---------------------------------------------------------------------

void RuleLevel::roomEntry(int room) {
    enterRoom(room);
    recordArrows();
    NAVIGATION_FUN();
    ClipPtr clip = roomClip(room);
    const int spots = content_.spotsIn(room);
    reopenOrEnableSpots(clip, spots);
    for (const RoomItems& ri : rules_.roomItems)
        if (ri.room == room && !ri.afterBinding) SINGLE_OBJECT_PROC_FUN(clip, ri.items);

    // Binding the label a clip shows runs its handler once, after this entry:
    // every spot draws its room view (a reopened one its close view), and an
    // in-room clip whose start flag has just been set starts its animation.
    if (room >= 0) {
        if (spotClips_.size() <= size_t(room)) spotClips_.resize(size_t(room + 1));
        spotClips_[size_t(room)].assign(size_t(spots + 1), nullptr);
    }
    if (clip) {
        for (int k = 1; k <= spots; ++k) {
            ClipPtr spot = clip->child(num("m", k));
            if (room >= 0) spotClips_[size_t(room)][size_t(k)] = spot;
            const SpotRules* r = rules_.spot(room, k);
            if (spot && r) bindSpot(*r, spot);
        }
        for (const ClipRules& c : rules_.inRoom) {
            if (c.room != room) continue;
            if (ClipPtr in = clip->child(num("m", c.clip))) bindProgram(in.get(), c.labels);
        }
    }
    for (const RoomItems& ri : rules_.roomItems)
        if (ri.room == room && ri.afterBinding) SINGLE_OBJECT_PROC_FUN(clip, ri.items);
    for (int r : rules_.menuRooms)
        if (r == room) HINT_HOME_FUN();
}

void RuleLevel::bindSpot(const SpotRules& r, const ClipPtr& spot) {
    Clip* raw = spot.get();  // the handlers live on the spot itself
    bindProgram(raw, r.view);
    const SpotRules* rp = &r;
    spot->bindLabel("a2", [this, raw, rp] {
        raw->gotoAndStop("a2");
        // The fresh inner clip shows "a1": binding it runs its waiting state.
        if (ClipPtr inner = raw->child(num("m", rp->spot) + "_1")) bindProgram(inner.get(), rp->inner);
    });
}

bool RuleLevel::bindWindowContents(int w, const ClipPtr& contents) {
    for (const ClipRules& c : rules_.windows) {
        if (c.clip != w) continue;
        bindProgram(contents.get(), c.labels);
        return true;
    }
    return false;
}

void RuleLevel::bindProgram(Clip* self, const Program& program) {
    for (const LabelRule& l : program) {
        const LabelRule* rule = &l;  // the tables outlive every clip
        self->bindLabel(l.label, [this, self, rule] { runLabel(self, *rule); });
    }
}

void RuleLevel::runLabel(Clip* self, const LabelRule& rule) {
    const Ctx c{self, &rule.label};
    for (const rules::Step& s : rule.steps)
        if (!std::visit([&](const auto& st) { return step(c, st); }, s)) return;
}

// --- helpers ---------------------------------------------------------------------------

bool RuleLevel::holds(const Cond& c) const {
    if (c.n == 0) return true;
    return c.kind == Cond::Item ? isTaken(c.n) : flag(c.n);
}

ClipPtr RuleLevel::pathFrom(const Ctx& c, const std::string& path, bool inRoom) const {
    if (inRoom) return childAt(roomClip(shownRoom), path);
    return childAt(c.self->shared_from_this(), path);
}

void RuleLevel::moveOn(Clip* self, const Then& then) {
    if (!self) return;
    if (then.play) self->gotoAndPlay(then.label);
    else self->gotoAndStop(then.label);
}

void RuleLevel::hideSlot(int item, bool hidden) {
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

const char* RuleLevel::refusalWords(const void* target, int held, bool wantedButNotReady) const {
    // A door refuses what it never takes; it takes its next item later.
    const Program* p = programHolding(rules_, target);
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

bool RuleLevel::step(const Ctx& c, const Show& s) {
    c.self->gotoAndStop(s.label.empty() ? *c.label : s.label);
    return true;
}

bool RuleLevel::step(const Ctx& c, const Play& s) {
    c.self->gotoAndPlay(s.label);
    return true;
}

bool RuleLevel::step(const Ctx&, const Lock& s) {
    if (s.on) DisabledFunc();
    else EnabledFunc();
    return true;
}

bool RuleLevel::step(const Ctx&, const Set& s) {
    setFlag(s.flag);
    return true;
}

bool RuleLevel::step(const Ctx& c, const Skip& s) {
    if (!holds(s.when)) return true;
    if (s.play) c.self->gotoAndPlay(s.label);
    else c.self->gotoAndStop(s.label);
    return false;
}

bool RuleLevel::step(const Ctx& c, const Reveal& s) {
    if (holds(s.when)) SINGLE_OBJECT_PROC_FUN(c.self->shared_from_this(), s.items);
    return true;
}

bool RuleLevel::step(const Ctx& c, const HideTaken& s) {
    for (int n : s.items)
        if (isTaken(n)) setVisible(c.self->child(num("obj", n) + "_0"), false);
    return true;
}

bool RuleLevel::step(const Ctx& c, const Visible& s) {
    ClipPtr target = pathFrom(c, s.path, s.inRoom);
    const bool h = holds(s.when);
    switch (s.mode) {
    case Visible::Follow: setVisible(target, h); break;
    case Visible::HideIf: if (h) setVisible(target, false); break;
    case Visible::ShowIf: if (h) setVisible(target, true); break;
    }
    return true;
}

bool RuleLevel::step(const Ctx& c, const Signs& s) {
    for (const auto& [name, f] : s.signs)
        if (ClipPtr sign = c.self->child(name)) sign->gotoAndStop(flag(f) ? 2 : 1);
    return true;
}

bool RuleLevel::step(const Ctx&, const ClearInnerBack&) {
    innerBackClip.reset();
    return true;
}

// --- triggers -------------------------------------------------------------------------------

bool RuleLevel::step(const Ctx& c, const ItemTarget& t) {
    ClipPtr area = c.self->child(t.area);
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

bool RuleLevel::step(const Ctx& c, const TapArea& t) {
    ClipPtr area = c.self->child(t.area);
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

bool RuleLevel::step(const Ctx& c, const MultiTarget& t) {
    ClipPtr area = c.self->child(t.area);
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

bool RuleLevel::step(const Ctx& c, const Dials& d) {
    std::weak_ptr<Clip> weak = c.self->shared_from_this();
    if (!d.button.empty())
        if (ClipPtr b = c.self->child(d.button)) {
            b->gotoAndStop(1);
            disableButton(b, "BUTTON_FUN");
        }
    for (int k = 1; k <= d.count; ++k) {
        ClipPtr dial = c.self->child(num("c", k));
        if (!dial) continue;
        dial->gotoAndStop(1);
        const Dials* dp = &d;
        enableButton(dial, "DIAL_FUN", [this, weak, dp, k] { turnDial(weak, *dp, k); });
    }
    showClueMark(*this, c.self, d.gate, d.count, d.button);
    return true;
}

void RuleLevel::turnDial(const std::weak_ptr<Clip>& weak, const Dials& d, int k) {
    ClipPtr in = weak.lock();
    ClipPtr dial = in ? in->child(num("c", k)) : nullptr;
    if (!dial) return;
    dial->gotoAndStop(dial->currentFrame() >= dial->totalFrames() ? 1 : dial->currentFrame() + 1);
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
    playEffect(effects::kSolve);
    DisabledFunc();
    after(kDialOpenMs, [weak, success = d.success] {
        if (ClipPtr c = weak.lock()) c->gotoAndPlay(success);
    });
}

void RuleLevel::pressButton(const std::weak_ptr<Clip>& weak, const Dials& d) {
    ClipPtr in = weak.lock();
    if (!in) return;
    if (ClipPtr b = in->child(d.button)) b->gotoAndStop(2);
    playEffect(effects::kTick);
    if (!gateMet(*this, d.gate)) tellNeedsClue(*this, in.get());
    for (int g : d.gate)
        if (!flag(g)) return;  // only the pressed frame; it stays armed
    playEffect(effects::kSolve);
    DisabledFunc();
    after(kDialOpenMs, [weak, success = d.success] {
        if (ClipPtr c = weak.lock()) c->gotoAndPlay(success);
    });
}

// --- what a finished step does ----------------------------------------------------------------

bool RuleLevel::step(const Ctx&, const UseUpTest& t) {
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

bool RuleLevel::step(const Ctx& c, const SelfClose& s) {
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

bool RuleLevel::step(const Ctx&, const OpenArrow& a) {
    if (!flag(a.flag) || flag(a.once)) return true;
    setFlag(a.once);
    playEffect(effects::kDoor);
    if (a.room >= 1 && a.room < int(roomArrowsShown.size())) roomArrowsShown[size_t(a.room)][1] = 1;
    NAVIGATION_FUN();
    return true;
}

bool RuleLevel::step(const Ctx& c, const ChildView& v) {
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

bool RuleLevel::step(const Ctx&, const ExitStart&) {
    playEffect(effects::kDoor);
    shell_.setLevelEnding(true);
    setVisible(kid("LeftBtn"), false);
    setVisible(kid("RightBtn"), false);
    return true;
}

bool RuleLevel::step(const Ctx&, const ExitSequence&) {
    // The shell's level-end sequence takes over from here.
    shell_.runLevelEndSequence();
    return true;
}

bool RuleLevel::step(const Ctx&, const ExitFinal&) {
    clearStore();
    EnabledFunc();
    REMOVE_LIST();
    showLabel(levelClip_, "FinalPage");
    return false;  // the room has gone
}

bool RuleLevel::step(const Ctx& c, const Tiles& t) {
    startTiles(c.self, t);
    return true;
}

bool RuleLevel::step(const Ctx& c, const Wheel& w) {
    startWheel(c.self, w);
    showClueMark(*this, c.self, w.gate, int(w.turn.size()));
    return true;
}

// --- the usual shapes --------------------------------------------------------------------------

namespace rules {

Program roomView(Cond done, std::vector<int> pictures) {
    return {
        {"a1", {Skip{done, "a3"}, Show{"a1"}}},
        {"a3", {Show{"a3"}, HideTaken{std::move(pictures)}}},
    };
}

Program itemLock(int item, int flag, std::vector<int> reveals, std::vector<rules::Step> extra) {
    std::vector<rules::Step> final = {Lock{false}, Show{"a3"}, Reveal{std::move(reveals)}};
    final.insert(final.end(), extra.begin(), extra.end());
    return {
        {"a1", {Skip{flagSet(flag), "a3"}, Show{"a1"}, ItemTarget{.item = item, .flag = flag, .then = {"a2"}}}},
        {"a2", {Lock{true}}},
        {"a3", std::move(final)},
    };
}

Program tapTrigger(int flag, std::vector<int> reveals, std::vector<rules::Step> extra) {
    std::vector<rules::Step> final = {Lock{false}, Show{"a3"}, Reveal{std::move(reveals)}};
    final.insert(final.end(), extra.begin(), extra.end());
    return {
        {"a1", {Skip{flagSet(flag), "a3"}, Show{"a1"}, TapArea{.flag = flag, .then = {"a2"}}}},
        {"a2", {Lock{true}}},
        {"a3", std::move(final)},
    };
}

Program dialLock(int flag, Dials dials, std::vector<rules::Step> final) {
    final.insert(final.begin(), Show{"a4"});
    return {
        {"a1", {Skip{flagSet(flag), "a4"}, Show{"a1"}, TapArea{.then = {"a2", false}, .panel = true}}},
        {"a2", {Skip{flagSet(flag), "a4"}, Show{"a2"}, std::move(dials)}},
        {"a3", {Lock{true}, ClearInnerBack{}, Set{flag}}},
        {"a4", std::move(final)},
    };
}

Program flagStarted(int start, int own, std::vector<rules::Step> final, std::vector<rules::Step> a2, std::vector<rules::Step> a3) {
    a2.insert(a2.begin(), {Set{own}, Lock{true}});
    final.insert(final.begin(), Show{"a4"});
    return {
        {"a1", {Skip{flagSet(own), "a4"}, Skip{flagSet(start), "a2", true}, Show{"a1"}}},
        {"a2", std::move(a2)},
        {"a3", std::move(a3)},
        {"a4", std::move(final)},
    };
}

}  // namespace rules

}  // namespace lk
