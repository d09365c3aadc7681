/*
 * Turns a level's content tables, and the art names the whole game binds to, into JSON values that
 * the caller writes out. levelJson builds the document of one level and gameJson the game-wide
 * one; both gather the small converters below them. Patterns and steps are variants, each written
 * by a visitor struct that tags the object with its kind. Programs can nest: programJson visits
 * the steps, and some steps call programJson again for a program they hold. Nothing is kept
 * between calls, and Json is an ordered type, so keys come out in the order they are added here.
 */
#include "tools/level_facts/facts_json.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/game.h"
#include "engine/rule_art_needs.h"
#include "levels/level_catalog.h"

namespace lk::facts {

namespace {

using namespace rules;

// An empty vector gives [], not null, so number lists stay lists for whoever reads them.
Json ints(const std::vector<int>& v) { return Json(v); }

// Starting from Json::array() matters for an empty list: a default Json would stay null until the
// first push_back.
Json conds(const std::vector<Cond>& v) {
    Json out = Json::array();
    for (const Cond& c : v) out.push_back(condJson(c));
    return out;
}

// A braced list of pairs that each begin with a string becomes a JSON object, here and in the
// converters below.
Json thenJson(const Then& t) { return {{"label", t.label}, {"play", t.play}}; }

// Keeps the low 24 bits only, so 0xFF12AB00 gives "#12AB00"; levelJson writes the glow's alpha as
// a key of its own.
std::string colorText(Color c) {
    // Exactly enough for '#', six digits and the terminating zero; the mask below ensures there
    // are never more than six digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", unsigned(c.argb & 0xFFFFFFu));
    return buf;
}

// Visitor for SpotDef::pattern, called from spotJson. std::visit needs an overload for each
// alternative, so a pattern type added to the variant must get one here before this compiles.
// "kind" tells the reader which other keys to expect.
struct PatternJson {
    Json operator()(const ItemLock& p) const {
        return {{"kind", "ItemLock"}, {"item", p.item}, {"panel", p.panel}, {"replayFrom", p.replayFrom}};
    }
    Json operator()(const TapTrigger&) const { return {{"kind", "TapTrigger"}}; }
    Json operator()(const ViewClue&) const { return {{"kind", "ViewClue"}}; }
    Json operator()(const PickupSpot&) const { return {{"kind", "PickupSpot"}}; }
    // Written as lk::Step because the using directive above also brings in rules::Step, which
    // would make the bare name ambiguous.
    static Json step(const lk::Step& s) { return {{"item", s.item}, {"hitArea", s.hitArea}}; }
    Json operator()(const TwoStep& p) const {
        return {{"kind", "TwoStep"}, {"first", step(p.first)}, {"second", step(p.second)}, {"flag2", p.flag2},
                {"enabledBy", p.enabledBy}, {"flagAtTap", p.flagAtTap}};
    }
    Json operator()(const DialLock& p) const {
        return {{"kind", "DialLock"}, {"panel", p.panel}, {"dials", p.dials}, {"faces", p.faces},
                {"solution", ints(p.solution)}, {"gate", ints(p.gate)}, {"usesUp", p.usesUp}, {"waitMs", p.waitMs}};
    }
    Json operator()(const PressOrder& p) const {
        return {{"kind", "PressOrder"}, {"panel", p.panel},   {"buttons", p.buttons}, {"order", ints(p.order)},
                {"gate", ints(p.gate)},  {"latch", p.latch},   {"usesUp", p.usesUp},   {"waitMs", p.waitMs},
                {"glowMs", p.glowMs},    {"startOverMs", p.startOverMs}};
    }
    Json operator()(const ExitDoor& p) const {
        return {{"kind", "ExitDoor"}, {"key", p.key}, {"armed", p.armed}, {"opened", p.opened}, {"closeMs", p.closeMs}};
    }
};

// Visitor for the steps of a program, called from programJson, with "step" as the tag. ChildView
// and SpotView call back into programJson, so a nested program appears as a nested array of the
// same shape, to whatever depth the tables hold.
struct StepJson {
    Json operator()(const Show& s) const { return {{"step", "Show"}, {"label", s.label}}; }
    Json operator()(const Play& s) const { return {{"step", "Play"}, {"label", s.label}}; }
    Json operator()(const Lock& s) const { return {{"step", "Lock"}, {"on", s.on}}; }
    Json operator()(const Set& s) const { return {{"step", "Set"}, {"flag", s.flag}}; }
    Json operator()(const Skip& s) const {
        return {{"step", "Skip"}, {"when", condJson(s.when)}, {"label", s.label}, {"play", s.play}};
    }
    Json operator()(const Reveal& s) const {
        return {{"step", "Reveal"}, {"items", ints(s.items)}, {"when", condJson(s.when)}};
    }
    Json operator()(const HideTaken& s) const { return {{"step", "HideTaken"}, {"items", ints(s.items)}}; }
    Json operator()(const Visible& s) const {
        // Picked by position, so s.mode must be 0 to 2 and the words must stay in the order of its
        // values: mode 1 gives "hideIf".
        static const char* const modes[] = {"follow", "hideIf", "showIf"};
        return {{"step", "Visible"}, {"path", s.path}, {"when", condJson(s.when)}, {"mode", modes[s.mode]},
                {"inRoom", s.inRoom}};
    }
    Json operator()(const Signs& s) const {
        // A list of name and flag objects rather than one object keyed by name, which keeps the
        // table's order and any repeated name.
        Json out = {{"step", "Signs"}, {"signs", Json::array()}};
        for (const auto& [name, flag] : s.signs) out["signs"].push_back({{"name", name}, {"flag", flag}});
        return out;
    }
    Json operator()(const ClearInnerBack&) const { return {{"step", "ClearInnerBack"}}; }
    Json operator()(const ItemTarget& s) const {
        return {{"step", "ItemTarget"}, {"item", s.item},        {"flag", s.flag},         {"then", thenJson(s.then)},
                {"extra", condJson(s.extra)}, {"reusable", s.reusable}, {"area", s.area}};
    }
    Json operator()(const TapArea& s) const {
        return {{"step", "TapArea"}, {"flag", s.flag}, {"then", thenJson(s.then)}, {"panel", s.panel},
                {"area", s.area}};
    }
    Json operator()(const MultiTarget& s) const {
        Json parts = Json::array();
        for (const auto& p : s.parts) parts.push_back({{"item", p.item}, {"flag", p.flag}, {"sign", p.sign}});
        return {{"step", "MultiTarget"}, {"parts", parts}, {"flag", s.flag}, {"then", thenJson(s.then)},
                {"area", s.area}};
    }
    Json operator()(const Dials& s) const {
        return {{"step", "Dials"},     {"count", s.count},     {"solution", ints(s.solution)},
                {"gate", ints(s.gate)}, {"success", s.success}, {"button", s.button}, {"waitMs", s.waitMs}};
    }
    Json operator()(const Tiles& s) const {
        // Each inner list keeps its place, so an entry without neighbours is still written, as [],
        // and the positions after it don't shift.
        Json nb = Json::array();
        for (const auto& n : s.neighbours) nb.push_back(ints(n));
        return {{"step", "Tiles"}, {"start", ints(s.start)}, {"solution", ints(s.solution)}, {"neighbours", nb},
                {"success", s.success}};
    }
    Json operator()(const Wheel& s) const {
        return {{"step", "Wheel"}, {"order", ints(s.order)}, {"gate", ints(s.gate)}, {"turn", s.turn},
                {"wheel", s.wheel},  {"success", s.success}};
    }
    Json operator()(const UseUpTest& s) const {
        return {{"step", "UseUpTest"}, {"item", s.item}, {"targets", ints(s.targets)}, {"once", s.once}};
    }
    Json operator()(const SelfClose& s) const {
        return {{"step", "SelfClose"}, {"once", s.once}, {"setFirst", s.setFirst}};
    }
    Json operator()(const OpenArrow& s) const {
        return {{"step", "OpenArrow"}, {"room", s.room}, {"flag", s.flag}, {"once", s.once}};
    }
    // The program is optional. A null one is written as [], so "program" is an array either way,
    // and a reader can't tell a missing program from an empty one.
    Json operator()(const ChildView& s) const {
        return {{"step", "ChildView"}, {"path", s.path},   {"when", condJson(s.when)},
                {"label", s.label},    {"otherwise", s.otherwise}, {"bind", s.bind},
                {"program", s.program ? programJson(*s.program) : Json::array()}};
    }
    Json operator()(const ExitStart&) const { return {{"step", "ExitStart"}}; }
    Json operator()(const ExitSequence&) const { return {{"step", "ExitSequence"}}; }
    Json operator()(const ExitFinal&) const { return {{"step", "ExitFinal"}}; }
    // The steps of the spot kinds, as a spot's compiled program holds them.
    Json operator()(const ArmHit& s) const { return {{"step", "ArmHit"}, {"item", s.item}, {"area", s.area}}; }
    Json operator()(const Require& s) const { return {{"step", "Require"}, {"when", condJson(s.when)}}; }
    Json operator()(const ClueLamp& s) const {
        return {{"step", "ClueLamp"}, {"gate", ints(s.gate)}, {"controls", s.controls}, {"extra", s.extra}};
    }
    Json operator()(const Finish& s) const {
        return {{"step", "Finish"}, {"when", condJson(s.when)}, {"label", s.label}, {"reveals", s.reveals}};
    }
    Json operator()(const PressButtons&) const { return {{"step", "PressButtons"}}; }
    Json operator()(const DoorCloses& s) const { return {{"step", "DoorCloses"}, {"armed", s.armed}, {"ms", s.ms}}; }
    // As with ChildView, a null door program becomes an empty array.
    Json operator()(const SpotView& s) const {
        return {{"step", "SpotView"}, {"doorArmed", s.doorArmed}, {"door", s.door ? programJson(*s.door) : Json::array()}};
    }
};

Json schemaJson(const steps::Schema& s) {
    // Indexed by c.role, so the order must match the role values: role 2 is written as "lamp".
    static const char* const roles[] = {"control", "echo", "lamp", "item"};
    Json states = Json::array();
    for (const steps::State& st : s.states) {
        Json children = Json::array();
        for (const steps::Child& c : st.children)
            children.push_back({{"name", std::string(c.name)}, {"role", roles[c.role]}, {"when", std::string(c.when)}});
        states.push_back({{"state", std::string(st.name)}, {"label", std::string(st.label)}, {"children", children}});
    }
    return {{"kind", std::string(s.kind)}, {"variant", std::string(s.variant)}, {"states", states}};
}

// "WindingKey" -> "winding_key": the names as the art and its checks spell them.
std::string snakeName(const char* name) {
    // Needs a zero-terminated name; an empty one gives an empty string. Characters other than A to
    // Z are copied as they are, and a run of capitals is split letter by letter: "ABox" becomes
    // "a_box".
    std::string out;
    for (const char* p = name; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            // No underscore goes before the very first letter, or "WindingKey" would become
            // "_winding_key".
            if (p != name) out += '_';
            out += char(*p - 'A' + 'a');
        } else {
            out += *p;
        }
    }
    return out;
}

// Each entry carries its number beside the name, so the list follows the table's order and numbers
// may have gaps.
Json namesJson(const std::vector<NumberName>& names) {
    Json out = Json::array();
    for (const NumberName& n : names) out.push_back({{"n", n.n}, {"name", snakeName(n.name)}});
    return out;
}

// Shared by the inRoom and windows lists of rulesJson, which therefore have the same shape.
Json clipRules(const ClipRules& c) {
    return {{"room", c.room}, {"clip", c.clip}, {"labels", programJson(c.labels)}};
}

// The path is a separate argument because spotNeeds passes a shortened one while artNeedsJson
// passes r.path whole. The kind is an index into the words, which must keep the order of the
// enum's values.
Json needJson(const ArtRequirement& r, const std::string& path) {
    static const char* const kinds[] = {"any", "clip", "text"};
    return {{"path", path}, {"labels", r.labels}, {"kind", kinds[int(r.kind)]}};
}

// The needs under one spot clip, relative to it ("" the spot clip itself,
// "a2:m6_1/a2:c1" a dial): what its art must hold, kept with the spot.
Json spotNeeds(const SpotDef& d, const std::vector<ArtRequirement>& needs) {
    // For room 2, spot 6 this is "a2:Clip2/m6". A need at "a2:Clip2/m6/a2:m6_1" is then written
    // with the path "a2:m6_1".
    const std::string spot = "a" + std::to_string(d.room) + ":Clip" + std::to_string(d.room) + "/m" + std::to_string(d.spot);
    Json out = Json::array();
    for (const ArtRequirement& r : needs) {
        // The slash is part of the comparison, so "a2:Clip2/m61" isn't taken for something under
        // "a2:Clip2/m6". Needs that match neither test belong elsewhere and are left out.
        if (r.path == spot) out.push_back(needJson(r, ""));
        else if (r.path.compare(0, spot.size() + 1, spot + "/") == 0) out.push_back(needJson(r, r.path.substr(spot.size() + 1)));
    }
    return out;
}

}  // namespace

