#include "levels/level2/level2.h"

#include "app/main_class.h"

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

// The level's sizes, arrows and close-ups; its spots come with its rooms.
const LevelContent kLevel2 = {
    .storeName = "dare22",
    .items = 24,
    .flags = 37,
    .spotsPerRoom = {7, 6, 5, 8, 6},
    .arrowsShown = {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}},
    .arrowsLeadTo = {{"", "a2", "", ""}, {"a1", "a3", "", ""}, {"a2", "a4", "", ""}, {"a3", "a5", "", ""}, {"a4", "", "", ""}},
    .windows = {{.item = 17, .flag = 23}, {.item = 23, .flag = 33}},
    .arrowsClick = false,
    .reservedKeys = true,
};

}  // namespace

const LevelContent& Level2::Content() { return kLevel2; }

Level2::Level2(MainClass& main, ClipPtr levelClip) : LevelBase(main, std::move(levelClip), Content()) {
    Level1_process();
}

bool& Level2::levelEndFlag() { return MAIN.GAME_LEVEL2_END; }

void Level2::releaseShellEntry() {
    if (MAIN.Obj2.get() == this) MAIN.retire(std::move(MAIN.Obj2));
}

void Level2::runRoomEntry(int room) {
    switch (room) {
    case 1: FRAME_1_FUN(); break;
    case 2: FRAME_2_FUN(); break;
    case 3: FRAME_3_FUN(); break;
    case 4: FRAME_4_FUN(); break;
    case 5: FRAME_5_FUN(); break;
    default: break;
    }
}

void Level2::FRAME_1_FUN() { enterRoom(1); }
void Level2::FRAME_2_FUN() { enterRoom(2); }
void Level2::FRAME_3_FUN() { enterRoom(3); }
void Level2::FRAME_4_FUN() { enterRoom(4); }
void Level2::FRAME_5_FUN() { enterRoom(5); }

}  // namespace lk
