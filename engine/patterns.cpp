// The spot patterns: each zoom spot's room view and the labelled states of
// its inner clip, driven by one routine per pattern from the spot's record.
//
// Every visit to a close view starts its inner clip afresh at "a1" and the
// flags pick the label, so a spot left halfway opens on what its flags say.
// Handlers that live on a clip reach that clip by a raw pointer (they run only
// while it exists); handlers on other clips hold it weakly, so that no clip
// owns itself through a handler.
#include <type_traits>

#include "engine/clip_ops.h"
#include "engine/clue_mark.h"
#include "engine/feedback.h"
#include "engine/level_base.h"
#include "engine/patterns_press.h"

namespace lk {

namespace {
constexpr int kSolvedWaitMs = 300;  // a solved lock's pause before its success label
constexpr int kDoorCloseMs = 300;   // the exit door's pause before it closes its spot

std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }
}  // namespace

struct SpotPatterns {
    using Weak = std::weak_ptr<Clip>;

    static void reveal(LevelBase& L, Clip* inner, int item) {
        if (item && inner) L.SINGLE_OBJECT_PROC_FUN(inner->shared_from_this(), {item});
    }

    // A tap area that takes one tap: it is turned off, then `then` runs.
    static void onceTap(Clip* inner, const char* area, std::function<void(Clip&)> then) {
        ClipPtr a = inner->child(area);
        if (!a) return;
        Weak weak = inner->shared_from_this();
        Clip* rawArea = a.get();  // the handler lives on the area itself
        enableButton(a, "TAP_FUN", [weak, rawArea, then] {
            disableButton(rawArea->shared_from_this(), "TAP_FUN");
            if (ClipPtr in = weak.lock()) then(*in);
        });
    }

    static void arm(LevelBase& L, Clip* inner, const std::string& area, int item) {
        L.armHit(inner->child(area), item, inner->shared_from_this());
    }

    static void finalLabel(LevelBase& L, Clip* in, const std::string& label, int reveals) {
        in->gotoAndStop(label);
        L.EnabledFunc();
        reveal(L, in, reveals);
    }

    // --- item lock -----------------------------------------------------------
    static void bind(LevelBase& L, const SpotDef& d, const ItemLock& p, Clip* in) {
        const int F = d.flag;
        if (!p.replayFrom.empty()) {
            in->bindLabel("a1", [&L, in, F, item = p.item] {
                if (L.flag(F)) return in->gotoAndStop("a3");
                in->gotoAndStop("a1");
                arm(L, in, "hitMc", item);
            });
            in->bindLabel("a2", [&L] { L.DisabledFunc(); });
            // Reached by playing on the first use; shown again on every later visit.
            in->bindLabel("a3", [&L, in, F, from = p.replayFrom] {
                if (L.flag(F)) in->gotoAndPlay(from);
            });
            in->bindLabel("a4", [&L, F] {
                L.DisabledFunc();
                L.setFlag(F);
            });
            in->bindLabel("a5", [&L, in] {
                in->gotoAndStop("a5");
                L.EnabledFunc();
            });
            return;
        }
        if (p.panel) {
            in->bindLabel("a1", [&L, in, F] {
                if (L.flag(F)) return in->gotoAndStop("a4");
                in->gotoAndStop("a1");
                onceTap(in, "clickmc", [&L](Clip& c) {
                    L.innerBackClip = c.shared_from_this();
                    c.gotoAndStop("a2");
                });
            });
            in->bindLabel("a2", [&L, in, F, item = p.item] {
                if (L.flag(F)) return in->gotoAndStop("a4");
                in->gotoAndStop("a2");
                arm(L, in, "hitMc", item);
            });
            in->bindLabel("a3", [&L, F] {
                L.DisabledFunc();
                L.setFlag(F);
                L.innerBackClip.reset();
            });
            in->bindLabel("a4", [&L, in, R = d.reveals] { finalLabel(L, in, "a4", R); });
            return;
        }
        in->bindLabel("a1", [&L, in, F, item = p.item] {
            if (L.flag(F)) return in->gotoAndStop("a3");
            in->gotoAndStop("a1");
            arm(L, in, "hitMc", item);
        });
        in->bindLabel("a2", [&L, F] {
            L.DisabledFunc();
            L.setFlag(F);
        });
        in->bindLabel("a3", [&L, in, R = d.reveals] { finalLabel(L, in, "a3", R); });
    }

    // --- tap trigger ---------------------------------------------------------
    static void bind(LevelBase& L, const SpotDef& d, const TapTrigger&, Clip* in) {
        const int F = d.flag;
        in->bindLabel("a1", [&L, in, F] {
            if (L.flag(F)) return in->gotoAndStop("a3");
            in->gotoAndStop("a1");
            onceTap(in, "clickmc", [](Clip& c) { c.gotoAndPlay("a2"); });
        });
        in->bindLabel("a2", [&L, F] {
            L.DisabledFunc();
            L.setFlag(F);
        });
        in->bindLabel("a3", [&L, in, R = d.reveals] { finalLabel(L, in, "a3", R); });
    }

