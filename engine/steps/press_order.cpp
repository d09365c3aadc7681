// The press-order puzzle: buttons pressed in a fixed order, open in the close
// view or behind a panel tap, with a short glow or a latching button as the
// answer to a press. Once the presses reach the order's length without
// opening it, it says so and, a moment later, starts over by itself as the
// buttons shown afresh would, so the next try can open it.
#include <memory>
#include <optional>
#include <string>

#include "engine/clip_ops.h"
#include "engine/clue_mark.h"
#include "engine/feedback.h"
#include "engine/level_base.h"
#include "engine/steps/step_kind.h"

namespace lk {

namespace steps {

using namespace rules;

const std::vector<Schema>& pressOrderSchemas() {
    static const std::vector<Schema> s = {
        {"PressOrder", "panel",
         {{"panel", "a1", {{"clickmc"}}},
          {"buttons", "a2", {{"c#"}, {"echo", Child::Echo, "latch"}, {"clueMark", Child::Lamp, "gate"}}},
          {"success", "a3"},
          {"open", "a4", {{"{item}", Child::Item}}}}},
        {"PressOrder", "open",
         {{"buttons", "a1", {{"c#"}, {"echo", Child::Echo, "latch"}, {"clueMark", Child::Lamp, "gate"}}},
          {"success", "a2"},
          {"open", "a3", {{"{item}", Child::Item}}}}},
    };
    return s;
}

std::vector<std::string> pressEcho(const PressOrder& p) {
    std::vector<std::string> out = {"p"};
    for (size_t from = 0; from < out.size(); ++from) {
        const std::string sent = out[from];
        if (sent.size() - 1 >= p.order.size()) continue;
        for (int k = 1; k <= p.buttons; ++k) out.push_back(sent + std::to_string(k));
    }
    out.push_back("over");
    return out;
}

Compiled compile(const SpotDef& d, const PressOrder& p) {
    const int F = d.flag;
    Compiled c;
    const Schema& s = *(c.schema = &pick(pressOrderSchemas(), p.panel ? "panel" : "open"));
    const std::string buttons = s.label("buttons"), open = s.label("open");
    c.use.controls = p.buttons;
    c.use.item = d.reveals;
    if (!p.gate.empty()) c.use.present.push_back("gate");
    if (p.latch) {
        c.use.present.push_back("latch");
        c.use.echo = pressEcho(p);
    }
    if (p.panel) {
        std::vector<rules::Step> a1;
        if (F) a1.push_back(Finish{flagSet(F), open, d.reveals});
        a1.push_back(Show{s.label("panel")});
        a1.push_back(TapArea{.then = {buttons, false}, .panel = true});
        c.rules.inner.push_back({s.label("panel"), a1});
    }
    c.rules.inner.push_back({buttons, {PressButtons{&d}}});
    std::vector<rules::Step> solved = {Set{F}};
    if (p.panel) solved.push_back(ClearInnerBack{});
    solved.push_back(Lock{true});
    c.rules.inner.push_back({s.label("success"), solved});
    c.rules.inner.push_back({open, finalSteps(open, d.reveals)});
    return c;
}

}  // namespace steps

namespace {

const char* const kPressKey = "PRESS_FUN";

std::string button(int k) { return "c" + std::to_string(k); }

// The counters of one showing of the buttons. Entering the buttons' label
// makes new ones, so they start afresh on every visit and are never stored.
struct PressCount {
    int presses = 0;           // presses so far
    int correct = 0;           // presses that matched the order
    std::weak_ptr<Clip> last;  // the button pressed last
    std::string sent;          // the buttons pressed, one digit each, for the echo
};

// One spot's puzzle. Handlers copy it; it refers to the level and its tables.
struct Puzzle {
    LevelBase& L;
    const SpotDef& d;
    const PressOrder& p;

    const steps::Schema& schema() const { return steps::pick(steps::pressOrderSchemas(), p.panel ? "panel" : "open"); }
    std::string buttons() const { return schema().label("buttons"); }
    std::string final() const { return schema().label("open"); }
    // The solve plays on from the success state, or behind a panel from the
    // buttons' own (the art runs on from there into success).
    std::string solvedFrom() const { return schema().label(p.panel ? "buttons" : "success"); }

