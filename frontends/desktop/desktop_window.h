// What the window asks of the window system beyond SDL's own calls: the
// displays' usable areas, whether a full-screen request will be granted,
// and the window's icon.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "frontends/desktop/window_settings.h"

namespace lk {

// The usable area of every display attached now.
std::vector<ScreenArea> screenAreas();

// Whether asking for full screen can work. On X11 the window manager makes
// a window full screen; with none running, or one that does not support
// the full-screen state, the request would never be answered while SDL
// already lays the window out as full screen (the view cropped, clicks
// off). Elsewhere (Wayland) the compositor answers, late or not, with the
// real size.
bool fullScreenGrantable(SDL_Window* window);

// The icon PNG drawn for the desktop (icons/hicolor/NxN/apps/latchkey.png,
// beside the game folder's assets/ in the build tree, share/icons/ when
// installed), or "" when there is none.
std::string iconFile(const std::string& gameDir);

// Sets the window's icon from that PNG. "" when it is set (or there is no
// icon to set), else why not.
std::string setWindowIcon(SDL_Window* window, const std::string& pngFile);

}  // namespace lk
