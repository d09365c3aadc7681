// The spot kinds: one file per kind here (item lock, tap trigger, dial lock,
// press order...), each declaring once the labelled states of its inner
// clip (its schema: the code's state names, the art's labels, the children
// each state holds) and compiling a spot of its kind into a program of the
// rule engine (engine/program.cpp). The binding, the art the start-up check
// asks for, the facts export and the tests' own art all read the schema.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/rule_records.h"
#include "engine/spot_table.h"
#include "platform/runtime/art.h"

namespace lk::steps {

// A child a state holds. Names in braces are the spot's own: "{item}" the
// picture of the item it reveals, "{hit}"/"{first}"/"{second}" a hit or tap
// area its parameters name; "c#" stands for c1..cN, one per control.
struct Child {
    enum Role { Control, Echo, Lamp, Item };
    std::string_view name;
    Role role = Control;
    std::string_view when = {};  // the parameter that asks for it; empty: always there
};

struct State {
    std::string_view name;   // the code's name for it ("waiting", "panel", "open")
    std::string_view label;  // the art's label ("a1")
    std::vector<Child> children = {};
};

struct Schema {
    std::string_view kind;     // the parameters' name in the content ("DialLock")
    std::string_view variant;  // "" for a kind with one shape ("panel", "open")
    std::vector<State> states;

    const State* state(std::string_view name) const;
    // The art's label of state `name`; "" when the schema has no such state.
    std::string label(std::string_view name) const;
    std::vector<std::string> labels() const;
};

// What a spot's parameters make of its schema's children.
struct Use {
    int controls = 0;                                     // c1..cN
    std::vector<std::pair<std::string, std::string>> names;  // "{hit}" -> "hitMc"
    std::vector<std::string> present;                     // the `when`s that hold
    std::vector<std::string> echo;                        // the echo's labels
    int item = 0;                                         // the picture "{item}" stands for; 0: none
};

// One spot compiled: its schema, the children its parameters ask for, and
// the programs of its room view and its inner clip.
struct Compiled {
    const Schema* schema = nullptr;
    Use use;
    rules::SpotRules rules;
};

// Every kind's schemas, and those of the clips around them: the spot ("Spot";
// a rule level's with its finished room view, "Spot"/"rules"), its room
// view ("RoomView") and an exit door's door ("Door").
const std::vector<const Schema*>& allSchemas();
const Schema& spotSchema();
const Schema& ruleSpotSchema();
const Schema& roomViewSchema();
const Schema& doorSchema();

Compiled compile(const SpotDef& d);

// Every child a compiled spot's inner clip holds, as (label, name, labels
// the child needs), in the order the start-up check lists them.
struct InnerChild {
    std::string label;
    std::string name;
    std::vector<std::string> labels;
};
std::vector<InnerChild> innerChildren(const Compiled& c);

// The art needs of a level's rooms and spots ("a1:Clip1/m6/a2:m6_1/a2:c1"),
// relative to the level clip.
std::vector<ArtRequirement> levelArtNeeds(const LevelContent& content);
// The rooms' shared parts only (arrows, inventory, close-ups), as every level has them.
std::vector<ArtRequirement> roomArtNeeds(const LevelContent& content);

// --- the kinds (one file each) --------------------------------------------------
Compiled compile(const SpotDef& d, const ItemLock& p);      // item_lock.cpp
Compiled compile(const SpotDef& d, const TapTrigger& p);    // tap_trigger.cpp
Compiled compile(const SpotDef& d, const ViewClue& p);      // view_clue.cpp
Compiled compile(const SpotDef& d, const PickupSpot& p);    // loose_item.cpp
Compiled compile(const SpotDef& d, const TwoStep& p);       // two_step.cpp
Compiled compile(const SpotDef& d, const DialLock& p);      // dial_lock.cpp
Compiled compile(const SpotDef& d, const PressOrder& p);    // press_order.cpp
Compiled compile(const SpotDef& d, const ExitDoor& p);      // exit_door.cpp
const std::vector<Schema>& itemLockSchemas();
const std::vector<Schema>& tapTriggerSchemas();
const std::vector<Schema>& viewClueSchemas();
const std::vector<Schema>& looseItemSchemas();
const std::vector<Schema>& twoStepSchemas();
const std::vector<Schema>& dialLockSchemas();
const std::vector<Schema>& pressOrderSchemas();
const std::vector<Schema>& exitDoorSchemas();
// The echo of a latching press-order spot: "p" and the buttons pressed so
// far (up to the order's length), and "over".
std::vector<std::string> pressEcho(const PressOrder& p);

// --- helpers the kinds share ----------------------------------------------------------
const Schema& pick(const std::vector<Schema>& schemas, std::string_view variant);
// The steps of a final state: the label shown, input unlocked, the item revealed.
std::vector<rules::Step> finalSteps(const std::string& label, int reveals);
// "Skip to `label` once flag `f` is set" (nothing for flag 0, which is never set).
void skipOnceSet(std::vector<rules::Step>& steps, int f, const std::string& label, bool play = false);
// The spot's room view program, with its door where it has one.
rules::Program roomViewProgram(const SpotDef& d, int doorArmed = 0, rules::ProgramPtr door = nullptr);

}  // namespace lk::steps
