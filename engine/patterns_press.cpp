// The press-order puzzle: buttons pressed in a fixed order, open in the close
// view or behind a panel tap, with a short glow or a latching button as the
// answer to a press. Once the presses reach the order's length without
// opening it, it says so and, a moment later, starts over by itself as the
// buttons shown afresh would, so the next try can open it.
#include "engine/patterns_press.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/clip_ops.h"
#include "engine/clue_mark.h"
#include "engine/feedback.h"
#include "engine/level_base.h"

namespace lk {

namespace {

constexpr int kFeedbackMs = 300;    // how long a pressed button glows, input locked
constexpr int kSolvedWaitMs = 300;  // the solved puzzle's pause before its success label
constexpr int kStartOverMs = 300;   // a failed order's last press shown before the buttons start over
const char* const kPressKey = "PRESS_FUN";
const char* const kEcho = "echo";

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

    // Open: buttons on "a1", success "a2", final "a3". Behind a panel the
    // buttons wait on "a2", and the solve plays from there on into "a3".
    std::string buttons() const { return p.panel ? "a2" : "a1"; }
    std::string success() const { return p.panel ? "a3" : "a2"; }
    std::string final() const { return p.panel ? "a4" : "a3"; }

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

    void showPanel(Clip* in) const {
        if (L.flag(d.flag)) return finalLabel(in);
        in->gotoAndStop("a1");
        ClipPtr area = in->child("clickmc");
        if (!area) return;
        Clip* rawArea = area.get();  // the handler lives on the area itself
        std::weak_ptr<Clip> weak = in->shared_from_this();
        LevelBase& level = L;
        enableButton(area, "TAP_FUN", [&level, weak, rawArea] {
            disableButton(rawArea->shared_from_this(), "TAP_FUN");
            ClipPtr c = weak.lock();
            if (!c) return;
            level.innerBackClip = c;
            c->gotoAndStop("a2");
        });
    }

    void showButtons(Clip* in) const {
        if (L.flag(d.flag)) return finalLabel(in);
        in->gotoAndStop(buttons());
        L.EnabledFunc();
        auto count = std::make_shared<PressCount>();
        std::weak_ptr<Clip> weak = in->shared_from_this();
        for (int k = 1; k <= p.buttons; ++k) {
            ClipPtr b = in->child(button(k));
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
        showLabel(in->child(kEcho), n.sent.size() <= p.order.size() ? "p" + n.sent : "over");
    }

    // A failed order: "no" and the words, and the buttons shown afresh once
    // the last press has been seen (after the glow's own timer has unlocked
    // input), unless the view has moved on meanwhile.
    void startOver(const ClipPtr& in, const std::shared_ptr<PressCount>& n) const {
        // Before its clue the first press has said why nothing can open it.
        if (gateOpen()) L.refuse(in, effects::kWrongOrder);
        std::weak_ptr<Clip> weak = in;
        PressPatterns::after(L, kStartOverMs, [self = *this, weak, n] {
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
            PressPatterns::after(L, kFeedbackMs, [&level, n] {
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
        PressPatterns::after(L, kSolvedWaitMs, [weak] {
            if (ClipPtr c = weak.lock()) c->gotoAndPlay("a2");
        });
    }
};

}  // namespace

void PressPatterns::after(LevelBase& L, int ms, Handler h) { L.after(ms, std::move(h)); }

std::vector<std::string> PressPatterns::echoLabels(const PressOrder& p) {
    std::vector<std::string> out = {"p"};
    for (size_t from = 0; from < out.size(); ++from) {
        const std::string sent = out[from];
        if (sent.size() - 1 >= p.order.size()) continue;
        for (int k = 1; k <= p.buttons; ++k) out.push_back(sent + std::to_string(k));
    }
    out.push_back("over");
    return out;
}

void PressPatterns::bind(LevelBase& L, const SpotDef& d, const PressOrder& p, Clip* in) {
    const Puzzle puzzle{L, d, p};
    if (p.panel) in->bindLabel("a1", [puzzle, in] { puzzle.showPanel(in); });
    in->bindLabel(puzzle.buttons(), [puzzle, in] { puzzle.showButtons(in); });
    in->bindLabel(puzzle.success(), [&L, F = d.flag, panel = p.panel] {
        L.setFlag(F);
        if (panel) {
            L.innerBackClip.reset();
        }
        L.DisabledFunc();
    });
    in->bindLabel(puzzle.final(), [puzzle, in] { puzzle.finalLabel(in); });
}

}  // namespace lk
