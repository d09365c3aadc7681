// The browser front-end: a WebAssembly module (a reactor, no main) that the
// page's JavaScript drives. The page hands over the art package's texts and
// the configuration, then calls lk_tick on every animation frame with the
// page's clock and forwards pointer, key, view (shown, held upright) and
// connection events; the host driver (app/host_driver.h) turns the clock and
// the view into the game's.
// After a tick that made a new picture it replays the encoded display list
// on its canvas (canvas_encoder.h).
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "app/host_driver.h"
#include "app/host_start.h"
#include "app/session_recorder.h"
#include "frontends/headless/target.h"
#include "frontends/web/canvas_encoder.h"
#include "frontends/web/web_art.h"
#include "frontends/web/web_host.h"
#include "frontends/web/web_services.h"
#include "platform/services/log.h"

namespace lk::web {

namespace {

// The stores' folder; their localStorage keys start with it.
constexpr const char* kDataDir = "latchkey";

// What a tick or an input event tells the page.
enum TickFlags : int {
    kDraw = 1,    // a new picture is encoded
    kExited = 2,  // the app has ended
    kHand = 4,    // the pointer is over something that takes a tap
    kActive = 8,  // the app is in the foreground: frames run, sound plays
};

struct WebApp {
    WebArtFiles art;  // the art package's files as handed over
    WebSound sound;
    WebBrowser browser;
    WebLifecycle lifecycle;
    WebNetwork network;
    WebStoreBackend store;
    std::unique_ptr<Game> game;
    std::unique_ptr<HostDriver> driver;  // with the game
    std::unique_ptr<SessionRecorder> recorder;  // ?record: the session written down
    CanvasEncoder encoder;
    DisplayList list;
    int64_t encodedFrame = -1;
    bool drawPending = false;
    Vec2 pointer{-1, -1};
    std::string reply;
};

WebApp& app() {
    static WebApp a;
    return a;
}

bool exited() {
    WebApp& a = app();
    return !a.game || a.game->exited() || a.lifecycle.exitRequested();
}

// Encodes the picture when a new display frame has been shown (or the page
// asked for one), then says what the page has to do.
int flags() {
    WebApp& a = app();
    if (!a.game) return kExited;
    if (exited()) return kExited;
    Runtime& rt = a.game->runtime();
    if (rt.framesShown() != a.encodedFrame) {
        a.encodedFrame = rt.framesShown();
        a.game->buildDisplayList(a.list);
        // A frame drawn in parts builds on the last one: if the page has not
        // shown that, this one is drawn whole.
        if (a.drawPending) a.encoder.markStale();
        if (a.encoder.encode(a.list)) a.drawPending = true;
    }
    int f = 0;
    if (a.drawPending) f |= kDraw;
    if (a.driver->handAt(a.pointer)) f |= kHand;
    if (a.driver->foreground()) f |= kActive;
    return f;
}

std::string text(const char* p, size_t n) { return p && n ? std::string(p, n) : std::string(); }

nlohmann::json clipInfo(const Clip& c) {
    const Rect r = c.stageBounds();
    nlohmann::json j = {{"path", c.path()},          {"visible", c.visibleOnStage()},
                        {"label", c.currentLabel()}, {"frame", c.currentFrame()},
                        {"x", r.x},                  {"y", r.y},
                        {"w", r.w},                  {"h", r.h}};
    if (Game* g = app().game.get()) {
        const ClipPtr hit = g->runtime().hitTest(r.centre());
        j["hit"] = hit ? hit->path() : "";
    }
    return j;
}

// Answers the page's test probe: the state the browser tests check after
// playing through real input. One query, one JSON answer.
nlohmann::json probe(const nlohmann::json& q) {
    WebApp& a = app();
    if (!a.game) return {{"error", "the game has not started"}};
    Game& g = *a.game;
    const Runtime& rt = g.runtime();
    const std::string what = q.value("q", "");
    if (what == "state") {
        const ClipPtr root = rt.root();
        nlohmann::json j = {{"screen", root ? root->currentLabel() : ""},
                            {"input", rt.inputEnabled()},
                            {"quiet", rt.inputEnabled() && !rt.tweening() && !rt.oneShotPending()},
                            {"levelOpen", g.levelOpen()},
                            {"exited", exited()},
                            {"frames", rt.framesShown()},
                            {"now", rt.now()},
                            {"definedShapes", a.encoder.definedShapes()},
                            {"overlays", rt.overlays().size()}};
        if (auto inv = g.levelInventory()) j["inventory"] = *inv;
        if (auto sel = g.levelSelected()) j["selected"] = *sel;
        return j;
    }
    if (what == "clip") {
        const std::string target = q.value("target", "");
        std::string err;
        const auto pattern = script::parseTarget(target, &err);
        if (!pattern) return {{"error", err}};
        if (!rt.root()) return {{"error", "no root clip"}};
        const script::Resolution r = script::resolveTarget(*rt.root(), *pattern, target);
        if (!r.clip) return {{"error", r.error}};
        return clipInfo(*r.clip);
    }
    if (what == "focus") {  // the keyboard focus and whether its ring shows
        const ClipPtr f = g.focused();
        return {{"path", f ? f->path() : ""}, {"ring", g.keyFocus().ringShown()},
                {"outlines", g.keyFocus().outlinesShown()}};
    }
    if (what == "overlay") {  // the topmost, or its child of the given name
        if (rt.overlays().empty()) return {{"error", "no overlay on show"}};
        const ClipPtr& top = rt.overlays().back();
        const std::string child = q.value("child", "");
        if (child.empty()) return clipInfo(*top);
        const ClipPtr c = top->child(child);
        return c ? clipInfo(*c) : nlohmann::json{{"error", "the overlay has no " + child}};
    }
    const std::string name = q.value("name", "");
    if (what == "shell") {
        auto v = g.shellValue(name);
        return v ? nlohmann::json{{"value", *v}} : nlohmann::json{{"error", "no shell value " + name}};
    }
    if (what == "level") {
        auto v = g.levelValue(name);
        return v ? nlohmann::json{{"value", *v}} : nlohmann::json{{"error", "no level value " + name}};
    }
    if (what == "ahead") {  // the fills the page would draw ahead, and whose frame
        nlohmann::json list = nlohmann::json::array();
        for (const AheadFill& f : fillsAhead(rt, a.list, 1.0 / 16, 32)) {
            const Rect r = transformedBounds(f.shape->path, f.matrix);
            list.push_back({{"clip", f.clip ? f.clip->path() : ""}, {"frame", f.frame},
                            {"box", {r.x, r.y, r.w, r.h}}});
        }
        return list;
    }
    if (what == "store") return {{"value", g.storeState(name)}};
    return {{"error", "unknown query '" + what + "'"}};
}

}  // namespace

}  // namespace lk::web

