// The game adds no levels to its registry. This is a file of its own so that
// a test build can link its own extraLevels() instead (tests/content/).
#include "levels/level_catalog.h"

namespace lk::levels {

std::span<const LevelEntry> extraLevels() { return {}; }

}  // namespace lk::levels