    bool gateOpen() const {
        for (int g : p.gate)
            if (!L.flag(g)) return false;
        return true;
    }

    void finalLabel(Clip* in) const {
        in->gotoAndStop(final());
        L.EnabledFunc();
        if (d.reveals) L.SINGLE_OBJECT_PROC_FUN(in->shared_from_this(), {d.reveals});
    }

    void showButtons(Clip* in) const {
        if (L.flag(d.flag)) return finalLabel(in);
        in->gotoAndStop(buttons());
        L.EnabledFunc();
        auto count = std::make_shared<PressCount>();
        std::weak_ptr<Clip> weak = in->shared_from_this();
        for (int k = 1; k <= p.buttons; ++k) {
            ClipPtr b = L.childFor(in, button(k));
            if (!b) continue;
            b->gotoAndStop(1);
            b->setGlow(std::nullopt);
            Clip* raw = b.get();  // the handler lives on the button itself
            enableButton(b, kPressKey, [self = *this, weak, raw, k, count] { self.press(weak, raw, k, count); });
        }
        showClueMark(L, in, p.gate, p.buttons);
        showEcho(in, *count);
    }

    // A latching puzzle's keys stay down once pressed, so its echo shows what
    // has been sent so far: "p" and the buttons pressed, "over" past the order.
    void showEcho(Clip* in, const PressCount& n) const {
        if (!p.latch) return;
        showLabel(in->child("echo"), n.sent.size() <= p.order.size() ? "p" + n.sent : "over");
    }

    // A failed order: "no" and the words, and the buttons shown afresh once
    // the last press has been seen (after the glow's own timer has unlocked
    // input), unless the view has moved on meanwhile.
    void startOver(const ClipPtr& in, const std::shared_ptr<PressCount>& n) const {
        // Before its clue the first press has said why nothing can open it.
        if (gateOpen()) L.refuse(in, effects::kWrongOrder);
        std::weak_ptr<Clip> weak = in;
        L.after(p.startOverMs, [self = *this, weak, n] {
            ClipPtr c = weak.lock();
            ClipPtr last = n->last.lock();
            // The buttons of this showing still there: a new showing makes new ones.
            if (!c || !last || last->parent() != c.get() || c->currentLabel() != self.buttons()) return;
            if (self.L.flag(self.d.flag)) return;
            self.showButtons(c.get());
        });
    }

    void press(const std::weak_ptr<Clip>& weak, Clip* b, int k, const std::shared_ptr<PressCount>& n) const {
        ClipPtr in = weak.lock();
        if (!in) return;
        L.playEffect(effects::kTick);
        if (!gateOpen()) tellNeedsClue(L, in.get());
        n->last = b->shared_from_this();
        if (p.latch) {
            b->gotoAndStop(2);
        } else {
            L.DisabledFunc();
            b->setGlow(L.content().glow);
            LevelBase& level = L;
            L.after(p.glowMs, [&level, n] {
                level.EnabledFunc();
                if (ClipPtr last = n->last.lock()) last->setGlow(std::nullopt);
            });
        }
        n->presses += 1;
        if (n->sent.size() <= p.order.size()) n->sent += std::to_string(k);
        showEcho(in.get(), *n);
        const int len = int(p.order.size());
        if (n->presses <= len && p.order[size_t(n->presses - 1)] == k && gateOpen()) n->correct += 1;
        if (n->presses == len && n->correct != len) return startOver(in, n);
        if (n->correct != len || n->presses != len) return;
        L.playEffect(effects::kSolve);
        for (int i = 1; i <= p.buttons; ++i) disableButton(in->child(button(i)), kPressKey);
        L.setFlag(d.flag);
        L.DisabledFunc();
        if (p.usesUp) L.OBJECT_SPLICE_FUN(p.usesUp);
        L.after(p.waitMs, [weak, from = solvedFrom()] {
            if (ClipPtr c = weak.lock()) c->gotoAndPlay(from);
        });
    }
};

}  // namespace

bool LevelBase::step(const Ctx& c, const rules::PressButtons& s) {
    const PressOrder* p = s.spot ? std::get_if<PressOrder>(&s.spot->pattern) : nullptr;
    if (p) Puzzle{*this, *s.spot, *p}.showButtons(c.self);
    return true;
}

}  // namespace lk
