// latchkey_monkey: runs the monkey test (tests/soak/monkey.h) for a range of
// seeds in each ad mode, each run on a fresh data folder, and says which
// seed failed and how to replay it.
//
//   latchkey_monkey [--seeds FIRST-LAST] [--events N] [--ads none|simulated|both]
//                   [--art DIR] [--config FILE] [--walkthroughs DIR|none] [--trace-dir DIR]
//
// A run follows one level's walkthrough (DIR/levelN.lks, the walkthrough the build made from the level's facts) in some
// of its stretches: level 1 without ads, and with simulated ads the level the
// seed picks (levels 2 and 3 open through a rewarded video).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/game.h"
#include "app/host_start.h"
#include "levels/level_catalog.h"
#include "monkey.h"
#include "platform/runtime/art.h"

namespace fs = std::filesystem;
using namespace lk;
using namespace lk::soak;

namespace {

// The defaults make eight runs: seeds 1 to 4, both ends included, each once per entry of `modes`,
// in that order.
struct Args {
    uint64_t firstSeed = 1, lastSeed = 4;
    int events = 5000;
    std::vector<AdsMode> modes{AdsMode::None, AdsMode::Simulated};
    std::string art = LK_ART_DIR;
    std::string config = LK_CONFIG_FILE;
    std::string traceDir = ".";
    std::string walkthroughs = LK_SCRIPTS_DIR;
};

// Also used when the art, the config, a walkthrough or a data folder cannot be had. The 2 it
// returns becomes the exit code, which keeps a run that could not be set up apart from a failed
// seed, which gives 1.
int usage(const char* why) {
    std::fprintf(stderr,
                 "latchkey_monkey: %s\n"
                 "usage: latchkey_monkey [--seeds FIRST-LAST] [--events N] [--ads none|simulated|both]\n"
                 "                       [--art DIR] [--config FILE] [--walkthroughs DIR|none] [--trace-dir DIR]\n",
                 why);
    return 2;
}

// Takes one number or a range. "7" ends at the terminator and sets both seeds to 7; "1-8" stops at
// the dash and reads 8 from behind it. `a` may be half changed when this returns false, so the
// caller must give up then.
bool parseSeeds(const std::string& s, Args& a) {
    char* end = nullptr;
    a.firstSeed = std::strtoull(s.c_str(), &end, 10);
    // strtoull leaves `end` at the start when it found no number.
    if (end == s.c_str()) return false;
    if (*end == '\0') {
        a.lastSeed = a.firstSeed;
        return true;
    }
    if (*end != '-') return false;
    const char* rest = end + 1;
    a.lastSeed = std::strtoull(rest, &end, 10);
    // Refuses a missing last seed ("3-"), text after it ("1-8x") and a range that runs backwards
    // ("8-1").
    return end != rest && *end == '\0' && a.lastSeed >= a.firstSeed;
}

// The word goes into the printed replay commands and the trace's file name, so it has to stay one
// that --ads accepts.
const char* modeWord(AdsMode m) { return m == AdsMode::Simulated ? "simulated" : "none"; }

}  // namespace

