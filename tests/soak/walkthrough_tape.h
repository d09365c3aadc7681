// A level's walkthrough script (the build's walkthrough_scripts/levelN.lks,
// made from the level's facts) as steps
// the monkey can follow between its random events, so that its play also
// reaches deep into a level: many flags set, items held, the level complete.
// Only the steps that drive the game are kept (tap, select, settle, wait,
// ad close); the expectations are the script's own business.
#pragma once

#include <string>
#include <vector>

#include "frontends/headless/script_parser.h"

namespace lk::soak {

class WalkthroughTape {
public:
    // Reads the script; false with the reason when it has no New game on a
    // level's start page (a `tap L<n>` followed later by `tap play_btn`).
    bool load(const std::string& file, std::string& error);

    const std::string& file() const { return file_; }
    // From the loader to the level's start page.
    const std::vector<script::Command>& toStartPage() const { return toStartPage_; }
    // The `tap play_btn` that starts a new game there.
    const script::Command& newGame() const { return newGame_; }
    // Everything after it.
    const std::vector<script::Command>& play() const { return play_; }

private:
    std::string file_;
    std::vector<script::Command> toStartPage_, play_;
    script::Command newGame_;
};

}  // namespace lk::soak
