// The spot kinds' registry: a spot compiled by its kind, and the art a
// level's rooms and spots need, read from the schemas.
#include <algorithm>

#include "engine/clue_mark.h"
#include "engine/steps/step_kind.h"

namespace lk::steps {

namespace {

using Kind = ArtRequirement::Kind;
using Labels = std::vector<std::string>;

std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }

// The accessors below pick these entries by position, so their order must stay and a new schema
// belongs at the end. The list is built on the first call and not changed afterwards, which keeps
// the references and pointers handed out from it valid.
const std::vector<Schema>& frameSchemas() {
    static const std::vector<Schema> s = {
        {"Spot", "", {{"room", "a1"}, {"close", "a2"}}},
        // The spot's picture in its room mK_2: shut, open once its flag is set, done once its third flag is.
        {"RoomView", "", {{"closed", "a1"}, {"open", "a2", {{"door", Child::Control, "door"}}},
                          {"done", "a3", {}}}},
        {"Door", "", {{"shut", "a1"}, {"opening", "a2"}, {"leaving", "a3"}, {"gone", "a4"}}},
        // A rule level's spot draws its finished room view itself.
        {"Spot", "rules", {{"room", "a1"}, {"close", "a2"}, {"done", "a3"}}},
    };
    return s;
}

}  // namespace

