// The level object: one level in play on its clip, run from its tables
// (LevelContent): start page, rooms and spots, inventory, close-ups,
// countdown and score, level-complete page, sound, input lock. The levels
// themselves are content only (levels/level_catalog.h). Every clip that
// reacts runs a program of the rule engine (engine/program.cpp): a zoom
// spot's is compiled from its kind (engine/steps/); level 3's other clips
// carry rules of their own (RuleLevel).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/rule_records.h"
#include "engine/shell_port.h"
#include "engine/spot_table.h"
#include "platform/runtime/runtime.h"

namespace lk {

class ShellPort;
class LocalStore;

class LevelBase {
public:
    static constexpr int kCountdownStart = 480;  // seconds
    static constexpr int kScorePerSecond = 7;
    // The score stops growing here (some 4 years of play); the record
    // accepts no more, so a loaded score can always be added to.
    static constexpr int kMaxScore = 999999999;
    static constexpr int kTickMs = 1000;

    LevelBase(ShellPort& shell, int levelNumber, ClipPtr levelClip, const LevelContent& content);
    virtual ~LevelBase();
    LevelBase(const LevelBase&) = delete;
    LevelBase& operator=(const LevelBase&) = delete;

    // --- which level ---------------------------------------------------------
    int levelNumber() const { return levelNumber_; }
    int roomCount() const { return content_.rooms(); }
    const std::string& storeName() const { return content_.storeName; }
    // The entry of room N ("aN"), also the spot refresh; nothing for a room
    // the level does not have.
    void runRoomEntry(int room);

    // --- state -----------------------------------------------------------------
    // Scripts and the record know these by their old names: scalarTable()
    // below, and the record's field table (engine/record.cpp).
    // Numbered tables leave index 0 unused; the record writes "" there.
    int secondsLeft = kCountdownStart;  // the countdown (TIMECNT)
    int score = 0;                      // grows while the countdown runs (Score)
    int shownRoom = 0;                  // the room shown; 0 until one is, or after a reset (CFRAME)
    int openSpot = 0;                   // the spot whose close view is open; 0 for none (GME_TOPCOUNT)
    int openSpotDepth = 0;              // that spot's place among its room's children, restored on close (GME_ID)
    int itemTotal = 0;                  // the level's number of items (GAME_Total)
    int armedItem = 0;                  // the item the armed target waits for; 0 for none (HIT_ID)
    int openWindow = 0;                 // the close-up window open; 0 for none (GME_IN_WIN_NUM)
    ClipPtr openSpotClip;               // the spot whose close view is open
    ClipPtr armedTarget;                // where the selected item is tried next
    ClipPtr armedTargetBehindWindow;    // the armed target, kept aside while a close-up covers it
    std::weak_ptr<Clip> clueToldIn;     // the inner clip whose lock has said it needs its clue
    std::vector<ClipPtr> arrowClips;    // LeftBtn, RightBtn, UpBtn, DownBtn (ARROW_BTN_ARRAY)
    std::vector<int> inventory;         // the items held, newest first (GAME_Arr)
    std::vector<std::array<int, 2>> itemTaken;  // per item: {unused, copy flag} (OBJECTTAKE_ARR)
    std::vector<int> progressFlags;             // per flag: 1 once set (HIT_ARR)
    std::vector<std::vector<int>> spotComplete;  // [room][spot]: 1 once done (COMPLETE_ARR1..n)
    std::vector<std::vector<std::vector<int>>> spotConditions;  // [room][spot][condition], at the last reset (ZOOM_COMPLETE_ARR1..n)
    std::vector<std::array<int, 4>> roomArrowsShown;        // per room: Left, Right, Up, Down shown (BTN_Array)
    std::vector<std::array<std::string, 4>> arrowTargets;   // per room: the label each arrow leads to, or "" (Btn_Nav_Array)
    struct CloseUpContents {
        std::vector<int> kinds;          // 0: an item; 2: a copy "N_c"; others never count as taken
        std::vector<std::string> items;  // as text; numbers are written back as numbers
    };
    std::vector<int> windowItem;                  // per window: the item that opens it (GME_IN_WIN_ARR)
    std::vector<CloseUpContents> windowContents;  // per window: what lies in it (GME_IN_WIN_OBJ_ARR)
    ClipPtr innerBackClip;    // the inner back: an inner clip the back arrow returns to "a1" first
    bool musicOff = false;    // the music switch is off
    bool effectsOff = false;  // the effects switch is off

