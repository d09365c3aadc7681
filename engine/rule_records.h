// A level whose clips carry their own rules (level 3): every labelled state
// of a clip is a record listing the steps its entry handler takes, in order.
// The engine runs the steps (engine/rule_level.cpp); the level's content is
// the lists, one per clip: zoom spots (room view and inner clip), in-room
// clips and close-up contents.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/spot_table.h"

namespace lk::rules {

// A condition that always holds (item or flag 0).
inline Cond always() { return {Cond::Flag, 0}; }

struct LabelRule;
using Program = std::vector<LabelRule>;
using ProgramPtr = std::shared_ptr<const Program>;

// How a clip moves on after a trigger: plays from a label, or shows it.
struct Then {
    std::string label;
    bool play = true;
};

// --- plain steps --------------------------------------------------------------
struct Show { std::string label; };  // "": the label being entered
struct Play { std::string label; };
struct Lock { bool on = true; };     // the shared input lock
struct Set { int flag = 0; };
// When `when` holds: show (or play) `label`, and the rest of the list is skipped.
struct Skip {
    Cond when;
    std::string label;
    bool play = false;
};
// Makes items lying in this clip pickable (hidden once taken), while `when` holds.
struct Reveal {
    std::vector<int> items;
    Cond when = always();
};
// Hides the pictures objN_0 of this clip whose items have been taken.
struct HideTaken { std::vector<int> items; };
// The visibility of a clip at `path`, from this clip or (inRoom) the room clip.
struct Visible {
    enum Mode { Follow, HideIf, ShowIf };
    std::string path;
    Cond when = always();
    Mode mode = Follow;  // Follow: visible exactly while `when` holds
    bool inRoom = false;
};
// Each sign child shows frame 2 while its flag is set, frame 1 otherwise.
struct Signs { std::vector<std::pair<std::string, int>> signs; };
struct ClearInnerBack {};

// --- triggers -------------------------------------------------------------------
// A hit area with a handler of its own: accepted only with `item` selected,
// `flag` still 0 and `extra` holding. A reusable item only hides its slot.
struct ItemTarget {
    int item = 0;
    int flag = 0;
    Then then;
    Cond extra = always();
    bool reusable = false;
    std::string area = "hitMc";
};
// A tap area that takes one tap; a panel tap also registers the inner back.
struct TapArea {
    int flag = 0;  // set at the tap; 0: none
    Then then;
    bool panel = false;
    std::string area = "clickmc";
};
// One hit area taking several items, each marking its sign; the clip moves
// on once all are in.
struct MultiTarget {
    struct Part {
        int item = 0;
        int flag = 0;
        std::string sign;
    };
    std::vector<Part> parts;
    int flag = 0;  // all in
    Then then;
    std::string area = "hitMc";
};
// Dials c1..cN that wrap after the dial's own frame count. On the solution
// with every gate flag set the success label plays 100 ms later; with a
// `button`, the solution arms the button instead and the gate is the button's.
// `faces` (0: the dial's own frame count) sets where a dial wraps; a solve
// may use up `usesUp` and turn the dials off (`offWhenSolved`) before its
// wait of `waitMs`.
struct Dials {
    int count = 0;
    std::vector<int> solution;  // one face per dial, from dial 1
    std::vector<int> gate;
    std::string success = "a3";
    std::string button = {};
    int faces = 0;
    int usesUp = 0;
    bool offWhenSolved = false;
    int waitMs = 100;
};
// Tiles m1..mN swapped with their neighbours until every tile shows its face
// in `solution` (engine/tile_swap.cpp).
struct Tiles {
    std::vector<int> start;                    // face of tile i, from tile 1
    std::vector<int> solution;
    std::vector<std::vector<int>> neighbours;  // per tile, from tile 1
    std::string success = "a3";
};
// Buttons c1..cN pressed in `order`, each press turning the wheel half a
// turn (engine/wheel.cpp).
struct Wheel {
    std::vector<int> order;  // a button number per press
    std::vector<int> gate;
    std::vector<double> turn;  // degrees per button, from button 1
    std::string wheel = "wheel";
    std::string success = "a4";
};

// --- what a finished step does --------------------------------------------------
// The use-up test of a reusable item: used up here once every target of it
// is done and this target's once-flag is 0; otherwise its slot shows again.
struct UseUpTest {
    int item = 0;
    std::vector<int> targets;
    int once = 0;
};
// The spot closes itself 300 ms later, as the back arrow would; `setFirst`
// sets the once-flag now rather than when the close comes.
struct SelfClose {
    int once = 0;
    bool setFirst = false;
};
// Opens the Right arrow of `room` once `flag` is set (once-flag `once`).
struct OpenArrow {
    int room = 0;
    int flag = 0;
    int once = 0;
};
// A child shown at `label` while `when` holds, with `program` bound on its
// own child `bind` then; at `otherwise` if not.
struct ChildView {
    std::string path;
    Cond when;
    std::string label, otherwise;
    std::string bind;
    ProgramPtr program;
};
// The exit: arrows hidden and the level marked complete (the door's sound
// only while `once` is unset; it is set then); the shell's level-end
// sequence started; the level-complete page reached directly (the store
// cleared first unless not `clearStore`).
struct ExitStart { int once = 0; };
struct ExitSequence {};
struct ExitFinal { bool clearStore = true; };

// --- steps of the spot kinds (engine/steps/) ---------------------------------------
// The selected item tried on the hit area `area` by the inventory's armed
// target (levels 1 and 2), rather than by a handler of the area's own.
struct ArmHit {
    int item = 0;
    std::string area = "hitMc";
};
// The rest of the list runs only while `when` holds.
struct Require { Cond when; };
// The lamp of a gate over `controls` controls c1..cN and `extra` (engine/clue_mark.h).
struct ClueLamp {
    std::vector<int> gate;
    int controls = 0;
    std::string extra;
};
// Once `when` holds: the final label shown here, input unlocked and
// `reveals` made pickable; the rest of the list is skipped.
struct Finish {
    Cond when;
    std::string label;
    int reveals = 0;
};
// The buttons of a press-order spot shown afresh (engine/steps/press_order.cpp).
struct PressButtons { const SpotDef* spot = nullptr; };
// A door's spot closes itself `ms` later and arms the door, unless `armed` is set.
struct DoorCloses {
    int armed = 0;
    int ms = 300;
};
// A spot's room view drawn from its flags (engine/steps/room_view.cpp); an
// exit door's view binds `door` on its door clip.
struct SpotView {
    const SpotDef* spot = nullptr;
    int doorArmed = 0;  // an exit door's armed flag; 0: no door
    ProgramPtr door;
};

using Step = std::variant<Show, Play, Lock, Set, Skip, Reveal, HideTaken, Visible, Signs, ClearInnerBack, ItemTarget,
                          TapArea, MultiTarget, Dials, Tiles, Wheel, UseUpTest, SelfClose, OpenArrow, ChildView,
                          ExitStart, ExitSequence, ExitFinal, ArmHit, Require, ClueLamp, Finish, PressButtons,
                          DoorCloses, SpotView>;

struct LabelRule {
    std::string label;
    std::vector<Step> steps;
};

// --- the level's clips -----------------------------------------------------------
// A zoom spot: its own labels "a1" (room view) and "a3" (finished room view),
// and the labels of its inner clip mK_1, bound when "a2" opens it.
struct SpotRules {
    int room = 0;
    int spot = 0;
    Program view;
    Program inner;
};
// An in-room clip mK of a room clip, or the contents in_w of close-up w.
struct ClipRules {
    int room = 0;  // 0 for a close-up's contents
    int clip = 0;  // K, or w
    Program labels;
};
// Items lying in a room clip, revealed at each entry before or after the
// room's clips are bound.
struct RoomItems {
    int room = 0;
    std::vector<int> items;
    bool afterBinding = false;
};

struct RuleContent {
    std::vector<SpotRules> spots;
    std::vector<ClipRules> inRoom;   // in binding order within each room
    std::vector<ClipRules> windows;  // contents of close-up w
    std::vector<RoomItems> roomItems;
    std::vector<int> menuRooms;      // rooms whose entry binds the in-level menu again