using lk::web::app;

LK_EXPORT("lk_alloc") void* lk_alloc(size_t n) { return std::malloc(n ? n : 1); }
LK_EXPORT("lk_free") void lk_free(void* p) { std::free(p); }

// The last text answer (an error of lk_start, a probe's answer).
LK_EXPORT("lk_reply") const char* lk_reply() { return app().reply.data(); }
LK_EXPORT("lk_reply_len") size_t lk_reply_len() { return app().reply.size(); }

// One file of the art package, by its name in the package ("level1.json",
// "package.bin").
LK_EXPORT("lk_put_file") void lk_put_file(const char* name, size_t nameLen, const char* bytes, size_t len) {
    app().art.put(lk::web::text(name, nameLen), lk::web::text(bytes, len));
}

// Loads the art handed over from artDir, reads the configuration and starts
// the game at time 0. 1 on success; 2 when the art's binary copy was refused
// (the reason in lk_reply): hand over the JSON symbol files and call again;
// else 0 with the reason in lk_reply.
LK_EXPORT("lk_start")
int lk_start(const char* artDir, size_t artDirLen, const char* config, size_t configLen, int simulatedAds) {
    using namespace lk;
    lk::web::WebApp& a = app();
    a.reply.clear();
    if (a.game) {
        a.reply = "the game is already running";
        return 0;
    }
    setLogSink([](const std::string& line) { lk_host_log(line.data(), line.size()); });
    setStoreBackend(&a.store);

    const std::string dir = web::text(artDir, artDirLen);
    web::WebArtLoad art = a.art.load(dir);
    if (!art.package && art.wantsJson) {
        a.reply = art.error;
        return 2;
    }
    ArtLoadResult loaded = checkGameArt({std::move(art.package), std::move(art.error)}, dir);
    if (!loaded.package) {
        a.reply = loaded.error;
        return 0;
    }
    const AppConfigResult cfg = parseAppConfig(web::text(config, configLen), "assets/config.json");
    if (!cfg.config) {
        a.reply = cfg.error;
        return 0;
    }

    Services s;
    s.sound = &a.sound;
    s.browser = &a.browser;
    s.lifecycle = &a.lifecycle;
    s.network = &a.network;
    s.dataDir = web::kDataDir;
    s.ads = simulatedAds ? AdsMode::Simulated : AdsMode::None;
    a.game = std::make_unique<Game>(std::move(loaded.package), s, *cfg.config);
    a.driver = std::make_unique<HostDriver>(*a.game, &a.lifecycle);
    a.driver->start();
    return 1;
}

