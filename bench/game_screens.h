// The game's real screens for the benchmarks: the art loaded once, and the
// display lists of the walkthroughs' screenshots, taken by playing them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/art.h"
#include "platform/runtime/display_list.h"

namespace lkbench {

// The build's art package (LATCHKEY_ART_DIR overrides it); null with the
// reason in *error.
std::shared_ptr<const lk::ArtPackage> art(std::string* error);

// Every screenshot of tests/scripts/<script>.lks, in script order, keyed
// "<script>/<file>" ("level3_end/01_iron_door.png"). Empty with the
// reason in *error when the art or a script fails.
const std::map<std::string, lk::DisplayList>& screens(std::string* error);

// A script of tests/scripts without its screenshot lines, with the ad
// networks its ctest uses written into it, in a temporary file.
std::string scriptWithoutScreenshots(const std::string& stem);
// The same for any script file.
std::string fileWithoutScreenshots(const std::string& path);

// A level's walkthrough as the build made it from the level's facts.
inline std::string generatedWalkthrough(int level) {
    return LK_BINARY_DIR "/walkthrough_scripts/level" + std::to_string(level) + ".lks";
}

}  // namespace lkbench
