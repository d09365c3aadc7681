#include "walkthrough_tape.h"

namespace lk::soak {

namespace {

bool drivesGame(const script::Command& c) {
    const std::string& v = c.verb();
    if (c.words.front().quoted) return false;
    if (v == "tap" || v == "select" || v == "settle" || v == "wait") return true;
    return v == "ad" && c.words.size() == 2 && c.words[1].text == "close";
}

}  // namespace

bool WalkthroughTape::load(const std::string& file, std::string& error) {
    script::Script sc;
    if (!script::loadScript(file, sc, error)) return false;
    file_ = file;
    toStartPage_.clear();
    play_.clear();
    bool inLevel = false, started = false;
    for (const script::Command& c : sc.commands) {
        // What follows a relaunch plays another run of the app, past the level's end.
        if (started && !c.words.front().quoted && c.verb() == "relaunch") break;
        if (!drivesGame(c)) continue;
        const bool tap = c.verb() == "tap" && c.words.size() == 2;
        if (started) {
            play_.push_back(c);
        } else if (inLevel && tap && c.words[1].text == "play_btn") {
            newGame_ = c;
            started = true;
        } else {
            // "tap L2" on the level-select screen opens that level's start page.
            if (tap && c.words[1].text.size() == 2 && c.words[1].text[0] == 'L') inLevel = true;
            toStartPage_.push_back(c);
        }
    }
    if (!started) {
        error = file + ": no New game on a level's start page (tap L<n>, then tap play_btn)";
        return false;
    }
    return true;
}

}  // namespace lk::soak