// The page's clock in milliseconds (an animation frame's time stamp):
// advances the game's clock by the time since the last tick (the first tick
// only notes the time).
LK_EXPORT("lk_tick") int lk_tick(double ms) {
    lk::web::WebApp& a = app();
    if (lk::web::exited()) return lk::web::kExited;
    a.driver->tick(lk::Micros(ms * 1000));
    return lk::web::flags();
}

// Pointer input in stage coordinates: 0 move, 1 press, 2 release.
LK_EXPORT("lk_pointer") int lk_pointer(int kind, double x, double y) {
    lk::web::WebApp& a = app();
    if (lk::web::exited()) return lk::web::kExited;
    a.pointer = {x, y};
    a.game->runtime().pointerMove(a.pointer);
    if (kind == 1) a.game->pointerDown(a.pointer);
    else if (kind == 2) a.game->pointerUp(a.pointer);
    return lk::web::flags();
}

// The device keys: 0 Back, 1 Menu, 2 Search.
LK_EXPORT("lk_key") int lk_key(int k) {
    lk::web::WebApp& a = app();
    if (lk::web::exited()) return lk::web::kExited;
    a.game->key(k == 1 ? lk::DeviceKey::Menu : k == 2 ? lk::DeviceKey::Search : lk::DeviceKey::Back);
    return lk::web::flags();
}

// Keyboard play (Game::navKey), in NavKey's order: 0 Tab, 1 Shift+Tab,
// 2 Enter, 3 Space, 4 Left, 5 Right, 6 Up, 7 Down, 8 Page Up, 9 Page Down,
// 10 Escape.
LK_EXPORT("lk_nav_key") int lk_nav_key(int k) {
    lk::web::WebApp& a = app();
    if (lk::web::exited()) return lk::web::kExited;
    if (k < 0 || k > int(lk::NavKey::Escape)) return lk::web::flags();
    a.game->navKey(static_cast<lk::NavKey>(k));
    a.encodedFrame = -1;  // the ring moved: a new picture even between frames
    return lk::web::flags();
}

// The outlines of what can be tapped: held (1) or let go (0).
LK_EXPORT("lk_outlines") int lk_outlines(int held) {
    lk::web::WebApp& a = app();
    if (lk::web::exited()) return lk::web::kExited;
    a.game->holdOutlines(held != 0);
    a.encodedFrame = -1;
    return lk::web::flags();
}

// The page is on show (1) or hidden (0), and held upright (1) or sideways
// (0); the answer's kActive says whether the app is in the foreground.
LK_EXPORT("lk_view") int lk_view(int shown, int upright) {
    lk::web::WebApp& a = app();
    if (lk::web::exited()) return lk::web::kExited;
    if (a.driver->setView({.shown = shown != 0, .upright = upright != 0}) && a.driver->foreground()) {
        a.encoder.markStale();
        a.encodedFrame = -1;
    }
    return lk::web::flags();
}

// navigator.onLine changed.
LK_EXPORT("lk_network_changed") int lk_network_changed() {
    if (lk::web::exited()) return lk::web::kExited;
    app().game->networkChanged();
    return lk::web::flags();
}

// ?record: from now on every event is written down, a line at a time to the
// page (record_line). Called once, after lk_start.
LK_EXPORT("lk_record_start") void lk_record_start() {
    lk::web::WebApp& a = app();
    if (!a.game || a.recorder) return;
    a.recorder = std::make_unique<lk::SessionRecorder>(
        *a.game, [](std::string_view line) { lk_host_record_line(line.data(), line.size()); },
        [] { return lk_host_online() != 0; });
    a.driver->recordInWholeFrames(a.recorder.get());
}

