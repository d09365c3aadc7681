// The app shell: owns the root clip for the whole run, walks the player from
// the loader to level select, opens the chosen level and runs the level end.
// The levels reach it only through ShellPort (engine/shell_port.h).
#pragma once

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

class LevelBase;
class Level1;
class Level2;
class Level3;

class MainClass final : public ShellPort {
public:
    MainClass(Runtime& rt, ClipPtr root, Services services, AppConfig config = {});
    ~MainClass();
    MainClass(const MainClass&) = delete;
    MainClass& operator=(const MainClass&) = delete;

    // --- shared flags: all false at launch, never stored -----------------
    bool GAME_ONCE = false;
    bool GAME_LEVEL1_END = false;
    bool GAME_LEVEL2_END = false;
    bool GAME_LEVEL3_END = false;
    bool LevelCompletbg = false;
    bool SCREEN_DISMISS = false;
    bool isBackground = false;
    bool BackPressed = false;
    bool onLoaderStart = false;
    bool OnLoaderComplete = false;
    bool LoadOnce = false;
    bool OnAdComplete = false;
    bool addisposed = false;
    bool FinalAdShow = false;
    bool ExitAdShow = false;
    bool RequestFilled = false;
    bool LevelAdShow = false;
    bool LevelAdShow2 = false;
    bool LevelAdShow3 = false;

    // Every flag by its name, for the script runner and tests (the pause
    // reasons among them under their old flag names).
    using FlagReader = bool (*)(const MainClass&);
    static const std::vector<std::pair<std::string_view, FlagReader>>& flagTable();

    // --- other fields -----------------------------------------------------
    int LEVEL_NUM = 0;
    ClipPtr GAME_MC;      // the root clip
    ClipPtr SELECT_CLIP;  // the level button tapped last
    std::unique_ptr<Level1> Obj1;
    std::unique_ptr<Level2> Obj2;
    std::unique_ptr<Level3> Obj3;
    ClipPtr GAME_MC_SUB;  // the level holder StartGameMc
    ClipPtr GAME_MC_SUB_LEVEL1, GAME_MC_SUB_LEVEL2, GAME_MC_SUB_LEVEL3;
    ClipPtr LOADPANCLIP;  // Loadpan_mc
    ClipPtr ADSCLIP;      // nMc, the level-end clip
    ClipPtr ADS_SUBCLIP;  // nMc's ins, once nMc has reached "a2"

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
    void LEVEL_1_FUN();
    void LEVEL_2_FUN();
    void LEVEL_3_FUN();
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
    void setLevelFinished(int levelNumber, bool finished) override;
    void setLevelEnding(bool ending) override { LevelCompletbg = ending; }
    void runLevelEndSequence() override;
    void resetLevelEndCurtain() override;
    void preloadInterstitial() override { preloadInterstitialAd(); }
    void dropInterstitial() override { disposeInterstitial(); }
    void renewBanner() override;
    void startHint() override { HINT_CHECK_FUN(); }
    void rateTapped() override { rateBtnFun(); }
    NetworkService* network() override { return services_.network; }
    void listenToNetwork(LevelBase* level) override { addNetworkListener(level); }
    void stopListening(LevelBase* level) override { removeNetworkListener(level); }
    void leaveToLevelSelect(LevelBase* level) override;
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
    // A level listens from its first start of play until it is released;
    // adding it again changes nothing.
    void addNetworkListener(LevelBase* level);
    void removeNetworkListener(LevelBase* level);
    void networkChanged();

    // --- the open level -------------------------------------------------------
    // The first of Obj1..Obj3 that is set, or null.
    LevelBase* openLevel() const;
    // The level object of LEVEL_NUM, or null when it is not open.
    LevelBase* levelOfLevelNum() const;
    // A level leaving the game hands its entry over here instead of dropping
    // it: it may be running one of its own handlers. Its timers stop now; the
    // object itself goes when the current event is over (releaseRetired).
    void retire(std::unique_ptr<LevelBase> level);
    // The shell's entry (Obj1..Obj3) of this level object becomes null; the
    // object goes once the current event is over.
    void releaseLevel(const LevelBase* level);
    // Called by Game after each event, when no handler is running.
    void releaseRetired();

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
    template <class L>
    void openLevelOn(std::unique_ptr<L>& slot, ClipPtr& levelClip, const char* label, const char* clipName);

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
    ClipPtr MAINLOADMC_;  // the loader animation, while the root shows "a1"
    std::vector<std::unique_ptr<LevelBase>> retired_;
    PauseReasons pauses_;  // why the open level's countdown and score are held
    bool exitRequested_ = false;
};

}  // namespace lk
