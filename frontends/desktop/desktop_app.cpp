#include "frontends/desktop/desktop_app.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/app_config.h"
#include "app/host_driver.h"
#include "frontends/desktop/desktop_keys.h"
#include "frontends/desktop/draw_ahead.h"
#include "frontends/desktop/desktop_recording.h"
#include "frontends/desktop/own_pages.h"
#include "frontends/desktop/desktop_services.h"
#include "frontends/desktop/desktop_start.h"
#include "frontends/desktop/desktop_window.h"
#include "frontends/desktop/window_settings.h"
#include "platform/linux/linux_network.h"
#include "platform/render/cairo_rasterizer.h"
#include "platform/services/local_store.h"
#include "platform/services/log.h"

namespace lk {

namespace {

// A still screen with no timer still wakes this often: the network check
// and the browser processes to reap.
constexpr int kMaxSleepMs = 2000;

// The SDL objects, released in the right order on every way out.
struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    SDL_Cursor* arrow = nullptr;
    SDL_Cursor* hand = nullptr;

    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (arrow) SDL_FreeCursor(arrow);
        if (hand) SDL_FreeCursor(hand);
        SDL_Quit();
    }
};

std::string sdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

// The performance counter in microseconds, without overflowing on a
// nanosecond counter after days of uptime.
Micros counterMicros() {
    const Uint64 count = SDL_GetPerformanceCounter();
    const Uint64 freq = SDL_GetPerformanceFrequency();
    return Micros(count / freq * 1'000'000 + count % freq * 1'000'000 / freq);
}

// The process's peak resident memory so far ("51234 kB"), as Linux keeps it.
std::string peakMemory() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return line.substr(line.find_first_not_of(" \t", 6));
    return "unknown";
}

class DesktopLoop {
public:
    // settingsFile: where the window's place is kept, "" for nowhere.
    DesktopLoop(Sdl& sdl, HostDriver& driver, DesktopServices& services, LinuxNetwork& network,
                DesktopRecording* recording, std::string settingsFile)
        : sdl_(sdl), driver_(driver), game_(driver.game()), services_(services), network_(network),
          recording_(recording), settingsFile_(std::move(settingsFile)) {
        const char* env = std::getenv("LATCHKEY_LOG_SCREENS");
        logScreens_ = env && std::string(env) == "1";
        const char* first = std::getenv("LATCHKEY_EXIT_AFTER_FIRST_FRAME");
        exitAfterFirstFrame_ = first && std::string(first) == "1";
        stageW_ = game_.runtime().art().stageWidth;
        stageH_ = game_.runtime().art().stageHeight;
        rememberPlace();
    }

    // A saved full screen is asked for again, where it can be granted.
    void startFullScreen() { setFullScreen(true); }
    // The window was opened at a saved position, which a window manager
    // may take for its frame's and shift by the frame's edges.
    void placedAt(int x, int y) { placedAt_ = {x, y}; }

    int run() {
        driver_.startClock(counterMicros());
        logScreen();
        while (!finished()) {
            SDL_Event e;
            int sleepMs = waitMs(driver_.clockTime());
            // Idle until the next thing due: a slice of the screens one tap
            // away instead of sleeping, then events are looked at again.
            if (aheadSlice(sleepMs)) sleepMs = 0;
            if (SDL_WaitEventTimeout(&e, sleepMs)) {
                handle(e);
                while (!finished() && SDL_PollEvent(&e)) handle(e);
            }
            if (finished()) break;
            touchHold();

            driver_.tick(counterMicros(), Micros(sleepMs) * 1000);
            logScreen();
            services_.browser().reap();
            if (network_.pollChanged(SDL_GetTicks64())) {
                if (recording_) recording_->networkChanged();
                game_.networkChanged();
            }

            // Nothing is built, drawn or hit-tested again while the clip tree
            // stays as it was drawn.
            const bool changed = game_.runtime().changes() != drawnChanges_;
            if (changed || dirty_) draw(changed || listStale_);
            if (changed || pointerMoved_) updateCursor();
            if (exitAfterFirstFrame_ && presented_) {
                std::printf("first frame, peak memory %s\n", peakMemory().c_str());
                std::fflush(stdout);
                break;
            }
        }
        savePlace();
        return 0;
    }

private:
    bool finished() const {
        return closed_ || game_.exited() || services_.lifecycle().exitRequested();
    }

