// The loose item: the close view shows the spot's item, pickable at once.
#include "engine/steps/step_kind.h"

namespace lk::steps {

using namespace rules;

const std::vector<Schema>& looseItemSchemas() {
    static const std::vector<Schema> s = {{"PickupSpot", "", {{"open", "a1", {{"{item}", Child::Item}}}}}};
    return s;
}

Compiled compile(const SpotDef& d, const PickupSpot&) {
    Compiled c;
    const std::string open = (c.schema = &looseItemSchemas().front())->label("open");
    c.use.item = d.reveals;
    std::vector<rules::Step> a1 = {Show{open}};
    if (d.reveals) a1.push_back(Reveal{{d.reveals}});
    c.rules.inner = {{open, a1}};
    return c;
}

}  // namespace lk::steps
