#include "levels/level1/level1.h"

#include "app/main_class.h"
#include "engine/clip_ops.h"

namespace lk {

Level1::Level1(MainClass& main, ClipPtr levelClip) : LevelBase(main, std::move(levelClip), kItems) {
    Level1_process();
}

bool& Level1::levelEndFlag() { return MAIN.GAME_LEVEL1_END; }

void Level1::releaseShellEntry() {
    if (MAIN.Obj1.get() == this) MAIN.retire(std::move(MAIN.Obj1));
}

void Level1::runRoomEntry(int room) {
    switch (room) {
    case 1: FRAME_1_FUN(); break;
    case 2: FRAME_2_FUN(); break;
    case 3: FRAME_3_FUN(); break;
    case 4: FRAME_4_FUN(); break;
    default: break;
    }
}

void Level1::FRAME_1_FUN() {
    enterRoom(1);
    // STAND-IN for the level's exit door (room a2, spot m8) until the rooms
    // are built: the clip exitDoor in room a1 ends the level on a tap.
    enableButton(childAt(GAME_LEVEL_1, "Clip1/exitDoor"), "EXIT_DOOR_FUN", [this] { EXIT_DOOR_FUN(); });
}

void Level1::FRAME_2_FUN() { enterRoom(2); }
void Level1::FRAME_3_FUN() { enterRoom(3); }
void Level1::FRAME_4_FUN() { enterRoom(4); }

// STAND-IN for the exit door's final steps: lock input, hide the arrows and
// start the shell's level-end sequence.
void Level1::EXIT_DOOR_FUN() {
    disableButton(childAt(GAME_LEVEL_1, "Clip1/exitDoor"), "EXIT_DOOR_FUN");
    MAIN.LevelCompletbg = true;
    DisabledFunc();
    setVisible(kid("LeftBtn"), false);
    setVisible(kid("RightBtn"), false);
    if (MAIN.ADSCLIP) {
        MAIN.ADSCLIP->setVisible(true);
        MAIN.ADSCLIP->gotoAndStop("a2");  // ADSCLIP_2 takes ins as ADS_SUBCLIP
    }
    if (MAIN.ADS_SUBCLIP) MAIN.ADS_SUBCLIP->gotoAndPlay("a2");
}

}  // namespace lk
