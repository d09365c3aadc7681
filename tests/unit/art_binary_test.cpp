// The art package's binary copy: it gives back exactly the package the JSON
// gives; a damaged copy, or one breaking a rule of the package, is refused;
// the loader takes it only while the JSON is the one it was made from.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/runtime/art_binary.h"
#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

// A file that cannot be opened reads as an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The package from its JSON alone, whatever lies beside it.
ArtLoadResult loadJson(const std::string& dir) {
    return loadArtPackage(dir, [&](const std::string& name) -> std::optional<std::string> {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        // readText alone could not tell a missing file from an empty one, so the missing one is
        // reported here.
        if (!in) return std::nullopt;
        return readText(dir + "/" + name);
    });
}

// Field by field; a placed symbol by its name.
void expectSame(const ArtPackage& a, const ArtPackage& b) {
    // Plain fields use EXPECT, so one run lists all that differ; the sizes and the lookup use
    // ASSERT, because the code after them indexes or dereferences on their strength.
    EXPECT_EQ(a.dir, b.dir);
    EXPECT_EQ(a.stageWidth, b.stageWidth);
    EXPECT_EQ(a.stageHeight, b.stageHeight);
    EXPECT_EQ(a.fps, b.fps);
    EXPECT_EQ(a.background, b.background);
    EXPECT_EQ(a.rootSymbol, b.rootSymbol);
    EXPECT_EQ(a.sounds, b.sounds);
    ASSERT_EQ(a.symbols.size(), b.symbols.size());
    // With equal counts, finding each of a's names in b proves that both hold the same set.
    for (const auto& [name, s] : a.symbols) {
        const Symbol* t = b.symbol(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(s->file, t->file) << name;
        EXPECT_EQ(s->frames, t->frames) << name;
        EXPECT_EQ(s->labels, t->labels) << name;
        EXPECT_EQ(s->stopped, t->stopped) << name;
        EXPECT_EQ(s->stops, t->stops) << name;
        ASSERT_EQ(s->placements.size(), t->placements.size()) << name;
        for (size_t i = 0; i < s->placements.size(); ++i) {
            const Placement &p = s->placements[i], &q = t->placements[i];
            // One check for the whole item: a failure names the symbol and the item's index, not
            // the field.
            EXPECT_TRUE(p.kind == q.kind && p.name == q.name && p.from == q.from && p.to == q.to && p.keys == q.keys &&
                        p.mask == q.mask && p.shapes == q.shapes && p.textStyle == q.textStyle && p.text == q.text &&
                        p.symbolName == q.symbolName)
                << name << " item " << i;
            // Each package links to its own symbols, so the pointers differ even when the packages
            // agree. An item that places no symbol compares as "".
            EXPECT_EQ(p.symbol ? p.symbol->name : "", q.symbol ? q.symbol->name : "") << name << " item " << i;
        }
    }
}

// package.json comes first and the others follow in the order given. Callers pass the same list to
// writeArtBinary, so the hash and the list of files describe the same sources.
std::vector<std::string> jsonTexts(const std::string& dir, const std::vector<std::string>& files) {
    std::vector<std::string> texts{readText(dir + "/package.json")};
    for (const std::string& f : files) texts.push_back(readText(dir + "/" + f));
    return texts;
}

std::shared_ptr<const ArtPackage> readBack(const std::string& bytes, const std::string& dir, std::string* error) {
    // The callback says yes to whatever it is asked, so a refusal comes from the bytes themselves.
    // Copies written with a source hash of 0 can be read here too.
    return readArtBinary(bytes, dir, [](const std::string&) { return true; }, error);
}

TEST(ArtBinary, TheGamesPackageComesBackAsItsJsonGivesIt) {
    const std::string dir = LK_ART_DIR;
    const ArtLoadResult json = loadJson(dir);
    ASSERT_NE(json.package, nullptr) << json.error;
    const std::vector<std::string> files{"shell.json", "ui.json", "level1.json", "level2.json", "level3.json"};
    // The copy is made in memory from the package just loaded, so this half of the test does not
    // depend on a package.bin in the folder.
    const std::string bytes = writeArtBinary(*json.package, files, artSourceHash(jsonTexts(dir, files)));
    std::string error;
    const auto back = readBack(bytes, dir, &error);
    ASSERT_NE(back, nullptr) << error;
    expectSame(*json.package, *back);
    // What the build wrote beside the JSON is what the loader takes.
    const ArtLoadResult loaded = loadArtPackage(dir);
    ASSERT_NE(loaded.package, nullptr) << loaded.error;
    expectSame(*json.package, *loaded.package);
}

// A small package with a bit of everything the format carries.
const char* kSymbols = R"([
  {"name": "Root", "frames": 4, "labels": {"a1": 1, "a2": 3}, "stops": [2, 4],
   "items": [
     {"name": "door", "clip": "Door", "from": 1, "to": 3, "x": 10, "keys": [{"frame": 3, "x": 40, "alpha": 0.5}],
      "mask": {"rect": [0, 0, 100, 50]}},
     {"name": "t", "text": "Hi\nthere", "size": 20, "bold": true, "align": "center", "color": "#ff0000"},
     {"shape": [{"path": "M0 0 L10 0 C 12 2 14 4 10 10 Z", "fill": {"radial": [5, 5, 0, 5, 5, 8],
                 "stops": [[0, "#fff"], [1, "#0000"]]}, "stroke": "#123", "width": 2, "join": "miter"},
                {"line": [0, 0, 5, 5], "stroke": {"linear": [0, 0, 5, 5], "stops": [[0, "#f00"], [1, "#00f"]]}, "cap": "butt"}]}
   ]},
  {"name": "Door", "frames": 2, "stopped": true, "items": [{"shape": {"circle": [0, 0, 4], "fill": "#abc"}}]}
])";