    // The one table of the level's script names (`expect level NAME`):
    // each scalar above under its old name (docs/script-language.md,
    // "Names of the state").
    using ScalarMember = int LevelBase::*;
    static const std::vector<std::pair<std::string_view, ScalarMember>>& scalarTable();

    // --- start, play and completion -------------------------------------
    // Binds the level clip's labels; the clip stands on "StartPage", so its
    // start page runs right after the handler that opened the level.
    void bindToClip();
    void START_PAGE_FUN();
    void PLAYBTN_FUN();
    void LOADBTN_FUN();
    void INITFUN();
    void timerFun();
    void gametimer();
    void REMOVE_LIST();
    void FINAL_PAGE_FUN();
    void AGAINBTN_FUN();
    void NextLevelFun();
    void startOver();

    // --- in-level menu (engine/level_menu.cpp) ----------------------------
    bool hasWifi = false;  // the connectivity answer
    bool hasMobile = false;
    void HINT_HOME_FUN();
    void MUTE_CLICK_FUN();
    void cls_FUN();
    void bg_snd_FUN();
    void e_snd_FUN();
    void HOME_CLICK_FUN();
    void HOME_YES_FUN();
    void HOME_NO_FUN();
    void HINT_CLICK_FUN();
    void HINT_NO_FUN();
    void HINT_YES_FUN();
    void INTERNETCHECKFUN();
    void isConnectionOn();
    void onNetwork_ChangeHandler();
    void okBtnFun();

    // --- store ------------------------------------------------------------
    bool storeHasData() const;
    void clearStore();
    void RESET_FUN();
    // True when the stored record was taken over; a record that cannot be
    // used is moved aside instead and the store is empty afterwards.
    bool LOAD_FUN();
    // Writes the record now; `occasion` (the moment, "home", "deactivated")
    // goes into the log line of a failed write. False when nothing was
    // written (no data folder, a failed write, an unreadable record).
    bool SAVE_FUN(std::string_view occasion = {});
    // The stored record is there but cannot be read: this level neither
    // offers Continue nor saves over it.
    bool storeUnreadable() const;

    // --- state tables (engine/level_state.cpp) -----------------------------
    const LevelContent& content() const { return content_; }
    const ClipPtr& levelClip() const { return levelClip_; }
    void ZOOM_CHECK_FUN(int room, int spot);
    bool flag(int n) const;
    void setFlag(int n);
    bool isTaken(int item) const;

    // --- rooms and zoom spots (engine/rooms.cpp) ---------------------------
    void NAVIGATION_FUN();
    void BTN_NAVIGATE_FUN(int arrow);
    void ZOOM_CALL_FUN(const ClipPtr& roomClip, int room, int first, int last);
    void ZOOM_SHOTS_FUN(int room, const ClipPtr& roomClip);
    void ZOOM_PRESS_FUN(Clip* spot);
    void ZOOM_RE_SET_FUN(const ClipPtr& roomClip);
    void BTN_VISIBLE_FUN();
    void DownBtn_fun();
    void DOWN_SET_FUN();
    void closeOpenSpot();
    void reopenOrEnableSpots(const ClipPtr& roomClip, int spots);
    ClipPtr roomClip(int room) const;  // ClipN, while room N is shown
    ClipPtr Z_CLIP(int room, int spot) const;  // Z_K_CLIPN: spot K of room N as bound at its last entry

    // --- inventory (engine/inventory.cpp) ----------------------------------
    void SCROLL_FUN();
    void Up_ARR_FUN();
    void Down_ARR_FUN();
    void Inventrys_Fun();
    void Prop_fun();
    void SINGLE_OBJECT_PROC_FUN(const ClipPtr& clip, const std::vector<int>& items);
    void S_CLIP_FUN(Clip* picture);
    void OBJ_ARRANGE_FUN();
    void OBJECT_SPLICE_FUN(int item);
    void OBJECT_PROC_FUN();
    void OBJ_ARRANGE_FUN1();
    void pannalscontentclicks(int item);
    int selectedItem() const;  // the held item whose slot shows frame 2; 0 for none
    ClipPtr slot(int item) const;

