#include "frontends/desktop/desktop_start.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace lk {

namespace {

constexpr const char* kNoDisplay = "no display: set DISPLAY or run under a desktop session";

bool drawsNowhere(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

bool driverRequested() {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    return env && *env;
}

}  // namespace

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
    return {};
}

}  // namespace lk
