// The exit door: the key used on its hit area sets the spot's flag; the
// spot closes itself a moment later and arms the door, which opens in the
// room view and ends the level.
#include "engine/steps/step_kind.h"

namespace lk::steps {

using namespace rules;

const std::vector<Schema>& exitDoorSchemas() {
    static const std::vector<Schema> s = {
        {"ExitDoor", "", {{"waiting", "a1", {{"hitMc"}}}, {"using", "a2"}, {"closing", "a3"}}},
    };
    return s;
}

Compiled compile(const SpotDef& d, const ExitDoor& p) {
    const int U = d.flag, A = p.armed, O = p.opened;
    Compiled c;
    const Schema& s = *(c.schema = &exitDoorSchemas().front());
    const std::string waiting = s.label("waiting"), closing = s.label("closing");
    std::vector<rules::Step> a1;
    skipOnceSet(a1, U, closing);
    a1.push_back(Show{waiting});
    a1.push_back(ArmHit{p.key});
    c.rules.inner = {{waiting, a1}, {s.label("using"), {Set{U}, Lock{true}}},
                     {closing, {Show{closing}, DoorCloses{A, p.closeMs}}}};

    // The door in the room view: it opens once armed and ends the level.
    const Schema& door = doorSchema();
    const std::string shut = door.label("shut"), opening = door.label("opening"), leaving = door.label("leaving"),
                      gone = door.label("gone");
    std::vector<rules::Step> closed = {Show{shut}};
    skipOnceSet(closed, O, gone);
    closed.insert(closed.end(), {Require{flagSet(A)}, Lock{true}, Play{opening}});
    auto program = std::make_shared<Program>(Program{{shut, closed},
                                                     {opening, {Lock{true}, ExitStart{.once = O}}},
                                                     {leaving, {Show{leaving}, ExitSequence{}}},
                                                     {gone, {Show{gone}, ExitFinal{.clearStore = false}}}});
    c.rules.view = roomViewProgram(d, A, std::move(program));
    return c;
}

}  // namespace lk::steps
