// Reads the art package's JSON files (docs/art-format.md) without exceptions:
// every problem becomes one message naming the file and the symbol.
#include <algorithm>
#include <cmath>
#include <cctype>
#include <climits>
#include <cstdio>
#include <set>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/runtime/art.h"
#include "platform/runtime/art_binary.h"
#include "platform/runtime/bounded_json.h"
#include "platform/runtime/file_read.h"

namespace lk {

using json = nlohmann::json;

namespace {

// Far above the real files (about 1.5 MB the largest) and far below harm.
constexpr size_t kMaxArtFileBytes = 64u << 20;
// The real files nest about ten deep.
constexpr int kMaxArtJsonDepth = 64;
// Symbols placed in symbols placed in ...: the real package goes seven
// deep; what builds and draws clips walks this nesting.
constexpr int kMaxSymbolNesting = 100;

// Only a regular file, opened without waiting: a FIFO named like a package
// file is refused rather than waited on for ever.
bool readFile(const std::string& path, std::string& out, std::string& why) {
    return readRegularFile(path, kMaxArtFileBytes, out, why) == FileRead::Ok;
}

// Only stat is asked, so the file is not opened: a link to a regular file counts, while a folder,
// a FIFO or a missing name does not.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Where the package's files come from: the folder itself, or a reader.
struct Source {
    // Borrowed, not copied: the caller's string has to outlive the Source. Both loadArtPackage
    // functions build one just for the length of a single call.
    const std::string& dir;
    const ArtFileReader* reader = nullptr;

    // Filled by reads from the folder only; a reader that returns nothing leaves it untouched, and
    // a null pointer means nobody wants the reason.
    std::string* why = nullptr;  // what kept a file from being read

