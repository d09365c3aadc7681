// The cost of drawing the game's real screens, per class and window size:
// the first frame of a screen (cold: a renderer with nothing cached) and the
// same frame drawn again in full (warm), and a countdown tick in a room.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include <sys/resource.h>

#include "bench/game_screens.h"
#include "platform/render/cairo_rasterizer.h"

namespace {

struct ScreenClass {
    const char* name;
    const char* screenshot;  // "<script>/<file>"
};

// One screen per class, each among the busiest of its kind.
const ScreenClass kClasses[] = {
    {"room", "level1_walkthrough/05_room_a2_before_the_door.png"},
    {"closeup", "glow/closeup_tile_glowing.png"},
    {"irondoor", "level3_walkthrough/04_iron_door.png"},
    {"complete", "level1_walkthrough/07_level_complete.png"},
    {"loader", "shell_screens/01_loader.png"},
};

struct Size {
    int w, h;
};
const Size kSizes[] = {{800, 480}, {1920, 1080}, {2560, 1440}};

const lk::DisplayList* screen(benchmark::State& state, const char* name) {
    std::string error;
    const auto& all = lkbench::screens(&error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    auto it = all.find(name);
    if (it == all.end()) {
        state.SkipWithError((std::string("no screenshot ") + name).c_str());
        return nullptr;
    }
    return &it->second;
}

void describe(benchmark::State& state, const lk::DisplayList& list) {
    int glows = 0, radials = 0, linears = 0;
    for (const lk::DrawCmd& c : list.cmds) {
        if (c.op == lk::DrawCmd::Op::BeginGlow) ++glows;
        if (c.op != lk::DrawCmd::Op::Shape || !c.shape) continue;
        for (const lk::Paint* p : {&c.shape->fill, &c.shape->stroke}) {
            radials += p->kind == lk::Paint::Kind::Radial;
            linears += p->kind == lk::Paint::Kind::Linear;
        }
    }
    state.counters["cmds"] = double(list.cmds.size());
    state.counters["glows"] = glows;
    state.counters["radials"] = radials;
    state.counters["linears"] = linears;
}

// cold: the first frame of a screen never shown before (the renderer has
// drawn another screen at that size, with nothing of this one cached);
// warm: the same frame drawn again in full, with the renderer's caches.
void drawScreen(benchmark::State& state, const char* name, const char* before, Size size, bool cold) {
    const lk::DisplayList* list = screen(state, name);
    const lk::DisplayList* other = screen(state, before);
    if (!list || !other) return;
    lk::FrameRenderer renderer;
    renderer.render(cold ? *other : *list, size.w, size.h);
    std::vector<double> ms;  // each frame's wall-clock time
    long faults = 0;         // page faults while drawing: fresh memory touched
    auto minorFaults = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return long(u.ru_minflt);
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) {
            renderer.render(*other, size.w, size.h);
            renderer.dropCaches();
        } else {
            renderer.invalidate();
        }
        state.ResumeTiming();
        const long faultsBefore = minorFaults();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(renderer.render(*list, size.w, size.h));
        benchmark::ClobberMemory();
        faults += minorFaults() - faultsBefore;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    describe(state, *list);
    // The spread of single frames beside the mean: a frame that waits for
    // a core is what a player sees.
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
        state.counters["p50_ms"] = at(0.5);
        state.counters["p90_ms"] = at(0.9);
        state.counters["max_ms"] = ms.back();
    }
    state.counters["render_threads"] = lk::Painter::threads();
    if (!ms.empty()) state.counters["faults"] = double(faults) / double(ms.size());
}

// A second of the countdown in level 1's first room: the two frames differ
// in the countdown's text alone; each iteration brings the frame from one
// to the other.
void BM_CountdownTick(benchmark::State& state) {
    const lk::DisplayList* a = screen(state, "level_start/02_room1.png");
    const lk::DisplayList* b = screen(state, "level_start/03_room1_after_2s.png");
    if (!a || !b) return;
    const int w = 1920, h = 1080;
    lk::FrameRenderer r;
    r.render(*a, w, h);
    bool flip = false;
    long redrawn = 0;
    for (auto _ : state) {
        flip = !flip;
        redrawn = r.render(flip ? *b : *a, w, h).area();
        benchmark::ClobberMemory();
    }
    describe(state, *a);
    state.counters["redrawn_px"] = double(redrawn);
}

const bool registered = [] {
    for (const ScreenClass& c : kClasses)
        for (const Size& s : kSizes)
            for (bool cold : {true, false}) {
                const std::string name = std::string("Screen/") + c.name + "/" + std::to_string(s.w) + "x" +
                                         std::to_string(s.h) + (cold ? "/cold" : "/warm");
                // The loader comes after the level-select page, everything
                // else after the loader.
                const char* before = std::string(c.name) == "loader" ? "shell_screens/04_level_select.png"
                                                                     : "shell_screens/01_loader.png";
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
                    drawScreen(st, c.screenshot, before, s, cold);
                })->Unit(benchmark::kMillisecond);
            }
    benchmark::RegisterBenchmark("Tick/countdown/1920x1080", BM_CountdownTick)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
