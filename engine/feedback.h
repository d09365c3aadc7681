// The game's answers to a player's try, added on top of its rules: the names
// of their sounds in the art package, and how long a refused target shakes.
#pragma once

namespace lk::effects {

inline constexpr const char* kNo = "no";            // a target refuses the selected item
inline constexpr const char* kTick = "tick";        // a dial turned, a button pressed
inline constexpr const char* kSolve = "solve";      // a lock or puzzle opens, an item fits
inline constexpr const char* kDoor = "door";        // a door or a way opens
inline constexpr const char* kPickup = "pickup";    // an item picked up
inline constexpr const char* kFanfare = "fanfare";  // the level-complete page

inline constexpr const char* kAll[] = {kNo, kTick, kSolve, kDoor, kPickup, kFanfare};

inline constexpr int kRefuseShakeMs = 360;

}  // namespace lk::effects
