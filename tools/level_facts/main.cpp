// latchkey_level_facts OUT_DIR: writes level1.json .. level3.json, each
// level's facts read from its content tables, and game.json, the names the
// whole game binds to in the art (docs/level-facts.md).
#include <cstdio>
#include <fstream>
#include <string>

#include "levels/level1/level1.h"
#include "levels/level2/level2.h"
#include "levels/level3/level3.h"
#include "tools/level_facts/facts_json.h"
#include "tools/level_facts/walk_steps.h"

// Returns 2 for wrong usage, 1 for a failed walkthrough, check or write, and 0 otherwise. It stops
// at the first failure, so the files of earlier levels are already in OUT_DIR by then.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: latchkey_level_facts OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Level {
        const lk::LevelContent& content;
        const lk::rules::RuleContent* rules;
    };
    const Level levels[] = {{lk::Level1::Content(), nullptr},
                            {lk::Level2::Content(), nullptr},
                            {lk::Level3::Content(), &lk::Level3::Rules()}};
    // Counts up as the levels are read: it numbers the files from 1, and after the loop it is the
    // level count passed to gameJson.
    int n = 0;
    auto write = [&](const std::string& name, const lk::facts::Json& doc) {
        const std::string path = dir + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << doc.dump(1) << "\n";
        // A failed open leaves the stream in a failed state, so this one test also covers a
        // missing OUT_DIR.
        if (!out) std::fprintf(stderr, "latchkey_level_facts: cannot write %s\n", path.c_str());
        return bool(out);
    };
    for (const Level& l : levels) {
        ++n;
        lk::facts::Json doc = lk::facts::levelJson(n, l.content, l.rules);
        // walkJson reports trouble through this string and still returns the steps it found, so
        // the string is tested before the file is written.
        std::string problem;
        doc["walkthrough"] = lk::facts::walkJson(l.content, l.rules, problem);
        if (!problem.empty()) {
            std::fprintf(stderr, "latchkey_level_facts: level %d: %s\n", n, problem.c_str());
            return 1;
        }
        if (!write("level" + std::to_string(n) + ".json", doc)) return 1;
    }
    const lk::facts::Json game = lk::facts::gameJson(n);
    for (const lk::facts::Json& level : game["levels"])
        if (level["path"] == "") {
            std::fprintf(stderr, "latchkey_level_facts: no level clip of level %d among the art needs\n",
                         level["level"].get<int>());
            return 1;
        }
    return write("game.json", game) ? 0 : 1;
}
