/*
 * Feeds the host's time and window state to the game. tick() turns host time into a capped target
 * and advances the runtime to it, or frame by frame while recording; setView() acts only when the
 * foreground state changes.
 */
#include "app/host_driver.h"

#include <algorithm>

#include "app/game.h"
#include "app/session_recorder.h"
#include "platform/services/services.h"

namespace lk {

Micros HostClock::step(Micros hostNow, Micros gameNow, Micros slept) {
    const Micros elapsed = lastHost_ ? std::max<Micros>(0, hostNow - *lastHost_) : 0;
    lastHost_ = hostNow;
    // Example: after a 2,000,000 stall with `slept` 16,000 the step is 266,000; from a target of
    // 500,000 and a game at 520,000 it leads to 786,000.
    target_ = std::max(target_, gameNow) + std::min(elapsed, kMaxHostStep + std::max<Micros>(0, slept));
    return target_;
}

HostDriver::HostDriver(Game& game, LifecycleService* lifecycle) : game_(game), lifecycle_(lifecycle) {}

void HostDriver::start() {
    if (lifecycle_) lifecycle_->keepAwake(true);
    game_.start();
}

void HostDriver::tick(Micros hostNow, Micros slept) {
    if (game_.exited()) return;
    Runtime& rt = game_.runtime();
    const Micros target = clock_.step(hostNow, rt.now(), slept);
    if (!recorder_) {
        rt.advanceTo(target);
        return;
    }
    while (!game_.exited() && rt.nextFrameTime() <= target) rt.advanceTo(rt.nextFrameTime());
    recorder_->clockMoved();
}

Micros HostDriver::clockTime() const { return std::max(clock_.target(), game_.runtime().now()); }

bool HostDriver::setView(HostView view) {
    const bool was = view_.foreground();
    view_ = view;
    // A hidden page that also turns upright was in the background already, so the game is not
    // deactivated twice.
    if (was == view_.foreground()) return false;
    if (!view_.foreground()) {
        if (lifecycle_) lifecycle_->keepAwake(false);
        game_.deactivate();
    } else {
        game_.activate();
        game_.resume();
    }
    return true;
}

bool HostDriver::handAt(Vec2 stage) const {
    const Runtime& rt = game_.runtime();
    return rt.inputEnabled() && rt.handCursorAt(stage);
}

}  // namespace lk
