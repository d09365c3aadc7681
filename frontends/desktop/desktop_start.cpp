#include "frontends/desktop/desktop_start.h"

#include <SDL.h>
#include <signal.h>

#include <cstdlib>
#include <string_view>

namespace lk {

namespace {

constexpr const char* kNoDisplay = "no display: set DISPLAY or run under a desktop session";

bool driverRequested() {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    return env && *env;
}

// The terminal closing ends the game as SIGTERM does: SDL's handler of
// SIGTERM turns it into the window's close, which stores the open level.
void hangUp(int) { ::raise(SIGTERM); }

// Once SDL's handlers are in place. A hang-up that was ignored when we
// were started (nohup) stays ignored.
void handleSignals() {
    struct sigaction old {};
    if (::sigaction(SIGHUP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
        struct sigaction sa {};
        sa.sa_handler = hangUp;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGHUP, &sa, nullptr);
    }
    // A reader gone away (a closed pipe on stdout or stderr) fails that
    // write, not the game.
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

bool drawsNowhere(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

std::string openDisplay() {
    // The click that brings the window to the front is a click in the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return driverRequested() ? std::string("cannot start SDL: ") + SDL_GetError() : kNoDisplay;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverRequested() && (!driver || drawsNowhere(driver))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return kNoDisplay;
    }
    handleSignals();
    return {};
}

}  // namespace lk
