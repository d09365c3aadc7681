#include "app/main_class.h"

#include <algorithm>

#include "app/level_end_door.h"
#include "engine/clip_ops.h"
#include "engine/level_base.h"
#include "levels/level1/level1.h"
#include "levels/level2/level2.h"
#include "levels/level3/level3.h"

namespace lk {

namespace {
constexpr int kLoaderWaitMs = 1000;
constexpr int kAdFollowUpMs = 700;
constexpr double kPanelHiddenY = -800;

bool shows(const ClipPtr& c, std::string_view label) { return c && c->currentLabel() == label; }
}  // namespace

MainClass::MainClass(Runtime& rt, ClipPtr root, Services services, AppConfig config)
    : GAME_MC(std::move(root)),
      rt_(rt),
      services_(services),
      config_(std::move(config)),
      ads1_(services.firstAds ? services.firstAds : &noAds1_),
      ads2_(services.secondAds ? services.secondAds : &noAds2_) {
    if (!GAME_MC) return;
    GAME_MC->gotoAndStop(1);
    GAME_MC->setPosition(0, 0);
    // The root made by the runtime is on the stage from the start.
    if (GAME_MC->onStage()) onAddedToStage();
}

MainClass::~MainClass() {
    // The networks outlive the shell; nothing of it may be called any more.
    ads1_->setListener(nullptr);
    ads2_->setListener(nullptr);
    // The levels go first: their destructors stop their timers on the runtime.
    Obj1.reset();
    Obj2.reset();
    Obj3.reset();
    retired_.clear();
}

const std::vector<std::pair<std::string_view, MainClass::FlagReader>>& MainClass::flagTable() {
#define LK_FLAG(name, expr) {name, [](const MainClass& m) { return bool(expr); }}
    static const std::vector<std::pair<std::string_view, FlagReader>> table = {
        LK_FLAG("GAME_STARTED", m.playing()),
        LK_FLAG("GAME_DEACTIVE", m.paused(PauseReason::AppInactive)),
        LK_FLAG("HOME_PRESSED", m.paused(PauseReason::HomePanel)),
        LK_FLAG("HINT_PRESSED", m.paused(PauseReason::HintPanel)),
        LK_FLAG("MUTE_PRESSED", m.paused(PauseReason::SoundPanel)),
        LK_FLAG("gameInterPause", m.paused(PauseReason::Offline)),
        LK_FLAG("GAME_ONCE", m.GAME_ONCE),
        LK_FLAG("GAME_LEVEL1_END", m.GAME_LEVEL1_END),
        LK_FLAG("GAME_LEVEL2_END", m.GAME_LEVEL2_END),
        LK_FLAG("GAME_LEVEL3_END", m.GAME_LEVEL3_END),
        LK_FLAG("LevelCompletbg", m.LevelCompletbg),
        LK_FLAG("SCREEN_DISMISS", m.SCREEN_DISMISS),
        LK_FLAG("isBackground", m.isBackground),
        LK_FLAG("BackPressed", m.BackPressed),
        LK_FLAG("onLoaderStart", m.onLoaderStart),
        LK_FLAG("OnLoaderComplete", m.OnLoaderComplete),
        LK_FLAG("LoadOnce", m.LoadOnce),
        LK_FLAG("OnAdComplete", m.OnAdComplete),
        LK_FLAG("addisposed", m.addisposed),
        LK_FLAG("FinalAdShow", m.FinalAdShow),
        LK_FLAG("ExitAdShow", m.ExitAdShow),
        LK_FLAG("RequestFilled", m.RequestFilled),
        LK_FLAG("LevelAdShow", m.LevelAdShow),
        LK_FLAG("LevelAdShow2", m.LevelAdShow2),
        LK_FLAG("LevelAdShow3", m.LevelAdShow3),
    };
#undef LK_FLAG
    return table;
}

// --- start-up --------------------------------------------------------------

void MainClass::onAddedToStage() {
    setupStage();
    setupFirstAdNetwork();
    setupSecondAdNetwork();
    preloadInterstitialAd();
    preloadRewardAd();
    requestHintVideo();
    GAME_MC->bindLabel("a1", [this] { MAIN_LOADER_FUN(); });
    GAME_MC->bindLabel("a2", [this] { PLAY_PAGE_FUN(); });
    GAME_MC->bindLabel("a3", [this] { INSTRUCTION_PAGE_FUN(); });
    GAME_MC->bindLabel("a4", [this] { LEVEL_SELECT_PAGE_FUN(); });
    GAME_MC->bindLabel("a5", [this] { GAME_PROCESS_FUN(); });
}

void MainClass::setupStage() {
    // The front-ends stretch the stage to the window, aligned top left, and
    // deliver activation, deactivation, stage activation and keys through
    // Game, which calls handleActivate, handleDeactivate, onResume and
    // handleKeys; network changes come through Game::networkChanged.
}

void MainClass::setupFirstAdNetwork() {
    if (!ads1_->available()) return;
    ads1_->start(config_.firstAppId);
    ads1_->setListener([this](const AdEvent& e) { onFirstAdEvent(e); });
    LOAD_BANNER();
}

void MainClass::setupSecondAdNetwork() {
    // Data-protection rules apply; the consent string is "0".
    VideoAdOptions options;
    options.gdprRequired = true;
    options.gdprConsent = "0";
    if (!ads2_->available()) return;
    ads2_->setListener([this](const VideoAdEvent& e) { handleInterstitialEvent(e); });
    ads2_->configure(config_.secondAppId, {config_.videoZone}, options);
}

// --- loader ----------------------------------------------------------------

void MainClass::MAIN_LOADER_FUN() {
    GAME_MC->gotoAndStop("a1");
    MAINLOADMC_ = GAME_MC->child("mainloadmc");
    if (!MAINLOADMC_) return;
    MAINLOADMC_->bindLabel("a1", [this] { loader_FUN1(); });
    MAINLOADMC_->bindLabel("a2", [this] { loader_FUN2(); });
    MAINLOADMC_->bindLabel("a3", [this] { loader_FUN3(); });
    MAINLOADMC_->bindLabel("a4", [this] { loader_FUN4(); });
}

void MainClass::loader_FUN1() {
    preloadInterstitialAd();
    showLabel(MAINLOADMC_, "a1");
    // Coming back to "a1" after "a2" holds the loader there.
    if (onLoaderStart) return;
    rt_.startTimer(kLoaderWaitMs, false, [this] {
        if (MAINLOADMC_) MAINLOADMC_->gotoAndPlay("a2");
    });
}

void MainClass::loader_FUN2() {
    onLoaderStart = true;
    Main_DisabledFunc();
}

void MainClass::loader_FUN3() {
    if (!isBackground && !BackPressed && !paused(PauseReason::AppInactive)) showPendingInterstitial();
}

void MainClass::loader_FUN4() {
    Main_EnabledFunc();
    disposeInterstitial();
    GAME_MC->gotoAndStop("a2");
    InterstitialAdFun();
}

// --- play page and instructions ----------------------------------------------

void MainClass::PLAY_PAGE_FUN() {
    GAME_MC->gotoAndStop("a2");
    MAINLOADMC_.reset();
    disposeInterstitial();
    Main_EnabledFunc();
    enableButton(GAME_MC->child("play_btn"), "PLAY_FUN", [this] { PLAY_FUN(); });
    enableButton(GAME_MC->child("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
}

void MainClass::PLAY_FUN() {
    playSound("Button");
    if (ClipPtr b = GAME_MC->child("play_btn")) b->removeTap("PLAY_FUN");
    GAME_MC->gotoAndStop("a3");
}

void MainClass::INSTRUCTION_PAGE_FUN() {
    GAME_MC->gotoAndStop("a3");
    enableButton(GAME_MC->child("next_btns"), "NEXT_FUN", [this] { NEXT_FUN(); });
    enableButton(GAME_MC->child("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
    enableButton(GAME_MC->child("PrivacyClip"), "PrivacyBtnFun", [this] { PrivacyBtnFun(); });
}

void MainClass::NEXT_FUN() {
    sound().stopAll();
    playSound("Button");
    if (ClipPtr b = GAME_MC->child("next_btns")) b->removeTap("NEXT_FUN");
    GAME_MC->gotoAndStop("a4");
}

void MainClass::PrivacyBtnFun() {
    playSound("Button");
    const std::string url = config_.privacyPageUrl();
    if (services_.browser && !url.empty()) services_.browser->open(url);
}

// --- level select ------------------------------------------------------------

void MainClass::LEVEL_SELECT_PAGE_FUN() {
    GAME_MC->gotoAndStop("a4");
    SCREEN_DISMISS = false;
    stopPlay();
    if (!GAME_ONCE) {
        GAME_ONCE = true;
        banner_new();
    }
    if (addisposed) {
        addisposed = false;
        preloadInterstitialAd();
    }
    // A hint video that ran out of retries is asked for again on a new visit.
    if (!RequestFilled && !videoRequested_) {
        videoFailures_ = 0;
        requestHintVideo();
    }
    const bool unlocked[] = {true, LevelAdShow2, LevelAdShow3};
    for (int n = 1; n <= 3; ++n) {
        ClipPtr b = GAME_MC->child("L" + std::to_string(n));
        if (!b) continue;
        b->setButtonMode(true);
        b->setField("num", n);
        b->gotoAndStop(unlocked[n - 1] ? 1 : 2);
        Clip* raw = b.get();  // the handler lives on the button itself
        b->onTap("SELECT_LEVEL_FUN", [this, raw] { SELECT_LEVEL_FUN(raw); });
    }
}

void MainClass::SELECT_LEVEL_FUN(Clip* button) {
    if (!button) return;
    SELECT_CLIP = button->shared_from_this();
    LEVEL_NUM = button->field("num");
    const bool open = LEVEL_NUM == 1 || (LEVEL_NUM == 2 && LevelAdShow2) || (LEVEL_NUM == 3 && LevelAdShow3);
    if (open)
        GAME_MC->gotoAndStop("a5");
    else if (LEVEL_NUM == 2 || LEVEL_NUM == 3)
        Ad_Show_Func();
}

// --- game screen and level launch ----------------------------------------------

void MainClass::GAME_PROCESS_FUN() {
    GAME_MC->gotoAndStop("a5");
    LOADPANCLIP = GAME_MC->child("Loadpan_mc");
    showLabel(LOADPANCLIP, "a1");
    GAMELEVEL_START_FUN();
    GAME_AD_FUN();
}

void MainClass::GAMELEVEL_START_FUN() {
    GAME_MC_SUB = GAME_MC->child("StartGameMc");
    if (!GAME_MC_SUB) return;
    GAME_MC_SUB->gotoAndStop(LEVEL_NUM);
    // The holder stands on the level's frame now: its handler runs once
    // this one is over.
    GAME_MC_SUB->bindLabel("a1", [this] { LEVEL_1_FUN(); });
    GAME_MC_SUB->bindLabel("a2", [this] { LEVEL_2_FUN(); });
    GAME_MC_SUB->bindLabel("a3", [this] { LEVEL_3_FUN(); });
}

template <class L>
void MainClass::openLevelOn(std::unique_ptr<L>& slot, ClipPtr& levelClip, const char* label, const char* clipName) {
    if (!GAME_MC_SUB) return;
    GAME_MC_SUB->gotoAndStop(label);
    levelClip = GAME_MC_SUB->child(clipName);
    if (!levelClip) return;
    if (slot) retire(std::move(slot));
    slot = std::make_unique<L>(*this, levelClip);
}

void MainClass::LEVEL_1_FUN() { openLevelOn(Obj1, GAME_MC_SUB_LEVEL1, "a1", "MainGameMc1"); }
void MainClass::LEVEL_2_FUN() { openLevelOn(Obj2, GAME_MC_SUB_LEVEL2, "a2", "MainGameMc2"); }
void MainClass::LEVEL_3_FUN() { openLevelOn(Obj3, GAME_MC_SUB_LEVEL3, "a3", "MainGameMc3"); }

void MainClass::GAME_AD_FUN() {
    ADSCLIP = GAME_MC->child("nMc");
    if (!ADSCLIP) return;
    ADSCLIP->gotoAndStop("a1");
    Clip* nmc = ADSCLIP.get();  // the handler lives on nMc itself
    ADSCLIP->bindLabel("a1", [nmc] { nmc->gotoAndStop("a1"); });
    ADSCLIP->bindLabel("a2", [this] { ADSCLIP_2(); });
}

// --- level end -----------------------------------------------------------------

void MainClass::ADSCLIP_2() {
    if (!ADSCLIP) return;
    ADSCLIP->gotoAndStop("a2");
    ADS_SUBCLIP = ADSCLIP->child("ins");
    if (!ADS_SUBCLIP) return;
    Clip* ins = ADS_SUBCLIP.get();  // the handler lives on ins itself
    ADS_SUBCLIP->bindLabel("a1", [ins] { ins->gotoAndStop("a1"); });
    ADS_SUBCLIP->bindLabel("a2", [this] { ADS_SUBCLIP_2(); });
    ADS_SUBCLIP->bindLabel("a3", [this] { ADS_SUBCLIP_3(); });
    ADS_SUBCLIP->bindLabel("a4", [this] { ADS_SUBCLIP_4(); });
}

void MainClass::ADS_SUBCLIP_2() {
    Main_DisabledFunc();
    FinalAdShow = true;
    if (ADS_SUBCLIP) showLevelEndDoor(*ADS_SUBCLIP, LEVEL_NUM);
    // ins plays on from "a2".
}

void MainClass::ADS_SUBCLIP_3() {
    if (!isBackground && !BackPressed && !paused(PauseReason::AppInactive)) showPendingInterstitial();
}

void MainClass::ADS_SUBCLIP_4() {
    Main_EnabledFunc();
    showLabel(ADS_SUBCLIP, "a4");
    showLabel(ADSCLIP, "a1");
    if (LevelBase* level = levelOfLevelNum()) {
        level->REMOVE_LIST();
        level->FINAL_PAGE_FUN();
    }
    InterstitialAdFun();
}

void MainClass::levelEndFollowUp() {
    OnAdComplete = false;
    if (ADSCLIP) {
        ADSCLIP->gotoAndStop("a1");
        ADSCLIP->setVisible(false);
    }
    FinalAdShow = false;
    if (LevelBase* level = levelOfLevelNum()) {
        level->REMOVE_LIST();
        level->FINAL_PAGE_FUN();
    }
}

// --- operations the levels use ------------------------------------------------------

void MainClass::Level_next() { GAME_MC->gotoAndStop("a4"); }

void MainClass::leaveToLevelSelect(LevelBase* level) {
    setPaused(PauseReason::HomePanel, false);
    stopPlay();
    releaseLevel(level);
    Level_next();
}

void MainClass::renewBanner() {
    destroyAd();
    banner_new();
}

// The exit door has opened: nMc shows its curtain and its ins plays the
// sequence that ends on the final page (ADSCLIP_2, ADS_SUBCLIP_2..4).
void MainClass::runLevelEndSequence() {
    if (ADSCLIP) {
        ADSCLIP->setVisible(true);
        ADSCLIP->gotoAndStop("a2");  // the shell takes its ins as ADS_SUBCLIP
    }
    if (ADS_SUBCLIP) ADS_SUBCLIP->gotoAndPlay("a2");
}

void MainClass::resetLevelEndCurtain() {
    if (!ADSCLIP) return;
    ADSCLIP->gotoAndStop("a1");
    ADSCLIP->setVisible(true);
}

void MainClass::playSound(const std::string& name) { sound().play(name); }

void MainClass::rateBtnFun() { playSound("Button"); }

void MainClass::Main_DisabledFunc() { rt_.setInputEnabled(false); }
void MainClass::Main_EnabledFunc() { rt_.setInputEnabled(true); }

// --- advertising -----------------------------------------------------------------
// Every operation does nothing where the first network is not available.

void MainClass::LOAD_BANNER() {
    if (ads1_->available()) ads1_->setUpBanner(config_.bta, BannerSize::Adaptive);
}

void MainClass::showSmartBanner() {
    if (ads1_->available() && !isBackground) ads1_->requestBanner();
}

void MainClass::banner_new() {
    bannerFailures_ = 0;
    LOAD_BANNER();
    showSmartBanner();
}

void MainClass::destroyAd() {
    if (ads1_->available()) ads1_->disposeBanner();
}

void MainClass::preloadInterstitialAd() {
    if (!ads1_->available()) return;
    ads1_->setUpInterstitial(config_.ita);
    if (!OnLoaderComplete && !isBackground && !paused(PauseReason::AppInactive)) ads1_->requestInterstitial();
}

bool MainClass::showPendingInterstitial() {
    if (!ads1_->available() || isBackground || paused(PauseReason::AppInactive)) return false;
    // Issued whether or not an ad has loaded: the follow-ups run all the same.
    ads1_->showInterstitial();
    OnAdComplete = true;
    PlayGoFun();
    return true;
}

void MainClass::disposeInterstitial() {
    if (!ads1_->available()) return;
    addisposed = true;
    OnAdComplete = true;
    ads1_->disposeInterstitial();
}

void MainClass::preloadRewardAd() {
    if (ads1_->available()) ads1_->requestRewarded(config_.rta);
}

void MainClass::showPendingReward() {
    if (ads1_->available()) ads1_->showRewarded();
}

void MainClass::InterstitialAdFun() {
    Main_EnabledFunc();
    if (!ads1_->available()) return;
    if (OnAdComplete) {
        OnAdComplete = false;
        preloadInterstitialAd();
    }
    if (addisposed) {
        addisposed = false;
        preloadInterstitialAd();
    }
}

void MainClass::onFirstAdEvent(const AdEvent& e) {
    switch (e.format) {
    case AdFormat::Interstitial:
        if (e.kind == AdEventKind::Closed) {
            if (shows(GAME_MC, "a5")) showLabel(ADSCLIP, "a1");
            preloadInterstitialAd();
        } else if (e.kind == AdEventKind::Loaded) {
            interstitialFailures_ = 0;
        } else if (e.kind == AdEventKind::Failed) {
            // Retried, but not for ever; the next preload point asks again.
            if (++interstitialFailures_ <= kMaxAdRetries) preloadInterstitialAd();
        }
        break;
    case AdFormat::Rewarded:
        if (e.kind == AdEventKind::Closed) {
            preloadRewardAd();
            LevelAdShow = false;
        } else if (e.kind == AdEventKind::Loaded) {
            rewardedFailures_ = 0;
        } else if (e.kind == AdEventKind::Failed) {
            // Retried, but not for ever; the next close asks again.
            if (++rewardedFailures_ <= kMaxAdRetries) preloadRewardAd();
        } else if (e.kind == AdEventKind::VideoEnded) {
            LevelAdShow = true;
        }
        break;
    case AdFormat::Banner:
        if (e.kind == AdEventKind::Loaded) {
            bannerFailures_ = 0;
            ads1_->placeBanner(0, rt_.art().stageHeight - ads1_->bannerHeight());
        } else if (e.kind == AdEventKind::Failed) {
            // Asked again at once, but not for ever: a network that keeps
            // failing is left alone until the next time the banner is wanted.
            destroyAd();
            if (++bannerFailures_ > kMaxAdRetries) break;
            LOAD_BANNER();
            showSmartBanner();
        }
        break;
    }
}

// The follow-ups of a shown interstitial; each case is tested at the show.
void MainClass::PlayGoFun() {
    if (shows(GAME_MC, "a1") && onLoaderStart && shows(MAINLOADMC_, "a3")) {
        rt_.startTimer(kAdFollowUpMs, false, [this] {
            OnAdComplete = false;
            OnLoaderComplete = false;
            GAME_MC->gotoAndStop("a2");
        });
    }
    if (shows(GAME_MC, "a5") && FinalAdShow) rt_.startTimer(kAdFollowUpMs, false, [this] { levelEndFollowUp(); });
    if (shows(GAME_MC, "a5") && ExitAdShow) {
        ExitAdShow = false;
        OnAdComplete = false;
        rt_.startTimer(kAdFollowUpMs, false, [this] { ETween1(); });
    }
}

void MainClass::Ad_Show_Func() {
    ClipPtr panel = GAME_MC->child("level_ad");
    if (!panel) return;
    panel->setPosition(0, 0);
    Main_EnabledFunc();
    enableButton(panel->child("levelYes"), "Yes_Tween", [this] { Yes_Tween(); });
    enableButton(panel->child("levelNo"), "No_Tween", [this] { No_Tween(); });
}

void MainClass::Yes_Tween() {
    // The level opens at the tap, whatever becomes of the video.
    if (shows(GAME_MC, "a4") && !LevelAdShow) {
        bool* unlocked = LEVEL_NUM == 2 ? &LevelAdShow2 : LEVEL_NUM == 3 ? &LevelAdShow3 : nullptr;
        if (unlocked && !*unlocked) {
            *unlocked = true;
            if (ClipPtr b = GAME_MC->child("L" + std::to_string(LEVEL_NUM))) b->gotoAndStop(1);
            showPendingReward();
        }
    }
    ClipPtr panel = GAME_MC->child("level_ad");
    if (!panel) return;
    panel->setPosition(0, kPanelHiddenY);
    if (ClipPtr yes = panel->child("levelYes")) yes->removeTap("Yes_Tween");
}

void MainClass::No_Tween() {
    ClipPtr panel = GAME_MC->child("level_ad");
    if (!panel) return;
    panel->setPosition(0, kPanelHiddenY);
    if (ClipPtr no = panel->child("levelNo")) no->removeTap("No_Tween");
}

// --- hints ------------------------------------------------------------------------

void MainClass::requestHintVideo() {
    if (!ads2_->available()) return;
    videoRequested_ = true;
    ads2_->requestInterstitial(config_.videoZone);
}

void MainClass::HINT_CHECK_FUN() {
    if (ads2_->available() && !SCREEN_DISMISS && RequestFilled) {
        // Offline: nothing now; the hint panel's No resumes the timers.
        if (paused(PauseReason::Offline)) return;
        if (interstitialVideoAd && ads2_->show(*interstitialVideoAd)) return;
        // The network would not show the ready video (it had expired): the
        // hint must not hang on it, so it goes on as with no video ready.
        RequestFilled = false;
        requestHintVideo();
    }
    if (!SCREEN_DISMISS && paused(PauseReason::HintPanel) && !RequestFilled) {
        setPaused(PauseReason::HintPanel, false);
        openWalkthrough();
    } else if (SCREEN_DISMISS) {
        setPaused(PauseReason::HintPanel, false);
        openWalkthrough();
    }
}

void MainClass::handleInterstitialEvent(const VideoAdEvent& e) {
    if (e.ad && e.ad->zone == config_.videoZone) interstitialVideoAd = e.ad;
    switch (e.kind) {
    case VideoAdEventKind::RequestFilled:
        videoRequested_ = false;
        videoFailures_ = 0;
        if (interstitialVideoAd) RequestFilled = true;
        break;
    case VideoAdEventKind::RequestNotFilled:
        videoRequested_ = false;
        RequestFilled = false;
        // Asked again at once, a few times; after that the next visit to
        // level select asks again.
        if (++videoFailures_ <= kMaxAdRetries) requestHintVideo();
        break;
    case VideoAdEventKind::Closed:
        RequestFilled = false;
        videoFailures_ = 0;
        requestHintVideo();
        if (paused(PauseReason::HintPanel) && !SCREEN_DISMISS) {
            SCREEN_DISMISS = true;
            setPaused(PauseReason::HintPanel, false);
            openWalkthrough();
        }
        break;
    default:
        break;
    }
}

void MainClass::openWalkthrough() {
    if (LEVEL_NUM < 1 || LEVEL_NUM > 3 || !services_.browser) return;
    const std::string& url = config_.WalkIdArr[size_t(LEVEL_NUM)];
    if (!url.empty()) services_.browser->open(url);
}

// --- lifecycle and keys ---------------------------------------------------------------

void MainClass::handleKeys(DeviceKey key) {
    if (!onLoaderStart) {
        // Before the loader has started, Back leaves at once; the others do nothing.
        if (key == DeviceKey::Back) exitApp();
        return;
    }
    // From here on the keys are the app's: the system's own action is not taken.
    destroyAd();
    ExitAdFun();
}

void MainClass::handleActivate() {
    if (services_.lifecycle) services_.lifecycle->keepAwake(true);
}

bool MainClass::levelEndRunning() const { return shows(GAME_MC, "a5") && shows(ADSCLIP, "a2"); }

void MainClass::freezeLevelEnd() {
    if (levelEndRunning() && ADS_SUBCLIP) ADS_SUBCLIP->stop();
}

void MainClass::resumeLevelEnd() {
    if (levelEndRunning() && ADS_SUBCLIP) ADS_SUBCLIP->play();
}

void MainClass::handleDeactivate() {
    setPaused(PauseReason::AppInactive, true);
    disposeInterstitial();
    freezeLevelEnd();
    if (shows(GAME_MC, "a1") && MAINLOADMC_ && MAINLOADMC_->currentFrame() >= 2) {
        OnLoaderComplete = true;
        MAINLOADMC_->stop();
    }
    if (shows(GAME_MC, "a5")) {
        storeLevelRecords(StoreMoment::Deactivated);
        sound().stopAll();
    }
}

void MainClass::onInvoke() {
    // Only the first invocation matters; the front-ends deliver no more.
}

void MainClass::onResume() {
    setPaused(PauseReason::AppInactive, false);
    isBackground = false;
    BackPressed = false;
    resumeLevelEnd();
    if (shows(GAME_MC, "a5") && !shows(ADSCLIP, "a2") && addisposed && !LevelCompletbg) {
        addisposed = false;
        preloadInterstitialAd();
    }
    if (shows(GAME_MC, "a1") && OnLoaderComplete) {
        OnLoaderComplete = false;
        if (MAINLOADMC_) MAINLOADMC_->play();
    }
    if (shows(GAME_MC, "a5") && playing()) {
        sound().stopAll();
        if (LevelBase* level = openLevel()) level->soundFun();
    }
}

void MainClass::ExitAdFun() {
    BackPressed = true;
    if (shows(GAME_MC, "a5") && !LevelCompletbg && !FinalAdShow) {
        if (!ads1_->available()) {
            // No interstitial to follow: the dialog comes at once, so that the
            // game screen always has a way to it.
            disposeInterstitial();
            ETween1();
            return;
        }
        ExitAdShow = true;
        // A refused show leaves ExitAdShow set: the next interstitial shown on
        // the game screen is followed by the dialog.
        showPendingInterstitial();
        return;
    }
    disposeInterstitial();
    ETween1();
}

void MainClass::ETween1() {
    if (shows(GAME_MC, "a1") && MAINLOADMC_ && MAINLOADMC_->currentFrame() >= 2) {
        LoadOnce = true;
        MAINLOADMC_->stop();
    }
    freezeLevelEnd();
    storeLevelRecords(StoreMoment::ExitDialog);
    isBackground = true;
    setPaused(PauseReason::AppInactive, true);
    sound().stopAll();
    ClipPtr dialog = GAME_MC->child("ext_level");
    if (!dialog) return;
    dialog->setPosition(0, 0);
    // The dialog takes taps even during an animation that had locked input.
    Main_EnabledFunc();
    enableButton(dialog->child("exYes"), "ETween2", [this] { ETween2(); });
    enableButton(dialog->child("exNo"), "ETween3", [this] { ETween3(); });
}

void MainClass::ETween2(StoreMoment moment) {
    isBackground = false;
    onLoaderStart = false;
    BackPressed = false;
    if (ClipPtr dialog = GAME_MC->child("ext_level")) {
        if (ClipPtr yes = dialog->child("exYes")) yes->removeTap("ETween2");
        dialog->setPosition(0, kPanelHiddenY);
    }
    storeLevelRecords(moment);
    exitApp();
}

void MainClass::ETween3() {
    setPaused(PauseReason::AppInactive, false);
    isBackground = false;
    BackPressed = false;
    // The key disposed the banner.
    if (shows(GAME_MC, "a4") || shows(GAME_MC, "a5")) banner_new();
    if (shows(GAME_MC, "a5") && !shows(ADSCLIP, "a2") && addisposed && !LevelCompletbg) {
        addisposed = false;
        preloadInterstitialAd();
    }
    if (shows(GAME_MC, "a1") && LoadOnce) {
        LoadOnce = false;
        if (MAINLOADMC_) MAINLOADMC_->play();
    }
    resumeLevelEnd();
    if (ClipPtr dialog = GAME_MC->child("ext_level")) {
        if (ClipPtr no = dialog->child("exNo")) no->removeTap("ETween3");
        dialog->setPosition(0, kPanelHiddenY);
    }
}

// --- storing the levels ------------------------------------------------------------------

bool MainClass::storeLevelRecords(StoreMoment moment, LevelBase* level) {
    std::vector<LevelBase*> levels;
    switch (moment) {
        case StoreMoment::HomeYes:
        case StoreMoment::NoConnectionOk:
            levels.push_back(level);
            break;
        case StoreMoment::Deactivated:
        case StoreMoment::ExitDialog:
            // Only the game screen has a level to keep.
            if (shows(GAME_MC, "a5")) levels.push_back(openLevel());
            break;
        case StoreMoment::ExitConfirmed:
        case StoreMoment::WindowClosed:
            if (shows(GAME_MC, "a5")) levels = {Obj1.get(), Obj2.get(), Obj3.get()};
            break;
    }
    bool all = true;
    for (LevelBase* l : levels)
        if (l) all = l->SAVE_FUN(storeMomentName(moment)) && all;
    return all;
}

// --- network changes ------------------------------------------------------------------

void MainClass::addNetworkListener(LevelBase* level) {
    if (!level) return;
    if (std::find(networkListeners_.begin(), networkListeners_.end(), level) == networkListeners_.end())
        networkListeners_.push_back(level);
}

void MainClass::removeNetworkListener(LevelBase* level) {
    networkListeners_.erase(std::remove(networkListeners_.begin(), networkListeners_.end(), level),
                            networkListeners_.end());
}

void MainClass::networkChanged() {
    // A handler may release its level; work on a copy.
    const std::vector<LevelBase*> listeners = networkListeners_;
    for (LevelBase* level : listeners)
        if (std::find(networkListeners_.begin(), networkListeners_.end(), level) != networkListeners_.end())
            level->onNetwork_ChangeHandler();
}

void MainClass::exitApp() {
    exitRequested_ = true;
    if (services_.lifecycle) services_.lifecycle->exitApp();
}

// --- the open level --------------------------------------------------------------------

LevelBase* MainClass::openLevel() const {
    if (Obj1) return Obj1.get();
    if (Obj2) return Obj2.get();
    if (Obj3) return Obj3.get();
    return nullptr;
}

LevelBase* MainClass::levelOfLevelNum() const {
    switch (LEVEL_NUM) {
    case 1: return Obj1.get();
    case 2: return Obj2.get();
    case 3: return Obj3.get();
    default: return nullptr;
    }
}

void MainClass::retire(std::unique_ptr<LevelBase> level) {
    if (!level) return;
    level->stopTimers();
    removeNetworkListener(level.get());
    retired_.push_back(std::move(level));
}

void MainClass::releaseLevel(const LevelBase* level) {
    if (Obj1.get() == level) retire(std::move(Obj1));
    if (Obj2.get() == level) retire(std::move(Obj2));
    if (Obj3.get() == level) retire(std::move(Obj3));
}

bool MainClass::levelFinished(int levelNumber) const {
    switch (levelNumber) {
    case 2: return GAME_LEVEL2_END;
    case 3: return GAME_LEVEL3_END;
    default: return GAME_LEVEL1_END;
    }
}

void MainClass::setLevelFinished(int levelNumber, bool finished) {
    switch (levelNumber) {
    case 2: GAME_LEVEL2_END = finished; break;
    case 3: GAME_LEVEL3_END = finished; break;
    default: GAME_LEVEL1_END = finished; break;
    }
}

void MainClass::releaseRetired() {
    // Destroying a level may not retire another, but move the list out first
    // all the same so that nothing is destroyed while the list changes.
    std::vector<std::unique_ptr<LevelBase>> gone = std::move(retired_);
    retired_.clear();
    gone.clear();
}

}  // namespace lk
