// Starting the window's video before anything else, so that a machine with
// no display is told so at once.
#pragma once

#include <string>
#include <string_view>

namespace lk {

// Starts SDL's video (it stays on for runDesktop). "" on success, else the
// one line to print: with no display reachable, SDL would fall back to a
// driver that draws nowhere (offscreen, dummy); those run only when asked
// for by name in SDL_VIDEODRIVER, as the tests and benchmarks do. From then
// on SIGHUP closes the game as SIGTERM and SIGINT do (storing the open
// level) and SIGPIPE is ignored.
std::string openDisplay();

// SDL's video drivers that show nothing to anyone (the tests' and the
// benchmarks' dummy): no window to keep a place for.
bool drawsNowhere(std::string_view driver);

}  // namespace lk
