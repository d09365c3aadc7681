// A level's content as tables: its sizes, arrows, close-up windows and one
// record per zoom spot naming the spot's pattern and parameters. The engine
// drives every spot from its record (engine/patterns.cpp), so a level's
// content reads like a list of spots rather than a set of handlers.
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

// --- spot patterns (labels are those of the inner clip mK_1) ---------------

// "a1" waits with hitMc armed for `item`, "a2" sets the flag, "a3" is final.
// With `panel`: "a1" is a panel behind clickmc, "a2" waits, "a3" sets the
// flag, "a4" is final. With `replayFrom`: labels "a1".."a5", and every visit
// after the first use replays from that label ("a3" or "a4") to "a5".
struct ItemLock {
    int item = 0;
    bool panel = false;
    std::string replayFrom;
};

// "a1" waits for a tap on clickmc, "a2" sets the flag, "a3" is final.
struct TapTrigger {};

// "a1" only: opening the close view sets the flag.
struct ViewClue {};

// "a1" only: reveals the spot's item.
struct PickupSpot {};

// One trigger of a two-step spot: an item used on a hit area, or (item 0) a
// tap on the step's tap area (clickmc first, clickmc1 second).
struct Step {
    int item = 0;
    std::string hitArea = "hitMc";
};

// "a1" first trigger, "a2" sets the spot's flag, "a3" second trigger, "a4"
// sets flag2, "a5" final. A first tap is enabled only while `enabledBy` is
// set (when it is not 0); `flagAtTap` sets the first flag at the tap itself.
struct TwoStep {
    Step first;
    Step second;
    int flag2 = 0;
    int enabledBy = 0;
    bool flagAtTap = false;
};

// Dials c1..cD, each with `faces` faces, wrapping from the last to face 1.
// The lock opens at the tap that leaves every dial on its solution face while
// every gate flag is set; it uses up `usesUp` (0: none) at that tap and plays
// the success label `waitMs` later. Behind a panel: "a1" panel, "a2" dials,
// "a3" success, "a4" final; open: "a1" dials, "a2" success, "a3" final.
struct DialLock {
    bool panel = true;
    int dials = 0;
    int faces = 0;
    std::vector<int> solution;  // one face per dial, from dial 1
    std::vector<int> gate;      // clue flags
    int usesUp = 0;
    int waitMs = 300;
};

// Buttons c1..cB (frame 1 up, frame 2 pressed) pressed in the order of
// `order`, a list of button numbers that may repeat. A press counts towards
// the order only while every gate flag is set; once more presses than the
// order holds have been made, only entering the buttons' label again (which
// starts the count afresh) makes the puzzle solvable. The solving press sets
// the flag, uses up `usesUp` (0: none) and plays the success label `waitMs`
// later. Feedback: a `glowMs` glow with input locked, or (`latch`) the button
// staying on frame 2. Open: "a1" buttons, "a2" success, "a3" final. Behind a
// panel: "a1" panel, "a2" buttons (also the label played from on success,
// so the clip plays on into "a3"), "a3" success, "a4" final.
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

// The exit door: the spot's flag is "key used"; `armed` is set `closeMs`
// later as the spot closes itself, `opened` when the door in the room view opens.
struct ExitDoor {
    int key = 0;
    int armed = 0;
    int opened = 0;
    int closeMs = 300;
};

using Pattern = std::variant<ItemLock, TapTrigger, ViewClue, PickupSpot, TwoStep, DialLock, PressOrder, ExitDoor>;

// The room-view clip mK_2: "a2" once `flag` is set ("a3" once `flag3` is set,
// where not 0); no room-view clip when `flag` is 0. The picture of the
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
