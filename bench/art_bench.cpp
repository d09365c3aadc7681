// Loading the art package: from the build's binary copy (what the game
// does) and from the JSON alone (what the browser does).
#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/runtime/art.h"

namespace {

void BM_ArtLoad(benchmark::State& state, bool binary) {
    const std::string dir = LK_ART_DIR;
    const lk::ArtFileReader json = [&](const std::string& name) -> std::optional<std::string> {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    size_t symbols = 0;
    for (auto _ : state) {
        lk::ArtLoadResult r = binary ? lk::loadArtPackage(dir) : lk::loadArtPackage(dir, json);
        if (!r.package) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        symbols = r.package->symbols.size();
        state.PauseTiming();
        r.package.reset();  // freeing it is not loading it
        state.ResumeTiming();
    }
    state.counters["symbols"] = double(symbols);
}
BENCHMARK_CAPTURE(BM_ArtLoad, binary, true)->Name("Start/art_load/binary")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArtLoad, json, false)->Name("Start/art_load/json")->Unit(benchmark::kMillisecond);

}  // namespace
