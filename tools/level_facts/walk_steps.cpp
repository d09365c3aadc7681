/*
 * Writes a level's walkthrough as JSON. walkJson has levelWalk derive the actions, puts them in
 * the order walkOrder gives, and passes each through actionJson. Trouble is reported through
 * `problem`, which the caller must check before using the result.
 */
#include "tools/level_facts/walk_steps.h"

namespace lk::facts {

namespace {

// The words are looked up by enum value, so they must keep the order of Action::Kind.
const char* kindName(Action::Kind k) {
    static const char* const names[] = {"look", "tap", "use", "dials", "buttons", "tiles", "wheel", "take", "closeUp"};
    return names[k];
}

const char* placeName(Place::Kind k) {
    static const char* const names[] = {"spot", "roomView", "inRoom", "room", "closeUp"};
    return names[k];
}

}  // namespace

Json actionJson(const Action& a) {
    Json needs = Json::array();
    for (const Cond& c : a.needs) needs.push_back(condJson(c));
    Json swaps = Json::array();
    // Each swap is written as a two-element array.
    for (const auto& [x, y] : a.swaps) swaps.push_back({x, y});
    return {{"do", kindName(a.kind)},
            {"place", {{"kind", placeName(a.place.kind)}, {"room", a.place.room}, {"at", a.place.k}}},
            {"items", a.items},
            {"code", a.code},
            {"swaps", swaps},
            {"area", a.area},
            {"button", a.button},
            {"panel", a.panel},
            {"keepsItem", a.keepsItem},
            {"closesItself", a.closesItself},
            {"automatic", a.automatic},
            {"exit", a.exit},
            {"needs", needs},
            {"sets", a.sets},
            {"takes", a.reveals}};
}

Json walkJson(const LevelContent& content, const rules::RuleContent* rules, std::string& problem) {
    const LevelWalk w = levelWalk(content, rules);
    Json steps = Json::array();
    // walkOrder yields indices into w.actions, so the steps follow its order, not that of the
    // actions.
    for (size_t i : walkOrder(w, problem)) steps.push_back(actionJson(w.actions[i]));
    Json rooms = Json::object();
    for (const auto& [room, needs] : w.roomNeeds) {
        Json n = Json::array();
        for (const Cond& c : needs) n.push_back(condJson(c));
        // JSON object keys are strings, so room 3 is stored under "3".
        rooms[std::to_string(room)] = n;
    }
    return {{"roomNeeds", rooms}, {"steps", steps}};
}

}  // namespace lk::facts
