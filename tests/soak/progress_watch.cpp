/*
 * Flattens a level's three flag tables into one list of values with matching names, and compares
 * it with the best list kept for that level number. Positions in the list identify the flags, so
 * read must add them in the same order each time. The first check after a reset only stores what
 * it finds.
 */
#include "progress_watch.h"

#include "engine/level_base.h"

namespace lk::soak {

ProgressWatch::Flags ProgressWatch::read(const LevelBase& level) {
    Flags f;
    auto add = [&](int v, std::string name) {
        f.values.push_back(v);
        f.names.push_back(std::move(name));
    };
    for (size_t n = 1; n < level.progressFlags.size(); ++n) add(level.progressFlags[n], "flag " + std::to_string(n));
    for (size_t n = 1; n < level.itemTaken.size(); ++n) add(level.itemTaken[n][1], "taken " + std::to_string(n));
    for (size_t r = 1; r < level.spotComplete.size(); ++r)
        for (size_t s = 1; s < level.spotComplete[r].size(); ++s)
            add(level.spotComplete[r][s], "complete " + std::to_string(r) + " " + std::to_string(s));
    return f;
}

ProgressWatch::Loss ProgressWatch::check(const LevelBase& level) {
    Flags now = read(level);
    const std::string which = "level " + std::to_string(level.levelNumber());
    auto it = best_.find(level.levelNumber());
    if (it == best_.end()) {
        best_[level.levelNumber()] = std::move(now);
        return {};
    }
    Flags& best = it->second;
    // With another size the positions no longer match up, so nothing is compared.
    if (best.values.size() != now.values.size()) return {which + "'s tables changed size", ""};
    Loss lost;
    for (size_t i = 0; i < now.values.size(); ++i) {
        // Only the first loss is reported, but the loop runs on to record newly set flags. If best
        // is 1, 0 and now is 0, 1, the first flag is reported and best becomes 1, 1.
        if (best.values[i] == 1 && now.values[i] != 1 && lost.message.empty())
            lost = {which + ": " + now.names[i] + " was 1 and is now " + std::to_string(now.values[i]),
                    "expect " + now.names[i] + " 1"};
        if (now.values[i] == 1) best.values[i] = 1;
    }
    return lost;
}

int ProgressWatch::flagsSet(int levelNumber) const {
    auto it = best_.find(levelNumber);
    if (it == best_.end()) return 0;
    int n = 0;
    for (int v : it->second.values) n += v == 1;
    return n;
}

}  // namespace lk::soak
