#include "app/main_class.h"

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
    : GAME_MC(std::move(root)), rt_(rt), services_(services), config_(std::move(config)) {
    if (!GAME_MC) return;
    GAME_MC->gotoAndStop(1);
    GAME_MC->setPosition(0, 0);
    // The root made by the runtime is on the stage from the start.
    if (GAME_MC->onStage()) onAddedToStage();
}

MainClass::~MainClass() {
    // The levels go first: their destructors stop their timers on the runtime.
    Obj1.reset();
    Obj2.reset();
    Obj3.reset();
    retired_.clear();
}

const std::vector<std::pair<std::string_view, MainClass::FlagMember>>& MainClass::flagTable() {
    static const std::vector<std::pair<std::string_view, FlagMember>> table = {
        {"GAME_STARTED", &MainClass::GAME_STARTED},
        {"GAME_DEACTIVE", &MainClass::GAME_DEACTIVE},
        {"HOME_PRESSED", &MainClass::HOME_PRESSED},
        {"HINT_PRESSED", &MainClass::HINT_PRESSED},
        {"MUTE_PRESSED", &MainClass::MUTE_PRESSED},
        {"gameInterPause", &MainClass::gameInterPause},
        {"GAME_ONCE", &MainClass::GAME_ONCE},
        {"GAME_LEVEL1_END", &MainClass::GAME_LEVEL1_END},
        {"GAME_LEVEL2_END", &MainClass::GAME_LEVEL2_END},
        {"GAME_LEVEL3_END", &MainClass::GAME_LEVEL3_END},
        {"LevelCompletbg", &MainClass::LevelCompletbg},
        {"SCREEN_DISMISS", &MainClass::SCREEN_DISMISS},
        {"isBackground", &MainClass::isBackground},
        {"BackPressed", &MainClass::BackPressed},
        {"onLoaderStart", &MainClass::onLoaderStart},
        {"OnLoaderComplete", &MainClass::OnLoaderComplete},
        {"LoadOnce", &MainClass::LoadOnce},
        {"OnAdComplete", &MainClass::OnAdComplete},
        {"addisposed", &MainClass::addisposed},
        {"FinalAdShow", &MainClass::FinalAdShow},
        {"ExitAdShow", &MainClass::ExitAdShow},
        {"RequestFilled", &MainClass::RequestFilled},
        {"LevelAdShow", &MainClass::LevelAdShow},
        {"LevelAdShow2", &MainClass::LevelAdShow2},
        {"LevelAdShow3", &MainClass::LevelAdShow3},
    };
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
    // handleKeys.
}

void MainClass::setupFirstAdNetwork() {
    // No ad network on this platform.
}

void MainClass::setupSecondAdNetwork() {
    // No ad network on this platform.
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
    if (!isBackground && !BackPressed && !GAME_DEACTIVE) showPendingInterstitial();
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
    if (services_.browser) services_.browser->open("https://" + config_.privacyHost + "/page/privacy-policy.html");
}

// --- level select ------------------------------------------------------------

void MainClass::LEVEL_SELECT_PAGE_FUN() {
    GAME_MC->gotoAndStop("a4");
    SCREEN_DISMISS = false;
    GAME_STARTED = false;
    if (!GAME_ONCE) {
        GAME_ONCE = true;
        banner_new();
    }
    if (addisposed) {
        addisposed = false;
        preloadInterstitialAd();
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
    // ins plays on from "a2".
}

void MainClass::ADS_SUBCLIP_3() {
    if (!isBackground && !BackPressed && !GAME_DEACTIVE) showPendingInterstitial();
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

void MainClass::playSound(const std::string& name) { sound().play(name); }

void MainClass::rateBtnFun() { playSound("Button"); }

void MainClass::Main_DisabledFunc() { rt_.setInputEnabled(false); }
void MainClass::Main_EnabledFunc() { rt_.setInputEnabled(true); }

// --- advertising -----------------------------------------------------------------
// No ad network on this platform: the network operations do nothing and no
// interstitial is ever shown, so its follow-ups never run here.

void MainClass::LOAD_BANNER() {}
void MainClass::showSmartBanner() {}
void MainClass::banner_new() {
    LOAD_BANNER();
    showSmartBanner();
}
void MainClass::destroyAd() {}
void MainClass::preloadInterstitialAd() {}
bool MainClass::showPendingInterstitial() { return false; }
void MainClass::disposeInterstitial() {}
void MainClass::preloadRewardAd() {}
void MainClass::showPendingReward() {}
void MainClass::InterstitialAdFun() {}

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

void MainClass::requestHintVideo() {}

void MainClass::HINT_CHECK_FUN() {
    // Walkthrough hints are not built yet.
}

// --- lifecycle and keys ---------------------------------------------------------------

void MainClass::handleKeys(DeviceKey key) {
    if (!onLoaderStart) {
        // Before the loader has started, Back leaves at once; the others do nothing.
        if (key == DeviceKey::Back) exitApp();
        return;
    }
    destroyAd();
    ExitAdFun();
}

void MainClass::handleActivate() {
    if (services_.lifecycle) services_.lifecycle->keepAwake(true);
}

void MainClass::handleDeactivate() {
    // Pausing for the background is not built yet.
}

void MainClass::onInvoke() {}

void MainClass::onResume() {
    // Resuming from the background is not built yet.
}

void MainClass::ExitAdFun() {
    // The exit dialog is not built yet.
}

void MainClass::ETween1() {
    // The exit dialog is not built yet.
}

void MainClass::ETween2() {
    isBackground = false;
    onLoaderStart = false;
    BackPressed = false;
    if (ClipPtr dialog = GAME_MC->child("ext_level")) {
        if (ClipPtr yes = dialog->child("exYes")) yes->removeTap("ETween2");
        dialog->setPosition(0, kPanelHiddenY);
    }
    if (shows(GAME_MC, "a5")) {
        for (LevelBase* level : {static_cast<LevelBase*>(Obj1.get()), static_cast<LevelBase*>(Obj2.get()),
                                 static_cast<LevelBase*>(Obj3.get())})
            if (level) level->SAVE_FUN();
    }
    exitApp();
}

void MainClass::ETween3() {
    // The exit dialog is not built yet.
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
    retired_.push_back(std::move(level));
}

void MainClass::releaseRetired() {
    // Destroying a level may not retire another, but move the list out first
    // all the same so that nothing is destroyed while the list changes.
    std::vector<std::unique_ptr<LevelBase>> gone = std::move(retired_);
    retired_.clear();
    gone.clear();
}

}  // namespace lk
