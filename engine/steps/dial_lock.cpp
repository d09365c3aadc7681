// The dial lock: dials c1..cN, each turned a face on by a tap; it opens at
// the tap that leaves every dial on its solution face while every gate flag
// is set, and plays its success state `waitMs` later. Open in the close
// view, or behind a panel tap.
#include "engine/steps/step_kind.h"

namespace lk::steps {

using namespace rules;

const std::vector<Schema>& dialLockSchemas() {
    static const std::vector<Schema> s = {
        {"DialLock", "panel",
         {{"panel", "a1", {{"clickmc"}}},
          {"dials", "a2", {{"c#"}, {"clueMark", Child::Lamp, "gate"}}},
          {"success", "a3"},
          {"open", "a4", {{"{item}", Child::Item}}}}},
        {"DialLock", "open",
         {{"dials", "a1", {{"c#"}, {"clueMark", Child::Lamp, "gate"}}},
          {"success", "a2"},
          {"open", "a3", {{"{item}", Child::Item}}}}},
    };
    return s;
}

Compiled compile(const SpotDef& d, const DialLock& p) {
    const int F = d.flag;
    Compiled c;
    const Schema& s = *(c.schema = &pick(dialLockSchemas(), p.panel ? "panel" : "open"));
    const std::string dials = s.label("dials"), success = s.label("success"), open = s.label("open");
    c.use.controls = p.dials;
    c.use.item = d.reveals;
    if (!p.gate.empty()) c.use.present.push_back("gate");
    if (p.panel) {
        std::vector<rules::Step> a1;
        skipOnceSet(a1, F, open);
        a1.push_back(Show{s.label("panel")});
        a1.push_back(TapArea{.then = {dials, false}, .panel = true});
        c.rules.inner.push_back({s.label("panel"), a1});
    }
    std::vector<rules::Step> shown;
    skipOnceSet(shown, F, open);
    shown.push_back(Show{dials});
    shown.push_back(Dials{.count = p.dials, .solution = p.solution, .gate = p.gate, .success = success,
                          .faces = p.faces, .usesUp = p.usesUp, .offWhenSolved = true, .waitMs = p.waitMs});
    c.rules.inner.push_back({dials, shown});
    std::vector<rules::Step> solved = {Set{F}};
    if (p.panel) solved.push_back(ClearInnerBack{});
    solved.push_back(Lock{true});
    c.rules.inner.push_back({success, solved});
    c.rules.inner.push_back({open, finalSteps(open, d.reveals)});
    return c;
}

}  // namespace lk::steps

namespace lk::rules {

// Level 3's dial locks lie behind a panel, and their final state takes steps of the spot's own.
Program dialLock(int flag, Dials dials, std::vector<rules::Step> final) {
    const steps::Schema& s = steps::pick(steps::dialLockSchemas(), "panel");
    const std::string panel = s.label("panel"), shown = s.label("dials"), open = s.label("open");
    final.insert(final.begin(), Show{open});
    return {
        {panel, {Skip{flagSet(flag), open}, Show{panel}, TapArea{.then = {shown, false}, .panel = true}}},
        {shown, {Skip{flagSet(flag), open}, Show{shown}, std::move(dials)}},
        {s.label("success"), {Lock{true}, ClearInnerBack{}, Set{flag}}},
        {open, std::move(final)},
    };
}

}  // namespace lk::rules
