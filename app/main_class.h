// The app shell: owns the root clip for the whole run, walks the player from
// the loader to level select, opens the chosen level and runs the level end.
// The levels reach it only through ShellPort (engine/shell_port.h).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_config.h"
#include "app/game.h"
#include "engine/pause_reasons.h"
#include "engine/shell_port.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace lk {

class FolderHold;
class LevelBase;
class ScoreStore;

class MainClass final : public ShellPort {
public:
    MainClass(Runtime& rt, ClipPtr root, Services services, AppConfig config = {});
    ~MainClass();
    MainClass(const MainClass&) = delete;
    MainClass& operator=(const MainClass&) = delete;

    // --- the shell's flags: all false at launch, never stored ---------------
    // Scripts and tests read them by their old names through flagTable().
    bool bannerShownOnce = false;           // the first visit to level select asked for the banner
    std::vector<bool> levelsFinished;       // per level from level 1: its final page was reached; no Continue
    bool levelEnding = false;               // the exit door opened; ends with a new start of play
    bool hintVideoWatched = false;          // a hint video was closed: later hints open the walkthrough at once
    bool exitDialogOpen = false;            // the Back key's exit dialog is up
    bool backKeyPressed = false;            // Back was pressed; cleared when its dialog is answered or the app resumes
    bool loaderStarted = false;             // the loader reached "a2": Back no longer leaves at once
    bool loaderHeldByDeactivation = false;  // the loader was stopped when the app went to the background
    bool loaderHeldByExitDialog = false;    // the loader was stopped when the exit dialog opened
    bool interstitialUsed = false;          // an interstitial was shown or dropped: a new one is due
    bool interstitialDisposed = false;      // the loaded interstitial was dropped: preload again
    bool levelEndAdDue = false;             // the level-end sequence is under way; its interstitial leads on
    bool exitDialogAfterAd = false;         // the Back key's interstitial is to be followed by the exit dialog
    bool hintVideoReady = false;            // the video network has a hint video ready
    bool rewardVideoEnded = false;          // the rewarded video played to its end and is not yet closed
    std::vector<bool> levelsUnlocked;       // per level from level 1: open to play (level 1 always; the others
                                            // once the unlock prompt's Yes opened them)

    // The one table of the shell's script names: each flag (the pause
    // reasons among them) under the name scripts and recordings use
    // (docs/script-language.md, "Names of the state").
    using FlagReader = std::function<bool(const MainClass&)>;
    static const std::vector<std::pair<std::string_view, FlagReader>>& flagTable();

    // --- the level chosen and the clips the shell works on ------------------------
    int chosenLevel = 0;          // the level button tapped last (1..levels::count()), script name LEVEL_NUM
    ClipPtr rootClip;             // the root clip, for the whole run
    ClipPtr tappedLevelButton;    // the level button tapped last
    ClipPtr levelHolder;          // StartGameMc: one frame per level
    ClipPtr loadPanel;            // Loadpan_mc, the game screen's loading panel
    ClipPtr levelEndCurtain;      // nMc: hidden in play, "a2" while the level-end sequence runs
    ClipPtr levelEndSequence;     // nMc's ins, once nMc has reached "a2": the door, the ad, the final page

    // --- start-up ---------------------------------------------------------
    void onAddedToStage();
    void setupStage();
    void setupFirstAdNetwork();
    void setupSecondAdNetwork();

    // --- root screens -----------------------------------------------------
    void MAIN_LOADER_FUN();
    void loader_FUN1();
    void loader_FUN2();
    void loader_FUN3();
    void loader_FUN4();
    void PLAY_PAGE_FUN();
    void PLAY_FUN();
    void INSTRUCTION_PAGE_FUN();
    void NEXT_FUN();
    void PrivacyBtnFun();
    void LEVEL_SELECT_PAGE_FUN();
    void SELECT_LEVEL_FUN(Clip* button);
    void GAME_PROCESS_FUN();
    void GAMELEVEL_START_FUN();
    void GAME_AD_FUN();