    // Until the next thing that can change the picture: the next display
    // frame while something moves, else the next timer or tween end.
    int waitMs(Micros clock) const {
        const Runtime& rt = game_.runtime();
        if (dirty_ || rt.changes() != drawnChanges_) return 0;
        Micros due = clock + Micros(kMaxSleepMs) * 1000;
        if (rt.animating()) due = std::min(due, rt.nextFrameTime());
        if (const std::optional<Micros> t = rt.nextTimedTime()) due = std::min(due, *t);
        // Recording, nothing runs before the next frame's time.
        if (recording_) due = std::max(due, rt.nextFrameTime());
        return int(std::clamp<Micros>((due - clock + 999) / 1000, 0, kMaxSleepMs));
    }

    Vec2 toStage(double x, double y) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(sdl_.window, &w, &h);
        return {x * stageW_ / std::max(w, 1), y * stageH_ / std::max(h, 1)};
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            game_.quit();
            closed_ = true;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_ = toStage(e.motion.x, e.motion.y);
            game_.runtime().pointerMove(pointer_);
            pointerMoved_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer_ = toStage(e.button.x, e.button.y);
            game_.runtime().pointerMove(pointer_);
            if (e.type == SDL_MOUSEBUTTONDOWN) pressAt(pointer_);
            else game_.pointerUp(pointer_);
            afterInput();
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (twoFingers(e.type, e.tfinger.fingerId)) break;
            // One finger at a time: a second finger neither presses nor releases.
            const Vec2 p{double(e.tfinger.x) * stageW_, double(e.tfinger.y) * stageH_};
            if (e.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                game_.runtime().pointerMove(p);
                pressAt(p);
            } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
                game_.runtime().pointerMove(p);
                if (e.type == SDL_FINGERUP) {
                    fingerDown_ = false;
                    game_.pointerUp(p);
                }
            }
            afterInput();
            break;
        }
        case SDL_KEYDOWN:
            if (navKey(e.key)) break;
            if (e.key.repeat) break;
            if (isOutlineKey(e.key.keysym)) {
                holdOutlines(true);
                break;
            }
            key(e.key.keysym.sym);
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == kOutlineKey) holdOutlines(false);
            break;
        case SDL_WINDOWEVENT:
            window(e.window.event);
            break;
        default:
            break;
        }
    }

    void key(SDL_Keycode k) {
        switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: game_.key(DeviceKey::Back); break;
        case SDLK_APPLICATION:
        case SDLK_MENU: game_.key(DeviceKey::Menu); break;
        case SDLK_AC_SEARCH: game_.key(DeviceKey::Search); break;
        case SDLK_F11:
            setFullScreen(!(SDL_GetWindowFlags(sdl_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP));
            savePlace();
            return;
        default: return;
        }
        afterInput();
    }

    void window(Uint8 ev) {
        switch (ev) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            holdOutlines(false);  // its key-up goes to another window
            driver_.setView({.shown = false});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            driver_.setView({.shown = true});
            dirty_ = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
            keepPlacedAt();
            rememberPlace();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            keepPlacedAt();
            rememberPlace();
            dirty_ = true;  // drawn at the new drawable size
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
            dirty_ = true;
            break;
        default:
            return;
        }
        logScreen();
    }

    void afterInput() {
        logScreen();
        pointerMoved_ = true;
    }

    // Full screen is asked of the window system only where it will be
    // granted: SDL lays the window out as full screen at once, and an
    // unanswered request would leave the stage cropped in the unchanged
    // window. Granted late, the size comes as a size change like any other.
    void setFullScreen(bool on) {
        if (on && !fullScreenGrantable(sdl_.window)) {
            logLine("full screen needs a window manager that supports it; the window keeps its size");
            return;
        }
        if (SDL_SetWindowFullscreen(sdl_.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            logLine(sdlError("cannot change full screen"));
        dirty_ = true;
    }

    // The window's place when it is neither full screen, maximised nor
    // minimised: what the next run starts from.
    void rememberPlace() {
        const Uint32 flags = SDL_GetWindowFlags(sdl_.window);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
        SDL_GetWindowPosition(sdl_.window, &place_.x, &place_.y);
        SDL_GetWindowSize(sdl_.window, &place_.width, &place_.height);
    }

    // The first time the window is moved out of full screen (the window
    // manager placing it): a shift down and right by no more than a frame's
    // edges is undone, so that the window does not walk by a title bar each
    // run. Any later move is the player's.
    void keepPlacedAt() {
        if (!placedAt_ || (SDL_GetWindowFlags(sdl_.window) & SDL_WINDOW_FULLSCREEN)) return;
        constexpr int kMaxEdge = 64;
        int x = 0, y = 0;
        SDL_GetWindowPosition(sdl_.window, &x, &y);
        const int dx = x - placedAt_->first, dy = y - placedAt_->second;
        if ((dx || dy) && dx >= 0 && dy >= 0 && dx <= kMaxEdge && dy <= kMaxEdge)
            SDL_SetWindowPosition(sdl_.window, placedAt_->first, placedAt_->second);
        placedAt_.reset();
    }

    void savePlace() {
        if (settingsFile_.empty()) return;
        rememberPlace();
        place_.fullScreen = SDL_GetWindowFlags(sdl_.window) & SDL_WINDOW_FULLSCREEN;
        if (place_ == saved_) return;
        std::string why;
        if (writeWindowPlace(settingsFile_, place_, why)) {
            saved_ = place_;
        } else if (!saveFailed_) {
            saveFailed_ = true;  // said once
            logLine("cannot keep the window's place in " + settingsFile_ + ": " + why);
        }
    }

    // Keyboard play; true when the key is one of its keys.
    bool navKey(const SDL_KeyboardEvent& k) {
        const std::optional<NavKey> nav = navKeyOf(k.keysym);
        if (!nav) return false;
        if (!k.repeat || navKeyRepeats(*nav)) {
            game_.navKey(*nav);
            marksChanged();
            afterInput();
        }
        return true;
    }

    void holdOutlines(bool on) {
        if (on == outlinesHeld_) return;
        outlinesHeld_ = on;
        game_.holdOutlines(on);
        marksChanged();
    }

    // The focus ring and the outlines change the picture without changing
    // the clip tree: the list is built again.
    void marksChanged() {
        listStale_ = true;
        dirty_ = true;
    }

    // A press hides the focus ring, even one that presses nothing.
    void pressAt(Vec2 p) {
        const bool ring = game_.keyFocus().ringShown();
        game_.pointerDown(p);
        if (ring) marksChanged();
    }

    // A second finger on the glass starts the two-finger hold: the first
    // finger's press is let go off the stage (it taps nothing), and no finger
    // presses again until both have lifted. True when the event belongs to
    // the hold.
    bool twoFingers(Uint32 type, SDL_FingerID id) {
        if (!secondDown_) {
            if (type != SDL_FINGERDOWN || !fingerDown_ || id == finger_) return false;
            secondDown_ = true;
            second_ = id;
            secondSince_ = SDL_GetTicks64();
            fingerDown_ = false;
            game_.pointerUp({-1, -1});
            return true;
        }
        if (type == SDL_FINGERUP && (id == finger_ || id == second_)) {
            secondDown_ = false;
            holdOutlines(false);
        }
        return true;
    }

    // Held long enough, the two fingers outline what can be tapped.
    void touchHold() {
        constexpr Uint64 kHoldMs = 500;
        if (secondDown_ && !outlinesHeld_ && SDL_GetTicks64() - secondSince_ >= kHoldMs) holdOutlines(true);
    }

    void updateCursor() {
        pointerMoved_ = false;
        const bool hand = driver_.handAt(pointer_);
        if (hand != handShown_) {
            handShown_ = hand;
            SDL_SetCursor(hand ? sdl_.hand : sdl_.arrow);
        }
    }

    void logScreen() {
        if (!logScreens_) return;
        const ClipPtr root = game_.runtime().root();
        if (!root) return;
        std::string label = root->currentLabel();
        if (label != screen_) {
            screen_ = std::move(label);
            logLine("screen " + screen_);
        }
    }

    // Brings the window up to date: the display list is built again when the
    // clip tree changed, only its changed box is redrawn and uploaded, and
    // nothing is presented when nothing changed.
    void draw(bool rebuild) {
        const Uint32 flags = SDL_GetWindowFlags(sdl_.window);
        int w = 0, h = 0;
        if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) ||
            SDL_GetRendererOutputSize(sdl_.renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
            // Not shown: drawn when the window is back (it says so by an event).
            listStale_ = listStale_ || rebuild;
            drawnChanges_ = game_.runtime().changes();
            dirty_ = false;
            return;
        }
        bool uploadAll = false;
        if (!sdl_.texture || w != sdl_.textureW || h != sdl_.textureH) {
            if (sdl_.texture) SDL_DestroyTexture(sdl_.texture);
            sdl_.texture = SDL_CreateTexture(sdl_.renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, w, h);
            if (!sdl_.texture) {
                logLine(sdlError("cannot make a " + std::to_string(w) + "x" +
                                    std::to_string(h) + " texture"));
                sdl_.textureW = sdl_.textureH = 0;
                drawnChanges_ = game_.runtime().changes();
                dirty_ = false;
                return;
            }
            SDL_SetTextureBlendMode(sdl_.texture, SDL_BLENDMODE_NONE);
            sdl_.textureW = w;
            sdl_.textureH = h;
            uploadAll = true;
        }
        PixelBox changed;
        if (rebuild || w != renderer_.width() || h != renderer_.height()) {
            game_.buildDisplayList(list_);
            drawnChanges_ = game_.runtime().changes();
            listStale_ = false;
            changed = renderer_.render(list_, w, h);
            ahead_.drawn(game_.runtime(), w, h);
        }
        if (uploadAll) changed = {0, 0, w, h};
        if (changed.empty() && !dirty_) return;
        if (!changed.empty()) {
            const SDL_Rect r{changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0};
            const unsigned char* from = renderer_.pixels() + size_t(changed.y0) * size_t(renderer_.stride()) +
                                        size_t(changed.x0) * 4;
            if (SDL_UpdateTexture(sdl_.texture, &r, from, renderer_.stride()) != 0) {
                logLine(sdlError("cannot update the texture"));
                dirty_ = false;  // tried again when something changes, not at once
                return;
            }
        }
        SDL_RenderClear(sdl_.renderer);
        SDL_RenderCopy(sdl_.renderer, sdl_.texture, nullptr, nullptr);
        SDL_RenderPresent(sdl_.renderer);
        presented_ = true;
        dirty_ = false;
    }

    // A slice of the screens one tap away, while the window is shown and its
    // frame drawn and current; false when it did nothing.
    bool aheadSlice(int idleMs) {
        const bool shown = presented_ && !dirty_ && !listStale_ && renderer_.width() > 0 &&
                           game_.runtime().changes() == drawnChanges_ && driver_.foreground() &&
                           !(SDL_GetWindowFlags(sdl_.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
        if (!ahead_.wants(shown, idleMs)) return false;
        const Uint64 start = SDL_GetPerformanceCounter();
        const bool drew = ahead_.slice(game_.runtime(), renderer_);
        ahead_.timed(int((SDL_GetPerformanceCounter() - start) * 1000 / SDL_GetPerformanceFrequency()));
        return drew;
    }

    Sdl& sdl_;
    HostDriver& driver_;
    Game& game_;
    DesktopServices& services_;
    LinuxNetwork& network_;
    DesktopRecording* recording_;  // null when not recording
    std::string settingsFile_;
    WindowPlace place_;
    std::optional<WindowPlace> saved_;  // what the file holds since we wrote it
    bool saveFailed_ = false;
    std::optional<std::pair<int, int>> placedAt_;
    FrameRenderer renderer_;
    DisplayList list_;
    DrawAhead ahead_;  // the screens one tap away, in idle time
    int stageW_ = 800, stageH_ = 480;
    bool logScreens_ = false;
    bool exitAfterFirstFrame_ = false;  // start-up benchmark
    bool presented_ = false;
    std::string screen_;
    bool closed_ = false;
    bool dirty_ = true;
    uint64_t drawnChanges_ = ~uint64_t(0);  // the runtime's count when the list was built
    Vec2 pointer_{-1, -1};
    bool pointerMoved_ = true;
    bool listStale_ = false;  // the tree changed while the window was not shown
    bool handShown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool secondDown_ = false;
    SDL_FingerID second_ = 0;
    Uint64 secondSince_ = 0;
    bool outlinesHeld_ = false;
};

}  // namespace

int runDesktop(std::shared_ptr<const ArtPackage> art, const DesktopOptions& options) {
    if (!art) {
        logLine("no art package");
        return 1;
    }
    // A broken configuration stops the start before any window opens.
    const AppConfigResult config = loadAppConfig(options.configPath);
    if (!config.config) {
        logLine(config.error);
        return 1;
    }
    // The recording's file is made before the window opens: a path that
    // cannot be written stops the start.
    LinuxNetwork network;
    std::unique_ptr<DesktopRecording> recording;
    const std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (!options.recordPath.empty()) {
        recording = std::make_unique<DesktopRecording>();
        const std::string why = recording->open(
            {options.recordPath, dataDir, options.version, options.ads, art->fps}, network);
        if (!why.empty()) {
            logLine(why);
            return 1;
        }
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        const std::string why = openDisplay();
        if (!why.empty()) {
            logLine(why);
            return 1;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logLine(sdlError("cannot start SDL"));
        return 1;
    }
    // The window opens where it was left, made to fit the displays attached
    // now; a settings file that cannot be used is said once and ignored.
    const char* videoDriver = SDL_GetCurrentVideoDriver();
    const std::string settingsFile = videoDriver && !drawsNowhere(videoDriver) ? defaultSettingsFile() : "";
    std::optional<WindowPlace> place;
    if (!settingsFile.empty()) {
        std::string why;
        place = readWindowPlace(settingsFile, why);
        if (!why.empty()) logLine("ignoring " + settingsFile + " (" + why + "): the window opens at its default size");
        if (place) place = fitToScreens(*place, screenAreas());
    }
    Sdl sdl;
    sdl.window = SDL_CreateWindow("Latchkey", place ? place->x : int(SDL_WINDOWPOS_UNDEFINED),
                                  place ? place->y : int(SDL_WINDOWPOS_UNDEFINED),
                                  place ? place->width : art->stageWidth, place ? place->height : art->stageHeight,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) {
        logLine(sdlError("cannot open the window"));
        return 1;
    }
    const std::string gameDir = options.gameDir.empty() ? std::string(".") : options.gameDir;
    if (const std::string why = setWindowIcon(sdl.window, iconFile(gameDir)); !why.empty())
        logLine("no window icon: " + why);
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl.renderer) {
        logLine(sdlError("no accelerated renderer, using the software one"));
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl.renderer) {
        logLine(sdlError("cannot make a renderer"));
        return 1;
    }
    sdl.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    sdl.hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (sdl.arrow) SDL_SetCursor(sdl.arrow);

    // The configuration's own pages open as files beside the binary, and
    // file: addresses only inside their folder.
    const AppConfig appConfig = withOwnPagesIn(*config.config, gameDir);
    DesktopServices services;
    services.browser().allowPagesIn(gameDir + "/" + kOwnPagesFolder);
    services.setSound(makeDesktopSound(art->sounds));
    Services s = services.services();
    s.dataDir = dataDir;
    if (s.dataDir.empty())
        logLine("no data folder (neither XDG_DATA_HOME nor HOME is an absolute path, and the account has no "
                "home folder): games are not saved; --data-dir DIR sets one");
    s.network = recording ? static_cast<NetworkService*>(&recording->network()) : &network;
    s.ads = options.ads;
    Game game(std::move(art), s, appConfig);
    HostDriver driver(game, &services.lifecycle());
    driver.start();
    if (recording) {
        recording->attach(game);
        driver.recordInWholeFrames(&recording->recorder());
    }
    DesktopLoop loop(sdl, driver, services, network, recording.get(), settingsFile);
    if (place) loop.placedAt(place->x, place->y);
    if (place && place->fullScreen) loop.startFullScreen();
    const int status = loop.run();
    if (recording) recording->finish();
    return status;
}

}  // namespace lk
