// What a level asks of the app shell around it, and all it may ask. The
// engine and the levels see the shell only through this interface; the app
// (MainClass) implements it.
#pragma once

#include <string>

#include "engine/pause_reasons.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"
#include "platform/services/store_fault.h"

namespace lk {

class LevelBase;

// The moments a level's record is written.
enum class StoreMoment {
    HomeYes,         // the Home panel's Yes: the level given
    NoConnectionOk,  // the no-connection pop-up's OK: the level given
    Deactivated,     // the app went to the background: the open level
    ExitDialog,      // the Back key opened the exit dialog: the open level
    ExitConfirmed,   // the exit dialog's Yes: every level object
    WindowClosed,    // the window was closed: every level object
};
const char* storeMomentName(StoreMoment moment);

class ShellPort {
public:
    virtual ~ShellPort() = default;

    // --- what every level runs on -------------------------------------------
    virtual Runtime& runtime() = 0;
    virtual SoundService& sound() = 0;
    // Where the level stores live; "" keeps no store.
    virtual const std::string& dataDir() const = 0;

    // --- input lock: taps are refused while an animation must run out ---------
    virtual void lockInput() = 0;
    virtual void unlockInput() = 0;

    // --- pause reasons ----------------------------------------------------------
    virtual void setPaused(PauseReason reason, bool on) = 0;
    virtual bool paused(PauseReason reason) const = 0;
    // The one condition under which the countdown and the score tick.
    virtual bool timersRun() const = 0;
    void startPlay() { setPaused(PauseReason::NotStarted, false); }
    void stopPlay() { setPaused(PauseReason::NotStarted, true); }
    bool playing() const { return !paused(PauseReason::NotStarted); }

    // --- the level end ------------------------------------------------------------
    // A finished level offers no Continue until it is played again.
    virtual bool levelFinished(int levelNumber) const = 0;
    virtual void setLevelFinished(int levelNumber, bool finished) = 0;
    // The level-complete page is up with the run's score: the shell keeps
    // the level as finished, with its best score, across runs.
    virtual void keepFinishedScore(int levelNumber, int score) = 0;
    // From the exit door's opening to a new start: Back and a return to the
    // app no longer bring an interstitial.
    virtual void setLevelEnding(bool ending) = 0;
    // The exit door has opened: the shell's level-end sequence takes over and
    // ends by showing the level's final page.
    virtual void runLevelEndSequence() = 0;
    // The final page is up: the level-end curtain goes back to its rest.
    virtual void resetLevelEndCurtain() = 0;

    // --- store ----------------------------------------------------------------------
    // Writes the records the moment concerns; true when every one was written.
    virtual bool storeLevelRecords(StoreMoment moment, LevelBase* level = nullptr) = 0;
    // A level's store did not keep the level, or will not (a record of a
    // newer game, another game on the data folder): the shell tells the
    // player, once per cause.
    virtual void reportStoreFault(StoreFault fault) = 0;

    // --- ads and hints ---------------------------------------------------------------
    virtual void preloadInterstitial() = 0;
    virtual void dropInterstitial() = 0;
    // The connection came back: a fresh banner.
    virtual void renewBanner() = 0;
    // The hint offer's Yes: a hint video if one is ready, else the walkthrough.
    virtual void startHint() = 0;
    virtual void rateTapped() = 0;

    // --- network changes ---------------------------------------------------------------
    // Null without a network service: the game then never counts as offline.
    virtual NetworkService* network() = 0;
    // The level hears every change from now until it stops or is released.
    virtual void listenToNetwork(LevelBase* level) = 0;
    virtual void stopListening(LevelBase* level) = 0;

    // --- leaving the level ---------------------------------------------------------------
    // Play stops, the level is released (once the current event is over) and
    // the level select comes up.
    virtual void leaveToLevelSelect(LevelBase* level) = 0;
    // Leaves the app after the current event.
    virtual void exitApp() = 0;

    // --- telling the player -------------------------------------------------------------
    // A short line of words over the stage for a little over a second (the
    // runtime's caption channel, platform/runtime/caption.h): the answer to a
    // try, a notice. It changes nothing else.
    virtual void say(const std::string& text) = 0;
};

}  // namespace lk
