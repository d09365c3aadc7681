// The device services the game talks to, behind small interfaces. The desktop
// and headless front-ends give their own implementations; the game holds only
// these interfaces.
#pragma once

#include <string>

namespace lk {

class SoundService {
public:
    virtual ~SoundService() = default;
    virtual void play(const std::string& name) = 0;      // once
    virtual void playLoop(const std::string& name) = 0;  // looping without end
    virtual void stopAll() = 0;
};

class BrowserService {
public:
    virtual ~BrowserService() = default;
    // Opens an address in the device's browser, in a new window.
    virtual void open(const std::string& url) = 0;
};

class LifecycleService {
public:
    virtual ~LifecycleService() = default;
    virtual void exitApp() = 0;             // the app ends after the current event
    virtual void keepAwake(bool on) = 0;    // hold off the screen saver
};

// Used where a service is not there: does nothing.
class SilentSound final : public SoundService {
public:
    void play(const std::string&) override {}
    void playLoop(const std::string&) override {}
    void stopAll() override {}
};

struct Services {
    SoundService* sound = nullptr;
    BrowserService* browser = nullptr;
    LifecycleService* lifecycle = nullptr;
};

}  // namespace lk