    // --- level end ----------------------------------------------------------
    void ADSCLIP_2();
    void ADS_SUBCLIP_2();
    void ADS_SUBCLIP_3();
    void ADS_SUBCLIP_4();

    // --- storing the levels -----------------------------------------------------
    // Writes the records the moment concerns (only while the game screen is
    // shown, for the shell's own moments). True when every one was written;
    // a failed write is logged once by the store and does not count.
    bool storeLevelRecords(StoreMoment moment, LevelBase* level = nullptr) override;
    // Tells the player the store's fault in the game's words, the first time
    // each cause comes up in this run.
    void reportStoreFault(StoreFault fault) override;
    static std::string storeFaultMessage(StoreFault fault);
    // The last store fault told (None until one is); script name STORE_TOLD.
    StoreFault storeFaultTold() const { return storeFaultTold_; }

    // --- telling the player ----------------------------------------------------
    // The one place the shell tells the player something in words of its
    // own (shown on the stage by the caption channel); logged too, and kept
    // in order for tests and scripts.
    void tellPlayer(std::string text);
    const std::vector<std::string>& toldPlayer() const { return told_; }

    // --- what the levels ask of the shell (ShellPort) ------------------------------
    Runtime& runtime() override { return rt_; }
    SoundService& sound() override { return services_.sound ? *services_.sound : silent_; }
    const std::string& dataDir() const override { return services_.dataDir; }
    void lockInput() override { Main_DisabledFunc(); }
    void unlockInput() override { Main_EnabledFunc(); }
    void setPaused(PauseReason reason, bool on) override { pauses_.set(reason, on); }
    bool paused(PauseReason reason) const override { return pauses_.has(reason); }
    bool timersRun() const override { return pauses_.timersRun(); }
    bool levelFinished(int levelNumber) const override;
    // Level n is open to play; false outside 1..levels::count().
    bool levelUnlocked(int levelNumber) const;
    void setLevelUnlocked(int levelNumber, bool unlocked);
    void setLevelFinished(int levelNumber, bool finished) override;
    void keepFinishedScore(int levelNumber, int score) override;
    // The levels finished, in this run or an earlier one, and their best scores.
    const ScoreStore& scores() const { return *scores_; }
    void setLevelEnding(bool ending) override { levelEnding = ending; }
    void runLevelEndSequence() override;
    void resetLevelEndCurtain() override;
    void preloadInterstitial() override { preloadInterstitialAd(); }
    void dropInterstitial() override { disposeInterstitial(); }
    void renewBanner() override;
    void startHint() override { HINT_CHECK_FUN(); }
    void rateTapped() override { rateBtnFun(); }
    NetworkService* network() override { return services_.network; }
    // A level listens from its first start of play until it is released;
    // adding it again changes nothing.
    void listenToNetwork(LevelBase* level) override;
    void stopListening(LevelBase* level) override;
    void leaveToLevelSelect(LevelBase* level) override;
    // Tells the player something in the caption over the stage (answers to
    // tries, notices such as a record that could not be saved).
    void say(const std::string& text) override { rt_.say(text); }
    // Leaves the app after the current event.
    void exitApp() override;

    // --- the shell's own operations ------------------------------------------
    void Level_next();
    void playSound(const std::string& name);
    void rateBtnFun();
    void Main_DisabledFunc();
    void Main_EnabledFunc();
    const AppConfig& config() const { return config_; }

    // --- advertising ----------------------------------------------------------
    void LOAD_BANNER();
    void showSmartBanner();
    void banner_new();
    void destroyAd();
    void preloadInterstitialAd();
    bool showPendingInterstitial();  // true when an interstitial was shown
    void disposeInterstitial();
    void preloadRewardAd();
    void showPendingReward();
    void InterstitialAdFun();
    void PlayGoFun();
    void Ad_Show_Func();
    void Yes_Tween();
    void No_Tween();
    void onFirstAdEvent(const AdEvent& e);
    bool firstNetworkAvailable() const { return ads1_->available(); }

