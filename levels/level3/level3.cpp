#include "levels/level3/level3.h"

#include "app/main_class.h"

// The tables name only the fields that differ from their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {

namespace {

// The level's sizes, arrows and close-ups; its spots come with its rooms.
const LevelContent kLevel3 = {
    .storeName = "dare3",
    .items = 30,
    .flags = 60,
    .spotsPerRoom = {6, 5, 8, 4},
    .arrowsShown = {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}},
    .arrowsLeadTo = {{"", "a2", "", ""}, {"a1", "a3", "", ""}, {"a2", "a4", "", ""}, {"a3", "", "", ""}},
    .windows = {{.item = 5, .contents = 22}, {.item = 9, .contents = 23}, {.item = 10, .contents = 24}, {.item = 16, .contents = 25}},
    .arrowsClick = false,
    .reservedKeys = false,
};

}  // namespace

const LevelContent& Level3::Content() { return kLevel3; }

Level3::Level3(MainClass& main, ClipPtr levelClip) : LevelBase(main, std::move(levelClip), Content()) {
    Level1_process();
}

bool& Level3::levelEndFlag() { return MAIN.GAME_LEVEL3_END; }

void Level3::releaseShellEntry() {
    if (MAIN.Obj3.get() == this) MAIN.retire(std::move(MAIN.Obj3));
}

void Level3::runRoomEntry(int room) {
    switch (room) {
    case 1: FRAME_1_FUN(); break;
    case 2: FRAME_2_FUN(); break;
    case 3: FRAME_3_FUN(); break;
    case 4: FRAME_4_FUN(); break;
    default: break;
    }
}

void Level3::FRAME_1_FUN() { enterRoom(1); }
void Level3::FRAME_2_FUN() { enterRoom(2); }
void Level3::FRAME_3_FUN() { enterRoom(3); }
void Level3::FRAME_4_FUN() { enterRoom(4); }

}  // namespace lk
