/*
 * Turns SDL key symbols and modifier bits into the keys the game understands, with no state
 * between calls. A key pressed with Ctrl, Alt or GUI gives nothing, and Caps Lock or Num Lock
 * changes nothing.
 */
#include "frontends/desktop/desktop_keys.h"

namespace lk {

std::optional<NavKey> navKeyOf(const SDL_Keysym& key) {
    // Shift counts only for Tab: Shift+Left still gives Left, and Shift+Enter still gives Enter.
    const bool shift = key.mod & KMOD_SHIFT;
    const bool other = key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI);
    if (other) return std::nullopt;  // the desktop's own shortcuts
    switch (key.sym) {
    case SDLK_TAB: return shift ? NavKey::ShiftTab : NavKey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return NavKey::Enter;
    case SDLK_SPACE: return NavKey::Space;
    case SDLK_LEFT: return NavKey::Left;
    case SDLK_RIGHT: return NavKey::Right;
    case SDLK_UP: return NavKey::Up;
    case SDLK_DOWN: return NavKey::Down;
    case SDLK_PAGEUP: return NavKey::PageUp;
    case SDLK_PAGEDOWN: return NavKey::PageDown;
    // closes what is open first; the device's Back only when nothing is
    case SDLK_ESCAPE: return NavKey::Escape;
    default: return std::nullopt;
    }
}

bool isOutlineKey(const SDL_Keysym& key) {
    return key.sym == kOutlineKey && !(key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI));
}

bool navKeyRepeats(NavKey key) { return key == NavKey::Tab || key == NavKey::ShiftTab; }

}  // namespace lk
