// Frame cost on the busiest screen, the game screen of level 1 in play:
// one runtime frame (clock step and display list) and one cairo draw of it.
//
//   build/<preset>/latchkey_bench            (art from assets/art of that build)
//   LATCHKEY_ART_DIR=DIR latchkey_bench      (another art folder)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/render/cairo_rasterizer.h"

namespace {

class NoBrowser final : public lk::BrowserService {
public:
    void open(const std::string&) override {}
};

class NoLifecycle final : public lk::LifecycleService {
public:
    void exitApp() override {}
    void keepAwake(bool) override {}
};

// The frontmost visible on-stage clip of that name that takes taps.
lk::ClipPtr findTappable(const lk::ClipPtr& c, const std::string& name) {
    if (!c || !c->visible()) return nullptr;
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (lk::ClipPtr hit = findTappable(*it, name)) return hit;
    return c->name() == name && c->hasTap() ? c : nullptr;
}

// A game tapped through to level 1 in play; null with a reason if the art
// or the game does not get there.
struct Scene {
    lk::SilentSound sound;
    NoBrowser browser;
    NoLifecycle lifecycle;
    std::unique_ptr<lk::Game> game;
    std::string error;

    explicit Scene(std::shared_ptr<const lk::ArtPackage> art) {
        lk::Services s;
        s.sound = &sound;
        s.browser = &browser;
        s.lifecycle = &lifecycle;
        game = std::make_unique<lk::Game>(std::move(art), s);
        game->start();
        if (!waitForScreen("a2")) return;
        // Play, Next, level 1, then the level's own New game.
        for (const char* name : {"play_btn", "next_btns", "L1", "play_btn"})
            if (!tap(name)) return;
        game->runtime().advanceBy(3'000'000);
    }

    bool waitForScreen(const std::string& label) {
        for (int i = 0; i < 600; ++i) {
            if (game->runtime().root() && game->runtime().root()->currentLabel() == label)
                return true;
            game->runtime().advanceBy(100'000);
        }
        error = "the root never showed " + label;
        return false;
    }

    bool tap(const std::string& name) {
        lk::Runtime& rt = game->runtime();
        for (int i = 0; i < 100 && !rt.inputEnabled(); ++i) rt.advanceBy(100'000);
        const lk::ClipPtr c = findTappable(rt.root(), name);
        if (!c) {
            error = "no tappable " + name + " on screen";
            return false;
        }
        const lk::Vec2 p = c->stageBounds().centre();
        game->pointerDown(p);
        game->pointerUp(p);
        rt.advanceBy(1'000'000);
        return true;
    }
};

std::shared_ptr<const lk::ArtPackage> loadArt(std::string* error) {
    const char* env = std::getenv("LATCHKEY_ART_DIR");
    const std::string dir = env && *env ? env : LK_ART_DIR;
    lk::ArtLoadResult r = lk::loadArtPackage(dir);
    if (!r.package) *error = r.error;
    return r.package;
}

Scene* scene(benchmark::State& state) {
    static std::string error;
    static std::unique_ptr<Scene> s = [] {
        std::shared_ptr<const lk::ArtPackage> art = loadArt(&error);
        if (!art) return std::unique_ptr<Scene>();
        auto made = std::make_unique<Scene>(std::move(art));
        error = made->error;
        return made;
    }();
    if (!s || !error.empty()) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return s.get();
}

void BM_RuntimeFrame(benchmark::State& state) {
    Scene* s = scene(state);
    if (!s) return;
    lk::DisplayList list;
    for (auto _ : state) {
        s->game->runtime().advanceFrames(1);
        s->game->runtime().buildDisplayList(list);
        benchmark::DoNotOptimize(list.cmds.data());
    }
    state.counters["cmds"] = double(list.cmds.size());
}
BENCHMARK(BM_RuntimeFrame);

void BM_CairoDraw(benchmark::State& state) {
    Scene* s = scene(state);
    if (!s) return;
    const int w = int(state.range(0)), h = int(state.range(1));
    lk::DisplayList list;
    s->game->runtime().buildDisplayList(list);
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    lk::CairoRasterizer r;
    for (auto _ : state) {
        r.draw(list, pixels.data(), w, h, w * 4);
        benchmark::ClobberMemory();
    }
    state.counters["cmds"] = double(list.cmds.size());
}
BENCHMARK(BM_CairoDraw)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
