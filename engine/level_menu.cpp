// The in-level menu: the sound, Home and hint panels, the level's music and
// click sound with their switches, and the connectivity check that stops the
// game with a pop-up while the device is offline.
#include "app/main_class.h"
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
    enableButton(kid("MuteMc/rateBtn"), "rateBtnFun", [this] { MAIN.rateBtnFun(); });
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
    MAIN.MUTE_PRESSED = true;
    setVisible(kid("MuteMc"), true);
}

void LevelBase::cls_FUN() {
    playSound1("Button");
    MAIN.MUTE_PRESSED = false;
    setVisible(kid("MuteMc"), false);
}

// The switches themselves make no click.
void LevelBase::bg_snd_FUN() {
    ClipPtr sw = kid("MuteMc/bg_snd");
    if (!bg_mut) {
        bg_mut = true;
        MAIN.sound().stopAll();
        if (sw) sw->gotoAndStop(2);
    } else {
        bg_mut = false;
        if (sw) sw->gotoAndStop(1);
        soundFun();
    }
}

void LevelBase::e_snd_FUN() {
    ef_mut = !ef_mut;
    if (ClipPtr sw = kid("MuteMc/e_snd")) sw->gotoAndStop(ef_mut ? 2 : 1);
}

// --- Home panel ---------------------------------------------------------------------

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
    MAIN.storeLevelRecords(MainClass::StoreMoment::HomeYes, this);
    setVisible(kid("HomeMc"), false);
    MAIN.HOME_PRESSED = false;
    MAIN.GAME_STARTED = false;
    releaseShellEntry();  // the object itself goes once this tap is over
    showLabel(MAIN.GAME_MC, "a4");
}

// --- hint panel ------------------------------------------------------------------------

void LevelBase::HINT_CLICK_FUN() {
    playSound1("Button");
    MAIN.HINT_PRESSED = true;
    setVisible(kid("watch_vid"), true);
}

void LevelBase::HINT_NO_FUN() {
    playSound1("Button");
    soundFun();
    MAIN.HINT_PRESSED = false;
    setVisible(kid("watch_vid"), false);
}

// HINT_PRESSED stays set until the hint ends (the shell clears it), so the
// timers stay paused meanwhile; the music is not restarted here.
void LevelBase::HINT_YES_FUN() {
    playSound1("Button");
    MAIN.sound().stopAll();
    MAIN.HINT_CHECK_FUN();
    setVisible(kid("watch_vid"), false);
}

// --- connectivity ----------------------------------------------------------------------

void LevelBase::INTERNETCHECKFUN() {
    setVisible(kid("popUp"), false);
    enableButton(kid("popUp/okBtn"), "okBtnFun", [this] { okBtnFun(); });
    MAIN.addNetworkListener(this);
}

void LevelBase::onNetwork_ChangeHandler() { isConnectionOn(); }

void LevelBase::isConnectionOn() {
    NetworkService* net = MAIN.network();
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
        if (MAIN.gameInterPause) {
            MAIN.gameInterPause = false;
            MAIN.destroyAd();
            MAIN.banner_new();
            if (MAIN.GAME_STARTED) soundFun();
        }
        return;
    }
    // Offline on the start page: nothing until play starts.
    if (!levelMc_ || levelMc_->currentFrame() <= 1) return;
    MAIN.gameInterPause = true;
    // Fires whatever happens meanwhile; the next check hides the pop-up again.
    after(kNoConnectionDelayMs, [this] {
        MAIN.sound().stopAll();
        setVisible(kid("popUp"), true);
    });
}

// The pop-up's only way on is to leave; the level is kept for next time.
void LevelBase::okBtnFun() {
    playSound1("Button");
    MAIN.storeLevelRecords(MainClass::StoreMoment::NoConnectionOk, this);
    MAIN.exitApp();
}

// --- sound -------------------------------------------------------------------------------

void LevelBase::soundFun() {
    if (bg_mut) return;
    MAIN.sound().stopAll();
    MAIN.sound().playLoop("bgSound");
}

void LevelBase::playSound1(const std::string& name) {
    if (!ef_mut) MAIN.sound().play(name);
}

}  // namespace lk