    bool read(const std::string& name, std::string& out) const {
        if (!reader) {
            std::string ignored;
            return readFile(dir + "/" + name, out, why ? *why : ignored);
        }
        std::optional<std::string> text = (*reader)(name);
        if (!text) return false;
        out = std::move(*text);
        return true;
    }
    bool exists(const std::string& name) const {
        // With a reader the only way to ask is to fetch the file, so each call here gets the whole
        // content and drops it.
        return reader ? (*reader)(name).has_value() : fileExists(dir + "/" + name);
    }
};

// Collects the first error; later calls keep it.
struct Errors {
    // parseSymbol lengthens this once it knows the symbol's name, so an Errors object serves one
    // symbol and is not carried over to the next.
    std::string where;  // "dir/file.json: symbol 'X'"
    std::string msg;
    // Returns false in every case, so a parser can end with "return e.fail(...)". Since the first
    // message stays, an inner parser's exact complaint survives the vaguer one its caller adds on
    // the way out.
    bool fail(const std::string& what) {
        if (msg.empty()) msg = where + ": " + what;
        return false;
    }
};

// A missing key counts as success and leaves out as it was, so whatever the caller put there
// beforehand is the default. getBool, getInt and getString follow the same rule; only a value of
// the wrong kind fails.
bool getNumber(const json& j, const char* key, double& out, Errors& e, const std::string& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return e.fail(ctx + ": '" + key + "' must be a number");
    out = it->get<double>();
    return true;
}

bool getBool(const json& j, const char* key, bool& out, Errors& e, const std::string& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return e.fail(ctx + ": '" + key + "' must be true or false");
    out = it->get<bool>();
    return true;
}

// A whole number that fits an int; a wider one must not wrap into range.
bool intOf(const json& v, int& out) {
    // The unsigned case comes first because a value above the range of long long would turn
    // negative when read as one: 18446744073709551615 would come out as -1 and pass for an int. In
    // the other branch the kind is tested before the value is read, so text or 2.5 is refused
    // without a conversion.
    if (v.is_number_unsigned()) {
        if (v.get<unsigned long long>() > (unsigned long long)INT_MAX) return false;
    } else if (!v.is_number_integer() || v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX) {
        return false;
    }
    out = int(v.get<long long>());
    return true;
}

bool getInt(const json& j, const char* key, int& out, Errors& e, const std::string& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Kind and range are tested apart to give two different messages. A number written 3.0 is a
    // floating-point value in JSON terms and is refused here, even though it is whole.
    if (!it->is_number_integer()) return e.fail(ctx + ": '" + key + "' must be a whole number");
    if (!intOf(*it, out)) return e.fail(ctx + ": '" + key + "' is " + it->dump() + ", too large");
    return true;
}

bool getString(const json& j, const char* key, std::string& out, Errors& e, const std::string& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return e.fail(ctx + ": '" + key + "' must be a text");
    out = it->get<std::string>();
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes #rgb, #rgba, #rrggbb and #rrggbbaa. out is written only at the very end, so a refused text
// leaves the caller's colour as it was.
bool parseColor(const json& j, Color& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s.empty() || s[0] != '#') return false;
    std::string h = s.substr(1);
    if (h.size() == 3 || h.size() == 4) {
        std::string wide;
        // Each digit of a short form is doubled: "#f80" becomes "ff8800", and a fourth digit gives
        // the alpha in the same way.
        for (char c : h) wide += {c, c};
        h = wide;
    }
    if (h.size() != 6 && h.size() != 8) return false;
    uint32_t v = 0;
    for (char c : h) {
        const int d = hexDigit(c);
        if (d < 0) return false;
        v = (v << 4) | uint32_t(d);
    }
    // The text has alpha last, argb has it in the top byte. "#11223380" reads as v = 0x11223380;
    // shifted down by 8 that is 0x00112233, and the 0x80 goes to the top, giving 0x80112233. Six
    // digits carry no alpha and become opaque.
    out.argb = h.size() == 6 ? (0xFF000000u | v) : ((v >> 8) | ((v & 0xFF) << 24));
    return true;
}

// Any count passes, even none; the callers compare the size with what their shape needs. When an
// entry is not a number, out still holds those before it, so it must not be used after a false.
bool parseNumbers(const json& j, std::vector<double>& out) {
    if (!j.is_array()) return false;
    out.clear();
    for (const json& v : j) {
        if (!v.is_number()) return false;
        out.push_back(v.get<double>());
    }
    return true;
}

// A text is a solid colour, an object a gradient; when an object has both keys, 'linear' wins.
// Stops are appended to out, so it must come in as a fresh Paint.
bool parsePaint(const json& j, Paint& out, Errors& e, const std::string& ctx) {
    if (j.is_string()) {
        out.kind = Paint::Kind::Solid;
        if (!parseColor(j, out.color)) return e.fail(ctx + ": bad colour " + j.dump());
        return true;
    }
    if (!j.is_object()) return e.fail(ctx + ": a paint is a colour or a gradient");
    std::vector<double> v;
    if (j.contains("linear")) {
        // Indexing a const json with a key it does not have is undefined in this library, so the
        // contains test has to stay in front of every such lookup.
        if (!parseNumbers(j["linear"], v) || v.size() != 4) return e.fail(ctx + ": 'linear' takes [x0, y0, x1, y1]");
        out.kind = Paint::Kind::Linear;
        out.x0 = v[0], out.y0 = v[1], out.x1 = v[2], out.y1 = v[3];
    } else if (j.contains("radial")) {
        if (!parseNumbers(j["radial"], v) || v.size() != 6)
            return e.fail(ctx + ": 'radial' takes [cx0, cy0, r0, cx1, cy1, r1]");
        out.kind = Paint::Kind::Radial;
        out.x0 = v[0], out.y0 = v[1], out.r0 = v[2], out.x1 = v[3], out.y1 = v[4], out.r1 = v[5];
    } else {
        return e.fail(ctx + ": a gradient needs 'linear' or 'radial'");
    }
    auto st = j.find("stops");
    if (st == j.end() || !st->is_array() || st->size() < 2) return e.fail(ctx + ": a gradient needs two or more stops");
    for (const json& s : *st) {
        GradientStop gs;
        if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !parseColor(s[1], gs.color))
            return e.fail(ctx + ": a stop is [offset, \"#colour\"]");
        gs.offset = s[0].get<double>();
        out.stops.push_back(gs);
    }
    return true;
}

// Absolute SVG-like path text: M L H V C Q Z.
bool parsePathText(const std::string& text, Path& path) {
    // The position shared by the two lambdas below: skip moves it over blanks and commas, number
    // over one value. Both leave it at the first character not yet used.
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ',')) ++i;
    };
    auto number = [&](double& v) {
        skip();
        if (i >= text.size()) return false;
        const char* start = text.c_str() + i;
        char* end = nullptr;
        // strtod stops at the first character that cannot belong to a number, so "10-5" reads as
        // 10 and then -5. It also takes "inf" and "nan"; parseGeometry refuses those afterwards,
        // when it checks that the points are finite.
        v = std::strtod(start, &end);
        if (end == start) return false;
        i += size_t(end - start);
        return true;
    };
    // The command in force; 0 means that a letter must come next. It outlives its own numbers, so
    // "L 1 2 3 4" draws two lines.
    char cmd = 0;
    Vec2 pen;
    bool started = false;
    while (true) {
        skip();
        if (i >= text.size()) break;
        // Without a new letter the last command runs again on the numbers that follow. The loop
        // cannot stand still: each round takes a letter or at least one number, or returns false.
        if (std::isalpha(static_cast<unsigned char>(text[i]))) cmd = text[i++];
        else if (cmd == 0) return false;
        double a, b, c, d, x, y;
        switch (cmd) {
        case 'M':
            if (!number(a) || !number(b)) return false;
            path.moveTo(a, b);
            pen = {a, b};
            started = true;
            cmd = 'L';  // further pairs are lines
            break;
        case 'L':
            // A path has to begin with M; until then there is no pen position to draw from.
            if (!started || !number(a) || !number(b)) return false;
            path.lineTo(a, b);
            pen = {a, b};
            break;
        case 'H':
            if (!started || !number(a)) return false;
            // H and V give one coordinate and take the other from the pen, which is why each
            // drawing command must keep the pen up to date.
            path.lineTo(a, pen.y);
            pen.x = a;
            break;
        case 'V':
            if (!started || !number(a)) return false;
            path.lineTo(pen.x, a);
            pen.y = a;
            break;
        case 'C':
            if (!started || !number(a) || !number(b) || !number(c) || !number(d) || !number(x) || !number(y))
                return false;
            path.cubicTo(a, b, c, d, x, y);
            pen = {x, y};
            break;
        case 'Q':
            // Worked through: with the pen at (0, 0), the control point (3, 6) and the end (6, 0),
            // the cubic's controls are (2, 4) and (4, 4).
            if (!started || !number(a) || !number(b) || !number(x) || !number(y)) return false;
            // A quadratic is the cubic with controls two thirds of the way to its control point.
            path.cubicTo(pen.x + 2.0 / 3 * (a - pen.x), pen.y + 2.0 / 3 * (b - pen.y), x + 2.0 / 3 * (a - x),
                         y + 2.0 / 3 * (b - y), x, y);
            pen = {x, y};
            break;
        case 'Z':
        // Z takes no numbers, so the small letter means the same and is accepted; the other
        // commands in small letters would be relative and fall through to the refusal.
        case 'z':
            path.close();
            // Numbers straight after a close belong to no command, so the next thing must be a
            // letter.
            cmd = 0;
            break;
        default:
            return false;
        }
    }
    // Empty text, or a lone Z, gets through the loop without an M and is refused here.
    return started;
}