    // --- hints ----------------------------------------------------------------
    std::optional<VideoAd> interstitialVideoAd;  // the last ad delivered for the video zone
    void requestHintVideo();
    void HINT_CHECK_FUN();
    void handleInterstitialEvent(const VideoAdEvent& e);
    void openWalkthrough();

    // --- lifecycle and keys ---------------------------------------------------
    void handleKeys(DeviceKey key);
    void handleActivate();
    void handleDeactivate();
    void onInvoke();
    void onResume();
    void ExitAdFun();
    void ETween1();
    void ETween2(StoreMoment moment = StoreMoment::ExitConfirmed);
    void ETween3();

    // --- network changes --------------------------------------------------------
    void networkChanged();

    // --- the open level -------------------------------------------------------
    // The level in play, or null. One at a time: a level is opened only on
    // the game screen, which is left only by releasing it (Home Yes, Next
    // Level).
    LevelBase* openLevel() const { return openLevel_.get(); }
    // The walkthrough step the player is at in the open level (the first
    // the page lists that is not done), 0 with no level open or all done.
    int walkthroughStep() const;
    // The level object of chosenLevel, or null when it is not open.
    LevelBase* levelOfLevelNum() const;
    // A level leaving the game hands its entry over here instead of dropping
    // it: it may be running one of its own handlers. Its timers stop now; the
    // object itself goes when the current event is over (releaseRetired).
    void retire(std::unique_ptr<LevelBase> level);
    // When this is the open level, the slot becomes empty; the object goes
    // once the current event is over.
    void releaseLevel(const LevelBase* level);
    // Called by Game after each event, when no handler is running.
    void releaseRetired();

    // Makes the level object on a level clip, bound to it. Unset: the
    // shipped level (levels::open). Engine tests put in one that plays tables
    // of their own.
    using LevelOpener = std::function<std::unique_ptr<LevelBase>(int number, ShellPort& shell, ClipPtr levelClip)>;
    LevelOpener levelOpener;

    // The app asked to exit (the exit dialog's Yes, Back during the loader).
    bool exitRequested() const { return exitRequested_; }

    // A run of failed answers is retried at once this many times; then the
    // next regular request point asks again.
    static constexpr int kMaxAdRetries = 3;

private:
    void levelEndFollowUp();
    void freezeLevelEnd();
    void resumeLevelEnd();
    bool levelEndRunning() const;  // the root shows "a5" and nMc stands at "a2"
    void openLevelNumber(int number);
    void showCardRecords();

    Runtime& rt_;
    Services services_;
    AppConfig config_;
    SilentSound silent_;
    NoFirstAdNetwork noAds1_;
    NoSecondAdNetwork noAds2_;
    FirstAdNetwork* ads1_;
    SecondAdNetwork* ads2_;
    int bannerFailures_ = 0;
    int interstitialFailures_ = 0;
    int rewardedFailures_ = 0;
    int videoFailures_ = 0;
    bool videoRequested_ = false;  // a video request is waiting for its answer
    std::vector<LevelBase*> networkListeners_;
    ClipPtr loaderClip_;  // the loader animation, while the root shows "a1"
    std::unique_ptr<LevelBase> openLevel_;  // the level in play (openLevelNumber)
    std::vector<std::unique_ptr<LevelBase>> retired_;
    PauseReasons pauses_;  // why the open level's countdown and score are held
    bool exitRequested_ = false;
    // The data folder, held for the shell's life: one game stores there at a time.
    std::unique_ptr<FolderHold> dataFolder_;
    std::unique_ptr<ScoreStore> scores_;
    std::vector<std::string> told_;
    std::array<bool, 6> storeFaultsTold_{};  // by StoreFault
    StoreFault storeFaultTold_ = StoreFault::None;
};

}  // namespace lk
