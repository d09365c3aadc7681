// The art package as loaded from disk: stage settings, symbols (timelines with
// labels and placed children), shapes, text fields and sound names.
// The format is documented in docs/art-format.md.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/geometry.h"

namespace lk {

struct FrameLabel {
    std::string name;
    int frame = 1;  // 1-based
    bool operator==(const FrameLabel&) const = default;
};

// Placement state at one frame of the parent. Between two keys the values are
// held, or interpolated linearly when the earlier key says tween.
struct Keyframe {
    int frame = 1;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
    bool visible = true;
    bool tween = false;
    bool operator==(const Keyframe&) const = default;
};

struct Symbol;

// One thing placed on a symbol's timeline over a span of its frames.
struct Placement {
    enum class Kind { Shape, Text, Clip };
    Kind kind = Kind::Shape;
    std::string name;        // instance name; may be empty for decoration
    int from = 1, to = 1;    // frame span, inclusive
    std::vector<Keyframe> keys;  // at least one, sorted, keys[0].frame == from
    std::optional<Path> mask;    // in the parent's coordinates: clips drawing and input

    // Kind::Shape
    std::vector<ShapeData> shapes;  // drawn in order, in the placement's coordinates
    // Kind::Text
    TextStyle textStyle;
    std::string text;
    // Kind::Clip
    std::string symbolName;
    const Symbol* symbol = nullptr;  // resolved at load

    Keyframe stateAt(int parentFrame) const;
};

struct Symbol {
    std::string name;
    std::string file;  // the package file it came from, for messages
    int frames = 1;
    std::vector<FrameLabel> labels;  // sorted by frame
    bool stopped = false;            // does not play by itself when it appears
    std::vector<int> stops;          // frames where playing stops by itself
    std::vector<Placement> placements;  // in back-to-front order

    int frameOfLabel(const std::string& label) const;  // 0 when absent
    const Placement* findPlacement(const std::string& name) const;
};

struct ArtPackage {
    std::string dir;
    int stageWidth = 800, stageHeight = 480;
    double fps = 30;
    Color background{0xFF000000u};
    std::string rootSymbol;  // the symbol of the root clip
    std::map<std::string, std::unique_ptr<Symbol>> symbols;
    std::map<std::string, std::string> sounds;  // name -> file path (absolute)

    const Symbol* symbol(const std::string& name) const;
};

struct ArtLoadResult {
    std::shared_ptr<const ArtPackage> package;  // null on failure
    std::string error;  // "art/shell.json: symbol 'Root': ..." on failure
};

// Reads every package file in dir (index file "package.json"). Never aborts.
ArtLoadResult loadArtPackage(const std::string& dir);

// Gives the text of a package file by its name relative to the package folder
// ("package.json", "level1.json"); nullopt when there is no such file. A sound
// file is only asked for to know it is there: its text may be empty.
using ArtFileReader = std::function<std::optional<std::string>(const std::string& name)>;
// The same from texts that are already at hand (the browser fetches them).
// dir still prefixes the names in messages and the sounds' paths.
ArtLoadResult loadArtPackage(const std::string& dir, const ArtFileReader& read);

// What the code relies on, checked right after loading.
// A path is a list of steps from the root symbol: each step names a child
// instance, optionally on a given label of the current symbol ("a2:m1_1").
struct ArtRequirement {
    std::string path;                 // "GAME_MC/a1:mainloadmc"; "" for the root itself
    std::vector<std::string> labels;  // labels the target symbol must carry
    enum class Kind { Any, Clip, Text } kind = Kind::Any;
};

// Returns "" when all hold, else one message per failure, newline-separated,
// each naming the file, the symbol and what is missing.
std::string validateArt(const ArtPackage& art, const std::vector<ArtRequirement>& reqs);

}  // namespace lk
