/*
 * Keeps what the game asks of the sound and browser services, and lets the take calls hand a
 * record over once and clear it.
 */
#include "frontends/headless/headless_services.h"

namespace lk {

void RecordingSound::play(const std::string& name) {
    // A "Button" play goes into both counts, so takeClicks leaves what takePlayed will find.
    if (name == "Button") ++clicks_;
    ++played_[name];
}

void RecordingSound::playLoop(const std::string& name) {
    if (name == "bgSound") musicPlaying_ = true;
}

void RecordingSound::stopAll() { musicPlaying_ = false; }

int RecordingSound::takeClicks() {
    const int n = clicks_;
    clicks_ = 0;
    return n;
}

int RecordingSound::takePlayed(const std::string& name) {
    auto it = played_.find(name);
    if (it == played_.end()) return 0;
    const int n = it->second;
    played_.erase(it);
    return n;
}

std::optional<std::string> RecordingBrowser::takeOpened() {
    std::optional<std::string> url = std::move(lastOpened_);
    lastOpened_.reset();
    return url;
}

}  // namespace lk