// The geometry of a shape object: rect, ellipse, circle, poly, line or path.
bool parseGeometry(const json& j, Path& path, bool& open, Errors& e, const std::string& ctx) {
    // The first key found in the order below decides the shape, and the others are ignored. The
    // outline is added to path, so callers pass an empty one. open comes back true only for
    // 'line'.
    std::vector<double> v;
    open = false;
    if (j.contains("rect")) {
        if (!parseNumbers(j["rect"], v) || v.size() != 4) return e.fail(ctx + ": 'rect' takes [x, y, w, h]");
        double r = 0;
        if (!getNumber(j, "r", r, e, ctx)) return false;
        path.addRoundedRect(v[0], v[1], v[2], v[3], r);
    } else if (j.contains("ellipse")) {
        if (!parseNumbers(j["ellipse"], v) || v.size() != 4) return e.fail(ctx + ": 'ellipse' takes [cx, cy, rx, ry]");
        path.addEllipse(v[0], v[1], v[2], v[3]);
    } else if (j.contains("circle")) {
        if (!parseNumbers(j["circle"], v) || v.size() != 3) return e.fail(ctx + ": 'circle' takes [cx, cy, r]");
        path.addEllipse(v[0], v[1], v[2], v[2]);
    } else if (j.contains("poly") || j.contains("line")) {
        open = j.contains("line");
        const char* key = open ? "line" : "poly";
        // At least two points and an even count. [0, 0, 10, 0, 10, 5] becomes a move to (0, 0) and
        // lines to (10, 0) and (10, 5); a poly then closes back to its start, a line does not.
        if (!parseNumbers(j[key], v) || v.size() < 4 || v.size() % 2)
            return e.fail(ctx + ": '" + key + "' takes [x1, y1, x2, y2, ...]");
        path.moveTo(v[0], v[1]);
        for (size_t k = 2; k < v.size(); k += 2) path.lineTo(v[k], v[k + 1]);
        if (!open) path.close();
    } else if (j.contains("path")) {
        if (!j["path"].is_string() || !parsePathText(j["path"].get<std::string>(), path))
            return e.fail(ctx + ": bad path " + j["path"].dump());
    } else {
        return e.fail(ctx + ": a shape needs rect, ellipse, circle, poly, line or path");
    }
    // Points are kept as floats: anything beyond their range (or not a
    // number at all) would draw and hit-test as garbage.
    for (const PathCmd& c : path.cmds)
        for (const PathPoint& p : c.p)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return e.fail(ctx + ": a coordinate is out of range");
    return true;
}

