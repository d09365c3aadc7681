/*
 * Starts level 3 on RuleLevel, which takes a rule table besides the level content, and sends each
 * room number through its FRAME function to ruleRoomEntry.
 */
#include "levels/level3/level3.h"


namespace lk {

// Both tables come from static functions, so they can be called here before any part of the object
// exists.
Level3::Level3(ShellPort& shell, ClipPtr levelClip) : RuleLevel(shell, std::move(levelClip), Content(), Rules()) {
    Level1_process();
}

void Level3::runRoomEntry(int room) {
    switch (room) {
    case 1: FRAME_1_FUN(); break;
    case 2: FRAME_2_FUN(); break;
    case 3: FRAME_3_FUN(); break;
    case 4: FRAME_4_FUN(); break;
    // Any room other than 1 to 4 is ignored.
    default: break;
    }
}

// Rooms here enter through ruleRoomEntry, where levels 1 and 2 call roomEntry; a room added to
// this level has to follow the same path.
void Level3::FRAME_1_FUN() { ruleRoomEntry(1); }
void Level3::FRAME_2_FUN() { ruleRoomEntry(2); }
void Level3::FRAME_3_FUN() { ruleRoomEntry(3); }
void Level3::FRAME_4_FUN() { ruleRoomEntry(4); }

}  // namespace lk
