// The window's keys as the game takes them.
#pragma once

#include <SDL.h>

#include <optional>

#include "app/game.h"

namespace lk {

// The keys that play without a pointer: Tab and Shift+Tab, Enter (either
// one) and Space, the arrows, Page Up and Page Down.
std::optional<NavKey> navKeyOf(const SDL_Keysym& key);

// Whether a held key repeats: only the focus moves do, so that holding Enter
// does not tap again and again.
bool navKeyRepeats(NavKey key);

// The key held to outline what can be tapped: H alone (Ctrl+H and the like
// stay the desktop's).
constexpr SDL_Keycode kOutlineKey = SDLK_h;
bool isOutlineKey(const SDL_Keysym& key);

}  // namespace lk
