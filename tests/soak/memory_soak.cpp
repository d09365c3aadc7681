// latchkey_memory_soak: the levels' walkthroughs played over and over,
// every frame drawn by the window's renderer (FrameRenderer, as the desktop
// draws it, without the window), the output size changed every few steps as
// a player resizing the window or toggling full screen would. After every
// frame the renderer's own accounting of what it keeps (the screens kept,
// the tiles, the gradient images, the bands' drawing surfaces) must be
// within its budgets; at the end the peak of each and the process's peak
// resident memory are printed.
//
//   latchkey_memory_soak [--loops N] [--resize-every STEPS] [--sizes WxH,WxH,...]
//                        [--art DIR] [--config FILE] [--walkthroughs DIR]
//
// Bounded by counts (loops of the walkthroughs, steps between resizes),
// never by time. Exit 0 when every budget held and every walkthrough played
// to its end, 1 otherwise, 2 on a wrong argument.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/game.h"
#include "app/host_start.h"
#include "frontends/headless/recorded_script.h"
#include "frontends/headless/target.h"
#include "levels/level_catalog.h"
#include "monkey_device.h"
#include "platform/render/cairo_rasterizer.h"
#include "platform/runtime/art.h"
#include "platform/services/log.h"
#include "walkthrough_tape.h"

using namespace lk;
using namespace lk::soak;

namespace {

struct Size {
    int w, h;
};

struct Args {
    int loops = 1;
    int resizeEvery = 25;
    // Full screen at 2560 x 1440 and back to windows of a few sizes.
    std::vector<Size> sizes{{2560, 1440}, {1280, 720}, {2560, 1440}, {1920, 1080}, {2560, 1440}, {1707, 960}};
    std::string art = LK_ART_DIR;
    std::string config = LK_CONFIG_FILE;
    std::string walkthroughs = LK_SCRIPTS_DIR;
};

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "latchkey_memory_soak: %s\n"
                 "usage: latchkey_memory_soak [--loops N] [--resize-every STEPS] [--sizes WxH,WxH,...]\n"
                 "                            [--art DIR] [--config FILE] [--walkthroughs DIR]\n",
                 why.c_str());
    return 2;
}

bool parseSizes(const std::string& text, std::vector<Size>& out) {
    out.clear();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        int w = 0, h = 0;
        char x = 0;
        const std::string one = text.substr(at, end - at);
        if (std::sscanf(one.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 1 || h < 1 || w > 8192 || h > 8192)
            return false;
        out.push_back({w, h});
        at = end + 1;
    }
    return !out.empty();
}

double mb(size_t bytes) { return double(bytes) / (1 << 20); }

