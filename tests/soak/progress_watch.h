// The monkey's check that a level's progress is never lost: its progress
// flags, the items' copy flags and the spot-complete flags only ever go from
// 0 to 1, across Home, the background, the exit dialog, Continue and new
// starts of the app, until one of the game's own resets (New game, the level
// complete, Again, Next Level) starts the level over.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lk {
class LevelBase;
}

namespace lk::soak {

class ProgressWatch {
public:
    struct Loss {
        std::string message;      // "" when nothing was lost
        std::string expectation;  // the flag as a script expects it: "expect flag 9 1"
    };
    // Compares the level's flags with the most it has shown since its last
    // reset, and says which one went back, if any. Remembers the new flags
    // either way.
    Loss check(const LevelBase& level);
    // The level starts over: what it showed before no longer counts.
    void reset(int levelNumber) { best_.erase(levelNumber); }
    // How many flags the level has shown set, at most, since its last reset.
    int flagsSet(int levelNumber) const;

private:
    struct Flags {
        std::vector<int> values;
        std::vector<std::string> names;  // as the script language names them: "flag 9", "complete 4 8"
    };
    static Flags read(const LevelBase& level);
    std::map<int, Flags> best_;
};

}  // namespace lk::soak