    // --- item use (engine/item_use.cpp) -------------------------------------
    void armHit(const ClipPtr& hitArea, int item, const ClipPtr& target);
    Handler HitCheckFun(int item, const ClipPtr& target);
    void HitProcessFun(int item, const ClipPtr& target);
    void clearArmedTarget();

    // --- close-up window (engine/closeup.cpp) ------------------------------
    void IN_WIN_PAN_FUN();
    void IN_WIN_n_FUN(int window);
    void openCloseUp(int window);
    void CLOSE_BTN();
    void CLOSE_BTN_FUN();
    void IN_WIN_OBJ_FUN();

    // --- sound and input lock (sound in engine/level_menu.cpp) ------------
    void soundFun();
    void playSound1(const std::string& name);
    void EnabledFunc();
    void DisabledFunc();

    // --- feedback on a try (engine/feedback.cpp) ----------------------------
    // A sound of the game's answers (engine/feedback.h), under the effects switch.
    void playEffect(const char* name);
    // A target that does not take the selected item (or not yet), a lock
    // not ready, a wrong order: "no" (unless not `heard`), the words in the
    // caption and the target drawn shaken for a moment. The selection and
    // every table, label, lock and timer of the game stay as they are.
    void refuse(const ClipPtr& target, const char* words, bool heard = true);

    // Stops every timer of the level (on release, before the object goes).
    void stopTimers();
    // A one-shot timer owned by the level: it never fires after the level is gone.
    void after(int ms, Handler h);
    // The child `name` of `in` that a step binds to; a missing one is logged
    // (the art lacks what the step's schema declares) and null is returned.
    ClipPtr childFor(Clip* in, const std::string& name) const;

    // The tile-swap and press-order-with-wheel puzzles now running, for
    // tests; null when none has started since the level was made.
    struct TileState;
    struct WheelState;
    const std::shared_ptr<TileState>& tiles() const { return tiles_; }
    const std::shared_ptr<WheelState>& wheel() const { return wheel_; }

protected:
    // Room entry shared by every room: stop on the room's label and take the
    // room number from the level clip's frame.
    void enterRoom(int room);
    // The room entry of room N, from the level's tables (FRAME_N_FUN); a
    // level with rules of its own enters its rooms by those.
    virtual void roomEntry(int room);
    void recordArrows();
    void bindLevelLabels();
    // The starting tables, without the interstitial preload of RESET_FUN.
    void resetTables();
    ClipPtr kid(std::string_view path) const;
    Runtime& rt();

    // --- the rule engine (engine/program.cpp, engine/steps/) -----------------
    struct Ctx {
        Clip* self;
        const std::string* label;  // the label being entered
    };
    // A zoom spot: its room view's program on the spot, its inner clip's
    // bound when "a2" opens it.
    void bindSpot(const rules::SpotRules& r, const ClipPtr& spot);
    void bindProgram(Clip* self, const rules::Program& program);
    void runLabel(Clip* self, const rules::LabelRule& rule);
    ClipPtr pathFrom(const Ctx& c, const std::string& path, bool inRoom) const;
    bool holds(const Cond& c) const;
    void moveOn(Clip* self, const rules::Then& then);
    void hideSlot(int item, bool hidden);
    // What a target's refusal of the item held says, from the rules of the
    // clip that holds `target` (a step of its list).
    const char* refusalWords(const void* target, int held, bool wantedButNotReady) const;
    // The rules of the level's own clips beyond its spots; null for none.
    virtual const rules::RuleContent* ownRules() const { return nullptr; }

