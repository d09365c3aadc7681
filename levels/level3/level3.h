// Level 3: four rooms "a1".."a4" on the level clip MainGameMc3, whose clips
// carry their own rules (engine/rule_level.h).
#pragma once

#include "engine/rule_level.h"

namespace lk {

class Level3 final : public RuleLevel {
public:
    static constexpr int kItems = 30;
    static constexpr int kRooms = 4;

    // The level's tables: sizes, arrows, close-ups and spot completion.
    static const LevelContent& Content();
    // The rules of every spot, in-room clip and close-up.
    static const rules::RuleContent& Rules();

    Level3(ShellPort& shell, ClipPtr levelClip);

    ClipPtr& GAME_LEVEL_3 = levelMc_;  // the level clip

    int levelNumber() const override { return 3; }
    int roomCount() const override { return kRooms; }
    std::string storeName() const override { return Content().storeName; }
    void runRoomEntry(int room) override;

    void FRAME_1_FUN();
    void FRAME_2_FUN();
    void FRAME_3_FUN();
    void FRAME_4_FUN();
};

}  // namespace lk
