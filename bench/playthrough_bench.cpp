// Level 1's whole chain played by its walkthrough (made from its facts) on the virtual
// clock, without screenshots: how many simulated seconds the game gets
// through per CPU second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "frontends/headless/script_runner.h"

namespace {

// The walkthrough made from level 1's facts with its screenshot lines taken
// out, in a temporary file.
std::string scriptWithoutScreenshots() {
    std::ifstream in(LK_BINARY_DIR "/walkthrough_scripts/level1.lks");
    std::ostringstream kept;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("screenshot", 0) != 0) kept << line << "\n";
    const std::string path = "/tmp/latchkey-bench-walkthrough.lks";
    std::ofstream(path) << kept.str();
    return path;
}

void BM_Level1Playthrough(benchmark::State& state) {
    lk::ArtLoadResult art = lk::loadArtPackage(LK_ART_DIR);
    if (!art.package) {
        state.SkipWithError(art.error.c_str());
        return;
    }
    lk::ScriptOptions options;
    options.files = {scriptWithoutScreenshots()};
    options.configPath = LK_SOURCE_DIR "/assets/config.json";
    double simulated = 0, cpu = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        const std::clock_t start = std::clock();
        const int rc = lk::runScripts(art.package, options, out, err);
        cpu += double(std::clock() - start) / CLOCKS_PER_SEC;
        if (rc != 0) {
            state.SkipWithError(("the walkthrough failed: " + err.str()).c_str());
            return;
        }
        // "FILE: passed (N commands, S s simulated)"
        std::smatch m;
        const std::string line = out.str();
        if (std::regex_search(line, m, std::regex(R"(([0-9.]+) s simulated)"))) simulated += std::stod(m[1]);
    }
    state.counters["simulated_s_per_cpu_s"] = cpu > 0 ? simulated / cpu : 0;
}
BENCHMARK(BM_Level1Playthrough)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
