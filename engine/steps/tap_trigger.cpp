// The tap trigger: one tap on its area sets the spot's flag, and the final
// state reveals the spot's item.
#include "engine/steps/step_kind.h"

namespace lk::steps {

using namespace rules;

const std::vector<Schema>& tapTriggerSchemas() {
    static const std::vector<Schema> s = {
        {"TapTrigger", "", {{"waiting", "a1", {{"clickmc"}}}, {"tapped", "a2"}, {"open", "a3", {{"{item}", Child::Item}}}}},
    };
    return s;
}

Compiled compile(const SpotDef& d, const TapTrigger&) {
    Compiled c;
    const Schema& s = *(c.schema = &tapTriggerSchemas().front());
    const std::string waiting = s.label("waiting"), tapped = s.label("tapped"), open = s.label("open");
    c.use.item = d.reveals;
    std::vector<rules::Step> a1;
    skipOnceSet(a1, d.flag, open);
    a1.push_back(Show{waiting});
    a1.push_back(TapArea{.then = {tapped}});
    c.rules.inner = {{waiting, a1}, {tapped, {Lock{true}, Set{d.flag}}}, {open, finalSteps(open, d.reveals)}};
    return c;
}

}  // namespace lk::steps

namespace lk::rules {

// Level 3's taps set the flag at the tap itself.
Program tapTrigger(int flag, std::vector<int> reveals, std::vector<rules::Step> extra) {
    const steps::Schema& s = steps::tapTriggerSchemas().front();
    const std::string waiting = s.label("waiting"), open = s.label("open");
    std::vector<rules::Step> final = {Lock{false}, Show{open}, Reveal{std::move(reveals)}};
    final.insert(final.end(), extra.begin(), extra.end());
    return {
        {waiting, {Skip{flagSet(flag), open}, Show{waiting}, TapArea{.flag = flag, .then = {s.label("tapped")}}}},
        {s.label("tapped"), {Lock{true}}},
        {open, std::move(final)},
    };
}

}  // namespace lk::rules
