// The device services the game talks to, behind small interfaces. The desktop
// and headless front-ends give their own implementations; the game holds only
// these interfaces.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services/ads.h"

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

struct NetworkInterfaceInfo {
    std::string name;
    bool active = false;  // up and running
};

// The device's network interfaces. Change events reach the game through the
// front-end (Game::networkChanged), which polls or listens as it can.
class NetworkService {
public:
    virtual ~NetworkService() = default;
    // False where the platform offers no list at all.
    virtual bool hasInterfaceList() const = 0;
    virtual std::vector<NetworkInterfaceInfo> interfaces() = 0;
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
    // Null: the front-end has no way to tell, and the game does not check
    // (as opposed to a service without an interface list, which counts as
    // offline).
    NetworkService* network = nullptr;
    // The ad networks. Where a front-end gives none, Game makes them by `ads`,
    // the simulated ones answering by `adFill` (null: every request filled).
    FirstAdNetwork* firstAds = nullptr;
    SecondAdNetwork* secondAds = nullptr;
    AdsMode ads = AdsMode::None;
    const AdFillPlan* adFill = nullptr;
    std::string dataDir;  // where the local stores live; see defaultDataDir()
};

}  // namespace lk
