// Level 1: four rooms "a1".."a4" on the level clip MainGameMc1.
#pragma once

#include "engine/level_base.h"

namespace lk {

class Level1 final : public LevelBase {
public:
    static constexpr int kItems = 28;
    static constexpr int kRooms = 4;

    // The level's tables: sizes, arrows, close-ups and every spot.
    static const LevelContent& Content();

    Level1(ShellPort& shell, ClipPtr levelClip);

    ClipPtr& GAME_LEVEL_1 = levelMc_;  // the level clip

    int levelNumber() const override { return 1; }
    int roomCount() const override { return kRooms; }
    std::string storeName() const override { return Content().storeName; }
    void runRoomEntry(int room) override;

    void FRAME_1_FUN();
    void FRAME_2_FUN();
    void FRAME_3_FUN();
    void FRAME_4_FUN();
};

}  // namespace lk