    // One routine per step; false stops the label's list.
    bool step(const Ctx&, const rules::Show&);
    bool step(const Ctx&, const rules::Play&);
    bool step(const Ctx&, const rules::Lock&);
    bool step(const Ctx&, const rules::Set&);
    bool step(const Ctx&, const rules::Skip&);
    bool step(const Ctx&, const rules::Reveal&);
    bool step(const Ctx&, const rules::HideTaken&);
    bool step(const Ctx&, const rules::Visible&);
    bool step(const Ctx&, const rules::Signs&);
    bool step(const Ctx&, const rules::ClearInnerBack&);
    bool step(const Ctx&, const rules::ItemTarget&);
    bool step(const Ctx&, const rules::TapArea&);
    bool step(const Ctx&, const rules::MultiTarget&);
    bool step(const Ctx&, const rules::Dials&);
    bool step(const Ctx&, const rules::Tiles&);
    bool step(const Ctx&, const rules::Wheel&);
    bool step(const Ctx&, const rules::UseUpTest&);
    bool step(const Ctx&, const rules::SelfClose&);
    bool step(const Ctx&, const rules::OpenArrow&);
    bool step(const Ctx&, const rules::ChildView&);
    bool step(const Ctx&, const rules::ExitStart&);
    bool step(const Ctx&, const rules::ExitSequence&);
    bool step(const Ctx&, const rules::ExitFinal&);
    bool step(const Ctx&, const rules::ArmHit&);
    bool step(const Ctx&, const rules::Require&);
    bool step(const Ctx&, const rules::ClueLamp&);
    bool step(const Ctx&, const rules::Finish&);
    bool step(const Ctx&, const rules::PressButtons&);  // engine/steps/press_order.cpp
    bool step(const Ctx&, const rules::DoorCloses&);
    bool step(const Ctx&, const rules::SpotView&);      // engine/steps/room_view.cpp

    void turnDial(const std::weak_ptr<Clip>& inner, const rules::Dials& d, int k);
    void pressButton(const std::weak_ptr<Clip>& inner, const rules::Dials& d);
    void dialsSolved(const std::weak_ptr<Clip>& inner, const rules::Dials& d);
    // engine/steps/tile_swap.cpp
    void startTiles(Clip* inner, const rules::Tiles& t);
    void tapTile(const std::shared_ptr<TileState>& s, int i);
    void tileSlid(const std::shared_ptr<TileState>& s);
    // engine/steps/wheel.cpp
    void startWheel(Clip* inner, const rules::Wheel& w);
    void pressWheel(const std::shared_ptr<WheelState>& s, int b);
    // A level whose close-ups hold puzzles binds their contents itself; false
    // leaves them to the clue binding of IN_WIN_n_FUN.
    virtual bool bindWindowContents(int /*window*/, const ClipPtr& /*contents*/) { return false; }

    ShellPort& shell_;
    int levelNumber_;  // 1..levels::count(), its row in the registry
    ClipPtr levelClip_;  // the level clip, MainGameMcN
    const LevelContent& content_;
    std::unique_ptr<LocalStore> store_;  // null without a data folder
    std::vector<std::vector<ClipPtr>> spotClips_;  // [room][spot]
    // The spots' programs, compiled from their kinds when the level is made.
    std::vector<rules::SpotRules> spotPrograms_;
    std::shared_ptr<TileState> tiles_;
    std::shared_ptr<WheelState> wheel_;

private:
    bool fanfareDue_ = true;  // the level-complete page has not yet played its fanfare
    void restartCountdown();
    void stopTimer(Runtime::TimerId& id);

    Runtime::TimerId countdownTimer_ = 0;
    Runtime::TimerId scoreTimer_ = 0;
    std::vector<Runtime::TimerId> oneShots_;
};

// The tile-swap puzzle's state while its tiles are shown.
struct LevelBase::TileState {
    const rules::Tiles* def = nullptr;
    std::weak_ptr<Clip> inner;
    std::vector<std::weak_ptr<Clip>> tiles;  // from tile 1 at index 0
    std::vector<Vec2> homes;
    int selected = 0;  // tile number, 0 for none
    int pair = 0;      // the neighbour it is swapping with
    int slidesEnded = 0;
    bool solved = false;
};

// The press-order puzzle's state while its buttons are shown.
struct LevelBase::WheelState {
    const rules::Wheel* def = nullptr;
    std::weak_ptr<Clip> inner;
    int Z4_CLICK_COUNT = 0;  // presses so far
    int Z4_ORDER_COUNT = 0;  // correct presses so far
    int Z4_ORDER_CLIP = 0;   // the button pressed last
    bool solved = false;
};

}  // namespace lk