// The rules below reach into kSymbols by position: labels[1] is a2, placements[0] the door, [1]
// the text and [2] the shapes. Moving an item there changes what they break.
Symbol& rootOf(ArtPackage& a) { return *a.symbols.at("Root"); }

struct Fixture {
    test::ArtDir art;
    ArtLoadResult json;
    std::string bytes;
    Fixture() {
        art.writePackage("Root", kSymbols);
        json = loadJson(art.dir());
        if (json.package) bytes = writeArtBinary(*json.package, {"art.json"}, artSourceHash(jsonTexts(art.dir(), {"art.json"})));
    }
};

// The copy writes rectangles, rounded rectangles and ellipses as a few
// numbers and rebuilds them, and other points as changes in hundredths:
// every geometry must still come back to the bit, whatever its numbers.
TEST(ArtBinary, EveryGeometryComesBackToTheBit) {
    // The numbers are picked to fall on both sides of what hundredths can hold: 98.4 is exactly
    // 9840 of them, while 0.333333 and 1e-7 are no whole number, and 1e30 is far too large to
    // count that way.
    const char* geometries[] = {
        R"({"rect": [10, 20, 30, 40]})",
        R"({"rect": [10.25, -20.5, 0.01, 1e-3]})",             // a side below a hundredth
        R"({"rect": [0, 0, -30, -40]})",                       // drawn backwards
        R"({"rect": [10, 20, 30, 40], "r": 4})",
        R"({"rect": [10, 20, 30, 40], "r": 90})",              // the corner cut to half the side
        R"({"rect": [10.5, 20.25, 30.75, 40.125], "r": 3.3})",
        R"({"circle": [192, 98.4, 14]})",
        R"({"circle": [0.333333, 1e6, 0.01]})",                // not in hundredths
        R"({"ellipse": [548, 364, 168, 8]})",
        R"({"ellipse": [-5, -5, 0, 3]})",                      // flat
        R"({"poly": [10, 10, 40, 10, 40, 30, 10, 30]})",      // a rectangle's points, drawn as a polygon
        R"({"poly": [10, 10, 10, 30, 40, 30, 40, 10]})",      // the same, the other way round
        R"({"line": [0, 0, 1e30, -1e30, 3.4e38, 0]})",         // far beyond any hundredth
        R"({"line": [0.1, 0.2, 0.30000001, 1e-7, -0.005, 7]})",
        R"({"path": "M 580 200 Q 588 214 592 208 C 1 2 3 4 5 6 Z M 0 0 L 1 1"})",
        R"({"path": "M 10 20 L 40 20 L 40 60 L 10 60 Z M 10 20 L 40 20 L 40 60 Z"})",  // a rectangle, then not quite
    };
    for (const char* g : geometries) {
        std::string shape(g);
        // Goes in just before the closing brace, so {"rect": [...]} becomes {"rect": [...],
        // "fill": "#abc", "stroke": "#123"}.
        shape.insert(shape.size() - 1, R"(, "fill": "#abc", "stroke": "#123")");
        test::ArtDir art;
        art.writePackage("Root", R"([{"name": "Root", "frames": 1, "items": [{"shape": )" + shape + "}]}]");
        const ArtLoadResult json = loadJson(art.dir());
        ASSERT_NE(json.package, nullptr) << g << ": " << json.error;
        std::string error;
        const auto back = readBack(writeArtBinary(*json.package, {"art.json"}, 0), art.dir(), &error);
        ASSERT_NE(back, nullptr) << g << ": " << error;
        // The package has one item with one shape, so index 0 is the geometry under test.
        const Path& want = json.package->symbol("Root")->placements[0].shapes[0].path;
        const Path& got = back->symbol("Root")->placements[0].shapes[0].path;
        ASSERT_EQ(got.cmds.size(), want.cmds.size()) << g;
        for (size_t i = 0; i < want.cmds.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const PathPoint &a = want.cmds[i].p[k], &b = got.cmds[i].p[k];
                // Comparing bytes is stricter than ==, which takes 0 and -0 as equal. All three
                // points are compared whatever the command, so the ones it does not use must come
                // back the same as well.
                EXPECT_TRUE(want.cmds[i].op == got.cmds[i].op && std::memcmp(&a, &b, sizeof a) == 0)
                    << g << ": command " << i << " point " << k << ": " << b.x << "," << b.y << " for " << a.x << ","
                    << a.y;
            }
    }
}

TEST(ArtBinary, ADamagedCopyIsRefusedWithoutHarm) {
    // The whole copy is read first; without that, the refusals below could come from a fixture
    // that never worked. The cuts then run from no bytes at all to one byte short.
    Fixture f;
    ASSERT_NE(f.json.package, nullptr) << f.json.error;
    std::string error;
    ASSERT_NE(readBack(f.bytes, f.art.dir(), &error), nullptr) << error;
    // Cut anywhere, it never reads as a package.
    for (size_t n = 0; n < f.bytes.size(); ++n)
        ASSERT_EQ(readBack(f.bytes.substr(0, n), f.art.dir(), &error), nullptr) << "cut at " << n;
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    // The edits rely on the layout: the magic starts at byte 0, the version is at byte 8 and the
    // checksum comes last. Flipping bits with ^= changes the byte whatever it held, while the
    // version case needs a 7 that is not the current version.
    const Damage damages[] = {
        {"another magic", [](std::string& b) { b[0] = 'X'; }},
        {"another version", [](std::string& b) { b[8] = 7; }},
        {"a byte too many", [](std::string& b) { b += '\0'; }},
        // Inside a text or a coordinate the bytes would still read: the checksum tells.
        {"a byte changed inside", [](std::string& b) { b[b.size() / 2] ^= 0x10; }},
        {"the checksum changed", [](std::string& b) { b.back() ^= 1; }},
    };
    for (const Damage& d : damages) {
        // A fresh copy for each case, so the damages do not add up.
        std::string b = f.bytes;
        d.apply(b);
        EXPECT_EQ(readBack(b, f.art.dir(), &error), nullptr) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
    }
}

// Here the bytes are undamaged: the broken package is written out in the normal way, checksum
// included, so only the reader's check of the package's rules can refuse it.
TEST(ArtBinary, ACopyBreakingARuleOfThePackageIsRefused) {
    Fixture f;
    ASSERT_NE(f.json.package, nullptr) << f.json.error;
    struct Rule {
        // `says` is a piece of the expected message. It ties the refusal to the broken rule, since
        // a package refused for some other reason would also come back null.
        const char* what;
        void (*breakIt)(ArtPackage&);
        const char* says;  // in the message
    };
    // Root has 4 frames, counted from 1, so a label on 9, a stop on 0 and an item up to 5 all lie
    // outside. The door's second key is moved to frame 1, where its first one is, so two keys on
    // the same frame also count as out of order.
    const Rule rules[] = {
        {"a label past the end", [](ArtPackage& a) { rootOf(a).labels[1].frame = 9; }, "label 'a2'"},
        {"a label twice", [](ArtPackage& a) { rootOf(a).labels[1].name = "a1"; }, "given twice"},
        {"a stop outside", [](ArtPackage& a) { rootOf(a).stops[0] = 0; }, "'stops'"},
        {"an item past the end", [](ArtPackage& a) { rootOf(a).placements[0].to = 5; }, "item 'door'"},
        {"keys out of order", [](ArtPackage& a) { rootOf(a).placements[0].keys[1].frame = 1; }, "keys out of order"},
        {"no first key", [](ArtPackage& a) { rootOf(a).placements[0].keys.clear(); }, "no key"},
        {"no frames", [](ArtPackage& a) { a.symbols.at("Door")->frames = 0; }, "'frames'"},
        {"an unknown symbol placed", [](ArtPackage& a) { rootOf(a).placements[0].symbolName = "Nope"; }, "unknown symbol 'Nope'"},
        {"no root", [](ArtPackage& a) { a.rootSymbol = "Gone"; }, "root symbol 'Gone'"},
        {"a symbol in itself",
         [](ArtPackage& a) {
             // Root already places Door, so turning Door's only item into a clip of Root closes
             // the loop Root, Door, Root.
             Placement& p = a.symbols.at("Door")->placements[0];
             p.kind = Placement::Kind::Clip;
             p.shapes.clear();
             p.symbolName = "Root";
         },
         "contains itself"},
        {"symbols nested far too deep",
         [](ArtPackage& a) {
             // Door places Deep1, which places Deep2, ... Deep150.
             std::string prev = "Door";
             // Nothing repeats in this chain, so it is the depth alone that has to be refused, not
             // a loop.
             for (int i = 1; i <= 150; ++i) {
                 auto s = std::make_unique<Symbol>();
                 s->name = "Deep" + std::to_string(i);
                 // Door's file is borrowed so that the new symbol belongs to a file the copy
                 // lists.
                 s->file = a.symbols.at("Door")->file;
                 Placement p;
                 p.kind = Placement::Kind::Shape;
                 p.keys.push_back({});
                 s->placements.push_back(p);
                 Placement& up = a.symbols.at(prev)->placements.emplace_back();
                 up.kind = Placement::Kind::Clip;
                 up.symbolName = s->name;
                 // The item lasts as long as its parent and gets a key below, or the rules on
                 // frames and keys could refuse the package before its depth does.
                 up.to = a.symbols.at(prev)->frames;
                 up.keys.push_back({});
                 // Taken before the move two lines down in effect: once the map owns the symbol,
                 // `s` is null.
                 prev = s->name;
                 a.symbols[s->name] = std::move(s);
             }
         },
         "deep"},
        {"a stage at 0 fps", [](ArtPackage& a) { a.fps = 0; }, "fps"},
        {"a gradient of one stop", [](ArtPackage& a) { rootOf(a).placements[2].shapes[0].fill.stops.pop_back(); }, "two stops"},
    };
    for (const Rule& r : rules) {
        ArtPackage broken;
        broken.dir = f.json.package->dir;
        broken.stageWidth = f.json.package->stageWidth;
        broken.stageHeight = f.json.package->stageHeight;
        broken.fps = f.json.package->fps;
        broken.rootSymbol = f.json.package->rootSymbol;
        // Each symbol is copied, so a rule can change it without touching the fixture or the next
        // rule. The copied items still point at the fixture's symbols, but it is symbolName that
        // gets written: the 'Nope' case changes nothing else.
        for (const auto& [name, s] : f.json.package->symbols) broken.symbols[name] = std::make_unique<Symbol>(*s);
        r.breakIt(broken);
        std::string error;
        const auto back = readBack(writeArtBinary(broken, {"art.json"}, 0), f.art.dir(), &error);
        EXPECT_EQ(back, nullptr) << r.what;
        EXPECT_NE(error.find(r.says), std::string::npos) << r.what << ": " << error;
        // The message also has to name the copy, so that nobody looks for the mistake in the JSON.
        EXPECT_NE(error.find("package.bin"), std::string::npos) << r.what << ": " << error;
    }
}

TEST(ArtBinary, TheLoaderTakesTheCopyOnlyWhileTheJsonIsTheOneItWasMadeFrom) {
    Fixture f;
    ASSERT_NE(f.json.package, nullptr) << f.json.error;
    const std::string bin = f.art.dir() + "/package.bin";
    struct Case {
        const char* what;
        // Each step changes the folder the one before it left, so the order of the cases matters.
        std::function<void()> prepare;
        double doorX;  // the door's first key as the loaded package has it
    };
    // The text replaced is 7 characters long, and its first occurrence is the door's own x; the
    // key at frame 3 has 40.
    const std::string edited = std::string(kSymbols).replace(std::string(kSymbols).find("\"x\": 10"), 7, "\"x\": 12");
    // In the second case the copy from the first is still there and still says 10, so 12 can only
    // come from the JSON. The last two go back to 10, with a copy that cannot be read.
    const Case cases[] = {
        {"the copy made from this JSON", [&] { std::ofstream(bin, std::ios::binary) << f.bytes; }, 10},
        {"the JSON changed since", [&] { f.art.write("art.json", R"({"symbols": )" + edited + "}"); }, 12},
        {"a damaged copy", [&] {
             // The original JSON is put back first, so that the cut is what rules the copy out and
             // not a changed source.
             f.art.writePackage("Root", kSymbols);
             std::ofstream(bin, std::ios::binary) << f.bytes.substr(0, f.bytes.size() / 2);
         }, 10},
        {"a copy that is no file", [&] {
             // The file has to go before a folder can take its name.
             std::remove(bin.c_str());
             std::filesystem::create_directory(bin);
         }, 10},
    };
    for (const Case& c : cases) {
        c.prepare();
        const ArtLoadResult r = loadArtPackage(f.art.dir());
        ASSERT_NE(r.package, nullptr) << c.what << ": " << r.error;
        EXPECT_EQ(r.package->symbol("Root")->placements[0].keys[0].x, c.doorX) << c.what;
        // The door's x is one number; comparing with a load from the JSON alone covers the rest of
        // the package.
        const ArtLoadResult json = loadJson(f.art.dir());
        ASSERT_NE(json.package, nullptr) << c.what;
        expectSame(*json.package, *r.package);
    }
    // A copy in step with broken JSON still stands for it: the JSON's own
    // message is the one that stops the start.
    std::filesystem::remove(bin);
    f.art.write("art.json", "{ not json");
    const ArtLoadResult r = loadArtPackage(f.art.dir());
    EXPECT_EQ(r.package, nullptr);
    EXPECT_NE(r.error.find("art.json"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace lk
