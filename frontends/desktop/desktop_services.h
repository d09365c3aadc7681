// The device services of the desktop window: exit and screen-saver control,
// the system browser, and sound (silent until an audio device is added).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/services.h"

namespace lk {

// True for an address the browser may be asked to open: http or https, no
// spaces or control characters.
bool isWebAddress(const std::string& url);

// Opens web addresses with xdg-open, started directly (no shell). Anything
// else is logged and ignored.
class DesktopBrowser final : public BrowserService {
public:
    ~DesktopBrowser() override;
    void open(const std::string& url) override;
    // Collects finished xdg-open processes; called now and then by the loop.
    void reap();

private:
    std::vector<pid_t> children_;
};

class DesktopLifecycle final : public LifecycleService {
public:
    void exitApp() override { exitRequested_ = true; }
    void keepAwake(bool on) override;
    bool exitRequested() const { return exitRequested_; }

private:
    bool exitRequested_ = false;
};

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