    const SpotRules* spot(int room, int k) const {
        for (const SpotRules& s : spots)
            if (s.room == room && s.spot == k) return &s;
        return nullptr;
    }
};

// --- the usual shapes, as level 3 lays out its spots ------------------------------
// Built in the spot kinds' files (engine/steps/), with the kinds' schemas'
// labels. The spot's room view: finished once `done` holds; the finished
// view hides the pictures of `pictures` once taken (room_view.cpp).
Program roomView(Cond done, std::vector<int> pictures = {});
// An item lock or a tap trigger whose own target sets `flag` at the use
// (skipping to the open state once it is set); the open state unlocks input,
// reveals `reveals` and takes the `extra` steps (item_lock.cpp, tap_trigger.cpp).
Program itemLock(int item, int flag, std::vector<int> reveals = {}, std::vector<Step> extra = {});
Program tapTrigger(int flag, std::vector<int> reveals = {}, std::vector<Step> extra = {});
// A dial lock behind a panel tap; its success sets `flag`, its open state
// takes the `final` steps (dial_lock.cpp).
Program dialLock(int flag, Dials dials, std::vector<Step> final);
// An in-room clip that plays once by itself: "a1" waits for `start`, "a2"
// sets `own`, "a3" unlocks, "a4" shows itself and takes `final` steps.
Program flagStarted(int start, int own, std::vector<Step> final = {}, std::vector<Step> a2 = {},
                    std::vector<Step> a3 = {Lock{false}});

}  // namespace lk::rules
