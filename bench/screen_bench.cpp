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

#include "app/app_config.h"
#include "app/game.h"
#include "bench/game_screens.h"
#include "engine/clip_ops.h"
#include "frontends/headless/headless_services.h"
#include "platform/render/cairo_rasterizer.h"
#include "platform/runtime/screens_ahead.h"

namespace {

struct ScreenClass {
    const char* name;
    const char* screenshot;  // "<script>/<file>"
};

// One screen per class, each among the busiest of its kind.
const ScreenClass kClasses[] = {
    {"room", "level1_end/01_room_a2_before_the_door.png"},
    {"closeup", "renderer_screens/tile_glowing.png"},
    {"irondoor", "level3_end/01_iron_door.png"},
    {"complete", "level1_end/03_level_complete.png"},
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
// warm: the same frame drawn again in full, with the renderer's caches;
// ahead: the first frame of a screen drawn ahead (in idle time, slices of
// kAheadTiles tiles while another is shown), with what the slices cost.
enum class Kind { Cold, Warm, Ahead };
constexpr int kAheadTiles = 4;

void drawScreen(benchmark::State& state, const char* name, const char* before, Size size, Kind kind) {
    const bool cold = kind != Kind::Warm;
    const lk::DisplayList* list = screen(state, name);
    const lk::DisplayList* other = screen(state, before);
    const lk::DisplayList* keptA = screen(state, "level2_walkthrough/01_room_a1.png");
    const lk::DisplayList* keptB = screen(state, "level2_walkthrough/04_room_a4_before_the_door.png");
    if (!list || !other || !keptA || !keptB) return;
    lk::FrameRenderer renderer;
    renderer.render(cold ? *other : *list, size.w, size.h);
    std::vector<double> ms;  // each frame's wall-clock time
    double aheadMs = 0, sliceMax = 0;
    long slices = 0;
    long faults = 0;         // page faults while drawing: fresh memory touched
    long redrawn = 0;        // pixels rasterized (the rest copied from tiles)
    auto minorFaults = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return long(u.ru_minflt);
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == Kind::Cold) {
            renderer.render(*other, size.w, size.h);
            renderer.dropCaches();
        } else if (kind == Kind::Ahead) {
            // As in play: two screens left kept (the oldest's frame is
            // reused for the next), the tiles of this one forgotten.
            renderer.dropCaches();
            renderer.render(*keptA, size.w, size.h);
            renderer.render(*keptB, size.w, size.h);
            renderer.render(*other, size.w, size.h);
            for (int left = 1, n = 0; left > 0 && n < 10000; ++n) {
                const auto t0 = std::chrono::steady_clock::now();
                left = renderer.drawAhead(*list, kAheadTiles);
                const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                aheadMs += d;
                sliceMax = std::max(sliceMax, d);
                ++slices;
            }
        } else {
            renderer.invalidate();
        }
        state.ResumeTiming();
        const long faultsBefore = minorFaults();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(renderer.render(*list, size.w, size.h));
        benchmark::ClobberMemory();
        faults += minorFaults() - faultsBefore;
        for (const lk::PixelBox& b : renderer.lastRegion()) redrawn += b.area();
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
    if (!ms.empty()) state.counters["drawn_px"] = double(redrawn) / double(ms.size());
    if (kind == Kind::Ahead && !ms.empty()) {
        state.counters["ahead_ms"] = aheadMs / double(ms.size());  // the slices of one screen
        state.counters["slice_max_ms"] = sliceMax;
        state.counters["slices"] = double(slices) / double(ms.size());
    }
}

// A second of the countdown in level 1's first room: the two frames differ
// in the countdown's text alone; each iteration brings the frame from one
// to the other.
void BM_CountdownTick(benchmark::State& state) {
    const lk::DisplayList* a = screen(state, "level2_walkthrough/01_room_a1.png");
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

// Level 1's right arrow in room a1, played: the room a2 it shows is the
// first frame drawn after the tap. cold: nothing of a2 cached; ahead: a2's
// list built from the live tree as the desktop builds it (screensAhead) and
// drawn ahead two tiles a slice, as the desktop does in idle time. Each
// iteration plays a fresh game to a1 (not timed) and times a2's frame.
void BM_Arrow(benchmark::State& state, Size size, bool ahead) {
    std::string error;
    auto art = lkbench::art(&error);
    const lk::AppConfigResult config = lk::loadAppConfig(LK_ART_DIR "/../config.json");
    if (!art || !config.config) {
        state.SkipWithError(art ? config.error.c_str() : error.c_str());
        return;
    }
    std::vector<double> ms;
    double aheadMs = 0;
    long slices = 0, redrawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lk::RecordingSound sound;
        lk::RecordingBrowser browser;
        lk::RecordingLifecycle lifecycle;
        lk::Services sv;
        sv.sound = &sound;
        sv.browser = &browser;
        sv.lifecycle = &lifecycle;
        sv.dataDir = "/tmp/latchkey-bench-arrow";
        lk::Game game(art, sv, *config.config);
        game.start();
        lk::Runtime& rt = game.runtime();
        const auto tap = [&](const char* path) {
            if (lk::ClipPtr c = lk::childAt(rt.root(), path)) {
                const lk::Vec2 p = c->stageBounds().centre();
                game.pointerDown(p);
                game.pointerUp(p);
            }
        };
        // Each screen on the way drawn, as the window draws them: the
        // renderer's kept screens and frames are as in play.
        lk::DisplayList list;
        lk::FrameRenderer renderer;
        const auto draw = [&] {
            game.buildDisplayList(list);
            renderer.render(list, size.w, size.h);
        };
        rt.advanceBy(4'000'000);
        draw();
        for (const char* p : {"play_btn", "next_btns", "L1", "StartGameMc/MainGameMc1/play_btn"}) {
            tap(p);
            draw();
        }
        rt.advanceBy(2'000'000);
        draw();
        if (ahead) {
            const std::vector<lk::ScreenAhead> next = lk::screensAhead(rt, 1);
            lk::DisplayList predicted;
            if (!next.empty() && lk::buildScreenAhead(rt, next[0], predicted))
                for (int left = 1, n = 0; left > 0 && n < 10000; ++n) {
                    const auto t0 = std::chrono::steady_clock::now();
                    left = renderer.drawAhead(predicted, 2);
                    aheadMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                    ++slices;
                }
        }
        tap("StartGameMc/MainGameMc1/RightBtn");
        game.buildDisplayList(list);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(renderer.render(list, size.w, size.h));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        for (const lk::PixelBox& b : renderer.lastRegion()) redrawn += b.area();
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = ms.back();
    // The time of the frame alone: the iteration's own time also counts the
    // game and renderer going away.
    double sum = 0;
    for (double m : ms) sum += m;
    state.counters["mean_ms"] = sum / double(ms.size());
    state.counters["drawn_px"] = double(redrawn) / double(ms.size());
    state.counters["render_threads"] = lk::Painter::threads();
    if (ahead) {
        state.counters["ahead_ms"] = aheadMs / double(ms.size());
        state.counters["slices"] = double(slices) / double(ms.size());
    }
}

const bool registered = [] {
    for (const Size& s : {Size{1920, 1080}, Size{2560, 1440}})
        for (bool ahead : {false, true})
            benchmark::RegisterBenchmark(("Arrow/a1_to_a2/" + std::to_string(s.w) + "x" + std::to_string(s.h) +
                                          (ahead ? "/ahead" : "/cold")).c_str(),
                                         [=](benchmark::State& st) { BM_Arrow(st, s, ahead); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(15);
    for (const ScreenClass& c : kClasses)
        for (const Size& s : kSizes)
            for (Kind kind : {Kind::Cold, Kind::Warm, Kind::Ahead}) {
                const std::string name = std::string("Screen/") + c.name + "/" + std::to_string(s.w) + "x" +
                                         std::to_string(s.h) +
                                         (kind == Kind::Cold ? "/cold" : kind == Kind::Warm ? "/warm" : "/ahead");
                // The loader comes after the level-select page, everything
                // else after the loader.
                const char* before = std::string(c.name) == "loader" ? "shell_screens/04_level_select.png"
                                                                     : "shell_screens/01_loader.png";
                auto* b = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
                    drawScreen(st, c.screenshot, before, s, kind);
                });
                b->Unit(benchmark::kMillisecond);
                // Each frame drawn ahead takes three screens and the slices
                // before it: a count of frames, not a time.
                if (kind == Kind::Ahead) b->Iterations(20);
            }
    benchmark::RegisterBenchmark("Tick/countdown/1920x1080", BM_CountdownTick)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