// Only the geometry is required. Every other key that is absent leaves the field with the value a
// new ShapeData has.
bool parseShape(const json& j, ShapeData& s, Errors& e, const std::string& ctx) {
    if (!j.is_object()) return e.fail(ctx + ": a shape is an object");
    bool open = false;
    if (!parseGeometry(j, s.path, open, e, ctx)) return false;
    if (j.contains("fill") && !parsePaint(j["fill"], s.fill, e, ctx + " fill")) return false;
    if (j.contains("stroke") && !parsePaint(j["stroke"], s.stroke, e, ctx + " stroke")) return false;
    // The fill is dropped after it has been parsed, so a malformed one on a line is still
    // reported.
    if (open) s.fill = Paint{};  // an open line is stroked only
    if (!getNumber(j, "width", s.strokeWidth, e, ctx)) return false;
    if (j.contains("hitOnly")) {
        if (!j["hitOnly"].is_boolean()) return e.fail(ctx + ": 'hitOnly' is true or false");
        s.hitOnly = j["hitOnly"].get<bool>();
    }
    // These starting texts stand for a missing key. Neither chain below assigns anything for
    // "round": the field then keeps what ShapeData starts with.
    std::string join = "round", cap = "round";
    if (!getString(j, "join", join, e, ctx) || !getString(j, "cap", cap, e, ctx)) return false;
    if (join == "miter") s.join = ShapeData::Join::Miter;
    else if (join == "bevel") s.join = ShapeData::Join::Bevel;
    else if (join != "round") return e.fail(ctx + ": 'join' is miter, round or bevel");
    if (cap == "butt") s.cap = ShapeData::Cap::Butt;
    else if (cap == "square") s.cap = ShapeData::Cap::Square;
    else if (cap != "round") return e.fail(ctx + ": 'cap' is butt, round or square");
    return true;
}

// Serves both an item's own fields and the entries of its 'keys' list. Fields not given keep what
// k already holds, which is how a key inherits from the one before it. The frame is left to the
// caller.
bool parseKeyFields(const json& j, Keyframe& k, Errors& e, const std::string& ctx) {
    return getNumber(j, "x", k.x, e, ctx) && getNumber(j, "y", k.y, e, ctx) &&
           getNumber(j, "rotation", k.rotation, e, ctx) && getNumber(j, "scaleX", k.scaleX, e, ctx) &&
           getNumber(j, "scaleY", k.scaleY, e, ctx) && getNumber(j, "alpha", k.alpha, e, ctx) &&
           getBool(j, "visible", k.visible, e, ctx) && getBool(j, "tween", k.tween, e, ctx);
}

