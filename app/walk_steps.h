// The steps a player takes through a level, read from its content tables:
// every trigger of a clip's program (a spot compiled from its kind, or a
// rule level's rule record) becomes an action with what
// it needs (items held, flags set, a room reachable) and what it gives
// (flags, items to pick up); the walkthrough is those actions in the order
// their needs call for, reached backwards from the level's exit.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/rule_records.h"
#include "engine/spot_table.h"

namespace lk::walk {

// Where an action happens.
struct Place {
    enum Kind { Spot, RoomView, InRoom, Room, Window } kind = Spot;
    int room = 0;  // 0 for a close-up, which opens in any room
    int k = 0;     // the spot K (mK), the in-room clip K, or the close-up w
};

struct Action {
    enum Kind { Look, Tap, Use, Dials, Buttons, Tiles, Wheel, Take, OpenWindow } kind = Look;
    Place place;
    std::vector<int> items;  // items used, in order
    std::vector<int> code;   // dial faces from dial 1, or the buttons in press order
    std::vector<std::pair<int, int>> swaps;  // tile swaps
    std::string area;        // the child tapped or hit
    std::string button;      // pressed after the dials
    bool panel = false;      // a panel tap comes first
    bool keepsItem = false;  // the item comes back after its use
    bool closesItself = false;
    bool automatic = false;  // happens by itself once its needs hold
    bool exit = false;       // the level's end
    std::vector<Cond> needs;
    std::vector<int> sets;     // flags
    std::vector<int> reveals;  // items picked up in the same place
};

// Every action of a level in table order, and what each room needs to be
// reached from room 1 (the flags of arrows that open during play).
struct LevelWalk {
    std::vector<Action> actions;
    std::map<int, std::vector<Cond>> roomNeeds;
};
LevelWalk levelWalk(const LevelContent& content, const rules::RuleContent* rules);

// Indices into `w.actions` in walkthrough order (automatic ones included),
// ending with the action that ends the level; `problem` says what cannot be
// reached, and stays empty when all is well.
std::vector<size_t> walkOrder(const LevelWalk& w, std::string& problem);


// The tile swaps that turn `start` into `solution`, fewest first; empty when
// none do (or none are needed).
std::vector<std::pair<int, int>> solveTiles(const rules::Tiles& t);


// A step of the walkthrough page, numbered from 1 in walkthrough order: a
// player's action with the automatic ones that follow it (the page shows
// those as part of it). Done once its flags are set and its items picked up.
struct PageStep {
    std::vector<int> sets;   // flags, the automatic ones' included
    std::vector<int> takes;  // items picked up
};
std::vector<PageStep> pageSteps(const LevelContent& content, const rules::RuleContent* rules);

// The number of the first step not done yet, going by the level's flags and
// the items taken; 0 when every step is done (or there are none).
int nextStep(const std::vector<PageStep>& steps, const std::function<bool(int)>& flagSet,
             const std::function<bool(int)>& itemTaken);

// The walkthrough page's address at step k's anchor ("level1.html#step-3"),
// for an address of a page (one ending in ".html", with no fragment of its
// own); otherwise, or for k 0, the address as it is.
std::string stepAddress(const std::string& page, int k);
// The page an address names, without a step's anchor ("#step-N").
std::string_view withoutStepAnchor(std::string_view url);

}  // namespace lk::walk
