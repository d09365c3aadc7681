// The device as the monkey test gives it to the game: no sound, a browser that
// opens nothing, one network interface the monkey switches, and a lifecycle
// service that remembers the request to exit.
#pragma once

#include <string>
#include <vector>

#include "platform/services/services.h"

namespace lk::soak {

class NoBrowser final : public BrowserService {
public:
    void open(const std::string&) override {}
};

class SwitchedNetwork final : public NetworkService {
public:
    bool hasInterfaceList() const override { return true; }
    std::vector<NetworkInterfaceInfo> interfaces() override { return {{"wlan0", online_}}; }
    bool online() const { return online_; }
    void setOnline(bool on) { online_ = on; }

private:
    bool online_ = true;
};

class ExitLifecycle final : public LifecycleService {
public:
    void exitApp() override { exitRequested_ = true; }
    void keepAwake(bool) override {}
    bool exitRequested() const { return exitRequested_; }

private:
    bool exitRequested_ = false;
};

}  // namespace lk::soak
