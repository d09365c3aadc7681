// The level engine's shared part: what Level1, Level2 and Level3 have in
// common (start page, countdown and score, level-complete page, sound, input
// lock). Each level class adds its clip field, rooms, store and content.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/runtime.h"

namespace lk {

class MainClass;

class LevelBase {
public:
    static constexpr int kCountdownStart = 480;  // seconds
    static constexpr int kScorePerSecond = 7;
    static constexpr int kTickMs = 1000;

    LevelBase(MainClass& main, ClipPtr levelClip, int itemCount);
    virtual ~LevelBase();
    LevelBase(const LevelBase&) = delete;
    LevelBase& operator=(const LevelBase&) = delete;

    // --- what differs between the levels ----------------------------------
    virtual int levelNumber() const = 0;
    virtual int roomCount() const = 0;
    virtual std::string storeName() const = 0;
    virtual bool& levelEndFlag() = 0;      // the shell's GAME_LEVELn_END
    virtual void releaseShellEntry() = 0;  // the shell's Obj1/Obj2/Obj3 becomes null
    virtual void runRoomEntry(int room) = 0;  // FRAME_N_FUN of room N

    // --- state ------------------------------------------------------------
    int TIMECNT = kCountdownStart;
    int Score = 0;
    int CFRAME = 0;  // room shown; 0 until a room is shown or the level is reset
    int GME_TOPCOUNT = 0;
    int GME_ID = 0;
    int GAME_Total = 0;
    int HIT_ID = 0;
    int GME_IN_WIN_NUM = 0;
    ClipPtr GME_CLIP;
    ClipPtr HIT_PARENT_CLIP;
    ClipPtr TEMP_HIT_PARENT_CLIP;
    std::vector<ClipPtr> ARROW_BTN_ARRAY;  // LeftBtn, RightBtn, UpBtn, DownBtn
    std::vector<int> GAME_Arr;             // inventory order, newest first
    bool bg_mut = false;  // music switched off
    bool ef_mut = false;  // effects switched off

    // Every scalar above by its name, for the script runner and tests.
    using ScalarMember = int LevelBase::*;
    static const std::vector<std::pair<std::string_view, ScalarMember>>& scalarTable();

    // --- start, play and completion -------------------------------------
    void Level1_process();  // the construction shared by the three levels
    void START_PAGE_FUN();
    void PLAYBTN_FUN();
    void LOADBTN_FUN();
    void INITFUN();
    void timerFun();
    void gametimer();
    bool ticksCount() const;  // the pause condition of both timers
    void REMOVE_LIST();
    void FINAL_PAGE_FUN();
    void AGAINBTN_FUN();
    void NextLevelFun();

    // --- in-level menu ----------------------------------------------------
    void HOME_CLICK_FUN();
    void HOME_YES_FUN();
    void HOME_NO_FUN();
    void HINT_HOME_FUN();

    // --- store ------------------------------------------------------------
    bool storeHasData() const;
    void clearStore();
    void RESET_FUN();
    void LOAD_FUN();
    void SAVE_FUN();

    // --- inventory and close-up -----------------------------------------
    void SCROLL_FUN();
    void Inventrys_Fun();
    void Prop_fun();
    void OBJECT_PROC_FUN();
    void OBJ_ARRANGE_FUN1();
    void IN_WIN_PAN_FUN();
    void CLOSE_BTN();
    void CLOSE_BTN_FUN();

    // --- sound and input lock ---------------------------------------------
    void soundFun();
    void playSound1(const std::string& name);
    void EnabledFunc();
    void DisabledFunc();

    // Stops every timer of the level (on release, before the object goes).
    void stopTimers();

protected:
    // Room entry shared by every room: stop on the room's label and take the
    // room number from the level clip's frame.
    void enterRoom(int room);
    void recordArrows();
    // A one-shot timer owned by the level: it never fires after the level is gone.
    void after(int ms, Handler h);
    ClipPtr kid(std::string_view path) const;
    Runtime& rt();

    MainClass& MAIN;
    ClipPtr levelMc_;  // the level clip; each level names it GAME_LEVEL_n

private:
    void restartCountdown();
    void stopTimer(Runtime::TimerId& id);

    Runtime::TimerId countdownTimer_ = 0;
    Runtime::TimerId scoreTimer_ = 0;
    std::vector<Runtime::TimerId> oneShots_;
};

}  // namespace lk