// Of sym only the frame count is used, because the symbol is still being filled; parseSymbol must
// have read 'frames' before it gets here. index counts from 0, messages from 1.
bool parseItem(const json& j, const Symbol& sym, size_t index, Placement& p, Errors& e) {
    std::string ctx = "item " + std::to_string(index + 1);
    if (!j.is_object()) return e.fail(ctx + ": an item is an object");
    if (!getString(j, "name", p.name, e, ctx)) return false;
    if (!p.name.empty()) ctx += " '" + p.name + "'";

    const int kinds = int(j.contains("clip")) + int(j.contains("shape")) + int(j.contains("text"));
    if (kinds != 1) return e.fail(ctx + ": an item has exactly one of clip, shape, text");
    if (j.contains("clip")) {
        p.kind = Placement::Kind::Clip;
        if (!getString(j, "clip", p.symbolName, e, ctx)) return false;
    } else if (j.contains("shape")) {
        p.kind = Placement::Kind::Shape;
        const json& s = j["shape"];
        if (s.is_object()) {
            p.shapes.emplace_back();
            if (!parseShape(s, p.shapes.back(), e, ctx)) return false;
        } else if (s.is_array()) {
            // An empty list is accepted and gives a shape item that holds no shapes.
            for (size_t k = 0; k < s.size(); ++k) {
                p.shapes.emplace_back();
                if (!parseShape(s[k], p.shapes.back(), e, ctx + " shape " + std::to_string(k + 1))) return false;
            }
        } else {
            return e.fail(ctx + ": 'shape' is a shape or a list of shapes");
        }
    } else {
        p.kind = Placement::Kind::Text;
        if (!getString(j, "text", p.text, e, ctx)) return false;
        TextStyle& t = p.textStyle;
        std::string align = "left";
        if (!getNumber(j, "size", t.size, e, ctx) || !getBool(j, "bold", t.bold, e, ctx) ||
            !getBool(j, "italic", t.italic, e, ctx) || !getNumber(j, "width", t.width, e, ctx) ||
            !getNumber(j, "height", t.height, e, ctx) || !getString(j, "font", t.font, e, ctx) ||
            !getString(j, "align", align, e, ctx) || !getNumber(j, "lineHeight", t.lineHeight, e, ctx))
            return false;
        if (align == "center") t.align = TextStyle::Align::Center;
        else if (align == "right") t.align = TextStyle::Align::Right;
        else if (align != "left") return e.fail(ctx + ": 'align' is left, center or right");
        if (j.contains("color") && !parseColor(j["color"], t.color)) return e.fail(ctx + ": bad colour");
    }

    // Frames count from 1 and both ends are included. An item that names neither end stays for the
    // whole symbol: in one of 20 frames it runs 1..20.
    p.from = 1;
    p.to = sym.frames;
    if (!getInt(j, "from", p.from, e, ctx) || !getInt(j, "to", p.to, e, ctx)) return false;
    if (p.from < 1 || p.to > sym.frames || p.from > p.to)
        return e.fail(ctx + ": frames " + std::to_string(p.from) + ".." + std::to_string(p.to) +
                      " are outside the symbol's 1.." + std::to_string(sym.frames));

    // The item's own fields become the key at its first frame. So keys is never empty after this,
    // and the loop below may always look at keys.back().
    Keyframe first;
    first.frame = p.from;
    if (!parseKeyFields(j, first, e, ctx)) return false;
    p.keys.push_back(first);
    if (auto ks = j.find("keys"); ks != j.end()) {
        if (!ks->is_array()) return e.fail(ctx + ": 'keys' is a list");
        for (const json& kj : *ks) {
            if (!kj.is_object()) return e.fail(ctx + ": a key is an object");
            // Starts as a copy of the previous key, so only changes need writing: after x 10 and
            // alpha 0.5, a key with just frame 5 and x 20 still has alpha 0.5. tween is the
            // exception; it is off unless the key itself turns it on.
            Keyframe k = p.keys.back();
            k.tween = false;
            if (!getInt(kj, "frame", k.frame, e, ctx) || !parseKeyFields(kj, k, e, ctx)) return false;
            // Without its own 'frame' the key would carry the previous one's and fail the order
            // test below; asking first gives the message that fits.
            if (!kj.contains("frame")) return e.fail(ctx + ": a key needs 'frame'");
            // Frames rise strictly, so no two keys share one. The item's first frame is already
            // taken by its own fields: for an item from 3 to 10, keys may sit on 4 to 10.
            if (k.frame <= p.keys.back().frame || k.frame > p.to)
                return e.fail(ctx + ": key frame " + std::to_string(k.frame) +
                              " must come after the previous key and inside the item's frames");
            p.keys.push_back(k);
        }
    }

    if (auto m = j.find("mask"); m != j.end()) {
        bool open = false;
        Path path;
        // "bad mask" is heard only when the mask is not an object; otherwise parseGeometry has
        // already recorded what is wrong, and that message stays.
        if (!m->is_object() || !parseGeometry(*m, path, open, e, ctx + " mask")) return e.fail(ctx + ": bad mask");
        p.mask = std::move(path);
    }
    return true;
}

