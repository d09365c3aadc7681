/*
 * Loads the art package and plays a fixed list of scripts through the headless runner, keeping the
 * display list of each screenshot in memory. Both results are function-local statics, so the first
 * call does the work and later calls return the same object or the same failure. Separate helpers
 * write screenshot-free copies of scripts to /tmp for timed runs.
 */
#include "bench/game_screens.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>
#include <unistd.h>

#include "frontends/headless/script_runner.h"

namespace lkbench {

namespace {

// The scripts whose screenshots the benchmarks draw (tests/scripts/).
const char* const kScripts[] = {"shell_screens", "level_start", "level1_end", "level3_end", "renderer_screens"};

std::string scriptPath(const std::string& stem) { return LK_SOURCE_DIR "/tests/scripts/" + stem + ".lks"; }

bool declaresAds(const std::string& path) {
    std::ifstream in(path);
    // rfind with position 0 matches only at the start of the line, so an indented "# ads:" does
    // not count.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("# ads:", 0) == 0) return true;
    return false;
}

}  // namespace

std::shared_ptr<const lk::ArtPackage> art(std::string* error) {
    // Static like the result, so that a later call can still report why the one load failed.
    static std::string why;
    static const std::shared_ptr<const lk::ArtPackage> loaded = [] {
        const char* env = std::getenv("LATCHKEY_ART_DIR");
        // An empty variable counts as unset.
        lk::ArtLoadResult r = lk::loadArtPackage(env && *env ? env : LK_ART_DIR);
        why = r.error;
        return r.package;
    }();
    if (!loaded && error) *error = why;
    return loaded;
}

const std::map<std::string, lk::DisplayList>& screens(std::string* error) {
    static std::string why;
    static const std::map<std::string, lk::DisplayList> taken = [] {
        std::map<std::string, lk::DisplayList> out;
        std::shared_ptr<const lk::ArtPackage> pkg = art(&why);
        if (!pkg) return out;
        std::vector<std::pair<std::string, std::string>> scripts;
        for (const char* stem : kScripts) scripts.emplace_back(stem, scriptPath(stem));
        for (const auto& [stem, path] : scripts) {
            lk::ScriptOptions options;
            options.files = {path};
            options.configPath = LK_SOURCE_DIR "/assets/config.json";
            // As its ctest runs it: a script without an "# ads:" line has none.
            if (!declaresAds(options.files[0])) options.ads = lk::AdsMode::None;
            // Called while runScripts plays the script, so the references to out and stem are
            // still valid.
            options.captureScreenshot = [&](const std::string& file, const lk::DisplayList& list) {
                out[stem + "/" + file] = list;
            };
            std::ostringstream o, e;
            if (lk::runScripts(pkg, options, o, e) != 0) {
                why = stem + " failed: " + e.str();
                // One failing script discards the screens of those before it, so callers never see
                // a partial map.
                out.clear();
                return out;
            }
        }
        return out;
    }();
    if (taken.empty() && error) *error = why.empty() ? "no screenshots taken" : why;
    return taken;
}

std::string scriptWithoutScreenshots(const std::string& stem) { return fileWithoutScreenshots(scriptPath(stem)); }

std::string fileWithoutScreenshots(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream kept;
    if (!declaresAds(path)) kept << "# ads: none\n";
    for (std::string line; std::getline(in, line);)
        if (line.rfind("screenshot", 0) != 0) kept << line << "\n";
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    const std::string stem = path.substr(path.find_last_of('/') + 1);
    const std::string tmp = "/tmp/latchkey-bench-" + std::to_string(::getpid()) + "-" + stem;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(tmp) << kept.str();
    return tmp;
}

}  // namespace lkbench
