// The art package from texts at hand (the browser fetches them): the same
// package and the same messages as from the folder.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/runtime/art.h"

namespace lk {
namespace {

// Loads packages from strings held in a map, through a callback that stands in for the file
// system. The loader asks the callback for the index first, then for the sounds and the symbol
// files it lists, and prefixes the given folder name to paths in its results and messages. Tests
// edit the map between loads to move the fault from one file to another.
const char* kIndex = R"({"format": 1, "stage": {"width": 800, "height": 480, "fps": 30},
  "root": "Root", "files": ["a.json", "b.json"], "sounds": {"Button": "sounds/button.wav"}})";
const char* kA = R"({"symbols": [{"name": "Root", "frames": 2, "labels": {"a1": 1, "a2": 2},
  "items": [{"name": "leaf", "clip": "Leaf"}]}]})";
const char* kB = R"({"symbols": [{"name": "Leaf", "frames": 1, "items": [{"shape": {"rect": [0, 0, 4, 4], "fill": "#fff"}}]}]})";

struct Files {
    std::map<std::string, std::string> texts;
    std::vector<std::string> asked;
    // The returned function captures this object by pointer, so the object must outlive it and
    // stay in place.
    ArtFileReader reader() {
        return [this](const std::string& name) -> std::optional<std::string> {
            // Logged before the lookup, so names that are not found are recorded too.
            asked.push_back(name);
            auto it = texts.find(name);
            if (it == texts.end()) return std::nullopt;
            return it->second;
        };
    }
};

TEST(ArtReader, LoadsThePackageFromTheTextsItIsGiven) {
    Files f{{{"package.json", kIndex}, {"a.json", kA}, {"b.json", kB}, {"sounds/button.wav", ""}}, {}};
    ArtLoadResult r = loadArtPackage("art", f.reader());
    ASSERT_EQ(r.error, "");
    ASSERT_TRUE(r.package);
    EXPECT_EQ(r.package->dir, "art");
    EXPECT_EQ(r.package->fps, 30);
    const Symbol* root = r.package->symbol("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->frameOfLabel("a2"), 2);
    EXPECT_EQ(root->placements[0].symbol, r.package->symbol("Leaf"));
    EXPECT_EQ(r.package->symbol("Leaf")->file, "art/b.json");
    // The sound keeps its folder-prefixed path, though the reader was asked for the bare relative
    // name.
    EXPECT_EQ(r.package->sounds.at("Button"), "art/sounds/button.wav");
    // every name is relative to the package folder
    EXPECT_EQ(f.asked, (std::vector<std::string>{"package.json", "sounds/button.wav", "a.json", "b.json"}));
}

TEST(ArtReader, AMissingFileIsNamedAsFromTheFolder) {
    // Here only b.json is absent. The next step restores it and removes the sound instead, so each
    // error has a single cause.
    Files f{{{"package.json", kIndex}, {"a.json", kA}, {"sounds/button.wav", ""}}, {}};
    EXPECT_EQ(loadArtPackage("art", f.reader()).error, "art/b.json: cannot be read");
    f.texts.erase("sounds/button.wav");
    f.texts["b.json"] = kB;
    EXPECT_EQ(loadArtPackage("art", f.reader()).error,
              "art/package.json: sound 'Button': file art/sounds/button.wav is missing");
    EXPECT_EQ(loadArtPackage("art", [](const std::string&) { return std::optional<std::string>(); }).error,
              "art/package.json: cannot be read (is the art package built?)");
}

TEST(ArtReader, BrokenTextsAreRefusedWithTheirFileName) {
    // The list in a.json is cut off, so parsing fails before any symbol is looked at.
    Files f{{{"package.json", kIndex}, {"a.json", "{\"symbols\": ["}, {"b.json", kB}, {"sounds/button.wav", ""}}, {}};
    EXPECT_EQ(loadArtPackage("art", f.reader()).error, "art/a.json: is not valid JSON with a 'symbols' list");
    // Now the JSON parses but a clip name does not resolve. The error must name a.json, which
    // holds the item, even though b.json was read as well.
    f.texts["a.json"] = R"({"symbols": [{"name": "Root", "items": [{"name": "x", "clip": "Nowhere"}]}]})";
    const std::string err = loadArtPackage("art", f.reader()).error;
    EXPECT_NE(err.find("art/a.json: symbol 'Root': item 'x' places unknown symbol 'Nowhere'"), std::string::npos) << err;
}

}  // namespace
}  // namespace lk
