#include "app/main_class.h"

#include <algorithm>

#include "app/level_end_door.h"
#include "app/score_store.h"
#include "app/walk_steps.h"
#include "engine/clip_ops.h"
#include "engine/level_base.h"
#include "levels/level_catalog.h"
#include "platform/services/local_store.h"
#include "platform/services/log.h"

namespace lk {

namespace {
constexpr int kLoaderWaitMs = 1000;
constexpr int kAdFollowUpMs = 700;
constexpr double kPanelHiddenY = -800;

bool shows(const ClipPtr& c, std::string_view label) { return c && c->currentLabel() == label; }
}  // namespace

MainClass::MainClass(Runtime& rt, ClipPtr root, Services services, AppConfig config)
    : rootClip(std::move(root)),
      rt_(rt),
      services_(services),
      config_(std::move(config)),
      ads1_(services.firstAds ? services.firstAds : &noAds1_),
      ads2_(services.secondAds ? services.secondAds : &noAds2_) {
    levelsFinished.assign(size_t(levels::count()), false);
    levelsUnlocked.assign(size_t(levels::count()), false);
    if (!levelsUnlocked.empty()) levelsUnlocked[0] = true;
    if (!services_.dataDir.empty()) {
        dataFolder_ = std::make_unique<FolderHold>(services_.dataDir);
        if (dataFolder_->claim() == StoreFault::OtherGame) reportStoreFault(StoreFault::OtherGame);
    }
    scores_ = std::make_unique<ScoreStore>(services_.dataDir, levels::count());
    if (!rootClip) return;
    rootClip->gotoAndStop(1);
    rootClip->setPosition(0, 0);
    // The root made by the runtime is on the stage from the start.
    if (rootClip->onStage()) onAddedToStage();
}

MainClass::~MainClass() {
    // The networks outlive the shell; nothing of it may be called any more.
    ads1_->setListener(nullptr);
    ads2_->setListener(nullptr);
    // The levels go first: their destructors stop their timers on the runtime.
    openLevel_.reset();
    retired_.clear();
}

const std::vector<std::pair<std::string_view, MainClass::FlagReader>>& MainClass::flagTable() {
#define LK_FLAG(name, expr) {name, [](const MainClass& m) { return bool(expr); }}
    using Table = std::vector<std::pair<std::string_view, FlagReader>>;
    // The per-level flags are named by the level's number; their names live here.
    static std::vector<std::string> names;
    const auto perLevel = [](Table& t, const std::string& prefix, const std::string& suffix, int from,
                             bool (MainClass::*read)(int) const) {
        for (int n = from; n <= levels::count(); ++n) {
            names.push_back(prefix + std::to_string(n) + suffix);
            t.push_back({names.back(), [n, read](const MainClass& m) { return (m.*read)(n); }});
        }
    };
    static const Table table = [&] {
        names.reserve(2 * size_t(levels::count()));  // the table's views must not move
        Table t = {
            LK_FLAG("GAME_STARTED", m.playing()),
            LK_FLAG("GAME_DEACTIVE", m.paused(PauseReason::AppInactive)),
            LK_FLAG("HOME_PRESSED", m.paused(PauseReason::HomePanel)),
            LK_FLAG("HINT_PRESSED", m.paused(PauseReason::HintPanel)),
            LK_FLAG("MUTE_PRESSED", m.paused(PauseReason::SoundPanel)),
            LK_FLAG("gameInterPause", m.paused(PauseReason::Offline)),
            LK_FLAG("GAME_ONCE", m.bannerShownOnce),
        };
        perLevel(t, "GAME_LEVEL", "_END", 1, &MainClass::levelFinished);  // GAME_LEVEL1_END ..
        const Table rest = {
            LK_FLAG("LevelCompletbg", m.levelEnding),
            LK_FLAG("SCREEN_DISMISS", m.hintVideoWatched),
            LK_FLAG("isBackground", m.exitDialogOpen),
            LK_FLAG("BackPressed", m.backKeyPressed),
            LK_FLAG("onLoaderStart", m.loaderStarted),
            LK_FLAG("OnLoaderComplete", m.loaderHeldByDeactivation),
            LK_FLAG("LoadOnce", m.loaderHeldByExitDialog),
            LK_FLAG("OnAdComplete", m.interstitialUsed),
            LK_FLAG("addisposed", m.interstitialDisposed),
            LK_FLAG("FinalAdShow", m.levelEndAdDue),
            LK_FLAG("ExitAdShow", m.exitDialogAfterAd),
            LK_FLAG("RequestFilled", m.hintVideoReady),
            LK_FLAG("LevelAdShow", m.rewardVideoEnded),
        };
        t.insert(t.end(), rest.begin(), rest.end());
        perLevel(t, "LevelAdShow", "", 2, &MainClass::levelUnlocked);  // LevelAdShow2 ..: unlocked by the video
        return t;
    }();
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
    rootClip->bindLabel("a1", [this] { MAIN_LOADER_FUN(); });
    rootClip->bindLabel("a2", [this] { PLAY_PAGE_FUN(); });
    rootClip->bindLabel("a3", [this] { INSTRUCTION_PAGE_FUN(); });
    rootClip->bindLabel("a4", [this] { LEVEL_SELECT_PAGE_FUN(); });
    rootClip->bindLabel("a5", [this] { GAME_PROCESS_FUN(); });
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
    rootClip->gotoAndStop("a1");
    loaderClip_ = rootClip->child("mainloadmc");
    if (!loaderClip_) return;
    loaderClip_->bindLabel("a1", [this] { loader_FUN1(); });
    loaderClip_->bindLabel("a2", [this] { loader_FUN2(); });
    loaderClip_->bindLabel("a3", [this] { loader_FUN3(); });
    loaderClip_->bindLabel("a4", [this] { loader_FUN4(); });
}

void MainClass::loader_FUN1() {
    preloadInterstitialAd();
    showLabel(loaderClip_, "a1");
    // Coming back to "a1" after "a2" holds the loader there.
    if (loaderStarted) return;
    rt_.startTimer(kLoaderWaitMs, false, [this] {
        if (loaderClip_) loaderClip_->gotoAndPlay("a2");
    });
}

void MainClass::loader_FUN2() {
    loaderStarted = true;
    Main_DisabledFunc();
}

void MainClass::loader_FUN3() {
    if (!exitDialogOpen && !backKeyPressed && !paused(PauseReason::AppInactive)) showPendingInterstitial();
}

void MainClass::loader_FUN4() {
    Main_EnabledFunc();
    disposeInterstitial();
    rootClip->gotoAndStop("a2");
    InterstitialAdFun();
}

// --- play page and instructions ----------------------------------------------

void MainClass::PLAY_PAGE_FUN() {
    rootClip->gotoAndStop("a2");
    loaderClip_.reset();
    disposeInterstitial();
    Main_EnabledFunc();
    enableButton(rootClip->child("play_btn"), "PLAY_FUN", [this] { PLAY_FUN(); });
    enableButton(rootClip->child("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
}

void MainClass::PLAY_FUN() {
    playSound("Button");
    if (ClipPtr b = rootClip->child("play_btn")) b->removeTap("PLAY_FUN");
    rootClip->gotoAndStop("a3");
}

void MainClass::INSTRUCTION_PAGE_FUN() {
    rootClip->gotoAndStop("a3");
    enableButton(rootClip->child("next_btns"), "NEXT_FUN", [this] { NEXT_FUN(); });
    enableButton(rootClip->child("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
    enableButton(rootClip->child("PrivacyClip"), "PrivacyBtnFun", [this] { PrivacyBtnFun(); });
}

void MainClass::NEXT_FUN() {
    sound().stopAll();
    playSound("Button");
    if (ClipPtr b = rootClip->child("next_btns")) b->removeTap("NEXT_FUN");
    rootClip->gotoAndStop("a4");
}

void MainClass::PrivacyBtnFun() {
    playSound("Button");
    const std::string url = config_.privacyPageUrl();
    if (services_.browser && !url.empty()) services_.browser->open(url);
}

// --- level select ------------------------------------------------------------

void MainClass::LEVEL_SELECT_PAGE_FUN() {
    rootClip->gotoAndStop("a4");
    hintVideoWatched = false;
    stopPlay();
    if (!bannerShownOnce) {
        bannerShownOnce = true;
        banner_new();
    }
    if (interstitialDisposed) {
        interstitialDisposed = false;
        preloadInterstitialAd();
    }
    // A hint video that ran out of retries is asked for again on a new visit.
    if (!hintVideoReady && !videoRequested_) {
        videoFailures_ = 0;
        requestHintVideo();
    }
    for (int n = 1; n <= levels::count(); ++n) {
        ClipPtr b = rootClip->child("L" + std::to_string(n));
        if (!b) continue;
        b->setButtonMode(true);
        b->setField("num", n);
        b->gotoAndStop(levelUnlocked(n) ? 1 : 2);
        Clip* raw = b.get();  // the handler lives on the button itself
        b->onTap("SELECT_LEVEL_FUN", [this, raw] { SELECT_LEVEL_FUN(raw); });
    }
    showCardRecords();
}

// Each card shows whether its level was ever finished and its best score.
// Only a picture: the cards open and lock as they did.
void MainClass::showCardRecords() {
    for (int n = 1; n <= levels::count(); ++n) {
        ClipPtr mark = childAt(rootClip, "L" + std::to_string(n) + "/doneMark");
        const std::optional<int> best = scores_->best(n);
        setVisible(mark, best.has_value());
        if (best) setText(childAt(mark, "bestTxt"), "Best " + std::to_string(*best));
    }
}

void MainClass::SELECT_LEVEL_FUN(Clip* button) {
    if (!button) return;
    tappedLevelButton = button->shared_from_this();
    chosenLevel = button->field("num");
    if (levelUnlocked(chosenLevel))
        rootClip->gotoAndStop("a5");
    else if (levels::entry(chosenLevel))
        Ad_Show_Func();
}

// --- game screen and level launch ----------------------------------------------

void MainClass::GAME_PROCESS_FUN() {
    rootClip->gotoAndStop("a5");
    loadPanel = rootClip->child("Loadpan_mc");
    showLabel(loadPanel, "a1");
    GAMELEVEL_START_FUN();
    GAME_AD_FUN();
}

void MainClass::GAMELEVEL_START_FUN() {
    levelHolder = rootClip->child("StartGameMc");
    if (!levelHolder) return;
    levelHolder->gotoAndStop(chosenLevel);
    // The holder stands on the level's frame now: its handler runs once
    // this one is over.
    for (int n = 1; n <= levels::count(); ++n)
        levelHolder->bindLabel("a" + std::to_string(n), [this, n] { openLevelNumber(n); });
}

void MainClass::openLevelNumber(int number) {
    if (!levelHolder) return;
    levelHolder->gotoAndStop("a" + std::to_string(number));
    ClipPtr levelClip = levelHolder->child(levels::clipName(number));
    if (!levelClip) return;
    // Coming back to the game screen always brings a fresh level object.
    if (openLevel_) retire(std::move(openLevel_));
    openLevel_ = levelOpener ? levelOpener(number, *this, std::move(levelClip))
                             : levels::open(number, *this, std::move(levelClip));
}

void MainClass::GAME_AD_FUN() {
    levelEndCurtain = rootClip->child("nMc");
    if (!levelEndCurtain) return;
    levelEndCurtain->gotoAndStop("a1");
    Clip* nmc = levelEndCurtain.get();  // the handler lives on nMc itself
    levelEndCurtain->bindLabel("a1", [nmc] { nmc->gotoAndStop("a1"); });
    levelEndCurtain->bindLabel("a2", [this] { ADSCLIP_2(); });
}

// --- level end -----------------------------------------------------------------

void MainClass::ADSCLIP_2() {
    if (!levelEndCurtain) return;
    levelEndCurtain->gotoAndStop("a2");
    levelEndSequence = levelEndCurtain->child("ins");
    if (!levelEndSequence) return;
    Clip* ins = levelEndSequence.get();  // the handler lives on ins itself
    levelEndSequence->bindLabel("a1", [ins] { ins->gotoAndStop("a1"); });
    levelEndSequence->bindLabel("a2", [this] { ADS_SUBCLIP_2(); });
    levelEndSequence->bindLabel("a3", [this] { ADS_SUBCLIP_3(); });
    levelEndSequence->bindLabel("a4", [this] { ADS_SUBCLIP_4(); });
}

void MainClass::ADS_SUBCLIP_2() {
    Main_DisabledFunc();
    levelEndAdDue = true;
    if (levelEndSequence) showLevelEndDoor(*levelEndSequence, chosenLevel);
    // ins plays on from "a2".
}

void MainClass::ADS_SUBCLIP_3() {
    if (!exitDialogOpen && !backKeyPressed && !paused(PauseReason::AppInactive)) showPendingInterstitial();
}

void MainClass::ADS_SUBCLIP_4() {
    Main_EnabledFunc();
    showLabel(levelEndSequence, "a4");
    showLabel(levelEndCurtain, "a1");
    if (LevelBase* level = levelOfLevelNum()) {
        level->REMOVE_LIST();
        level->FINAL_PAGE_FUN();
    }
    InterstitialAdFun();
}

void MainClass::levelEndFollowUp() {
    interstitialUsed = false;
    if (levelEndCurtain) {
        levelEndCurtain->gotoAndStop("a1");
        levelEndCurtain->setVisible(false);
    }
    levelEndAdDue = false;
    if (LevelBase* level = levelOfLevelNum()) {
        level->REMOVE_LIST();
        level->FINAL_PAGE_FUN();
    }
}

// --- operations the levels use ------------------------------------------------------

void MainClass::Level_next() { rootClip->gotoAndStop("a4"); }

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
    if (levelEndCurtain) {
        levelEndCurtain->setVisible(true);
        levelEndCurtain->gotoAndStop("a2");  // the shell takes its ins as levelEndSequence
    }
    if (levelEndSequence) levelEndSequence->gotoAndPlay("a2");
}

void MainClass::resetLevelEndCurtain() {
    if (!levelEndCurtain) return;
    levelEndCurtain->gotoAndStop("a1");
    levelEndCurtain->setVisible(true);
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
    if (ads1_->available() && !exitDialogOpen) ads1_->requestBanner();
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
    if (!loaderHeldByDeactivation && !exitDialogOpen && !paused(PauseReason::AppInactive)) ads1_->requestInterstitial();
}

bool MainClass::showPendingInterstitial() {
    if (!ads1_->available() || exitDialogOpen || paused(PauseReason::AppInactive)) return false;
    // Issued whether or not an ad has loaded: the follow-ups run all the same.
    ads1_->showInterstitial();
    interstitialUsed = true;
    PlayGoFun();
    return true;
}

void MainClass::disposeInterstitial() {
    if (!ads1_->available()) return;
    interstitialDisposed = true;
    interstitialUsed = true;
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
    if (interstitialUsed) {
        interstitialUsed = false;
        preloadInterstitialAd();
    }
    if (interstitialDisposed) {
        interstitialDisposed = false;
        preloadInterstitialAd();
    }
}

void MainClass::onFirstAdEvent(const AdEvent& e) {
    switch (e.format) {
    case AdFormat::Interstitial:
        if (e.kind == AdEventKind::Closed) {
            if (shows(rootClip, "a5")) showLabel(levelEndCurtain, "a1");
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
            rewardVideoEnded = false;
        } else if (e.kind == AdEventKind::Loaded) {
            rewardedFailures_ = 0;
        } else if (e.kind == AdEventKind::Failed) {
            // Retried, but not for ever; the next close asks again.
            if (++rewardedFailures_ <= kMaxAdRetries) preloadRewardAd();
        } else if (e.kind == AdEventKind::VideoEnded) {
            rewardVideoEnded = true;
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
    if (shows(rootClip, "a1") && loaderStarted && shows(loaderClip_, "a3")) {
        rt_.startTimer(kAdFollowUpMs, false, [this] {
            interstitialUsed = false;
            loaderHeldByDeactivation = false;
            rootClip->gotoAndStop("a2");
        });
    }
    if (shows(rootClip, "a5") && levelEndAdDue) rt_.startTimer(kAdFollowUpMs, false, [this] { levelEndFollowUp(); });
    if (shows(rootClip, "a5") && exitDialogAfterAd) {
        exitDialogAfterAd = false;
        interstitialUsed = false;
        rt_.startTimer(kAdFollowUpMs, false, [this] { ETween1(); });
    }
}

void MainClass::Ad_Show_Func() {
    ClipPtr panel = rootClip->child("level_ad");
    if (!panel) return;
    panel->setPosition(0, 0);
    Main_EnabledFunc();
    enableButton(panel->child("levelYes"), "Yes_Tween", [this] { Yes_Tween(); });
    enableButton(panel->child("levelNo"), "No_Tween", [this] { No_Tween(); });
}

void MainClass::Yes_Tween() {
    // The level opens at the tap, whatever becomes of the video.
    if (shows(rootClip, "a4") && !rewardVideoEnded) {
        if (levels::entry(chosenLevel) && !levelUnlocked(chosenLevel)) {
            setLevelUnlocked(chosenLevel, true);
            if (ClipPtr b = rootClip->child("L" + std::to_string(chosenLevel))) b->gotoAndStop(1);
            showPendingReward();
        }
    }
    ClipPtr panel = rootClip->child("level_ad");
    if (!panel) return;
    panel->setPosition(0, kPanelHiddenY);
    if (ClipPtr yes = panel->child("levelYes")) yes->removeTap("Yes_Tween");
}

void MainClass::No_Tween() {
    ClipPtr panel = rootClip->child("level_ad");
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
    if (ads2_->available() && !hintVideoWatched && hintVideoReady) {
        // Offline: nothing now; the hint panel's No resumes the timers.
        if (paused(PauseReason::Offline)) return;
        if (interstitialVideoAd && ads2_->show(*interstitialVideoAd)) return;
        // The network would not show the ready video (it had expired): the
        // hint must not hang on it, so it goes on as with no video ready.
        hintVideoReady = false;
        requestHintVideo();
    }
    if (!hintVideoWatched && paused(PauseReason::HintPanel) && !hintVideoReady) {
        setPaused(PauseReason::HintPanel, false);
        openWalkthrough();
    } else if (hintVideoWatched) {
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
        if (interstitialVideoAd) hintVideoReady = true;
        break;
    case VideoAdEventKind::RequestNotFilled:
        videoRequested_ = false;
        hintVideoReady = false;
        // Asked again at once, a few times; after that the next visit to
        // level select asks again.
        if (++videoFailures_ <= kMaxAdRetries) requestHintVideo();
        break;
    case VideoAdEventKind::Closed:
        hintVideoReady = false;
        videoFailures_ = 0;
        requestHintVideo();
        if (paused(PauseReason::HintPanel) && !hintVideoWatched) {
            hintVideoWatched = true;
            setPaused(PauseReason::HintPanel, false);
            openWalkthrough();
        }
        break;
    default:
        break;
    }
}

void MainClass::openWalkthrough() {
    if (!levels::entry(chosenLevel) || size_t(chosenLevel) >= config_.WalkIdArr.size() || !services_.browser) return;
    const std::string& url = config_.WalkIdArr[size_t(chosenLevel)];
    if (url.empty()) return;
    services_.browser->open(walk::stepAddress(url, walkthroughStep()));
}

int MainClass::walkthroughStep() const {
    if (!levels::entry(chosenLevel)) return 0;
    const LevelBase* level = openLevel_.get();
    if (!level) return 0;
    // The page's steps are the level's tables walked in order: the same
    // walk, from the same tables, says which the player has done.
    const std::vector<walk::PageStep> steps = walk::pageSteps(levels::content(chosenLevel), levels::rules(chosenLevel));
    return walk::nextStep(
        steps, [&](int f) { return level->flag(f); }, [&](int item) { return level->isTaken(item); });
}

// --- lifecycle and keys ---------------------------------------------------------------

void MainClass::handleKeys(DeviceKey key) {
    if (!loaderStarted) {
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

bool MainClass::levelEndRunning() const { return shows(rootClip, "a5") && shows(levelEndCurtain, "a2"); }

void MainClass::freezeLevelEnd() {
    if (levelEndRunning() && levelEndSequence) levelEndSequence->stop();
}

void MainClass::resumeLevelEnd() {
    if (levelEndRunning() && levelEndSequence) levelEndSequence->play();
}

void MainClass::handleDeactivate() {
    setPaused(PauseReason::AppInactive, true);
    disposeInterstitial();
    freezeLevelEnd();
    if (shows(rootClip, "a1") && loaderClip_ && loaderClip_->currentFrame() >= 2) {
        loaderHeldByDeactivation = true;
        loaderClip_->stop();
    }
    if (shows(rootClip, "a5")) {
        storeLevelRecords(StoreMoment::Deactivated);
        sound().stopAll();
    }
}

void MainClass::onInvoke() {
    // Only the first invocation matters; the front-ends deliver no more.
}

void MainClass::onResume() {
    setPaused(PauseReason::AppInactive, false);
    exitDialogOpen = false;
    backKeyPressed = false;
    resumeLevelEnd();
    if (shows(rootClip, "a5") && !shows(levelEndCurtain, "a2") && interstitialDisposed && !levelEnding) {
        interstitialDisposed = false;
        preloadInterstitialAd();
    }
    if (shows(rootClip, "a1") && loaderHeldByDeactivation) {
        loaderHeldByDeactivation = false;
        if (loaderClip_) loaderClip_->play();
    }
    if (shows(rootClip, "a5") && playing()) {
        sound().stopAll();
        if (LevelBase* level = openLevel()) level->soundFun();
    }
}

void MainClass::ExitAdFun() {
    backKeyPressed = true;
    if (shows(rootClip, "a5") && !levelEnding && !levelEndAdDue) {
        if (!ads1_->available()) {
            // No interstitial to follow: the dialog comes at once, so that the
            // game screen always has a way to it.
            disposeInterstitial();
            ETween1();
            return;
        }
        exitDialogAfterAd = true;
        // A refused show leaves exitDialogAfterAd set: the next interstitial shown on
        // the game screen is followed by the dialog.
        showPendingInterstitial();
        return;
    }
    disposeInterstitial();
    ETween1();
}

void MainClass::ETween1() {
    if (shows(rootClip, "a1") && loaderClip_ && loaderClip_->currentFrame() >= 2) {
        loaderHeldByExitDialog = true;
        loaderClip_->stop();
    }
    freezeLevelEnd();
    storeLevelRecords(StoreMoment::ExitDialog);
    exitDialogOpen = true;
    setPaused(PauseReason::AppInactive, true);
    sound().stopAll();
    ClipPtr dialog = rootClip->child("ext_level");
    if (!dialog) return;
    dialog->setPosition(0, 0);
    // The dialog takes taps even during an animation that had locked input.
    Main_EnabledFunc();
    enableButton(dialog->child("exYes"), "ETween2", [this] { ETween2(); });
    enableButton(dialog->child("exNo"), "ETween3", [this] { ETween3(); });
}

void MainClass::ETween2(StoreMoment moment) {
    exitDialogOpen = false;
    loaderStarted = false;
    backKeyPressed = false;
    if (ClipPtr dialog = rootClip->child("ext_level")) {
        if (ClipPtr yes = dialog->child("exYes")) yes->removeTap("ETween2");
        dialog->setPosition(0, kPanelHiddenY);
    }
    storeLevelRecords(moment);
    exitApp();
}

void MainClass::ETween3() {
    setPaused(PauseReason::AppInactive, false);
    exitDialogOpen = false;
    backKeyPressed = false;
    // The key disposed the banner.
    if (shows(rootClip, "a4") || shows(rootClip, "a5")) banner_new();
    if (shows(rootClip, "a5") && !shows(levelEndCurtain, "a2") && interstitialDisposed && !levelEnding) {
        interstitialDisposed = false;
        preloadInterstitialAd();
    }
    if (shows(rootClip, "a1") && loaderHeldByExitDialog) {
        loaderHeldByExitDialog = false;
        if (loaderClip_) loaderClip_->play();
    }
    resumeLevelEnd();
    if (ClipPtr dialog = rootClip->child("ext_level")) {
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
            if (shows(rootClip, "a5")) levels.push_back(openLevel());
            break;
        case StoreMoment::ExitConfirmed:
        case StoreMoment::WindowClosed:
            if (shows(rootClip, "a5")) levels.push_back(openLevel());
            break;
    }
    bool all = true;
    for (LevelBase* l : levels)
        if (l) all = l->SAVE_FUN(storeMomentName(moment)) && all;
    return all;
}

std::string MainClass::storeFaultMessage(StoreFault fault) {
    switch (fault) {
        case StoreFault::None: return "";
        case StoreFault::DiskFull: return "Your progress could not be saved: the disk is full.";
        case StoreFault::NoPermission:
            return "Your progress could not be saved: the game may not write to its folder.";
        case StoreFault::OtherGame:
            return "Another copy of Latchkey is open; this one will not save your progress while it is.";
        case StoreFault::NewerRecord:
            return "This level was saved by a newer version of Latchkey; this one will not save over it.";
        case StoreFault::Failed: return "Your progress could not be saved.";
    }
    return "Your progress could not be saved.";
}

void MainClass::reportStoreFault(StoreFault fault) {
    const size_t cause = size_t(fault);
    if (fault == StoreFault::None || cause >= storeFaultsTold_.size() || storeFaultsTold_[cause]) return;
    storeFaultsTold_[cause] = true;
    storeFaultTold_ = fault;
    tellPlayer(storeFaultMessage(fault));
}

// --- telling the player ----------------------------------------------------------------

void MainClass::tellPlayer(std::string text) {
    logLine("told the player: " + text);
    say(text);
    told_.push_back(std::move(text));
}

// --- network changes ------------------------------------------------------------------

void MainClass::listenToNetwork(LevelBase* level) {
    if (!level) return;
    if (std::find(networkListeners_.begin(), networkListeners_.end(), level) == networkListeners_.end())
        networkListeners_.push_back(level);
}

void MainClass::stopListening(LevelBase* level) {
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

LevelBase* MainClass::levelOfLevelNum() const {
    return openLevel_ && openLevel_->levelNumber() == chosenLevel ? openLevel_.get() : nullptr;
}

void MainClass::retire(std::unique_ptr<LevelBase> level) {
    if (!level) return;
    level->stopTimers();
    stopListening(level.get());
    retired_.push_back(std::move(level));
}

void MainClass::releaseLevel(const LevelBase* level) {
    if (level && openLevel_.get() == level) retire(std::move(openLevel_));
}

// A number outside 1..levels::count() counts as level 1, as it always has.
static size_t finishedIndex(int levelNumber) { return levels::entry(levelNumber) ? size_t(levelNumber - 1) : 0; }

bool MainClass::levelFinished(int levelNumber) const { return levelsFinished[finishedIndex(levelNumber)]; }

void MainClass::setLevelFinished(int levelNumber, bool finished) {
    levelsFinished[finishedIndex(levelNumber)] = finished;
}

bool MainClass::levelUnlocked(int levelNumber) const {
    return levels::entry(levelNumber) && levelsUnlocked[size_t(levelNumber - 1)];
}

void MainClass::setLevelUnlocked(int levelNumber, bool unlocked) {
    if (levels::entry(levelNumber)) levelsUnlocked[size_t(levelNumber - 1)] = unlocked;
}

void MainClass::keepFinishedScore(int levelNumber, int score) {
    const StoreFault fault = scores_->keep(levelNumber, score);
    // A newer game's file is left alone without a word: the levels still save.
    if (fault != StoreFault::NewerRecord) reportStoreFault(fault);
}

void MainClass::releaseRetired() {
    // Destroying a level may not retire another, but move the list out first
    // all the same so that nothing is destroyed while the list changes.
    std::vector<std::unique_ptr<LevelBase>> gone = std::move(retired_);
    retired_.clear();
    gone.clear();
}

}  // namespace lk
