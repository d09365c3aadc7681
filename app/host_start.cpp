/*
 * Gathers the faults of both checks before deciding, so one failed start reports them all.
 */
#include "app/host_start.h"

#include <utility>

#include "app/game.h"

namespace lk {

ArtLoadResult checkGameArt(ArtLoadResult loaded, const std::string& dir) {
    if (!loaded.package) {
        // A loader's own message wins; the directory is named only when it left none.
        if (loaded.error.empty()) loaded.error = "cannot load the art in " + dir;
        return loaded;
    }
    std::string problems = validateArt(*loaded.package, gameArtRequirements());
    if (const std::string sounds = missingGameSounds(*loaded.package); !sounds.empty())
        problems += (problems.empty() ? "" : "\n") + sounds;
    if (problems.empty()) return loaded;
    return {nullptr, std::move(problems)};
}

}  // namespace lk