int main(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // Options come in pairs with their value, so this is tested before the option's name is
        // looked at.
        if (i + 1 >= argc) return usage(("missing value after " + opt).c_str());
        const std::string val = argv[++i];
        if (opt == "--seeds" || opt == "--seed") {
            if (!parseSeeds(val, a)) return usage("seeds are written 7 or 1-8");
        } else if (opt == "--events") {
            a.events = std::atoi(val.c_str());
            // atoi gives 0 for text that is no number, so this refuses that too.
            if (a.events < 1) return usage("--events takes a number from 1");
        } else if (opt == "--ads") {
            if (val == "both") a.modes = {AdsMode::None, AdsMode::Simulated};
            else if (auto m = parseAdsMode(val)) a.modes = {*m};
            else return usage("--ads takes none, simulated or both");
        } else if (opt == "--art") a.art = val;
        else if (opt == "--config") a.config = val;
        else if (opt == "--trace-dir") a.traceDir = val;
        else if (opt == "--walkthroughs") a.walkthroughs = val;
        else return usage(("unknown option " + opt).c_str());
    }

    const ArtLoadResult loaded = checkGameArt(loadArtPackage(a.art), a.art);
    if (!loaded.package) return usage(("the art cannot be played: " + loaded.error).c_str());
    AppConfigResult config = loadAppConfig(a.config);
    if (!config.config) return usage(config.error.c_str());

    // Level N sits at index N-1. The runs keep pointers into this vector, so it must be complete
    // before the first one starts. With "none" it stays empty and the runs are random play only.
    std::vector<WalkthroughTape> tapes;
    if (a.walkthroughs != "none") {
        for (int level = 1; level <= lk::levels::count(); ++level) {
            WalkthroughTape t;
            std::string error;
            if (!t.load(a.walkthroughs + "/level" + std::to_string(level) + ".lks", error))
                return usage(error.c_str());
            tapes.push_back(std::move(t));
        }
    }

    int failures = 0;
    for (uint64_t seed = a.firstSeed; seed <= a.lastSeed; ++seed) {
        for (AdsMode mode : a.modes) {
            std::string tmpl = (fs::temp_directory_path() / "latchkey-monkey-XXXXXX").string();
            // mkdtemp writes the folder's real name over the X's, so from here on `tmpl` is the
            // path itself.
            if (!::mkdtemp(tmpl.data())) return usage("cannot make a temporary data folder");
            MonkeyOptions o;
            o.seed = seed;
            o.ads = mode;
            o.events = a.events;
            o.dataDir = tmpl;
            // With three tapes and simulated ads, seeds 1, 2, 3 follow levels 1, 2, 3 and seed 4
            // is back at level 1.
            if (!tapes.empty()) o.tape = &tapes[mode == AdsMode::Simulated ? (seed - 1) % tapes.size() : 0];
            // The Monkey is a temporary: it and its game are gone at the end of this statement,
            // before the data folder is deleted. The result, script included, outlives it.
            MonkeyResult r = Monkey(loaded.package, *config.config, o).run();
            std::error_code ec;
            // With `ec` a folder that cannot be removed throws nothing, and the remaining seeds
            // still run.
            fs::remove_all(tmpl, ec);
            std::printf("seed %llu, ads %s: %s, %d events (%d walkthrough steps of %s), %d starts, %d levels opened, "
                        "%d flags at most, %.0f s simulated\n",
                        (unsigned long long)seed, modeWord(mode), r.ok ? "ok" : "FAILED", r.events, r.walkthroughSteps,
                        o.tape ? fs::path(o.tape->file()).filename().c_str() : "none", r.launches, r.levelsOpened,
                        r.mostFlags, r.simulatedSeconds);
            // Shows each result at once even through a pipe, and ahead of the failure text on
            // stderr.
            std::fflush(stdout);
            if (r.ok) continue;
            ++failures;
            // Seed and mode together name the trace, for example monkey-7-simulated.lks, so runs
            // of one call do not overwrite each other's.
            const fs::path trace = fs::path(a.traceDir) /
                                   ("monkey-" + std::to_string(seed) + "-" + modeWord(mode) + ".lks");
            fs::create_directories(trace.parent_path(), ec);
            std::ofstream out(trace);
            for (const std::string& line : r.script) out << line << "\n";
            // The replay asks for `r.events`, the events this run got through, not the number
            // first requested.
            std::fprintf(stderr,
                         "latchkey_monkey: seed %llu, ads %s failed at %s\n"
                         "  replay: latchkey_monkey --seeds %llu --ads %s --events %d\n"
                         "  the events as a script: %s (latchkey run-script --ads %s %s)\n",
                         (unsigned long long)seed, modeWord(mode), r.failure.c_str(), (unsigned long long)seed,
                         modeWord(mode), r.events, trace.c_str(), modeWord(mode), trace.c_str());
        }
    }
    return failures ? 1 : 0;
}
