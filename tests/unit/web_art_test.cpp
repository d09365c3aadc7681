// The browser's art: the module takes the binary copy the page hands over
// while it holds and names package.json's files; a refused copy asks for the
// JSON, which then loads as it always did; broken JSON stops with its message.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "frontends/web/web_art.h"
#include "platform/runtime/art_binary.h"
#include "tests/unit/art_fixture.h"

namespace lk::web {
namespace {

// The door is Root's first item and stands at x 10, the number doorX reads back to show that a
// load brought the real content.
const char* kSymbols = R"([
  {"name": "Root", "frames": 2, "labels": {"a1": 1},
   "items": [{"name": "door", "clip": "Door", "x": 10}, {"text": "Hi", "size": 12}]},
  {"name": "Door", "frames": 1, "items": [{"shape": {"rect": [0, 0, 4, 4], "r": 1, "fill": "#abc"}}]}
])";

// Binary mode keeps the bytes as they are on disk, which matters because the source hash is taken
// over these texts. A file that cannot be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Holds what a page could hand over: the text of package.json, the text of art.json and a binary
// copy made from both. If the JSON fails to load, the copy stays empty, which the first test
// checks before it uses it.
struct Site {
    test::ArtDir art;
    std::string index, symbols, copy;
    Site() {
        art.writePackage("Root", kSymbols);
        index = readText(art.dir() + "/package.json");
        symbols = readText(art.dir() + "/art.json");
        // Answers from memory for the two JSON names and with nullopt for all others, so the
        // package the copy is written from comes from the JSON alone.
        const ArtLoadResult json = loadArtPackage(art.dir(), [&](const std::string& name) -> std::optional<std::string> {
            if (name == "package.json") return index;
            if (name == "art.json") return symbols;
            return std::nullopt;
        });
        // The hash takes package.json first and then the listed files in their order, as the
        // artpack tool does.
        if (json.package) copy = writeArtBinary(*json.package, {"art.json"}, artSourceHash({index, symbols}));
    }
};

// Does not check the package pointer, so a test must assert that it is set before calling this.
double doorX(const WebArtLoad& l) { return l.package->symbol("Root")->placements[0].keys[0].x; }

// Each case spoils one thing in a good pair of index and copy, then loads twice: once with the
// copy alone, and, if that was refused, again with the JSON added.
TEST(WebArt, TheCopyIsTakenWhileItHoldsElseTheJsonIsAskedForAndTaken) {
    Site site;
    ASSERT_FALSE(site.copy.empty());
    struct Case {
        const char* what;
        // Edits the case's own strings in place; site keeps the good ones for the next case.
        std::function<void(std::string& index, std::string& copy)> change;
        bool taken;      // the copy is read
        // Only a part of the message, looked up with find; the row whose copy is taken never gets
        // as far as using it.
        const char* says;  // why it was refused
    };
    // The last row swaps 10 characters, which is art.json with its two quotes, for a list of two
    // names. The copy itself stays intact there, and only the package.json beside it has changed.
    const Case cases[] = {
        {"the build's copy", [](std::string&, std::string&) {}, true, ""},
        {"a copy cut short", [](std::string&, std::string& c) { c.resize(c.size() / 2); }, false, "package.bin"},
        {"a copy of another version", [](std::string&, std::string& c) { c[8] = 9; }, false, "of this version"},
        {"no copy but its name", [](std::string&, std::string& c) { c.clear(); }, false, "of this version"},
        {"a copy of other files",
         [](std::string& i, std::string&) { i.replace(i.find("\"art.json\""), 10, "\"art.json\", \"more.json\""); },
         false, "not made from the package.json"},
    };
    for (const Case& c : cases) {
        std::string index = site.index, copy = site.copy;
        c.change(index, copy);
        // One object serves both loads of a case, so what was put before the first is still there
        // for the second.
        WebArtFiles files;
        files.put("package.json", index);
        files.put("package.bin", copy);
        const WebArtLoad first = files.load(site.art.dir());
        if (c.taken) {
            ASSERT_NE(first.package, nullptr) << c.what << ": " << first.error;
            EXPECT_TRUE(first.fromCopy) << c.what;
            EXPECT_EQ(doorX(first), 10) << c.what;
            // Nothing was refused, so there is no second round to play.
            continue;
        }
        EXPECT_EQ(first.package, nullptr) << c.what;
        EXPECT_TRUE(first.wantsJson) << c.what;
        EXPECT_NE(first.error.find(c.says), std::string::npos) << c.what << ": " << first.error;
        // The page hands over the JSON and starts again: package.json was kept.
        files.put("art.json", site.symbols);
        // The changed package.json lists this file too, so the JSON load needs it; with no symbols
        // in it, the art stays the same.
        if (index != site.index) files.put("more.json", R"({"symbols": []})");
        const WebArtLoad second = files.load(site.art.dir());
        ASSERT_NE(second.package, nullptr) << c.what << ": " << second.error;
        // Fails if either flag is set: the package must come from the JSON, and nothing more may
        // be asked for.
        EXPECT_FALSE(second.fromCopy || second.wantsJson) << c.what;
        EXPECT_EQ(doorX(second), 10) << c.what;
    }
}

