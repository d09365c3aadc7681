// What every front end does between its host (a window, a page) and the
// game: the host's clock becomes capped steps of the virtual clock, whether
// its window or page is on show becomes the game's deactivate and activate,
// and the pointer shows a hand by one rule. The front ends keep only what is
// theirs: their events, their drawing, their glue. Nothing here reads a clock;
// the host passes its time in.
#pragma once

#include <optional>

#include "platform/runtime/geometry.h"
#include "platform/runtime/runtime.h"

namespace lk {

class Game;
class LifecycleService;
class SessionRecorder;

// One host tick never moves the virtual clock more than this (plus the sleep
// the host asked for), so that a stall (a dragged window, a suspended
// process, a hidden tab) does not replay seconds of frames when it ends.
constexpr Micros kMaxHostStep = 250'000;

// The host's clock turned into where the virtual clock should be.
class HostClock {
public:
    // The host time the first step is measured from; without it the first
    // step only notes the host's time and moves nothing.
    void start(Micros hostNow) { lastHost_ = hostNow; }
    // Where the virtual clock goes at host time `hostNow`: on from the later
    // of the last target and `gameNow` by the host time since the last step,
    // never less than none (a host clock that went back) and never more than
    // kMaxHostStep + `slept` (the host's own wait, which is no stall).
    Micros step(Micros hostNow, Micros gameNow, Micros slept = 0);
    Micros target() const { return target_; }  // the last step's; 0 before the first

private:
    std::optional<Micros> lastHost_;
    Micros target_ = 0;
};

// Where the host's window or page is: on show (focused, not minimised, not a
// hidden page) and how it is held. The app is in the foreground only while
// it is on show and not held upright (upright, the page shows how to turn
// the phone instead of a squashed stage).
struct HostView {
    bool shown = true;
    bool upright = false;

    bool foreground() const { return shown && !upright; }
};

class HostDriver {
public:
    // `lifecycle` holds the screen awake; null where the host has none.
    HostDriver(Game& game, LifecycleService* lifecycle);

    // Starts the game at time 0 in the foreground, the screen held awake.
    void start();

    // See HostClock::start: the host time the first tick is measured from.
    void startClock(Micros hostNow) { clock_.start(hostNow); }
    // A host tick at `hostNow` (microseconds, any origin): the game's clock
    // catches up by the capped step, frames included. Nothing once the app
    // has exited.
    void tick(Micros hostNow, Micros slept = 0);
    // While recording, the clock moves in whole display frames only, so that
    // every event falls on a frame's time and the script's frame waits replay
    // the session exactly; it may fall up to a frame behind the host's clock.
    // Null: as the host's clock goes.
    void recordInWholeFrames(SessionRecorder* recorder) { recorder_ = recorder; }
    // The host's time as the game's clock counts it: the virtual clock, or
    // while recording up to a frame ahead of it.
    Micros clockTime() const;

    // The host's window or page moved; true when that took the app into the
    // background (the screen may sleep, the game is deactivated) or back into
    // the foreground (the game is activated and resumed).
    bool setView(HostView view);
    bool foreground() const { return view_.foreground(); }

    // Whether the pointer at this stage point shows a hand: over something a
    // press reaches, while input is open.
    bool handAt(Vec2 stage) const;

    Game& game() { return game_; }

private:
    Game& game_;
    LifecycleService* lifecycle_;
    SessionRecorder* recorder_ = nullptr;
    HostClock clock_;
    HostView view_;
};

}  // namespace lk
