// Level 2: five rooms "a1".."a5" on the level clip MainGameMc2.
#pragma once

#include "engine/level_base.h"

namespace lk {

class Level2 final : public LevelBase {
public:
    static constexpr int kItems = 24;
    static constexpr int kRooms = 5;

    // The level's tables: sizes, arrows, close-ups and every spot.
    static const LevelContent& Content();

    Level2(ShellPort& shell, ClipPtr levelClip);

    ClipPtr& GAME_LEVEL_2 = levelMc_;  // the level clip

    int levelNumber() const override { return 2; }
    int roomCount() const override { return kRooms; }
    std::string storeName() const override { return Content().storeName; }
    void runRoomEntry(int room) override;

    void FRAME_1_FUN();
    void FRAME_2_FUN();
    void FRAME_3_FUN();
    void FRAME_4_FUN();
    void FRAME_5_FUN();
};

}  // namespace lk
