#include "engine/level_base.h"

#include <algorithm>

#include "app/main_class.h"
#include "engine/clip_ops.h"

namespace lk {

namespace {
const char* const kArrowNames[] = {"LeftBtn", "RightBtn", "UpBtn", "DownBtn"};

void killTweensUnder(Runtime& rt, const Clip& c) {
    rt.killTweensOf(&c);
    for (const ClipPtr& child : c.children()) killTweensUnder(rt, *child);
}
}  // namespace

LevelBase::LevelBase(MainClass& main, ClipPtr levelClip, int itemCount)
    : GAME_Total(itemCount), MAIN(main), levelMc_(std::move(levelClip)) {}

LevelBase::~LevelBase() {
    stopTimers();
    // A tween's end callback may point at this object. The clip's own
    // handlers are left bound: a level is released only as its clip leaves
    // the stage, where nothing reaches them any more.
    if (levelMc_) killTweensUnder(rt(), *levelMc_);
}

const std::vector<std::pair<std::string_view, LevelBase::ScalarMember>>& LevelBase::scalarTable() {
    static const std::vector<std::pair<std::string_view, ScalarMember>> table = {
        {"TIMECNT", &LevelBase::TIMECNT},
        {"Score", &LevelBase::Score},
        {"CFRAME", &LevelBase::CFRAME},
        {"GME_TOPCOUNT", &LevelBase::GME_TOPCOUNT},
        {"GME_ID", &LevelBase::GME_ID},
        {"GAME_Total", &LevelBase::GAME_Total},
        {"HIT_ID", &LevelBase::HIT_ID},
        {"GME_IN_WIN_NUM", &LevelBase::GME_IN_WIN_NUM},
    };
    return table;
}

Runtime& LevelBase::rt() { return MAIN.runtime(); }

ClipPtr LevelBase::kid(std::string_view path) const { return childAt(levelMc_, path); }

void LevelBase::recordArrows() {
    ARROW_BTN_ARRAY.clear();
    for (const char* name : kArrowNames) ARROW_BTN_ARRAY.push_back(kid(name));
}

void LevelBase::after(int ms, Handler h) {
    Runtime& r = rt();
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](Runtime::TimerId id) { return !r.timerRunning(id); }),
                    oneShots_.end());
    oneShots_.push_back(r.startTimer(ms, false, std::move(h)));
}

void LevelBase::stopTimer(Runtime::TimerId& id) {
    if (id) rt().stopTimer(id);
    id = 0;
}

void LevelBase::stopTimers() {
    stopTimer(countdownTimer_);
    stopTimer(scoreTimer_);
    for (Runtime::TimerId& id : oneShots_) stopTimer(id);
    oneShots_.clear();
}

// --- construction ----------------------------------------------------------

void LevelBase::Level1_process() {
    if (!levelMc_) return;
    recordArrows();
    // The clip stands on "StartPage" now, so binding it runs the start page
    // once, right after the shell's handler that made this object.
    levelMc_->bindLabel("StartPage", [this] { START_PAGE_FUN(); });
    for (int room = 1; room <= roomCount(); ++room)
        levelMc_->bindLabel("a" + std::to_string(room), [this, room] { runRoomEntry(room); });
    levelMc_->bindLabel("FinalPage", [this] { FINAL_PAGE_FUN(); });
}

void LevelBase::enterRoom(int room) {
    showLabel(levelMc_, "a" + std::to_string(room));
    CFRAME = levelMc_ ? levelMc_->currentFrame() - 1 : 0;
}

// --- start page --------------------------------------------------------------

void LevelBase::START_PAGE_FUN() {
    showLabel(levelMc_, "StartPage");
    enableButton(kid("play_btn"), "PLAYBTN_FUN", [this] { PLAYBTN_FUN(); });
    enableButton(kid("rateBtn"), "rateBtnFun", [this] { MAIN.rateBtnFun(); });
    const bool stored = storeHasData();
    if (stored) LOAD_FUN();
    ClipPtr load = kid("loadbtn");
    if (!load) return;
    if (stored && !levelEndFlag()) {
        load->gotoAndStop(1);
        enableButton(load, "LOADBTN_FUN", [this] { LOADBTN_FUN(); });
    } else {
        load->gotoAndStop(2);
        disableButton(load, "LOADBTN_FUN");
    }
}