// Fills a fresh Symbol. The order matters: the name first, so that later messages can carry it,
// then 'frames', because labels, stops and items are all checked against it. Clip items get only a
// name here; loadPackage finds the symbols behind them later.
bool parseSymbol(const json& j, Symbol& s, Errors& e) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return e.fail("a symbol needs a 'name'");
    s.name = j["name"].get<std::string>();
    e.where += ": symbol '" + s.name + "'";
    if (!getInt(j, "frames", s.frames, e, "frames")) return false;
    if (s.frames < 1) return e.fail("'frames' must be at least 1");
    if (!getBool(j, "stopped", s.stopped, e, "stopped")) return false;

    if (auto l = j.find("labels"); l != j.end()) {
        if (!l->is_object()) return e.fail("'labels' maps names to frames");
        for (auto it = l->begin(); it != l->end(); ++it) {
            int f = 0;
            if (!it.value().is_number_integer()) return e.fail("label '" + it.key() + "' needs a frame number");
            // intOf must succeed before f is compared, as it leaves f at 0 when the number does
            // not fit.
            if (!intOf(it.value(), f) || f < 1 || f > s.frames)
                return e.fail("label '" + it.key() + "' is on frame " + it.value().dump() + ", outside 1.." +
                              std::to_string(s.frames));
            s.labels.push_back({it.key(), f});
        }
        // Sorted by frame. The library walks an object in the order of its keys, and the stable
        // sort keeps that order among labels on the same frame, so the result does not depend on
        // how the file lists them.
        std::stable_sort(s.labels.begin(), s.labels.end(),
                         [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });
    }
    if (auto st = j.find("stops"); st != j.end()) {
        if (!st->is_array()) return e.fail("'stops' is a list of frames");
        for (const json& f : *st) {
            int frame = 0;
            // intOf refuses anything that is not a whole number, so a text or 2.5 ends in this
            // same message. Accepted stops keep the order of the file, repeats included.
            if (!intOf(f, frame) || frame < 1 || frame > s.frames)
                return e.fail("'stops' holds a frame outside the symbol");
            s.stops.push_back(frame);
        }
    }
    if (auto items = j.find("items"); items != j.end()) {
        if (!items->is_array()) return e.fail("'items' is a list");
        s.placements.reserve(items->size());
        for (size_t i = 0; i < items->size(); ++i) {
            s.placements.emplace_back();
            if (!parseItem((*items)[i], s, i, s.placements.back(), e)) return false;
        }
    }
    return true;
}

// A symbol may not contain itself, directly or through other symbols, nor
// nest deeper than kMaxSymbolNesting. Walked with a stack of its own, not
// by recursion: the package decides how deep it goes. "" when `s` is fine,
// else what is wrong ("contains itself (A > B > A)").
std::string nestingProblem(const Symbol* s, std::set<const Symbol*>& onPath, std::set<const Symbol*>& done) {
    // One symbol on the way down from s, with the place to resume when the walk comes back to it.
    struct Step {
        const Symbol* sym;
        size_t next;  // the placement to look at next
    };
    // done holds symbols whose whole contents have been walked. Callers share both sets across a
    // package, so a symbol used in many places is walked once. After a problem onPath still holds
    // the path, so the sets must not be used again.
    if (done.count(s)) return "";
    std::vector<Step> path{{s, 0}};
    onPath.insert(s);
    // Names the path down to last. Beyond six symbols only the first three and the last three are
    // shown: with ten on the path, i jumps from 3 to 7, giving three names, "...", and the final
    // three before last.
    auto chain = [&](const Symbol* last) {
        std::string out;
        for (size_t i = 0; i < path.size(); ++i) {
            if (i == 3 && path.size() > 6) {
                out += "... > ";
                i = path.size() - 3;
            }
            out += path[i].sym->name + " > ";
        }
        return out + last->name;
    };
    while (!path.empty()) {
        // A reference into the vector: the push_back at the end of the loop may move its contents,
        // so top must not be used after it.
        Step& top = path.back();
        // Everything inside this symbol has been looked at: it leaves the path and counts as
        // finished. A childless symbol gets here on its first turn.
        if (top.next == top.sym->placements.size()) {
            onPath.erase(top.sym);
            done.insert(top.sym);
            path.pop_back();
            continue;
        }
        // The counter moves on before the walk goes down, so on return the next placement is taken
        // and not the same one again. Shapes and texts have no symbol and are passed over.
        const Symbol* child = top.sym->placements[top.next++].symbol;
        if (!child || done.count(child)) continue;
        // Tested before the depth, so that a loop is reported as a loop. When the walk began
        // further up, the lead-in shows too: "A > B > C > B".
        if (onPath.count(child)) return "contains itself (" + chain(child) + ")";
        if (int(path.size()) >= kMaxSymbolNesting)
            return "nests symbols more than " + std::to_string(kMaxSymbolNesting) + " deep (" + chain(child) + ")";
        onPath.insert(child);
        path.push_back({child, 0});
    }
    return "";
}