Json artNeedsJson(const std::vector<ArtRequirement>& needs) {
    Json out = Json::array();
    for (const ArtRequirement& r : needs) out.push_back(needJson(r, r.path));
    return out;
}

// Exactly one key is written, and its name tells the kind: an Item condition with n = 4 gives
// {"item": 4}. Any other kind is written as a flag.
Json condJson(const Cond& c) {
    if (c.kind == Cond::Item) return {{"item", c.n}};
    return {{"flag", c.n}};  // flag 0: always
}

// Holds what the table says of a spot whatever its pattern; the pattern's own parameters are
// nested under "pattern". levelJson adds further keys to the returned object.
Json spotJson(const SpotDef& d) {
    return {{"room", d.room},
            {"spot", d.spot},
            {"pattern", std::visit(PatternJson{}, d.pattern)},
            {"flag", d.flag},
            {"reveals", d.reveals},
            {"roomView", {{"flag", d.roomView.flag}, {"flag3", d.roomView.flag3}, {"ownPicture", d.roomView.ownPicture}}},
            {"completes", conds(d.completes)}};
}

// An array rather than an object keyed by label, so the order of the rules and any repeated label
// survive. An empty program gives [].
Json programJson(const Program& p) {
    Json out = Json::array();
    for (const LabelRule& l : p) {
        Json steps = Json::array();
        for (const rules::Step& s : l.steps) steps.push_back(std::visit(StepJson{}, s));
        out.push_back({{"label", l.label}, {"steps", steps}});
    }
    return out;
}

