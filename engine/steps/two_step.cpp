// The two-step spot: a first trigger sets the spot's flag, a second sets
// `flag2`, and the final state reveals the spot's item. Each trigger is an
// item on a hit area or a tap; a first tap may wait on an enabling flag,
// which is looked at on entering only (set later, it counts from the next
// visit, and so does the lamp that tells it).
#include "engine/steps/step_kind.h"

namespace lk::steps {

using namespace rules;

const std::vector<Schema>& twoStepSchemas() {
    static const std::vector<Schema> s = {
        {"TwoStep", "",
         {{"first", "a1", {{"{first}"}, {"clueMark", Child::Lamp, "enabledBy"}}},
          {"firstDone", "a2"},
          {"second", "a3", {{"{second}"}}},
          {"secondDone", "a4"},
          {"open", "a5", {{"{item}", Child::Item}}}}},
    };
    return s;
}

Compiled compile(const SpotDef& d, const TwoStep& p) {
    const int F1 = d.flag, F2 = p.flag2;
    Compiled c;
    const Schema& s = *(c.schema = &twoStepSchemas().front());
    const std::string first = s.label("first"), firstDone = s.label("firstDone"), second = s.label("second"),
                      secondDone = s.label("secondDone"), open = s.label("open");
    const std::string tap1 = "clickmc", tap2 = "clickmc1";
    c.use.item = d.reveals;
    c.use.names = {{"{first}", p.first.item ? p.first.hitArea : tap1}, {"{second}", p.second.item ? p.second.hitArea : tap2}};
    if (p.enabledBy && !p.first.item) c.use.present.push_back("enabledBy");

    std::vector<rules::Step> a1;
    skipOnceSet(a1, F1, second);
    a1.push_back(Show{first});
    if (p.first.item) {
        a1.push_back(ArmHit{p.first.item, p.first.hitArea});
    } else {
        if (p.enabledBy) a1.push_back(ClueLamp{{p.enabledBy}, 0, tap1});
        if (p.enabledBy) a1.push_back(Require{flagSet(p.enabledBy)});
        a1.push_back(TapArea{.flag = p.flagAtTap ? F1 : 0, .then = {firstDone}, .area = tap1});
    }
    std::vector<rules::Step> a3;
    skipOnceSet(a3, F2, open);
    a3.push_back(Show{second});
    a3.push_back(Lock{false});
    if (p.second.item) a3.push_back(ArmHit{p.second.item, p.second.hitArea});
    else a3.push_back(TapArea{.then = {secondDone}, .area = tap2});
    c.rules.inner = {{first, a1},
                     {firstDone, {Set{F1}, Lock{true}}},
                     {second, a3},
                     {secondDone, {Set{F2}, Lock{true}}},
                     {open, finalSteps(open, d.reveals)}};
    return c;
}

}  // namespace lk::steps