void LevelBase::PLAYBTN_FUN() {
    clearStore();
    RESET_FUN();
    TIMECNT = kCountdownStart;
    Score = 0;
    MAIN.LevelCompletbg = false;
    levelEndFlag() = false;
    showLabel(levelMc_, "a1");
    Prop_fun();
    INITFUN();
    OBJECT_PROC_FUN();
}

void LevelBase::LOADBTN_FUN() {
    // A record stored before any room was shown holds room 0, which has no
    // label: the start page then stays and nothing starts.
    const std::string label = "a" + std::to_string(CFRAME);
    if (!levelMc_ || !levelMc_->frameOfLabel(label)) return;
    levelMc_->gotoAndStop(label);
    setText(kid("sizetxt"), std::to_string(CFRAME));
    INITFUN();
    Prop_fun();
    OBJ_ARRANGE_FUN1();
}

// --- play ------------------------------------------------------------------

void LevelBase::INITFUN() {
    MAIN.GAME_STARTED = true;
    setVisible(kid("MuteMc"), false);
    setVisible(kid("watch_vid"), false);
    setVisible(kid("HomeMc"), false);
    setVisible(kid("popUp"), false);
    showLabel(kid("InWind"), "empty");
    setVisible(kid("CloseBtn"), false);
    recordArrows();
    SCROLL_FUN();
    IN_WIN_PAN_FUN();
    CLOSE_BTN();
    HINT_HOME_FUN();
    // Starting play again on the same object keeps one timer of each kind.
    stopTimer(scoreTimer_);
    stopTimer(countdownTimer_);
    scoreTimer_ = rt().startTimer(kTickMs, true, [this] { gametimer(); });
    countdownTimer_ = rt().startTimer(kTickMs, true, [this] { timerFun(); });
    soundFun();
    Inventrys_Fun();
}

bool LevelBase::ticksCount() const {
    return MAIN.GAME_STARTED && !MAIN.HINT_PRESSED && !MAIN.GAME_DEACTIVE && !MAIN.HOME_PRESSED &&
           !MAIN.gameInterPause && !MAIN.MUTE_PRESSED;
}

void LevelBase::restartCountdown() {
    stopTimer(countdownTimer_);
    countdownTimer_ = rt().startTimer(kTickMs, true, [this] { timerFun(); });
}

void LevelBase::timerFun() {
    if (!ticksCount()) return;
    TIMECNT -= 1;
    if (TIMECNT <= 0) {
        TIMECNT = kCountdownStart;
        restartCountdown();
    }
    setText(kid("TimeTxt"), std::to_string(TIMECNT));
}

void LevelBase::gametimer() {
    if (!ticksCount()) return;
    Score += kScorePerSecond;
    setText(kid("Scoretxt"), std::to_string(Score));
}

void LevelBase::REMOVE_LIST() {
    stopTimer(scoreTimer_);
    stopTimer(countdownTimer_);
    MAIN.GAME_STARTED = false;
    ClipPtr strip = kid("PAN_MC/CONT_MC");
    for (int n = 1; n <= GAME_Total; ++n) {
        ClipPtr slot = strip ? strip->child("md" + std::to_string(n)) : nullptr;
        if (!slot) continue;
        disableButton(slot, "S_CLIP_FUN");
        slot->removePress("pannalscontentclicks");
    }
    MAIN.sound().stopAll();
}

// --- level complete --------------------------------------------------------

void LevelBase::FINAL_PAGE_FUN() {
    showLabel(levelMc_, "FinalPage");
    levelEndFlag() = true;
    MAIN.LevelCompletbg = true;
    MAIN.disposeInterstitial();
    EnabledFunc();
    if (MAIN.ADSCLIP) {
        MAIN.ADSCLIP->gotoAndStop("a1");
        MAIN.ADSCLIP->setVisible(true);
    }
    setVisible(kid("HomeMc"), false);
    setText(kid("total_txt"), std::to_string(Score));
    TIMECNT = kCountdownStart;
    RESET_FUN();
    clearStore();
    stopTimer(scoreTimer_);
    MAIN.sound().stopAll();
    enableButton(kid("again_btn"), "AGAINBTN_FUN", [this] { AGAINBTN_FUN(); });
    enableButton(kid("HOME_BTN"), "HOME_CLICK_FUN", [this] { HOME_CLICK_FUN(); });
    enableButton(kid("HomeMc/hmeYesBtn"), "HOME_YES_FUN", [this] { HOME_YES_FUN(); });
    enableButton(kid("HomeMc/hmeNoBtn"), "HOME_NO_FUN", [this] { HOME_NO_FUN(); });
    enableButton(kid("rateBtn"), "rateBtnFun", [this] { MAIN.rateBtnFun(); });
    enableButton(kid("NextLevel"), "NextLevelFun", [this] { NextLevelFun(); });
}

