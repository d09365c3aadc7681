// The scripts the drawing tests take the game's screens from: the scripts of
// tests/scripts by name, and every level's walkthrough as the build made it
// from the level's facts (the walkthrough pages' own scripts), so that the
// screens of every step of every level are among them.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lk::test {

struct ScreenScript {
    std::string name;  // screenshots are named "<name>/<file>"
    std::string file;
};

inline ScreenScript testScript(const std::string& stem) {
    return {stem, std::string(LK_SOURCE_DIR "/tests/scripts/") + stem + ".lks"};
}

// "walkthrough/level1" .., by level; empty when the build has not written them.
inline std::vector<ScreenScript> generatedWalkthroughs() {
    std::vector<std::pair<int, ScreenScript>> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(LK_WALKTHROUGH_SCRIPTS, ec)) {
        const std::string stem = e.path().stem().string();
        if (e.path().extension() != ".lks" || stem.rfind("level", 0) != 0) continue;
        found.push_back({std::atoi(stem.c_str() + 5), {"walkthrough/" + stem, e.path().string()}});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ScreenScript> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

// The scripts of tests/scripts named, with the generated walkthroughs after
// the first `before` of them.
inline std::vector<ScreenScript> screenScripts(const std::vector<std::string>& stems, size_t before) {
    std::vector<ScreenScript> out;
    for (size_t i = 0; i < stems.size(); ++i) {
        if (i == before)
            for (ScreenScript& s : generatedWalkthroughs()) out.push_back(std::move(s));
        out.push_back(testScript(stems[i]));
    }
    if (before >= stems.size())
        for (ScreenScript& s : generatedWalkthroughs()) out.push_back(std::move(s));
    return out;
}

}  // namespace lk::test
