/*
 * Ties the shared level engine to level 1's table: the constructor passes the content to LevelBase
 * and starts Level1_process, and runRoomEntry turns a room number into the FRAME function that
 * hands the same number to roomEntry.
 */
#include "levels/level1/level1.h"


namespace lk {

Level1::Level1(ShellPort& shell, ClipPtr levelClip) : LevelBase(shell, std::move(levelClip), Content()) {
    // LevelBase is complete by now, so virtual calls reach this class's overrides; from the base
    // constructor they would not.
    Level1_process();
}

void Level1::runRoomEntry(int room) {
    switch (room) {
    case 1: FRAME_1_FUN(); break;
    case 2: FRAME_2_FUN(); break;
    case 3: FRAME_3_FUN(); break;
    case 4: FRAME_4_FUN(); break;
    // A number outside 1 to 4 does nothing, so a new room needs its own case as well as a larger
    // kRooms.
    default: break;
    }
}

void Level1::FRAME_1_FUN() { roomEntry(1); }
void Level1::FRAME_2_FUN() { roomEntry(2); }
void Level1::FRAME_3_FUN() { roomEntry(3); }
void Level1::FRAME_4_FUN() { roomEntry(4); }

}  // namespace lk
