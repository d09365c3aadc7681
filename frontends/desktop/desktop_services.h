// The device services of the desktop window: exit and screen-saver control,
// the system browser, and sound through SDL2_mixer.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/services.h"

namespace lk {

class AudioGate;

// True for an address the browser may be asked to open: http or https, no
// spaces or control characters.
bool isWebAddress(const std::string& url);

// Opens web addresses, and file: addresses of the game's own pages, with
// xdg-open, started directly (no shell). Anything else is logged and ignored.
class DesktopBrowser final : public BrowserService {
public:
    ~DesktopBrowser() override;
    void open(const std::string& url) override;
    // Collects finished xdg-open processes; called now and then by the loop.
    void reap();
    // The folder whose files file: addresses may name (own_pages.h); none by default.
    void allowPagesIn(std::string folder) { pages_ = std::move(folder); }
    // Whether open() would hand the address on.
    bool mayOpen(const std::string& url) const;

private:
    std::vector<pid_t> children_;
    std::string pages_;
};

class DesktopLifecycle final : public LifecycleService {
public:
    void exitApp() override { exitRequested_ = true; }
    void keepAwake(bool on) override;
    bool exitRequested() const { return exitRequested_; }

private:
    bool exitRequested_ = false;
};

// Sound through SDL2_mixer: the art package's sounds by name, "Button" played
// once per call, bgSound looping on the music channel. Where no audio device
// can be opened it logs one line and stays silent; nothing ever fails.
// While nothing plays, the device's thread sleeps (audio_gate.h).
class MixerSound final : public SoundService {
public:
    // sounds: name -> file, as the art package gives them.
    explicit MixerSound(std::map<std::string, std::string> sounds);
    ~MixerSound() override;
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;

    void play(const std::string& name) override;
    void playLoop(const std::string& name) override;
    void stopAll() override;
    bool audible() const { return open_; }
    // Whether the device's thread is held asleep now (nothing plays).
    bool asleep() const;

private:
    struct Loaded;
    Loaded* load(const std::string& name);

    std::map<std::string, std::string> files_;
    std::map<std::string, std::unique_ptr<Loaded>> loaded_;
    bool open_ = false;
    std::unique_ptr<AudioGate> gate_;
};

// The art's sounds on the desktop: a MixerSound (silent without a device).
std::unique_ptr<SoundService> makeDesktopSound(const std::map<std::string, std::string>& sounds);

// Everything the desktop game is given. The sound service is a slot so that
// an audio back end can take the silent one's place.
class DesktopServices {
public:
    DesktopServices();
    // Before the game is made: the game keeps the pointers it was given.
    void setSound(std::unique_ptr<SoundService> sound);
    Services services();

    DesktopBrowser& browser() { return browser_; }
    DesktopLifecycle& lifecycle() { return lifecycle_; }

private:
    std::unique_ptr<SoundService> sound_;
    DesktopBrowser browser_;
    DesktopLifecycle lifecycle_;
};

}  // namespace lk
