// The device services of the browser, each over the page's JavaScript
// (web_host.h): Web Audio, new tabs, the end of the app, navigator.onLine and
// the stores in localStorage.
#pragma once

#include <string>
#include <vector>

#include "platform/services/local_store.h"
#include "platform/services/services.h"

namespace lk::web {

class WebSound final : public SoundService {
public:
    void play(const std::string& name) override;
    void playLoop(const std::string& name) override;
    void stopAll() override;
};

// Opens http and https addresses only; anything else is logged and ignored.
class WebBrowser final : public BrowserService {
public:
    void open(const std::string& url) override;
};

class WebLifecycle final : public LifecycleService {
public:
    void exitApp() override;
    void keepAwake(bool on) override;
    bool exitRequested() const { return exitRequested_; }

private:
    bool exitRequested_ = false;
};

// The browser shows one "interface": the page's connection, as
// navigator.onLine tells it.
class WebNetwork final : public NetworkService {
public:
    bool hasInterfaceList() const override { return true; }
    std::vector<NetworkInterfaceInfo> interfaces() override;
};

// Each store's record under its path as the localStorage key
// ("latchkey/dare1.json"). One setItem replaces a record whole, so a write
// is atomic; a damaged record moves to its ".corrupt" key. A damaged record
// with no room for its copy beside it (too big for the quota, or the quota
// nearly used up) is moved all the same: as much of it as fits, cut with a
// note of what was kept, leaving room for the record that replaces it. The
// console says what was kept.
class WebStoreBackend final : public StoreBackend {
public:
    bool read(const std::string& path, std::string& text) override;
    bool exists(const std::string& path) override;
    bool replace(const std::string& dir, const std::string& path, const std::string& text,
                 std::string& why) override;
    bool remove(const std::string& path) override;
    bool move(const std::string& from, const std::string& to, std::string& why) override;

private:
    // Whether the browser takes a record's worth more beside what it holds.
    bool roomLeft();
    // Stores text under path if room is left after it; else leaves none.
    bool keep(const std::string& path, const std::string& text);
};

}  // namespace lk::web
