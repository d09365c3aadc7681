// The window's place between two runs, kept in the settings file
// <config folder>/latchkey/settings.json:
//
//   {"window": {"x": 240, "y": 160, "width": 1000, "height": 600, "fullScreen": false}}
//
// x and y are the top-left corner of the window's inside on the screen,
// width and height its size when not full screen. The file is read like
// every file the game does not control (a regular file only, bounded in
// size and nesting) and written atomically; keys the game does not know
// are kept when it writes the file again.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lk {

struct WindowPlace {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullScreen = false;
    bool operator==(const WindowPlace&) const = default;
};

// A display's usable area in screen coordinates.
struct ScreenArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// The smallest window a saved place may ask for (the stage at 40 %).
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 192;
// Larger than this with no display to measure against is not a size.
inline constexpr int kMaxWindowSide = 16384;

// By the XDG base directory rules, as the data folder:
// $XDG_CONFIG_HOME/latchkey/settings.json when XDG_CONFIG_HOME is an
// absolute path, else $HOME/.config/latchkey/settings.json, else the same
// under the account's home folder; "" when none of them is absolute.
std::string defaultSettingsFile();

// The place saved in the file. Nothing, quietly, when there is no file;
// nothing with `why` set when there is one that cannot be used (not JSON,
// a value missing or of the wrong type, a number beyond the int range, a
// folder in its place, ...).
std::optional<WindowPlace> readWindowPlace(const std::string& path, std::string& why);

// Replaces the file's window entry: a temporary file ".settings.json.XXXXXX"
// beside it, synced, renamed over it, the folder synced (the folder made
// first). False, with why, when it could not.
bool writeWindowPlace(const std::string& path, const WindowPlace& place, std::string& why);

// The place made to show on the displays attached now: the size at least
// the minimum and at most the display's, the window moved inside the
// display it overlaps most, or centred on the first display when it
// overlaps none (a display since unplugged).
WindowPlace fitToScreens(WindowPlace place, const std::vector<ScreenArea>& screens);

}  // namespace lk
