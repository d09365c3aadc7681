// latchkey_level_facts OUT_DIR: writes level1.json, level2.json, .., one per
// level of the registry (levels/level_catalog.h), each level's facts read
// from its content tables; game.json, the names the whole game binds to in
// the art and the list of the levels, which the build's later steps read
// (docs/level-facts.md).
#include <cstdio>
#include <fstream>
#include <string>

#include "levels/level_catalog.h"
#include "tools/level_facts/facts_json.h"
#include "tools/level_facts/walk_steps.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: latchkey_level_facts OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out) std::fprintf(stderr, "latchkey_level_facts: cannot write %s\n", path.c_str());
        return bool(out);
    };
    for (int n = 1; n <= lk::levels::count(); ++n) {
        const lk::LevelContent& content = lk::levels::content(n);
        const lk::rules::RuleContent* rules = lk::levels::rules(n);
        lk::facts::Json doc = lk::facts::levelJson(n, content, rules);
        std::string problem;
        doc["walkthrough"] = lk::facts::walkJson(content, rules, problem);
        if (!problem.empty()) {
            std::fprintf(stderr, "latchkey_level_facts: level %d: %s\n", n, problem.c_str());
            return 1;
        }
        if (!write("level" + std::to_string(n) + ".json", doc.dump(1) + "\n")) return 1;
    }
    const lk::facts::Json game = lk::facts::gameJson(lk::levels::count());
    for (const lk::facts::Json& level : game["levels"])
        if (level["path"] == "") {
            std::fprintf(stderr, "latchkey_level_facts: no level clip of level %d among the art needs\n",
                         level["level"].get<int>());
            return 1;
        }
    return write("game.json", game.dump(1) + "\n") ? 0 : 1;
}