// The pointer leads into this schema's own `states`, so it lasts only as long as that vector is
// left alone. Null means no state has that name.
const State* Schema::state(std::string_view name) const {
    for (const State& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

std::string Schema::label(std::string_view name) const {
    const State* s = state(name);
    return s ? std::string(s->label) : std::string();
}

Labels Schema::labels() const {
    Labels out;
    for (const State& s : states) out.push_back(std::string(s.label));
    return out;
}

const Schema& spotSchema() { return frameSchemas()[0]; }
const Schema& roomViewSchema() { return frameSchemas()[1]; }
const Schema& doorSchema() { return frameSchemas()[2]; }
const Schema& ruleSpotSchema() { return frameSchemas()[3]; }

// Pointers are gathered, not copies, so every list named here must be a vector that stays in place
// for the whole run, as the static ones do. A new kind's schemas show up to readers of this list
// only once its function is added to the loop.
const std::vector<const Schema*>& allSchemas() {
    static const std::vector<const Schema*> all = [] {
        std::vector<const Schema*> out;
        for (const auto* list : {&itemLockSchemas(), &tapTriggerSchemas(), &viewClueSchemas(), &looseItemSchemas(),
                                 &twoStepSchemas(), &dialLockSchemas(), &pressOrderSchemas(), &exitDoorSchemas(),
                                 &frameSchemas()})
            for (const Schema& s : *list) out.push_back(&s);
        return out;
    }();
    return all;
}

// Without a match the first schema is the answer, so a kind with one shape may be asked for any
// variant. The list must not be empty, since front() needs an element.
const Schema& pick(const std::vector<Schema>& schemas, std::string_view variant) {
    for (const Schema& s : schemas)
        if (s.variant == variant) return s;
    return schemas.front();
}

// The unlock ends the lock a state before this one may have set: the tap trigger locks input in
// "a2" as it sets its flag, then has "a3" built here. With `reveals` 0 there is no item, and the
// steps stop at the unlock.
std::vector<rules::Step> finalSteps(const std::string& label, int reveals) {
    std::vector<rules::Step> out = {rules::Show{label}, rules::Lock{false}};
    if (reveals) out.push_back(rules::Reveal{{reveals}});
    return out;
}

// Callers add this before the state's Show, so a spot already solved goes straight on: a tap
// trigger whose flag is set passes from "a1" to "a3" without showing "a1".
void skipOnceSet(std::vector<rules::Step>& steps, int f, const std::string& label, bool play) {
    if (f) steps.push_back(rules::Skip{flagSet(f), label, play});
}

// The step keeps the address of `d`, not a copy, so the spot's definition must outlive the
// program. The step hangs on the spot's room label, "a1".
rules::Program roomViewProgram(const SpotDef& d, int doorArmed, rules::ProgramPtr door) {
    return {{spotSchema().label("room"), {rules::SpotView{&d, doorArmed, std::move(door)}}}};
}

Compiled compile(const SpotDef& d) {
    // The parameter type held in `pattern` chooses the overload, so a new kind needs its own
    // compile(d, p) declared in the header.
    Compiled c = std::visit([&](const auto& p) { return compile(d, p); }, d.pattern);
    c.rules.room = d.room;
    c.rules.spot = d.spot;
    // A kind that made its own room view keeps it; the plain one, with no door, only fills the
    // gap.
    if (c.rules.view.empty()) c.rules.view = roomViewProgram(d);
    return c;
}

std::vector<InnerChild> innerChildren(const Compiled& c) {
    const Use& u = c.use;
    auto present = [&](std::string_view when) {
        return when.empty() || std::find(u.present.begin(), u.present.end(), when) != u.present.end();
    };
    // A name without an entry passes through unchanged: "clickmc" stays itself, while the
    // two-step's "{first}" becomes its hit area or "clickmc".
    auto named = [&](std::string_view name) {
        for (const auto& [from, to] : u.names)
            if (name == from) return to;
        return std::string(name);
    };
    // Controls first, then the echo, the lamp and the revealed item: the order
    // the start-up check has always listed them in.
    std::vector<InnerChild> out;
    // One pass over all states per role gives that order. A two-step spot with a lamp and an item
    // lists the areas in "a1" and "a3", then the lamp in "a1", then the picture in "a5".
    for (Child::Role role : {Child::Control, Child::Echo, Child::Lamp, Child::Item})
        for (const State& s : c.schema->states)
            for (const Child& ch : s.children) {
                if (ch.role != role || !present(ch.when)) continue;
                const std::string label(s.label);
                // One entry stands for a run of children: with 3 controls it becomes c1, c2 and
                // c3, with 0 it adds nothing.
                if (ch.name == "c#") {
                    for (int k = 1; k <= u.controls; ++k) out.push_back({label, num("c", k), {}});
                } else if (role == Child::Item) {
                    if (u.item) out.push_back({label, num("obj", u.item) + "_0", {}});
                } else if (role == Child::Lamp) {
                    // The lamp's name comes from kClueMark, not from the schema's child.
                    out.push_back({label, kClueMark, {"dim", "lit"}});
                } else if (role == Child::Echo) {
                    out.push_back({label, named(ch.name), u.echo});
                } else {
                    out.push_back({label, named(ch.name), {}});
                }
            }
    return out;
}

std::vector<ArtRequirement> roomArtNeeds(const LevelContent& c) {
    std::vector<ArtRequirement> out;
    const int windows = int(c.windows.size());
    Labels inWind;
    // Two windows ask for the labels "a1", "a2" and "empty".
    for (int w = 1; w <= windows; ++w) inWind.push_back(num("a", w));
    inWind.push_back("empty");
    for (int r = 1; r <= c.rooms(); ++r) {
        const std::string room = num("a", r) + ":";
        // What stays on screen in every room.
        for (const char* arrow : {"LeftBtn", "RightBtn", "UpBtn", "DownBtn"}) out.push_back({room + arrow, {}, Kind::Clip});
        out.push_back({room + "PAN_MC/Up_Arr", {}, Kind::Clip});
        out.push_back({room + "PAN_MC/Down_Arr", {}, Kind::Clip});
        // The "md" clips count from 1 and the "nn" ones from 0: three items need md1 to md3 and
        // nn0 to nn2.
        for (int n = 1; n <= c.items; ++n) out.push_back({room + "PAN_MC/CONT_MC/" + num("md", n), {}, Kind::Clip});
        for (int i = 0; i < c.items; ++i) out.push_back({room + "PAN_MC/CONT_MC/" + num("nn", i), {}, Kind::Any});
        out.push_back({room + "called", {}, Kind::Clip});
        out.push_back({room + "InWind", inWind, Kind::Clip});
        for (int w = 1; w <= windows; ++w)
            out.push_back({room + "InWind/" + num("a", w) + ":" + num("in_", w), {"a1"}, Kind::Clip});
        out.push_back({room + "CloseBtn", {}, Kind::Clip});
        out.push_back({room + num("Clip", r), {}, Kind::Clip});
    }
    return out;
}

std::vector<ArtRequirement> levelArtNeeds(const LevelContent& c) {
    std::vector<ArtRequirement> out = roomArtNeeds(c);
    const Schema& view = roomViewSchema();
    for (const SpotDef& d : c.spots) {
        // The spot is compiled just to read its schema and the children its parameters ask for.
        const Compiled k = compile(d);
        // Spot 6 in room 3 gives "a3:Clip3/m6", and its inner clip below "a3:Clip3/m6/a2:m6_1".
        const std::string spot = num("a", d.room) + ":" + num("Clip", d.room) + "/" + num("m", d.spot);
        out.push_back({spot, spotSchema().labels(), Kind::Clip});
        const std::string inner = spot + "/" + spotSchema().label("close") + ":" + num("m", d.spot) + "_1";
        out.push_back({inner, k.schema->labels(), Kind::Clip});
        for (const InnerChild& ch : innerChildren(k)) out.push_back({inner + "/" + ch.label + ":" + ch.name, ch.labels, Kind::Clip});
        const std::string item = d.reveals ? num("obj", d.reveals) + "_0" : "";
        const std::string roomLabel = spotSchema().label("room");
        // These needs mirror the lookups in LevelBase::step for SpotView: with `ownPicture` it
        // hides the item's picture directly in the spot, otherwise inside the "_2" clip. A change
        // to one side has to be made in the other.
        if (d.roomView.ownPicture && d.reveals) out.push_back({spot + "/" + roomLabel + ":" + item, {}, Kind::Clip});
        if (!d.roomView.flag) continue;
        const std::string path = spot + "/" + roomLabel + ":" + num("m", d.spot) + "_2";
        Labels labels = {view.label("closed"), view.label("open")};
        // "done" is asked for only with a third flag, as the step never shows it without one.
        if (d.roomView.flag3) labels.push_back(view.label("done"));
        out.push_back({path, labels, Kind::Clip});
        if (d.reveals) out.push_back({path + "/" + item, {}, Kind::Clip});
        // The door sits under the open label because the step moves there before it looks for the
        // child and binds its program.
        if (k.rules.view.size() && std::holds_alternative<ExitDoor>(d.pattern))
            out.push_back({path + "/" + view.label("open") + ":door", doorSchema().labels(), Kind::Clip});
    }
    return out;
}

}  // namespace lk::steps
