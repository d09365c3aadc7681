// Device services for the script runner: nothing is played or opened, what
// the game asked for is recorded so that scripts can check it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/services.h"

namespace lk {

class RecordingSound final : public SoundService {
public:
    void play(const std::string& name) override;
    void playLoop(const std::string& name) override;
    void stopAll() override;

    // The process was killed: whatever played stops, no handler involved.
    void processKilled() { musicPlaying_ = false; }

    bool musicPlaying() const { return musicPlaying_; }
    // "Button" plays since the last call.
    int takeClicks();
    // Plays of the sound `name` since the last call for that name; counted
    // apart from takeClicks.
    int takePlayed(const std::string& name);

private:
    bool musicPlaying_ = false;  // a playLoop("bgSound") since the last stopAll
    int clicks_ = 0;
    std::map<std::string, int> played_;
};

class RecordingBrowser final : public BrowserService {
public:
    void open(const std::string& url) override { lastOpened_ = url; }
    // The last address opened since the last call; nullopt when none was.
    std::optional<std::string> takeOpened();

private:
    std::optional<std::string> lastOpened_;
};

// The device's network interfaces as a script sets them: one Wi-Fi interface,
// active until the script says `offline`.
class ScriptedNetwork final : public NetworkService {
public:
    bool hasInterfaceList() const override { return true; }
    std::vector<NetworkInterfaceInfo> interfaces() override { return interfaces_; }
    void setOnline(bool on) { interfaces_ = {{"wlan0", on}}; }

private:
    std::vector<NetworkInterfaceInfo> interfaces_{{"wlan0", true}};
};

class RecordingLifecycle final : public LifecycleService {
public:
    void exitApp() override { exitRequested_ = true; }
    void keepAwake(bool on) override { keepAwake_ = on; }

    bool exitRequested() const { return exitRequested_; }
    bool keepingAwake() const { return keepAwake_; }

private:
    bool exitRequested_ = false;
    bool keepAwake_ = false;
};

}  // namespace lk