    // --- press-order puzzle (engine/patterns_press.cpp) ------------------------
    static void bind(LevelBase& L, const SpotDef& d, const PressOrder& p, Clip* in) {
        PressPatterns::bind(L, d, p, in);
    }

    // --- view clue and pickup spot ---------------------------------------------
    static void bind(LevelBase& L, const SpotDef& d, const ViewClue&, Clip* in) {
        in->bindLabel("a1", [&L, in, F = d.flag] {
            in->gotoAndStop("a1");
            L.setFlag(F);
        });
    }

    static void bind(LevelBase& L, const SpotDef& d, const PickupSpot&, Clip* in) {
        in->bindLabel("a1", [&L, in, R = d.reveals] {
            in->gotoAndStop("a1");
            reveal(L, in, R);
        });
    }

    // --- two-step --------------------------------------------------------------
    static void bind(LevelBase& L, const SpotDef& d, const TwoStep& p, Clip* in) {
        const int F1 = d.flag, F2 = p.flag2;
        const TwoStep* step = &p;
        in->bindLabel("a1", [&L, in, F1, step] {
            if (L.flag(F1)) return in->gotoAndStop("a3");
            in->gotoAndStop("a1");
            if (step->first.item) return arm(L, in, step->first.hitArea, step->first.item);
            // The enabling flag is looked at here only: set later, it counts from the next visit,
            // and so does the lamp that tells it.
            if (step->enabledBy) showClueMark(L, in, {step->enabledBy}, 0, "clickmc");
            if (step->enabledBy && !L.flag(step->enabledBy)) return;
            onceTap(in, "clickmc", [&L, F1, atTap = step->flagAtTap](Clip& c) {
                if (atTap) L.setFlag(F1);
                c.gotoAndPlay("a2");
            });
        });
        in->bindLabel("a2", [&L, F1] {
            L.setFlag(F1);
            L.DisabledFunc();
        });
        in->bindLabel("a3", [&L, in, F2, step] {
            if (L.flag(F2)) return in->gotoAndStop("a5");
            in->gotoAndStop("a3");
            L.EnabledFunc();
            if (step->second.item) return arm(L, in, step->second.hitArea, step->second.item);
            onceTap(in, "clickmc1", [](Clip& c) { c.gotoAndPlay("a4"); });
        });
        in->bindLabel("a4", [&L, F2] {
            L.setFlag(F2);
            L.DisabledFunc();
        });
        in->bindLabel("a5", [&L, in, R = d.reveals] { finalLabel(L, in, "a5", R); });
    }

    // --- dial lock ---------------------------------------------------------------
    static void setUpDials(LevelBase& L, const DialLock& p, Clip* in, const std::string& success) {
        for (int k = 1; k <= p.dials; ++k) {
            ClipPtr dial = in->child(num("c", k));
            if (!dial) continue;
            dial->gotoAndStop(1);
            Weak weak = in->shared_from_this();
            enableButton(dial, "DIAL_FUN", [&L, &p, weak, k, success] { turnDial(L, p, weak, k, success); });
        }
        showClueMark(L, in, p.gate, p.dials);
    }

    static void turnDial(LevelBase& L, const DialLock& p, const Weak& weak, int k, const std::string& success) {
        ClipPtr in = weak.lock();
        ClipPtr dial = in ? in->child(num("c", k)) : nullptr;
        if (!dial) return;
        const int faces = p.faces > 0 ? p.faces : dial->totalFrames();
        dial->gotoAndStop(dial->currentFrame() >= faces ? 1 : dial->currentFrame() + 1);
        L.playEffect(effects::kTick);
        if (!gateMet(L, p.gate)) tellNeedsClue(L, in.get());
        bool open = true;
        for (int g : p.gate) open = open && L.flag(g);
        for (int i = 1; i <= p.dials && open; ++i) {
            ClipPtr c = in->child(num("c", i));
            open = c && size_t(i - 1) < p.solution.size() && c->currentFrame() == p.solution[size_t(i - 1)];
        }
        if (!open) return;  // a wrong combination is not reported
        L.playEffect(effects::kSolve);
        for (int i = 1; i <= p.dials; ++i) disableButton(in->child(num("c", i)), "DIAL_FUN");
        L.DisabledFunc();
        if (p.usesUp) L.OBJECT_SPLICE_FUN(p.usesUp);
        L.after(kSolvedWaitMs, [weak, success] {
            if (ClipPtr c = weak.lock()) c->gotoAndPlay(success);
        });
    }

