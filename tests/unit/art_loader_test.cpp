// Loading and validating the art package: broken files stop the start with a
// message naming the file, the symbol and what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

// Builds small packages in temporary folders, loads them, and checks either the parsed result or
// the text of the error. A load ends in one of two ways: a package with an empty error, or a null
// package whose error names a file under the folder. A loaded package then goes to separate
// checks, which compare it with the labels, children and sounds that game code relies on and
// return their findings as text. The last test runs against the generated art, so that art must be
// built first.
TEST(ArtLoader, ReadsSymbolsShapesTextAndKeys) {
    test::ArtDir d;
    // Root places Leaf before Leaf is declared, so the loader may resolve clip names only once all
    // symbols are read.
    d.writePackage("Root", R"([
      {"name": "Root", "frames": 4, "labels": {"b": 3, "a": 1}, "stops": [4], "items": [
        {"name": "t", "text": "480", "size": 20, "color": "#ffcc00", "align": "center", "width": 90},
        {"shape": [{"rect": [0, 0, 10, 10], "r": 3, "fill": {"linear": [0, 0, 0, 10], "stops": [[0, "#fff"], [1, "#0008"]]}},
                   {"path": "M 0 0 L 10 0 Q 12 5 10 10 C 5 12 2 12 0 10 Z", "stroke": "#123", "width": 2}]},
        {"name": "c", "clip": "Leaf", "from": 2, "x": 5, "keys": [{"frame": 4, "y": 9}]}
      ]},
      {"name": "Leaf", "frames": 1, "stopped": true}
    ])");
    ArtLoadResult r = d.load();
    ASSERT_EQ(r.error, "");
    const Symbol* root = r.package->symbol("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->labels[0].name, "a");  // sorted by frame
    EXPECT_EQ(root->frameOfLabel("b"), 3);
    const Placement& text = root->placements[0];
    EXPECT_EQ(text.kind, Placement::Kind::Text);
    // Six hex digits carry no alpha, so the loader fills in FF: "#ffcc00" becomes 0xFFFFCC00.
    EXPECT_EQ(text.textStyle.color.argb, 0xFFFFCC00u);
    EXPECT_EQ(text.textStyle.align, TextStyle::Align::Center);
    const Placement& shapes = root->placements[1];
    ASSERT_EQ(shapes.shapes.size(), 2u);
    // In the short form each digit is doubled and alpha comes last: "#0008" reads as 00 00 00 88,
    // and alpha then moves to the top byte, giving 0x88000000.
    EXPECT_EQ(shapes.shapes[0].fill.stops[1].color.argb, 0x88000000u);
    // This shape has a stroke and no fill, yet its path still answers for the area it encloses.
    EXPECT_TRUE(shapes.shapes[1].path.contains({5, 5}));
    const Placement& c = root->placements[2];
    EXPECT_EQ(c.symbol, r.package->symbol("Leaf"));
    // The item gives "from" but no "to", so its span runs to the last of the symbol's 4 frames.
    EXPECT_EQ(c.to, 4);
    EXPECT_EQ(c.stateAt(4).x, 5);  // a key keeps the fields it does not give
    EXPECT_EQ(c.stateAt(4).y, 9);
    // Frame 3 lies halfway between the start at frame 2 and the key at frame 4, so a linear tween
    // would give 4.5 here instead of 0.
    EXPECT_EQ(c.stateAt(3).y, 0);  // held: no tween asked
}

