#include "engine/level_base.h"
#include "engine/steps/step_kind.h"

#include <algorithm>

#include "engine/feedback.h"
#include "engine/clip_ops.h"
#include "platform/services/local_store.h"

namespace lk {

namespace {
const char* const kArrowNames[] = {"LeftBtn", "RightBtn", "UpBtn", "DownBtn"};

void killTweensUnder(Runtime& rt, const Clip& c) {
    rt.killTweensOf(&c);
    for (const ClipPtr& child : c.children()) killTweensUnder(rt, *child);
}
}  // namespace

LevelBase::LevelBase(ShellPort& shell, int levelNumber, ClipPtr levelClip, const LevelContent& content)
    : itemTotal(content.items), shell_(shell), levelNumber_(levelNumber), levelClip_(std::move(levelClip)),
      content_(content) {
    if (!shell_.dataDir().empty()) store_ = std::make_unique<LocalStore>(shell_.dataDir(), content.storeName);
    // Compiled once: the handlers bound from them point into these programs.
    for (const SpotDef& d : content.spots) spotPrograms_.push_back(steps::compile(d).rules);
    resetTables();
    shownRoom = 0;  // no room shown yet
}

LevelBase::~LevelBase() {
    stopTimers();
    shell_.stopListening(this);  // a released level no longer reacts
    // A tween's end callback may point at this object. The clip's own
    // handlers are left bound: a level is released only as its clip leaves
    // the stage, where nothing reaches them any more.
    if (levelClip_) killTweensUnder(rt(), *levelClip_);
}

const std::vector<std::pair<std::string_view, LevelBase::ScalarMember>>& LevelBase::scalarTable() {
    static const std::vector<std::pair<std::string_view, ScalarMember>> table = {
        {"TIMECNT", &LevelBase::secondsLeft},
        {"Score", &LevelBase::score},
        {"CFRAME", &LevelBase::shownRoom},
        {"GME_TOPCOUNT", &LevelBase::openSpot},
        {"GME_ID", &LevelBase::openSpotDepth},
        {"GAME_Total", &LevelBase::itemTotal},
        {"HIT_ID", &LevelBase::armedItem},
        {"GME_IN_WIN_NUM", &LevelBase::openWindow},
    };
    return table;
}

Runtime& LevelBase::rt() { return shell_.runtime(); }

ClipPtr LevelBase::kid(std::string_view path) const { return childAt(levelClip_, path); }

void LevelBase::recordArrows() {
    arrowClips.clear();
    for (const char* name : kArrowNames) arrowClips.push_back(kid(name));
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

void LevelBase::bindToClip() {
    if (!levelClip_) return;
    recordArrows();
    // The clip stands on "StartPage" now, so binding it runs the start page
    // once, right after the shell's handler that made this object.
    bindLevelLabels();
}

void LevelBase::bindLevelLabels() {
    if (!levelClip_) return;
    levelClip_->bindLabel("StartPage", [this] { START_PAGE_FUN(); });
    for (int room = 1; room <= roomCount(); ++room)
        levelClip_->bindLabel("a" + std::to_string(room), [this, room] { runRoomEntry(room); });
    levelClip_->bindLabel("FinalPage", [this] { FINAL_PAGE_FUN(); });
}

void LevelBase::runRoomEntry(int room) {
    if (room >= 1 && room <= roomCount()) roomEntry(room);
}

void LevelBase::enterRoom(int room) {
    showLabel(levelClip_, "a" + std::to_string(room));
    shownRoom = levelClip_ ? levelClip_->currentFrame() - 1 : 0;
}

// --- start page --------------------------------------------------------------

void LevelBase::START_PAGE_FUN() {
    showLabel(levelClip_, "StartPage");
    enableButton(kid("play_btn"), "PLAYBTN_FUN", [this] { PLAYBTN_FUN(); });
    enableButton(kid("rateBtn"), "rateBtnFun", [this] { shell_.rateTapped(); });
    // A record that cannot be used is moved aside by LOAD_FUN. One written
    // before any game was started holds room 0, from which nothing can go on.
    const bool loaded = storeHasData() && LOAD_FUN();
    ClipPtr load = kid("loadbtn");
    if (!load) return;
    const bool resumable = loaded && shownRoom >= 1 && !shell_.levelFinished(levelNumber());
    if (resumable) {
        load->gotoAndStop(1);
        enableButton(load, "LOADBTN_FUN", [this] { LOADBTN_FUN(); });
    } else {
        load->gotoAndStop(2);
        disableButton(load, "LOADBTN_FUN");
    }
    // The page pictures the room Continue goes on in, or the first room.
    if (ClipPtr preview = kid("roomPreview"))
        preview->gotoAndStop(resumable && shownRoom <= preview->totalFrames() ? shownRoom : 1);
}

void LevelBase::PLAYBTN_FUN() {
    clearStore();
    RESET_FUN();
    secondsLeft = kCountdownStart;
    score = 0;
    shell_.setLevelEnding(false);
    shell_.setLevelFinished(levelNumber(), false);
    showLabel(levelClip_, "a1");
    Prop_fun();
    INITFUN();
    OBJECT_PROC_FUN();
}

void LevelBase::LOADBTN_FUN() {
    // A record stored before any room was shown holds room 0, which has no
    // label: the start page then stays and nothing starts.
    const std::string label = "a" + std::to_string(shownRoom);
    if (!levelClip_ || !levelClip_->frameOfLabel(label)) return;
    levelClip_->gotoAndStop(label);
    setText(kid("sizetxt"), std::to_string(shownRoom));
    INITFUN();
    Prop_fun();
    OBJ_ARRANGE_FUN1();
}

// --- play ------------------------------------------------------------------

void LevelBase::INITFUN() {
    shell_.startPlay();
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

void LevelBase::restartCountdown() {
    stopTimer(countdownTimer_);
    countdownTimer_ = rt().startTimer(kTickMs, true, [this] { timerFun(); });
}

void LevelBase::timerFun() {
    if (!shell_.timersRun()) return;
    secondsLeft -= 1;
    if (secondsLeft <= 0) {
        secondsLeft = kCountdownStart;
        restartCountdown();
    }
    setText(kid("TimeTxt"), std::to_string(secondsLeft));
}

void LevelBase::gametimer() {
    if (!shell_.timersRun()) return;
    score = score > kMaxScore - kScorePerSecond ? kMaxScore : score + kScorePerSecond;
    setText(kid("Scoretxt"), std::to_string(score));
}

void LevelBase::REMOVE_LIST() {
    stopTimer(scoreTimer_);
    stopTimer(countdownTimer_);
    shell_.stopPlay();
    ClipPtr strip = kid("PAN_MC/CONT_MC");
    for (int n = 1; n <= itemTotal; ++n) {
        ClipPtr slot = strip ? strip->child("md" + std::to_string(n)) : nullptr;
        if (!slot) continue;
        disableButton(slot, "S_CLIP_FUN");
        slot->removePress("pannalscontentclicks");
    }
    shell_.sound().stopAll();
}

// --- level complete --------------------------------------------------------

void LevelBase::FINAL_PAGE_FUN() {
    showLabel(levelClip_, "FinalPage");
    shell_.setLevelFinished(levelNumber(), true);
    shell_.keepFinishedScore(levelNumber(), score);
    shell_.setLevelEnding(true);
    shell_.dropInterstitial();
    EnabledFunc();
    shell_.resetLevelEndCurtain();
    setVisible(kid("HomeMc"), false);
    setText(kid("total_txt"), std::to_string(score));
    secondsLeft = kCountdownStart;
    RESET_FUN();
    clearStore();
    stopTimer(scoreTimer_);
    shell_.sound().stopAll();
    // The shell comes here on more than one path; the page is greeted once.
    if (fanfareDue_) playEffect(effects::kFanfare);
    fanfareDue_ = false;
    enableButton(kid("again_btn"), "AGAINBTN_FUN", [this] { AGAINBTN_FUN(); });
    enableButton(kid("HOME_BTN"), "HOME_CLICK_FUN", [this] { HOME_CLICK_FUN(); });
    enableButton(kid("HomeMc/hmeYesBtn"), "HOME_YES_FUN", [this] { HOME_YES_FUN(); });
    enableButton(kid("HomeMc/hmeNoBtn"), "HOME_NO_FUN", [this] { HOME_NO_FUN(); });
    enableButton(kid("rateBtn"), "rateBtnFun", [this] { shell_.rateTapped(); });
    enableButton(kid("NextLevel"), "NextLevelFun", [this] { NextLevelFun(); });
}

// Again and Next Level both leave the level as a fresh one: reset tables,
// full countdown, no score, an empty store, no score timer, silence.
void LevelBase::startOver() {
    fanfareDue_ = true;
    RESET_FUN();
    secondsLeft = kCountdownStart;
    score = 0;
    clearStore();
    stopTimer(scoreTimer_);
    shell_.sound().stopAll();
}

void LevelBase::AGAINBTN_FUN() {
    startOver();
    showLabel(levelClip_, "StartPage");
}

void LevelBase::NextLevelFun() {
    startOver();
    playSound1("Button");
    shell_.leaveToLevelSelect(this);  // the object itself goes once this tap is over
}

// --- in-level menu -----------------------------------------------------------
// The Home, sound and hint panels and the connectivity check live in
// engine/level_menu.cpp.

// The store, the inventory, the close-up window and the rooms live in
// engine/record.cpp, inventory.cpp, closeup.cpp and rooms.cpp.

// --- sound and input lock --------------------------------------------------------
// soundFun and playSound1 live in engine/level_menu.cpp.

void LevelBase::EnabledFunc() { shell_.unlockInput(); }
void LevelBase::DisabledFunc() { shell_.lockInput(); }

}  // namespace lk