long peakRssKb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class Soak {
public:
    Soak(std::shared_ptr<const ArtPackage> art, AppConfig config, const Args& args)
        : art_(std::move(art)), config_(std::move(config)), args_(args) {}

    // One level's walkthrough from the loader to the level's end, in a fresh
    // game. False when a step could not be taken or a budget did not hold.
    bool play(const WalkthroughTape& tape) {
        lifecycle_ = std::make_unique<ExitLifecycle>();
        Services s;
        s.sound = &sound_;
        s.browser = &browser_;
        s.lifecycle = lifecycle_.get();
        s.network = &network_;
        // No ad networks: the walkthroughs refuse the ads that would cover
        // the stage (`ad refuse`, which a tape does not keep), and the
        // renderer's budgets are the game's, not the stand-ins'.
        s.ads = AdsMode::None;
        game_ = std::make_unique<Game>(art_, s, config_);
        game_->start();
        drawn_ = ~uint64_t(0);
        bool ok = draw();
        for (const script::Command& c : tape.toStartPage()) ok = ok && step(c, tape);
        ok = ok && step(tape.newGame(), tape);
        for (const script::Command& c : tape.play()) ok = ok && step(c, tape);
        game_.reset();
        return ok;
    }

    void report() const {
        const RenderMemory& p = peak_;
        std::printf("frames drawn %ld (whole %ld), output sizes %ld, steps %ld\n", frames_, wholeFrames_, resizes_,
                    steps_);
        std::printf("peak kept by the renderer, MB: screens %.1f, tiles %.1f, gradients %.1f, scratch %.1f, "
                    "all at once %.1f\n",
                    mb(p.screens), mb(p.tiles), mb(p.gradients), mb(p.scratch), mb(peakTotal_));
        std::printf("peak resident memory %.1f MB\n", double(peakRssKb()) / 1024);
    }

private:
    Runtime& rt() { return game_->runtime(); }

    const Size& size() const { return args_.sizes[sizeIndex_ % args_.sizes.size()]; }

    // The frame brought up to date as the window does: the display list built
    // again when the game changed, then drawn; the budgets checked after it.
    bool draw() {
        if (rt().changes() == drawn_ && !resized_) return true;
        resized_ = false;
        drawn_ = rt().changes();
        game_->buildDisplayList(list_);
        const Size& s = size();
        const PixelBox changed = renderer_.render(list_, s.w, s.h);
        ++frames_;
        if (changed == PixelBox{0, 0, s.w, s.h}) ++wholeFrames_;
        const RenderMemory m = renderer_.memory(), b = FrameRenderer::budgets(s.w, s.h);
        peak_.screens = std::max(peak_.screens, m.screens);
        peak_.tiles = std::max(peak_.tiles, m.tiles);
        peak_.gradients = std::max(peak_.gradients, m.gradients);
        peak_.scratch = std::max(peak_.scratch, m.scratch);
        peakTotal_ = std::max(peakTotal_, m.screens + m.tiles + m.gradients + m.scratch);
        std::string over;
        auto check = [&](const char* what, size_t used, size_t budget) {
            if (used > budget)
                over += std::string(over.empty() ? "" : ", ") + what + " " + std::to_string(used) + " > " +
                        std::to_string(budget);
        };
        check("screens", m.screens, b.screens);
        check("tiles", m.tiles, b.tiles);
        check("gradients", m.gradients, b.gradients);
        check("scratch", m.scratch, b.scratch);
        if (over.empty()) return true;
        std::fprintf(stderr, "over budget at %dx%d, frame %ld: %s\n", s.w, s.h, frames_, over.c_str());
        return false;
    }

    bool frame() {
        rt().advanceTo(rt().nextFrameTime());
        return draw();
    }

    bool quiet() { return rt().inputEnabled() && !rt().tweening() && !rt().oneShotPending(); }

    bool settle() {
        const Micros start = rt().now();
        bool before = quiet();
        while (!game_->exited()) {
            if (!frame()) return false;
            const bool after = quiet();
            if (before && after) return true;
            before = after;
            if (rt().now() - start >= 60LL * 1000 * 1000) return failed("the game did not settle");
        }
        return true;
    }

    bool tapAt(Vec2 p) {
        game_->pointerDown(p);
        game_->pointerUp(p);
        return draw();
    }

    bool tapClip(const Clip& c) {
        const Rect r = c.shownBounds();
        if (!c.visibleOnStage() || r.empty()) return failed(c.path() + " shows nothing on the stage");
        return tapAt(r.centre());
    }

    bool tapTarget(const std::string& target) {
        auto pattern = script::parseTarget(target);
        if (!pattern) return failed("bad target " + target);
        const script::Resolution r = script::resolveTarget(*rt().root(), *pattern, target);
        if (!r.clip) return failed(r.error);
        return tapClip(*r.clip);
    }

    // As the script runner's `select N`: the panel scrolled until the slot
    // shows, then tapped.
    bool select(int item) {
        const std::string target = "PAN_MC/CONT_MC/md" + std::to_string(item);
        const script::Resolution r = script::resolveTarget(*rt().root(), *script::parseTarget(target), target);
        if (!r.clip) return failed(r.error);
        Clip* panel = r.clip->parent() ? r.clip->parent()->parent() : nullptr;
        for (int n = 0; n < 40; ++n) {
            const Vec2 centre = r.clip->stageBounds().centre();
            const Rect window = r.clip->cutByAncestorMasks(Rect{0, 0, double(art_->stageWidth), double(art_->stageHeight)});
            if (window.contains(centre)) return tapAt(centre);
            ClipPtr arrow = panel ? panel->child(centre.y < window.y ? "Down_Arr" : "Up_Arr") : nullptr;
            if (!arrow || !tapClip(*arrow) || !settle()) return failed("cannot scroll to " + target);
        }
        return failed("cannot scroll to " + target);
    }

    bool step(const script::Command& c, const WalkthroughTape& tape) {
        if (game_->exited()) return true;
        where_ = tape.file() + ":" + std::to_string(c.line);
        ++steps_;
        if (++sinceResize_ >= args_.resizeEvery) {
            sinceResize_ = 0;
            ++sizeIndex_;
            ++resizes_;
            resized_ = true;
            if (!draw()) return false;
        }
        const std::string& verb = c.verb();
        if (verb == "settle") return settle();
        if (verb == "wait") {
            const auto d = script::parseDuration(c.words[1].text);
            if (!d) return failed("bad wait");
            const bool frames = d->unit == script::Duration::Unit::Frames;
            const Micros end = rt().now() + d->amount * 1000;
            for (int64_t shown = 0; !game_->exited() && (frames ? shown < d->amount : rt().now() < end); ++shown) {
                rt().advanceTo(frames ? rt().nextFrameTime() : std::min(end, rt().nextFrameTime()));
                if (!draw()) return false;
            }
            return true;
        }
        if (verb == "select") return select(int(*script::parseInt(c.words[1].text)));
        if (verb == "ad") {
            SimulatedFirstAdNetwork* first = game_->simulatedFirstAds();
            SimulatedSecondAdNetwork* second = game_->simulatedSecondAds();
            ClipPtr shown = first && first->fullScreen() ? first->fullScreen() : second ? second->fullScreen() : nullptr;
            ClipPtr close = shown ? shown->child("adClose") : nullptr;
            if (!close) return true;  // none shows without the networks
            return tapAt(close->stageBounds().centre());
        }
        // tap TARGET [xN]
        const int times = c.words.size() == 3 ? int(script::parseInt(c.words[2].text.substr(1)).value_or(1)) : 1;
        for (int i = 0; i < times && !game_->exited(); ++i) {
            if (i > 0 && !frame()) return false;
            if (!tapTarget(c.words[1].text)) return false;
        }
        return true;
    }

    bool failed(const std::string& why) {
        std::fprintf(stderr, "%s: %s\n", where_.c_str(), why.c_str());
        return false;
    }

    std::shared_ptr<const ArtPackage> art_;
    AppConfig config_;
    const Args& args_;
    SilentSound sound_;
    NoBrowser browser_;
    SwitchedNetwork network_;
    std::unique_ptr<ExitLifecycle> lifecycle_;
    std::unique_ptr<Game> game_;
    FrameRenderer renderer_;  // one for the whole run, as the window keeps one
    DisplayList list_;
    uint64_t drawn_ = 0;
    bool resized_ = false;
    size_t sizeIndex_ = 0;
    int sinceResize_ = 0;
    std::string where_;
    long frames_ = 0, wholeFrames_ = 0, resizes_ = 0, steps_ = 0;
    RenderMemory peak_;
    size_t peakTotal_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return usage("missing value after " + opt);
        const std::string val = argv[++i];
        if (opt == "--loops") {
            a.loops = std::atoi(val.c_str());
            if (a.loops < 1) return usage("--loops takes a number from 1");
        } else if (opt == "--resize-every") {
            a.resizeEvery = std::atoi(val.c_str());
            if (a.resizeEvery < 1) return usage("--resize-every takes a number from 1");
        } else if (opt == "--sizes") {
            if (!parseSizes(val, a.sizes)) return usage("--sizes takes WxH,WxH,... (1 to 8192)");
        } else if (opt == "--art") a.art = val;
        else if (opt == "--config") a.config = val;
        else if (opt == "--walkthroughs") a.walkthroughs = val;
        else return usage("unknown option " + opt);
    }
    const ArtLoadResult loaded = checkGameArt(loadArtPackage(a.art), a.art);
    if (!loaded.package) return usage("the art cannot be played: " + loaded.error);
    AppConfigResult config = loadAppConfig(a.config);
    if (!config.config) return usage(config.error);
    std::vector<WalkthroughTape> tapes(size_t(levels::count()));
    for (int level = 1; level <= levels::count(); ++level) {
        std::string error;
        if (!tapes[size_t(level - 1)].load(a.walkthroughs + "/level" + std::to_string(level) + ".lks", error))
            return usage(error);
    }
    setLogSink([](const std::string&) {});  // nothing is saved: no data folder
    std::printf("after loading the art: peak resident memory %.1f MB\n", double(peakRssKb()) / 1024);
    Soak soak(loaded.package, *config.config, a);
    bool ok = true;
    for (int loop = 0; loop < a.loops && ok; ++loop)
        for (const WalkthroughTape& t : tapes) ok = ok && soak.play(t);
    soak.report();
    std::printf("%s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