    static void bind(LevelBase& L, const SpotDef& d, const DialLock& p, Clip* in) {
        const int F = d.flag;
        const DialLock* lock = &p;
        const std::string dials = p.panel ? "a2" : "a1";
        const std::string success = p.panel ? "a3" : "a2";
        const std::string final = p.panel ? "a4" : "a3";
        if (p.panel) {
            in->bindLabel("a1", [&L, in, F, final] {
                if (L.flag(F)) return in->gotoAndStop(final);
                in->gotoAndStop("a1");
                onceTap(in, "clickmc", [&L](Clip& c) {
                    L.innerBackClip = c.shared_from_this();
                    c.gotoAndStop("a2");
                });
            });
        }
        in->bindLabel(dials, [&L, in, F, lock, dials, success, final] {
            if (L.flag(F)) return in->gotoAndStop(final);
            in->gotoAndStop(dials);
            setUpDials(L, *lock, in, success);
        });
        in->bindLabel(success, [&L, F, panel = p.panel] {
            L.setFlag(F);
            if (panel) {
                L.innerBackClip.reset();
            }
            L.DisabledFunc();
        });
        in->bindLabel(final, [&L, in, final, R = d.reveals] { finalLabel(L, in, final, R); });
    }

    // --- exit door -----------------------------------------------------------------
    static void bind(LevelBase& L, const SpotDef& d, const ExitDoor& p, Clip* in) {
        const int U = d.flag, A = p.armed;
        in->bindLabel("a1", [&L, in, U, key = p.key] {
            if (L.flag(U)) return in->gotoAndStop("a3");
            in->gotoAndStop("a1");
            arm(L, in, "hitMc", key);
        });
        in->bindLabel("a2", [&L, U] {
            L.setFlag(U);
            L.DisabledFunc();
        });
        in->bindLabel("a3", [&L, in, A] {
            in->gotoAndStop("a3");
            if (L.flag(A)) return;
            L.after(kDoorCloseMs, [&L, A] {
                L.setFlag(A);
                L.EnabledFunc();
                L.DOWN_SET_FUN();
            });
        });
    }

    // The door in the room view: it opens once armed and ends the level.
    static void bindDoor(LevelBase& L, const ExitDoor& p, Clip* door) {
        const int A = p.armed, O = p.opened;
        door->bindLabel("a1", [&L, door, A, O] {
            door->gotoAndStop("a1");
            if (L.flag(O)) return door->gotoAndStop("a4");
            if (!L.flag(A)) return;
            L.DisabledFunc();
            door->gotoAndPlay("a2");
        });
        door->bindLabel("a2", [&L, O] {
            L.DisabledFunc();
            if (!L.flag(O)) L.playEffect(effects::kDoor);
            L.setFlag(O);
            L.shell_.setLevelEnding(true);
            setVisible(L.kid("LeftBtn"), false);
            setVisible(L.kid("RightBtn"), false);
        });
        door->bindLabel("a3", [&L, door] {
            door->gotoAndStop("a3");
            // The shell's level-end sequence takes over from here.
            L.shell_.runLevelEndSequence();
        });
        door->bindLabel("a4", [&L, door] {
            door->gotoAndStop("a4");
            L.EnabledFunc();
            L.REMOVE_LIST();
            showLabel(L.levelClip_, "FinalPage");
        });
    }

    // --- the room view -------------------------------------------------------------
    static void roomView(LevelBase& L, const SpotDef& d, Clip* spot) {
        spot->gotoAndStop("a1");
        if (d.roomView.ownPicture) {
            if (d.reveals && L.isTaken(d.reveals)) setVisible(spot->child(num("obj", d.reveals) + "_0"), false);
            return;
        }
        if (!d.roomView.flag) return;
        ClipPtr view = spot->child(num("m", d.spot) + "_2");
        if (!view) return;
        if (const ExitDoor* door = std::get_if<ExitDoor>(&d.pattern)) {
            if (!L.flag(d.flag)) return view->gotoAndStop("a1");
            // A game stored between the key's use and the door's arming would
            // keep its door shut for good: arm it here.
            if (!L.flag(door->armed)) L.setFlag(door->armed);
            view->gotoAndStop("a2");
            if (ClipPtr doorClip = view->child("door")) bindDoor(L, *door, doorClip.get());
            return;
        }
        const char* label = d.roomView.flag3 && L.flag(d.roomView.flag3) ? "a3"
                            : L.flag(d.roomView.flag)                     ? "a2"
                                                                          : "a1";
        view->gotoAndStop(label);
        if (d.reveals && L.isTaken(d.reveals)) setVisible(view->child(num("obj", d.reveals) + "_0"), false);
    }
};

void LevelBase::bindRoomView(const SpotDef& def, const ClipPtr& spot) {
    Clip* raw = spot.get();  // the handler lives on the spot itself
    const SpotDef* d = &def;
    spot->bindLabel("a1", [this, raw, d] { SpotPatterns::roomView(*this, *d, raw); });
}

void LevelBase::bindCloseView(const SpotDef& def, const ClipPtr& spot) {
    Clip* raw = spot.get();
    const SpotDef* d = &def;
    spot->bindLabel("a2", [this, raw, d] {
        raw->gotoAndStop("a2");
        ClipPtr inner = raw->child(num("m", d->spot) + "_1");
        if (!inner) return;
        // The fresh inner clip shows "a1": binding it runs the waiting state.
        std::visit([&](const auto& p) { SpotPatterns::bind(*this, *d, p, inner.get()); }, d->pattern);
    });
}

}  // namespace lk