Json rulesJson(const RuleContent& r) {
    Json spots = Json::array(), inRoom = Json::array(), windows = Json::array(), items = Json::array();
    for (const SpotRules& s : r.spots)
        spots.push_back({{"room", s.room}, {"spot", s.spot}, {"view", programJson(s.view)}, {"inner", programJson(s.inner)}});
    for (const ClipRules& c : r.inRoom) inRoom.push_back(clipRules(c));
    for (const ClipRules& c : r.windows) windows.push_back(clipRules(c));
    for (const RoomItems& i : r.roomItems)
        items.push_back({{"room", i.room}, {"items", ints(i.items)}, {"afterBinding", i.afterBinding}});
    return {{"spots", spots}, {"inRoom", inRoom}, {"windows", windows}, {"roomItems", items},
            {"menuRooms", ints(r.menuRooms)}};
}

// Whether `rules` is null decides three things: which function lists the art needs, whether spots
// carry their own schema and program, and whether "rules" holds records or null.
Json levelJson(int level, const LevelContent& c, const rules::RuleContent* rules) {
    static const char* const arrowNames[] = {"left", "right", "up", "down"};
    Json rooms = Json::array();
    // Rooms count from 1 but the arrow tables from 0, so room 1 reads row 0. The four columns must
    // follow the order of arrowNames.
    for (int r = 1; r <= c.rooms(); ++r) {
        Json arrows = Json::object();
        for (size_t a = 0; a < 4; ++a)
            arrows[arrowNames[a]] = {{"shown", c.arrowsShown[size_t(r - 1)][a] != 0},
                                     {"leadsTo", c.arrowsLeadTo[size_t(r - 1)][a]}};
        rooms.push_back({{"room", r}, {"label", "a" + std::to_string(r)}, {"spots", c.spotsIn(r)}, {"arrows", arrows}});
    }
    Json windows = Json::array();
    // Windows are numbered from 1 as well: windows[0] is written as window 1.
    for (size_t w = 0; w < c.windows.size(); ++w)
        windows.push_back({{"window", int(w + 1)}, {"item", c.windows[w].item}, {"flag", c.windows[w].flag},
                           {"contents", c.windows[w].contents}});
    // Worked out once for the level, then used twice: filtered per spot with relative paths in the
    // loop, and in full with whole paths under "artNeeds" at the end.
    const std::vector<ArtRequirement> needs = rules ? ruleArtNeeds(c, *rules) : levelArtNeeds(c);
    Json spots = Json::array();
    for (const SpotDef& d : c.spots) {
        spots.push_back(spotJson(d));
        // back() is the spot just pushed, so these additions have to come after the push_back.
        spots.back()["artNeeds"] = spotNeeds(d, needs);
        // The schema its kind gives it (the game's stepKinds), and the program
        // it runs; a rule level's spots run the rules' programs instead.
        if (rules) continue;
        // Reached only without rule records, so "schema" and "program" are absent from the spots
        // of a rule level.
        const steps::Compiled k = steps::compile(d);
        spots.back()["schema"] = {{"kind", std::string(k.schema->kind)}, {"variant", std::string(k.schema->variant)}};
        spots.back()["program"] = {{"view", programJson(k.rules.view)}, {"inner", programJson(k.rules.inner)}};
    }
    Json out = {{"format", 1},
                {"level", level},
                {"levelClip", "MainGameMc" + std::to_string(level)},
                {"store", c.storeName},
                {"items", c.items},
                {"flags", c.flags},
                {"rooms", rooms},
                {"windows", windows},
                {"spots", spots},
                {"arrowsClick", c.arrowsClick},
                {"reservedKeys", c.reservedKeys},
                {"closeLikeBackArrow", c.closeLikeBackArrow},
                {"glow", {{"color", colorText(c.glow.color)}, {"alpha", c.glow.alpha}}}};
    // The key is written in both cases, with null for a level without rules, so a reader can test
    // its value instead of its presence.
    out["rules"] = rules ? rulesJson(*rules) : Json();
    out["artNeeds"] = artNeedsJson(needs);
    out["itemNames"] = namesJson(c.itemNames);
    out["flagNames"] = namesJson(c.flagNames);
    return out;
}