// Reads the index, then the symbol files, then links the clips, then checks the root and the
// nesting. Each step relies on the ones before it. The package goes into the result only at the
// end, so any early return carries a message and no package.
ArtLoadResult loadPackage(const Source& src) {
    const std::string& dir = src.dir;
    ArtLoadResult result;
    auto pkg = std::make_shared<ArtPackage>();
    pkg->dir = dir;
    const std::string indexPath = dir + "/package.json";
    Errors e{indexPath, {}};
    // Hands on the message in e, so e.fail has to be called first.
    auto failed = [&] {
        result.error = e.msg;
        return result;
    };

    std::string text, why;
    // The same source as src, with a place for the reason when a file cannot be read.
    const Source in{src.dir, src.reader, &why};
    if (!in.read("package.json", text)) {
        // A reader gives no reason, so an empty why gets the general hint.
        e.fail(why.empty() ? "cannot be read (is the art package built?)" : "cannot be read: " + why);
        return failed();
    }
    bool tooDeep = false;
    json index = parseBoundedJson(text, kMaxArtJsonDepth, why, &tooDeep);
    if (index.is_discarded() || !index.is_object()) {
        e.fail(tooDeep ? why : "is not valid JSON");
        return failed();
    }
    // A missing 'format' stays 0 and is refused like any other unknown one.
    int format = 0;
    if (!getInt(index, "format", format, e, "format")) return failed();
    if (format != 1) {
        e.fail("format " + std::to_string(format) + " is not supported (expected 1)");
        return failed();
    }
    if (auto st = index.find("stage"); st != index.end()) {
        if (!st->is_object()) {
            e.fail("'stage' must be an object with width, height and fps");
            return failed();
        }
        if (!getInt(*st, "width", pkg->stageWidth, e, "stage") ||
            !getInt(*st, "height", pkg->stageHeight, e, "stage") || !getNumber(*st, "fps", pkg->fps, e, "stage"))
            return failed();
        if (st->contains("background") && !parseColor((*st)["background"], pkg->background)) {
            e.fail("stage: bad background colour");
            return failed();
        }
    }
    // Outside the block above, so the values ArtPackage starts with are held to the same limits
    // when 'stage' is absent. An fps between 0 and 1 is refused too.
    if (pkg->stageWidth < 1 || pkg->stageHeight < 1 || pkg->fps < 1 || pkg->fps > 240) {
        e.fail("stage: size and fps must be positive (fps at most 240)");
        return failed();
    }
    // Only the name is taken now; whether such a symbol exists can be told once every file has
    // been read.
    if (!getString(index, "root", pkg->rootSymbol, e, "root")) return failed();
    if (pkg->rootSymbol.empty()) {
        e.fail("'root' names no symbol");
        return failed();
    }
    auto files = index.find("files");
    if (files == index.end() || !files->is_array() || files->empty()) {
        e.fail("'files' must list the symbol files");
        return failed();
    }
    if (auto snd = index.find("sounds"); snd != index.end()) {
        if (!snd->is_object()) {
            e.fail("'sounds' maps names to files");
            return failed();
        }
        for (auto it = snd->begin(); it != snd->end(); ++it) {
            if (!it.value().is_string()) {
                e.fail("sound '" + it.key() + "' needs a file name");
                return failed();
            }
            const std::string path = dir + "/" + it.value().get<std::string>();
            // exists gets the bare name, as Source adds the folder itself; path, with the folder
            // in front, is what the package stores and the message shows.
            if (!src.exists(it.value().get<std::string>())) {
                e.fail("sound '" + it.key() + "': file " + path + " is missing");
                return failed();
            }
            pkg->sounds[it.key()] = path;
        }
    }

    for (const json& f : *files) {
        if (!f.is_string()) {
            e.fail("'files' holds a non-text entry");
            return failed();
        }
        const std::string path = dir + "/" + f.get<std::string>();
        Errors fe{path, {}};
        // An earlier read may have left a reason here, which would otherwise be shown for the
        // wrong file.
        why.clear();
        if (!in.read(f.get<std::string>(), text)) {
            result.error = path + ": cannot be read" + (why.empty() ? "" : ": " + why);
            return result;
        }
        json doc = parseBoundedJson(text, kMaxArtJsonDepth, why, &tooDeep);
        if (tooDeep) {
            result.error = path + ": " + why;
            return result;
        }
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("symbols") || !doc["symbols"].is_array()) {
            result.error = path + ": is not valid JSON with a 'symbols' list";
            return result;
        }
        for (const json& sj : doc["symbols"]) {
            // Each symbol has an allocation of its own, so its address stays the same when it
            // moves into the map, and the pointers that placements get later remain good.
            auto sym = std::make_unique<Symbol>();
            sym->file = path;
            Errors se{path, {}};
            if (!parseSymbol(sj, *sym, se)) {
                result.error = se.msg;
                return result;
            }
            for (size_t a = 0; a < sym->labels.size(); ++a)
                for (size_t b = a + 1; b < sym->labels.size(); ++b)
                    if (sym->labels[a].name == sym->labels[b].name) {
                        result.error = se.where + ": label '" + sym->labels[a].name + "' is given twice";
                        return result;
                    }
            // Names are shared by all the files, not kept per file. Asking with count first
            // matters, since the map's [] would add an empty entry for a new name.
            if (pkg->symbols.count(sym->name)) {
                result.error = se.where + ": a symbol of that name already exists in " +
                               pkg->symbols[sym->name]->file;
                return result;
            }
            const std::string name = sym->name;
            pkg->symbols[name] = std::move(sym);
        }
    }

    // A second pass, because a symbol may place one that comes later in its file or in a later
    // file. The pointers set here do not own anything: they are good as long as the package lives.
    for (auto& [name, sym] : pkg->symbols) {
        for (Placement& p : sym->placements) {
            if (p.kind != Placement::Kind::Clip) continue;
            p.symbol = pkg->symbol(p.symbolName);
            if (!p.symbol) {
                result.error = sym->file + ": symbol '" + name + "': item '" + p.name + "' places unknown symbol '" +
                               p.symbolName + "'";
                return result;
            }
        }
    }
    const Symbol* root = pkg->symbol(pkg->rootSymbol);
    if (!root) {
        result.error = indexPath + ": root symbol '" + pkg->rootSymbol + "' does not exist";
        return result;
    }
    // Must follow the linking above, since the walk goes by the placements' pointers, and an
    // unlinked one would be passed over as if it were a shape.
    std::set<const Symbol*> onPath, done;
    for (auto& [name, sym] : pkg->symbols) {
        const std::string problem = nestingProblem(sym.get(), onPath, done);
        if (!problem.empty()) {
            result.error = sym->file + ": symbol '" + name + "' " + problem;
            return result;
        }
    }
    result.package = std::move(pkg);
    return result;
}

}  // namespace

