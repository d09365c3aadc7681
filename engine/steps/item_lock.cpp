// The item lock: a hit area waits for one item; using it sets the spot's
// flag and the final state reveals the spot's item. Behind a panel, a tap
// on the panel shows the hit area first; a replaying lock plays its opening
// again from `replayFrom` on every later visit.
#include "engine/steps/step_kind.h"

namespace lk::steps {

using namespace rules;

const std::vector<Schema>& itemLockSchemas() {
    static const std::vector<Schema> s = {
        {"ItemLock", "plain", {{"waiting", "a1", {{"hitMc"}}}, {"using", "a2"}, {"open", "a3", {{"{item}", Child::Item}}}}},
        {"ItemLock", "panel",
         {{"panel", "a1", {{"clickmc"}}}, {"waiting", "a2", {{"hitMc"}}}, {"using", "a3"},
          {"open", "a4", {{"{item}", Child::Item}}}}},
        {"ItemLock", "replay",
         {{"waiting", "a1", {{"hitMc"}}}, {"using", "a2"}, {"opened", "a3"}, {"setting", "a4"}, {"open", "a5"}}},
    };
    return s;
}

Compiled compile(const SpotDef& d, const ItemLock& p) {
    const int F = d.flag;
    Compiled c;
    if (!p.replayFrom.empty()) {
        const Schema& s = *(c.schema = &pick(itemLockSchemas(), "replay"));
        const std::string waiting = s.label("waiting"), opened = s.label("opened"), open = s.label("open");
        std::vector<rules::Step> a1, a3;
        skipOnceSet(a1, F, opened);
        a1.push_back(Show{waiting});
        a1.push_back(ArmHit{p.item});
        // Reached by playing on the first use; shown again on every later visit.
        skipOnceSet(a3, F, p.replayFrom, true);
        c.rules.inner = {{waiting, a1},
                         {s.label("using"), {Lock{true}}},
                         {opened, a3},
                         {s.label("setting"), {Lock{true}, Set{F}}},
                         {open, {Show{open}, Lock{false}}}};
        return c;
    }
    const Schema& s = *(c.schema = &pick(itemLockSchemas(), p.panel ? "panel" : "plain"));
    const std::string waiting = s.label("waiting"), open = s.label("open");
    c.use.item = d.reveals;
    std::vector<rules::Step> wait;
    skipOnceSet(wait, F, open);
    wait.push_back(Show{waiting});
    wait.push_back(ArmHit{p.item});
    if (p.panel) {
        const std::string panel = s.label("panel");
        std::vector<rules::Step> a1;
        skipOnceSet(a1, F, open);
        a1.push_back(Show{panel});
        a1.push_back(TapArea{.then = {waiting, false}, .panel = true});
        c.rules.inner = {{panel, a1}, {waiting, wait}, {s.label("using"), {Lock{true}, Set{F}, ClearInnerBack{}}},
                         {open, finalSteps(open, d.reveals)}};
        return c;
    }
    c.rules.inner = {{waiting, wait}, {s.label("using"), {Lock{true}, Set{F}}}, {open, finalSteps(open, d.reveals)}};
    return c;
}

}  // namespace lk::steps

namespace lk::rules {

// Level 3's item locks take the item on a target of their own, which sets the
// flag at the use and answers a wrong item itself.
Program itemLock(int item, int flag, std::vector<int> reveals, std::vector<rules::Step> extra) {
    const steps::Schema& s = steps::pick(steps::itemLockSchemas(), "plain");
    const std::string waiting = s.label("waiting"), open = s.label("open");
    std::vector<rules::Step> final = {Lock{false}, Show{open}, Reveal{std::move(reveals)}};
    final.insert(final.end(), extra.begin(), extra.end());
    return {
        {waiting, {Skip{flagSet(flag), open}, Show{waiting}, ItemTarget{.item = item, .flag = flag, .then = {s.label("using")}}}},
        {s.label("using"), {Lock{true}}},
        {open, std::move(final)},
    };
}

}  // namespace lk::rules
