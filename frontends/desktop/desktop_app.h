// The desktop window: SDL2 for the window, input and the real clock, the
// cairo back end for drawing.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/art.h"
#include "platform/services/ads.h"

namespace lk {

struct DesktopOptions {
    std::string dataDir;     // where the game keeps its stores; "" for the default
    std::string configPath;  // the app's configuration file
    AdsMode ads = AdsMode::None;
    std::string recordPath;  // --record: the session written down as a script; "" for none
    std::string version;     // the build's version, noted in a recording
    // The folder of the binary: the configuration's own pages
    // ("assets/walkthrough/level1.html") are opened from there.
    std::string gameDir;
};

// Opens the window and plays until the app exits or the window is closed.
// Returns the process exit code. Set LATCHKEY_LOG_SCREENS=1 to log each root
// screen ("latchkey: screen a3") as it is shown, and
// LATCHKEY_EXIT_AFTER_FIRST_FRAME=1 to print "first frame, peak memory N kB"
// and return once the first frame is on screen (the start-up benchmark).
int runDesktop(std::shared_ptr<const ArtPackage> art, const DesktopOptions& options);

}  // namespace lk