TEST(WebArt, WithoutACopyTheJsonLoadsAndBrokenJsonStopsWithItsMessage) {
    Site site;
    {
        // No package.bin is put here at all, so the JSON is used on the first load without a
        // refusal before it.
        WebArtFiles files;
        files.put("package.json", site.index);
        files.put("art.json", site.symbols);
        const WebArtLoad l = files.load(site.art.dir());
        ASSERT_NE(l.package, nullptr) << l.error;
        EXPECT_FALSE(l.fromCopy);
    }
    // A refused copy, then JSON that is broken: the JSON's message, and no more asking.
    WebArtFiles files;
    files.put("package.json", site.index);
    // Keeps the first 40 bytes of a good copy, so it starts correctly and then breaks off.
    files.put("package.bin", site.copy.substr(0, 40));
    ASSERT_TRUE(files.load(site.art.dir()).wantsJson);
    files.put("art.json", "{ not json");
    const WebArtLoad l = files.load(site.art.dir());
    EXPECT_EQ(l.package, nullptr);
    // Were this still true, the page would hand over the same JSON and start again without end.
    EXPECT_FALSE(l.wantsJson);
    EXPECT_NE(l.error.find("art.json"), std::string::npos) << l.error;
}

// The copy names its sounds; one the page did not hand over is missing, for
// the copy and the JSON alike.
TEST(WebArt, ASoundThePageDidNotNameIsMissingEitherWay) {
    test::ArtDir art;
    art.write("package.json", R"({"format": 1, "stage": {"width": 800, "height": 480, "fps": 30}, "root": "Root",
        "files": ["art.json"], "sounds": {"Button": "sounds/button.wav"}})");
    art.write("art.json", R"({"symbols": [{"name": "Root", "frames": 1, "items": []}]})");
    const std::string index = readText(art.dir() + "/package.json"), symbols = readText(art.dir() + "/art.json");
    // Returning a string for the sound, rather than nullopt, is what tells the loader that the
    // file exists.
    const ArtLoadResult json = loadArtPackage(art.dir(), [&](const std::string& name) -> std::optional<std::string> {
        if (name == "package.json") return index;
        if (name == "art.json") return symbols;
        if (name == "sounds/button.wav") return "";
        return std::nullopt;
    });
    ASSERT_NE(json.package, nullptr) << json.error;
    // The hash is passed as 0 instead of being computed. The named round below still expects a
    // package, and it can only come from this copy, since art.json has not been put by then.
    const std::string copy = writeArtBinary(*json.package, {"art.json"}, 0);
    // The first round names the sound and must load; the second leaves it out and must fail, first
    // from the copy and then from the JSON.
    for (bool named : {true, false}) {
        WebArtFiles files;
        files.put("package.json", index);
        if (named) files.put("sounds/button.wav", "");
        files.put("package.bin", copy);
        const WebArtLoad l = files.load(art.dir());
        EXPECT_EQ(l.package != nullptr, named) << l.error;
        if (named) continue;
        EXPECT_NE(l.error.find("sounds/button.wav"), std::string::npos) << l.error;
        // With the JSON now complete, the sound is the one thing left that can stop the load.
        files.put("art.json", symbols);
        const WebArtLoad again = files.load(art.dir());
        EXPECT_EQ(again.package, nullptr);
        EXPECT_NE(again.error.find("sounds/button.wav"), std::string::npos) << again.error;
    }
}

}  // namespace
}  // namespace lk::web