void LevelBase::AGAINBTN_FUN() {
    RESET_FUN();
    TIMECNT = kCountdownStart;
    Score = 0;
    clearStore();
    stopTimer(scoreTimer_);
    MAIN.sound().stopAll();
    showLabel(levelMc_, "StartPage");
}

void LevelBase::NextLevelFun() {
    RESET_FUN();
    TIMECNT = kCountdownStart;
    Score = 0;
    clearStore();
    stopTimer(scoreTimer_);
    MAIN.sound().stopAll();
    playSound1("Button");
    MAIN.HOME_PRESSED = false;
    MAIN.GAME_STARTED = false;
    releaseShellEntry();  // the object itself goes once this tap is over
    MAIN.Level_next();
}

// --- in-level menu -----------------------------------------------------------

void LevelBase::HOME_CLICK_FUN() {
    playSound1("Button");
    MAIN.HOME_PRESSED = true;
    setVisible(kid("HomeMc"), true);
}

void LevelBase::HOME_NO_FUN() {
    playSound1("Button");
    soundFun();
    MAIN.HOME_PRESSED = false;
    setVisible(kid("HomeMc"), false);
}

void LevelBase::HOME_YES_FUN() {
    playSound1("Button");
    MAIN.sound().stopAll();
    SAVE_FUN();
    setVisible(kid("HomeMc"), false);
    MAIN.HOME_PRESSED = false;
    MAIN.GAME_STARTED = false;
    releaseShellEntry();  // the object itself goes once this tap is over
    showLabel(MAIN.GAME_MC, "a4");
}

void LevelBase::HINT_HOME_FUN() {
    // The menu buttons and the connectivity check are not built yet.
}

// --- store -----------------------------------------------------------------
// The level store is not built yet: it holds nothing, so the start page never
// offers Continue and saving keeps nothing.

bool LevelBase::storeHasData() const { return false; }
void LevelBase::clearStore() {}
void LevelBase::LOAD_FUN() {}
void LevelBase::SAVE_FUN() {}

void LevelBase::RESET_FUN() {
    MAIN.preloadInterstitialAd();
    GME_TOPCOUNT = 0;
    GME_ID = 0;
    CFRAME = 1;
    GAME_Arr.clear();
    ARROW_BTN_ARRAY.clear();
    HIT_ID = 0;
    HIT_PARENT_CLIP.reset();
    TEMP_HIT_PARENT_CLIP.reset();
    GME_IN_WIN_NUM = 0;
    // The level's item, flag and room tables come with the level content.
}

// --- inventory and close-up ----------------------------------------------------
// The inventory panel and the close-up windows come with the room engine.

void LevelBase::SCROLL_FUN() {}
void LevelBase::Inventrys_Fun() {}
void LevelBase::Prop_fun() {}
void LevelBase::OBJECT_PROC_FUN() {}
void LevelBase::OBJ_ARRANGE_FUN1() {}
void LevelBase::IN_WIN_PAN_FUN() {}

void LevelBase::CLOSE_BTN() {
    ClipPtr close = kid("CloseBtn");
    setVisible(close, false);
    enableButton(close, "CLOSE_BTN_FUN", [this] { CLOSE_BTN_FUN(); });
}

void LevelBase::CLOSE_BTN_FUN() {
    if (TEMP_HIT_PARENT_CLIP) {
        HIT_PARENT_CLIP = TEMP_HIT_PARENT_CLIP;
        TEMP_HIT_PARENT_CLIP.reset();
    }
    setVisible(kid("CloseBtn"), false);
    showLabel(kid("InWind"), "empty");
}

// --- sound and input lock --------------------------------------------------------

void LevelBase::soundFun() {
    if (bg_mut) return;
    MAIN.sound().stopAll();
    MAIN.sound().playLoop("bgSound");
}

void LevelBase::playSound1(const std::string& name) {
    if (!ef_mut) MAIN.sound().play(name);
}

void LevelBase::EnabledFunc() { MAIN.Main_EnabledFunc(); }
void LevelBase::DisabledFunc() { MAIN.Main_DisabledFunc(); }

}  // namespace lk