// The session ends (the app exited, or the page is going): the state it
// reached is written down after the events.
LK_EXPORT("lk_record_finish") void lk_record_finish() {
    if (app().recorder) app().recorder->finish();
}

// What the end would add now (SessionRecorder::snapshot), as lines in
// lk_reply; returns its length. The page offers the script so far with it
// when it is hidden.
LK_EXPORT("lk_record_snapshot") size_t lk_record_snapshot() {
    lk::web::WebApp& a = app();
    a.reply.clear();
    if (a.recorder)
        for (const std::string& line : a.recorder->snapshot()) a.reply += line + "\n";
    return a.reply.size();
}

// The canvas was resized or lost its picture (or a font arrived): the next
// tick draws again, whole; no kept copy of a screen is used any more.
LK_EXPORT("lk_redraw") void lk_redraw() {
    app().encoder.markStale();
    app().encoder.dropKept(0);
    app().encodedFrame = -1;
}

// The page keeps a copy of its canvas, which shows the last picture encoded:
// its id, or 0 when not now (a frame not yet drawn, something moving, the
// canvas's size not known). A copy is kept only of a screen at rest, which
// lk_at_rest tells before the page starts copying.
LK_EXPORT("lk_at_rest") int lk_at_rest() {
    lk::web::WebApp& a = app();
    if (lk::web::exited() || a.drawPending) return 0;
    const lk::Runtime& rt = a.game->runtime();
    return !rt.tweening() && !rt.animating() && rt.framesShown() == a.encodedFrame ? 1 : 0;
}
LK_EXPORT("lk_keep_screen") int lk_keep_screen() { return lk_at_rest() ? app().encoder.keepScreen() : 0; }

// The page no longer has the kept copy `id`.
LK_EXPORT("lk_kept_dropped") void lk_kept_dropped(int id) {
    if (id > 0) app().encoder.dropKept(id);
}

// The canvas's size in pixels (after a resize, and when a frame was encoded
// for another): the next tick draws again, whole.
LK_EXPORT("lk_canvas_size") void lk_canvas_size(int w, int h) {
    app().encoder.setCanvasSize(w, h);
    lk_redraw();
}

// The picture last encoded, encoded again whole: for the page's test of
// drawing in parts, which compares the canvas with it.
LK_EXPORT("lk_encode_whole") int lk_encode_whole() {
    lk::web::WebApp& a = app();
    if (lk::web::exited()) return lk::web::kExited;
    a.encoder.markWhole();
    if (a.encoder.encode(a.list)) a.drawPending = true;
    return lk::web::flags();
}

// The big gradient fills of the screens one tap away (fills_ahead.h),
// encoded for the page's idle time; returns how many numbers.
LK_EXPORT("lk_fills_ahead") size_t lk_fills_ahead() {
    lk::web::WebApp& a = app();
    if (lk::web::exited()) return 0;
    a.encoder.encodeAhead(lk::web::fillsAhead(a.game->runtime(), a.list, 1.0 / 16, 32));
    return a.encoder.aheadNumbers().size();
}
LK_EXPORT("lk_ahead_nums") const double* lk_ahead_nums() { return app().encoder.aheadNumbers().data(); }

// The encoded picture; the page calls lk_drawn once it has replayed it.
LK_EXPORT("lk_frame_nums") const double* lk_frame_nums() { return app().encoder.numbers().data(); }
LK_EXPORT("lk_frame_nums_len") size_t lk_frame_nums_len() { return app().encoder.numbers().size(); }
LK_EXPORT("lk_frame_strs") const char* lk_frame_strs() { return app().encoder.strings().data(); }
LK_EXPORT("lk_frame_strs_len") size_t lk_frame_strs_len() { return app().encoder.strings().size(); }
LK_EXPORT("lk_drawn") void lk_drawn() { app().drawPending = false; }

// A test probe: a JSON query in, its JSON answer in lk_reply; returns its length.
LK_EXPORT("lk_probe") size_t lk_probe(const char* query, size_t len) {
    const nlohmann::json q = nlohmann::json::parse(lk::web::text(query, len), nullptr, false);
    const nlohmann::json answer = q.is_object() ? lk::web::probe(q) : nlohmann::json{{"error", "not a JSON object"}};
    app().reply = answer.dump();
    return app().reply.size();
}
