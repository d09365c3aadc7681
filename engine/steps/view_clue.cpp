// The view clue: opening the close view sets the spot's flag.
#include "engine/steps/step_kind.h"

namespace lk::steps {

using namespace rules;

const std::vector<Schema>& viewClueSchemas() {
    static const std::vector<Schema> s = {{"ViewClue", "", {{"seen", "a1"}}}};
    return s;
}

Compiled compile(const SpotDef& d, const ViewClue&) {
    Compiled c;
    const std::string seen = (c.schema = &viewClueSchemas().front())->label("seen");
    c.rules.inner = {{seen, {Show{seen}, Set{d.flag}}}};
    return c;
}

}  // namespace lk::steps