// Needs the placements' symbol pointers already set. It stops at the first symbol with a problem
// and names no file; that is left to the caller.
std::string symbolNestingProblem(const ArtPackage& art) {
    std::set<const Symbol*> onPath, done;
    for (const auto& [name, sym] : art.symbols)
        if (const std::string problem = nestingProblem(sym.get(), onPath, done); !problem.empty())
            return "symbol '" + name + "' " + problem;
    return "";
}

// The build's binary copy of the package, when it was made from the JSON
// files as they are now and reads back whole; else null.
#if !defined(__wasi__)
static std::shared_ptr<const ArtPackage> loadBinaryCopy(const std::string& dir) {
    // bytes below is a view into this mapping, which ends when the function returns, so all
    // reading must happen before then.
    MappedFile file(dir + "/package.bin");
    if (!file.ok()) return nullptr;
    const std::string_view bytes = file.bytes();
    std::vector<std::string> files;
    uint64_t hash = 0;
    if (!readArtBinaryHeader(bytes, files, hash)) return nullptr;
    ArtSourceHash now;
    std::string text, why;
    if (!readFile(dir + "/package.json", text, why)) return nullptr;
    // The same order as when the hash was made: package.json, then the files. The list comes from
    // the copy itself, but package.json is hashed as well, so a change to its own list also makes
    // the copy stale.
    now.add(text);
    for (const std::string& f : files) {
        if (!readFile(dir + "/" + f, text, why)) return nullptr;
        now.add(text);
    }
    if (now.value() != hash) return nullptr;
    // What has been read leaves memory as the reading goes on.
    return readArtBinary(bytes, dir, [&](const std::string& name) { return fileExists(dir + "/" + name); }, nullptr,
                         [&](size_t read) { file.done(read); });
}
#endif

ArtLoadResult loadArtPackage(const std::string& dir) {
#if !defined(__wasi__)  // the browser's page hands its files over (frontends/web/web_art.h)
    // Whatever is wrong with the copy, it comes back as null without a message, and the JSON is
    // loaded instead; any error the caller sees therefore comes from the JSON.
    if (std::shared_ptr<const ArtPackage> copy = loadBinaryCopy(dir)) return {copy, {}};
#endif
    return loadPackage(Source{dir});
}

ArtLoadResult loadArtPackage(const std::string& dir, const ArtFileReader& read) {
    // An empty function cannot be called, so it means the folder itself. Either way this form goes
    // to the JSON and does not look for the binary copy.
    if (!read) return loadPackage(Source{dir});
    // Only the reader's address is kept, which is enough because the Source is gone when this call
    // ends.
    return loadPackage(Source{dir, &read});
}

}  // namespace lk
