// The game's answers to a player's try, added on top of its rules: the names
// of their sounds in the art package, the words they say (in the runtime's
// caption, platform/runtime/caption.h) and how long a refused target shakes.
#pragma once

namespace lk::effects {

inline constexpr const char* kNo = "no";            // a target refuses the selected item
inline constexpr const char* kTick = "tick";        // a dial turned, a button pressed
inline constexpr const char* kSolve = "solve";      // a lock or puzzle opens, an item fits
inline constexpr const char* kDoor = "door";        // a door or a way opens
inline constexpr const char* kPickup = "pickup";    // an item picked up
inline constexpr const char* kFanfare = "fanfare";  // the level-complete page

inline constexpr const char* kAll[] = {kNo, kTick, kSolve, kDoor, kPickup, kFanfare};

inline constexpr int kRefuseShakeMs = 400;

// What a refusal says.
inline constexpr const char* kDoesNotFit = "Doesn't fit here.";  // the target never takes this item
inline constexpr const char* kNotYet = "Not yet.";               // it takes it, later
inline constexpr const char* kLocked = "Locked.";                // a door (or its keyhole) still shut
inline constexpr const char* kNeedsClue = "This lock needs its clue first.";
inline constexpr const char* kWrongOrder = "Wrong order.";

}  // namespace lk::effects
