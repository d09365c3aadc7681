// The in-level menu: the sound, Home and hint panels, the level's music and
// click sound with their switches, and the connectivity check that stops the
// game with a pop-up while the device is offline.
#include "engine/clip_ops.h"
#include "engine/level_base.h"

namespace lk {

namespace {
constexpr int kNoConnectionDelayMs = 1000;
}  // namespace

// Runs at the start of play and on every room entry; binding a handler that
// is already bound keeps one.
void LevelBase::HINT_HOME_FUN() {
    enableButton(kid("MUTE_BTN"), "MUTE_CLICK_FUN", [this] { MUTE_CLICK_FUN(); });
    enableButton(kid("MuteMc/bg_snd"), "bg_snd_FUN", [this] { bg_snd_FUN(); });
    enableButton(kid("MuteMc/e_snd"), "e_snd_FUN", [this] { e_snd_FUN(); });
    enableButton(kid("MuteMc/cls"), "cls_FUN", [this] { cls_FUN(); });
    enableButton(kid("MuteMc/rateBtn"), "rateBtnFun", [this] { shell_.rateTapped(); });
    enableButton(kid("HOME_BTN"), "HOME_CLICK_FUN", [this] { HOME_CLICK_FUN(); });
    enableButton(kid("HomeMc/hmeYesBtn"), "HOME_YES_FUN", [this] { HOME_YES_FUN(); });
    enableButton(kid("HomeMc/hmeNoBtn"), "HOME_NO_FUN", [this] { HOME_NO_FUN(); });
    enableButton(kid("HINT_BTN"), "HINT_CLICK_FUN", [this] { HINT_CLICK_FUN(); });
    enableButton(kid("watch_vid/vid_Btn"), "HINT_YES_FUN", [this] { HINT_YES_FUN(); });
    enableButton(kid("watch_vid/vidNo_Btn"), "HINT_NO_FUN", [this] { HINT_NO_FUN(); });
    INTERNETCHECKFUN();
    isConnectionOn();
}

// --- sound panel ------------------------------------------------------------------

void LevelBase::MUTE_CLICK_FUN() {
    playSound1("Button");
    shell_.setPaused(PauseReason::SoundPanel, true);
    setVisible(kid("MuteMc"), true);
}

void LevelBase::cls_FUN() {
    playSound1("Button");
    shell_.setPaused(PauseReason::SoundPanel, false);
    setVisible(kid("MuteMc"), false);
}

// The switches themselves make no click.
void LevelBase::bg_snd_FUN() {
    ClipPtr sw = kid("MuteMc/bg_snd");
    if (!musicOff) {
        musicOff = true;
        shell_.sound().stopAll();
        if (sw) sw->gotoAndStop(2);
    } else {
        musicOff = false;
        if (sw) sw->gotoAndStop(1);
        soundFun();
    }
}

void LevelBase::e_snd_FUN() {
    effectsOff = !effectsOff;
    if (ClipPtr sw = kid("MuteMc/e_snd")) sw->gotoAndStop(effectsOff ? 2 : 1);
}

// --- Home panel ---------------------------------------------------------------------

void LevelBase::HOME_CLICK_FUN() {
    playSound1("Button");
    shell_.setPaused(PauseReason::HomePanel, true);
    setVisible(kid("HomeMc"), true);
}

void LevelBase::HOME_NO_FUN() {
    playSound1("Button");
    soundFun();
    shell_.setPaused(PauseReason::HomePanel, false);
    setVisible(kid("HomeMc"), false);
}

void LevelBase::HOME_YES_FUN() {
    playSound1("Button");
    shell_.sound().stopAll();
    shell_.storeLevelRecords(StoreMoment::HomeYes, this);
    setVisible(kid("HomeMc"), false);
    shell_.leaveToLevelSelect(this);  // the object itself goes once this tap is over
}

// --- hint panel ------------------------------------------------------------------------

void LevelBase::HINT_CLICK_FUN() {
    playSound1("Button");
    shell_.setPaused(PauseReason::HintPanel, true);
    setVisible(kid("watch_vid"), true);
}

void LevelBase::HINT_NO_FUN() {
    playSound1("Button");
    soundFun();
    shell_.setPaused(PauseReason::HintPanel, false);
    setVisible(kid("watch_vid"), false);
}

// The hint pause stays until the hint ends (the shell clears it), so the
// timers stay paused meanwhile; the music is not restarted here.
void LevelBase::HINT_YES_FUN() {
    playSound1("Button");
    shell_.sound().stopAll();
    shell_.startHint();
    setVisible(kid("watch_vid"), false);
}

// --- connectivity ----------------------------------------------------------------------

void LevelBase::INTERNETCHECKFUN() {
    setVisible(kid("popUp"), false);
    enableButton(kid("popUp/okBtn"), "okBtnFun", [this] { okBtnFun(); });
    shell_.listenToNetwork(this);
}

void LevelBase::onNetwork_ChangeHandler() { isConnectionOn(); }

void LevelBase::isConnectionOn() {
    NetworkService* net = shell_.network();
    // Without a network service there is nothing to ask: the game goes on.
    if (!net) return;
    // Every check starts from "offline", so that a device whose last
    // interface went away does not count as connected.
    hasWifi = false;
    hasMobile = false;
    if (net->hasInterfaceList()) {
        for (const NetworkInterfaceInfo& i : net->interfaces()) {
            if (i.active) {
                hasWifi = true;
                break;
            }
        }
    }
    if (hasWifi || hasMobile) {
        setVisible(kid("popUp"), false);
        if (shell_.paused(PauseReason::Offline)) {
            shell_.setPaused(PauseReason::Offline, false);
            shell_.renewBanner();
            if (shell_.playing()) soundFun();
        }
        return;
    }
    // Offline on the start page: nothing until play starts.
    if (!levelClip_ || levelClip_->currentFrame() <= 1) return;
    shell_.setPaused(PauseReason::Offline, true);
    // Fires whatever happens meanwhile; the next check hides the pop-up again.
    after(kNoConnectionDelayMs, [this] {
        shell_.sound().stopAll();
        setVisible(kid("popUp"), true);
    });
}

// The pop-up's only way on is to leave; the level is kept for next time.
void LevelBase::okBtnFun() {
    playSound1("Button");
    shell_.storeLevelRecords(StoreMoment::NoConnectionOk, this);
    shell_.exitApp();
}

// --- sound -------------------------------------------------------------------------------

void LevelBase::soundFun() {
    if (musicOff) return;
    shell_.sound().stopAll();
    shell_.sound().playLoop("bgSound");
}

void LevelBase::playSound1(const std::string& name) {
    if (!effectsOff) shell_.sound().play(name);
}

}  // namespace lk