// Each case breaks one rule and leaves the rest of the package valid, so the message can come only
// from that rule. The value 1e39 is a valid double but exceeds the largest float, about 3.4e38, so
// the JSON parses and the range check has to catch it. A named item is reported by its name, an
// unnamed one by its position counted from 1.
TEST(ArtLoader, BrokenPackagesAreRefusedWithAClearMessage) {
    struct Case {
        const char* what;
        const char* symbols;
        // A fragment to be found in the error, not the whole text, so wording around it may change
        // freely.
        const char* message;
    } cases[] = {
        {"unknown symbol", R"([{"name": "Root", "items": [{"name": "x", "clip": "Nope"}]}])",
         "art.json: symbol 'Root': item 'x' places unknown symbol 'Nope'"},
        {"label outside", R"([{"name": "Root", "frames": 2, "labels": {"a1": 3}}])",
         "art.json: symbol 'Root': label 'a1' is on frame 3, outside 1..2"},
        {"span outside", R"([{"name": "Root", "frames": 2, "items": [{"shape": {"rect": [0,0,1,1]}, "to": 5}]}])",
         "symbol 'Root': item 1: frames 1..5 are outside the symbol's 1..2"},
        {"bad colour", R"([{"name": "Root", "items": [{"shape": {"rect": [0,0,1,1], "fill": "#12"}}]}])",
         "symbol 'Root': item 1 fill: bad colour"},
        {"bad path", R"([{"name": "Root", "items": [{"shape": {"path": "M 0 0 X 3"}}]}])",
         "symbol 'Root': item 1: bad path"},
        {"coordinate past a float", R"([{"name": "Root", "items": [{"shape": {"rect": [0, 0, 1e39, 1]}}]}])",
         "symbol 'Root': item 1: a coordinate is out of range"},
        {"infinite path point", R"([{"name": "Root", "items": [{"shape": {"path": "M 0 0 L inf 3"}}]}])",
         "symbol 'Root': item 1: a coordinate is out of range"},
        {"mask past a float", R"([{"name": "Root", "items": [{"text": "x", "mask": {"circle": [0, 0, -1e39]}}]}])",
         "item 1 mask: a coordinate is out of range"},
        {"wrong type", R"([{"name": "Root", "frames": "two"}])", "symbol 'Root': frames: 'frames' must be a whole number"},
        {"two kinds", R"([{"name": "Root", "items": [{"clip": "Root", "text": "x"}]}])",
         "an item has exactly one of clip, shape, text"},
        {"keys out of order", R"([{"name": "Root", "frames": 5, "items": [{"text": "x", "keys": [{"frame": 3}, {"frame": 2}]}]}])",
         "key frame 2 must come after the previous key"},
        {"places itself", R"([{"name": "Root", "items": [{"clip": "A"}]}, {"name": "A", "items": [{"clip": "Root"}]}])",
         "contains itself"},
        {"duplicate symbol", R"([{"name": "Root"}, {"name": "Root"}])", "a symbol of that name already exists"},
        {"missing root", R"([{"name": "Other"}])", "root symbol 'Root' does not exist"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps files from an earlier case out of the load.
        test::ArtDir d;
        d.writePackage("Root", c.symbols);
        ArtLoadResult r = d.load();
        EXPECT_EQ(r.package, nullptr) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
        // The folder name is random on each run, so it cannot stand in the table and is checked
        // separately.
        EXPECT_NE(r.error.find(d.dir()), std::string::npos) << c.what << " names no file: " << r.error;
    }
}

TEST(ArtLoader, UnreadableOrInvalidFiles) {
    test::ArtDir empty;
    EXPECT_NE(empty.load().error.find("package.json: cannot be read"), std::string::npos);
    test::ArtDir bad;
    bad.write("package.json", "{not json");
    EXPECT_NE(bad.load().error.find("package.json: is not valid JSON"), std::string::npos);
    test::ArtDir missingFile;
    // The index is valid enough without a "stage" for the loader to go on to the listed file,
    // which is the one that fails.
    missingFile.write("package.json", R"({"format": 1, "root": "R", "files": ["gone.json"]})");
    EXPECT_NE(missingFile.load().error.find("gone.json: cannot be read"), std::string::npos);
    test::ArtDir sound;
    // The symbol file is written and valid but b.wav is not, which leaves the sound as the only
    // possible complaint.
    sound.write("package.json", R"({"format": 1, "root": "R", "files": ["a.json"], "sounds": {"Button": "b.wav"}})");
    sound.write("a.json", R"({"symbols": [{"name": "R"}]})");
    EXPECT_NE(sound.load().error.find("sound 'Button'"), std::string::npos);
}

TEST(ArtValidation, NamesWhatTheCodeNeedsAndCannotFind) {
    test::ArtDir d;
    d.writePackage("Root", R"([
      {"name": "Root", "frames": 2, "labels": {"a1": 1, "a2": 2}, "items": [
        {"name": "loader", "clip": "Loader", "from": 1, "to": 1},
        {"name": "score", "text": "0", "from": 2}
      ]},
      {"name": "Loader", "frames": 3, "labels": {"a1": 1, "a2": 2}}
    ])");
    ArtLoadResult r = d.load();
    ASSERT_NE(r.package, nullptr) << r.error;
    const ArtPackage& art = *r.package;
    using K = ArtRequirement::Kind;
    // The baseline: every requirement here is met. A path reads as label, colon, child name;
    // loader exists only on frame 1 (a1) and score only from frame 2 (a2), so each is asked for on
    // its own label.
    EXPECT_EQ(validateArt(art, {{"", {"a1", "a2"}}, {"a1:loader", {"a1", "a2"}, K::Clip}, {"a2:score", {}, K::Text}}), "");

    // Each case alters one part of the baseline. "a2:loader" fails because loader's span ends on
    // frame 1, while "score" with no label is still found, though it is absent from frame 1, and
    // fails only on its kind.
    struct Case {
        ArtRequirement req;
        const char* message;
    } cases[] = {
        {{"", {"a3"}}, "symbol 'Root': no label 'a3' (needed for GAME_MC)"},
        {{"a2:loader", {}}, "symbol 'Root': no child 'loader' on label 'a2' (needed for GAME_MC/a2:loader)"},
        {{"a1:loader", {"a4"}}, "symbol 'Loader': no label 'a4' (needed for GAME_MC/a1:loader)"},
        {{"a9:loader", {}}, "no label 'a9'"},
        {{"score", {}, K::Clip}, "must be a clip"},
        {{"loader", {}, K::Text}, "must be a text field"},
        {{"score/deeper", {}}, "is not a clip"},
    };
    for (const Case& c : cases) {
        // Requirements go in one at a time so that a message cannot be satisfied by another case's
        // failure.
        const std::string msg = validateArt(art, {c.req});
        EXPECT_NE(msg.find(c.message), std::string::npos) << c.req.path << ": " << msg;
    }
    // Every failure is reported, one a line.
    EXPECT_EQ(validateArt(art, {cases[0].req, cases[1].req}).find('\n') != std::string::npos, true);
}

}  // namespace
}  // namespace lk

namespace lk {
namespace {

// The generated package has every sound the game plays; one without some of
// them is named sound by sound.
TEST(ArtValidation, EverySoundTheGamePlaysIsInThePackage) {
    ArtLoadResult r = loadArtPackage(LK_ART_DIR);
    ASSERT_NE(r.package, nullptr) << r.error;
    EXPECT_EQ(missingGameSounds(*r.package), "");
    // Only the sounds are filled in, so the check must not depend on symbols or a root.
    ArtPackage without;
    without.sounds = r.package->sounds;
    without.sounds.erase("no");
    without.sounds.erase("fanfare");
    // The exact text fixes the format: one line per sound, no newline at the end, and "no" before
    // "fanfare", so the names are not sorted alphabetically.
    EXPECT_EQ(missingGameSounds(without), "package.json: no sound 'no'\npackage.json: no sound 'fanfare'");
}

}  // namespace
}  // namespace lk
