/*
 * Runs level 2 on the same engine as level 1, with its own table: the constructor passes the
 * content to LevelBase and starts the level, and runRoomEntry sends each of five room numbers
 * through its FRAME function to roomEntry.
 */
#include "levels/level2/level2.h"


namespace lk {

Level2::Level2(ShellPort& shell, ClipPtr levelClip) : LevelBase(shell, std::move(levelClip), Content()) {
    // Despite its name, this is the start call for this level too; what sets the level apart is
    // the content passed to the base above.
    Level1_process();
}

void Level2::runRoomEntry(int room) {
    switch (room) {
    case 1: FRAME_1_FUN(); break;
    case 2: FRAME_2_FUN(); break;
    case 3: FRAME_3_FUN(); break;
    case 4: FRAME_4_FUN(); break;
    case 5: FRAME_5_FUN(); break;
    // Numbers outside 1 to 5 are ignored without an error.
    default: break;
    }
}

void Level2::FRAME_1_FUN() { roomEntry(1); }
void Level2::FRAME_2_FUN() { roomEntry(2); }
void Level2::FRAME_3_FUN() { roomEntry(3); }
void Level2::FRAME_4_FUN() { roomEntry(4); }
void Level2::FRAME_5_FUN() { roomEntry(5); }

}  // namespace lk
