// What every front end checks before the game starts from an art package:
// broken data stops the start with a message that says what is wrong, and
// the same package gives the same message on every front end.
#pragma once

#include <string>

#include "platform/runtime/art.h"

namespace lk {

// The art as the game needs it: what a loader gave for the package in `dir`
// (from files, or from texts the host handed over), checked against what the
// game's code relies on and the sounds it plays. On any fault the package is
// null and `error` says what, one line per fault.
ArtLoadResult checkGameArt(ArtLoadResult loaded, const std::string& dir);

}  // namespace lk
