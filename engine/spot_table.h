// A level's content as tables: its sizes, arrows, close-up windows and one
// record per zoom spot naming the spot's kind and parameters. The engine
// compiles every spot from its record into a program of its rule engine
// (engine/steps/), so a level's content reads like a list of spots rather
// than a set of handlers.
#pragma once

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/geometry.h"

namespace lk {

// One completion condition: item N picked up, or progress flag N set.
struct Cond {
    enum Kind { Item, Flag } kind = Flag;
    int n = 0;
};
inline Cond taken(int item) { return {Cond::Item, item}; }
inline Cond flagSet(int flag) { return {Cond::Flag, flag}; }

// --- the spot kinds' parameters ------------------------------------------------
// Each kind's states, their labels in the art and the children they hold are
// declared once, in its file under engine/steps/ (the kind's schema).

// An item lock (engine/steps/item_lock.cpp): waits with its hit area armed
// for `item`; using it sets the flag. With `panel` a tap on the panel shows
// it first. With `replayFrom` every visit after the first use replays from
// that label to the open state.
struct ItemLock {
    int item = 0;
    bool panel = false;
    std::string replayFrom;
};

// A tap trigger (tap_trigger.cpp): one tap sets the flag.
struct TapTrigger {};

// A view clue (view_clue.cpp): opening the close view sets the flag.
struct ViewClue {};

// A loose item (loose_item.cpp): the close view reveals the spot's item.
struct PickupSpot {};

// One trigger of a two-step spot: an item used on a hit area, or (item 0) a
// tap on the step's tap area (clickmc first, clickmc1 second).
struct Step {
    int item = 0;
    std::string hitArea = "hitMc";
};

// A two-step spot (two_step.cpp): the first trigger sets the spot's flag,
// the second `flag2`. A first tap is enabled only while `enabledBy` is set
// (when it is not 0); `flagAtTap` sets the first flag at the tap itself.
struct TwoStep {
    Step first;
    Step second;
    int flag2 = 0;
    int enabledBy = 0;
    bool flagAtTap = false;
};

// A dial lock (dial_lock.cpp): dials c1..cD, each with `faces` faces,
// wrapping from the last to face 1. The lock opens at the tap that leaves
// every dial on its solution face while every gate flag is set; it uses up
// `usesUp` (0: none) at that tap and plays its success state `waitMs` later.
// Behind a panel tap, or (not `panel`) open in the close view.
struct DialLock {
    bool panel = true;
    int dials = 0;
    int faces = 0;
    std::vector<int> solution;  // one face per dial, from dial 1
    std::vector<int> gate;      // clue flags
    int usesUp = 0;
    int waitMs = 300;
};

// A press order (press_order.cpp): buttons c1..cB (frame 1 up, frame 2
// pressed) pressed in the order of `order`, a list of button numbers that may
// repeat. A press counts towards the order only while every gate flag is
// set; a failed order starts over
// `startOverMs` after its last press. The solving press sets the flag, uses
// up `usesUp` (0: none) and plays the success state `waitMs` later (behind a
// panel, from the buttons' state, which plays on into success). Feedback: a
// `glowMs` glow with input locked, or (`latch`) the button staying on frame
// 2 and the echo showing what was sent.
struct PressOrder {
    bool panel = false;
    int buttons = 0;
    std::vector<int> order;
    std::vector<int> gate;
    bool latch = false;
    int usesUp = 0;
    int waitMs = 300;
    int glowMs = 300;
    int startOverMs = 300;  // a failed order's last press shown before the buttons start over
};

// The exit door (exit_door.cpp): the spot's flag is "key used"; `armed` is set `closeMs`
// later as the spot closes itself, `opened` when the door in the room view opens.
struct ExitDoor {
    int key = 0;
    int armed = 0;
    int opened = 0;
    int closeMs = 300;
};

using Pattern = std::variant<ItemLock, TapTrigger, ViewClue, PickupSpot, TwoStep, DialLock, PressOrder, ExitDoor>;

// The room-view clip mK_2 (engine/steps/room_view.cpp): open once `flag` is
// set (done once `flag3` is set, where not 0); no room-view clip when `flag` is 0. The picture of the
// spot's revealed item in it is hidden once that item is taken. With
// `ownPicture` the spot has no room-view clip and that picture lies in the
// spot itself.
struct RoomView {
    int flag = 0;
    int flag3 = 0;
    bool ownPicture = false;
};

struct SpotDef {
    int room = 0;
    int spot = 0;
    Pattern pattern;
    int flag = 0;     // the flag the pattern sets (the first of a two-step)
    int reveals = 0;  // the item made pickable in the final label; 0: none
    RoomView roomView;
    std::vector<Cond> completes;
};

// A close-up window: the item whose slot opens it, the progress flag its
// contents set when shown (0: none), and the item lying in it (0: none, so the
// close-up item is never used up by taking its contents).
struct WindowDef {
    int item = 0;
    int flag = 0;
    int contents = 0;
};

// A number's name, for the tools (the art, the walkthrough, the checks): an
// item or a flag as its level's names header spells it, "WindingKey". The
// engine and the stored records work with the numbers alone.
struct NumberName {
    int n = 0;
    const char* name = "";
};

struct LevelContent {
    std::string storeName;  // the level's local store
    int items = 0;
    int flags = 0;
    std::vector<int> spotsPerRoom;  // room 1 first
    // Per room, room 1 first, in the arrow order Left, Right, Up, Down.
    std::vector<std::array<int, 4>> arrowsShown;
    std::vector<std::array<std::string, 4>> arrowsLeadTo;  // a room label, or "" for none
    std::vector<WindowDef> windows;                         // window 1 first
    std::vector<SpotDef> spots;
    bool arrowsClick = false;       // the room arrows play "Button"
    bool reservedKeys = true;       // the record carries the reserved keys of levels 1 and 2
    bool closeLikeBackArrow = false;  // a close from code refreshes the room at once, as the back arrow does
    // The highlight puzzles put on a pressed or chosen element.
    Glow glow = [] {
        Glow g;  // levels 1 and 2: red, doubled
        g.color = Color{0xFFFF0000u};
        g.alpha = 2;
        return g;
    }();
    // Every item and flag by name, from 1 (levels/levelN/levelN_names.h); a
    // table a test makes may leave them empty.
    std::vector<NumberName> itemNames;
    std::vector<NumberName> flagNames;

    int rooms() const { return int(spotsPerRoom.size()); }
    int spotsIn(int room) const { return room >= 1 && room <= rooms() ? spotsPerRoom[size_t(room - 1)] : 0; }
    const SpotDef* spot(int room, int k) const {
        for (const SpotDef& s : spots)
            if (s.room == room && s.spot == k) return &s;
        return nullptr;
    }
};

}  // namespace lk