Json gameJson(int levels) {
    const std::vector<ArtRequirement> needs = gameArtRequirements();
    // Each level clip is the one need that asks for a StartPage under its name.
    Json clips = Json::array();
    for (int n = 1; n <= levels; ++n) {
        // Compared with the end of the path, so level 1's "MainGameMc1" doesn't match a path
        // ending in "MainGameMc11".
        const std::string tail = "MainGameMc" + std::to_string(n);
        // Stays empty when no need matches; main checks for that and stops with an error before
        // writing game.json.
        std::string path;
        // The size test comes first because the subtraction is unsigned and would wrap for a path
        // shorter than the tail. The loop doesn't stop at a match, so a later one would win.
        for (const ArtRequirement& r : needs)
            if (r.path.size() >= tail.size() && r.path.compare(r.path.size() - tail.size(), tail.size(), tail) == 0 &&
                std::find(r.labels.begin(), r.labels.end(), "StartPage") != r.labels.end())
                path = r.path;
        // May be null, in which case the title and walkthrough key are written as empty strings.
        const levels::LevelEntry* e = levels::entry(n);
        clips.push_back({{"level", n},
                         {"path", path},
                         {"title", e ? std::string(e->title) : ""},
                         {"walkthrough", e ? std::string(e->walkthroughKey) : ""}});
    }
    Json kinds = Json::array();
    // The kind and variant in a spot's "schema" are the keys for finding its full description in
    // this list.
    for (const steps::Schema* s : steps::allSchemas()) kinds.push_back(schemaJson(*s));
    return {{"format", 1}, {"levels", clips}, {"artNeeds", artNeedsJson(needs)}, {"stepKinds", kinds}};
}

}  // namespace lk::facts
