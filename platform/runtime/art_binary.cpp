/*
 * Turns a loaded art package into one block of bytes and back. The block holds a header with the
 * source hash and file names, the stage, the sounds, a table of distinct paints, the symbols that
 * name those paints by number, and a checksum over what comes before it. Writer and Reader mirror
 * each other field by field, so a change to one needs the same change in the other and a new
 * version number. Reading checks the header, then the checksum, then each value as it is parsed,
 * and links clips to their symbols once the symbols are in.
 */
#include "platform/runtime/art_binary.h"

#include "platform/runtime/file_read.h"

#include <fcntl.h>
#if !defined(__wasi__)
#include <sys/mman.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace lk {

namespace {

// Eight characters without a closing zero, so sizeof is the exact number of bytes written and
// compared.
constexpr char kMagic[8] = {'L', 'K', 'A', 'R', 'T', 'B', 'I', 'N'};
// readHeader turns away any other number. Raise it whenever the layout changes, or older files
// would be parsed by the new rules.
constexpr uint32_t kVersion = 4;

// A float that is a whole number of hundredths within a path's range, as
// that number; else kNoHundredths.
constexpr int64_t kNoHundredths = INT64_MIN;
// Whole numbers up to here are exact in a double, and the sum of two of them is far from
// overflowing an int64_t.
constexpr int64_t kMaxHundredths = int64_t(1) << 52;
// Accepts a value only if dividing back gives the same float: 0.1f gives 10, while a third gives
// 33, which comes back as 0.33 and is refused. NaN and infinity fail the range test, as the
// negated comparison is true for them. Negative zero passes as 0.
int64_t hundredths(float v) {
    const double c = std::round(double(v) * 100);
    if (!(std::fabs(c) < double(kMaxHundredths)) || float(c / 100) != v) return kNoHundredths;
    return int64_t(c);
}

// What a path's entry is: one of its commands (PathCmd::Op), or a shape of
// several.
enum class PathShape : uint8_t { Rect = 4, RoundedRect, Ellipse, Count };

// --- writing ----------------------------------------------------------------

class Writer {
public:
    std::string out;
    // Copies the value's bytes in the machine's own order, and Reader::raw does the same, so
    // writing and reading machines must share a byte order.
    template <class T>
    void raw(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
    void u8(uint8_t v) { raw(v); }
    void u32(uint32_t v) { raw(v); }
    void i32(int32_t v) { raw(v); }
    // Most of the art's numbers are whole or have two decimals: those go as
    // hundredths in one to three bytes, the others as a tag and eight.
    void num(double v) {
        // The sign moves into the low bit, then one more shift leaves bit 0 clear, so the tag 1
        // cannot be mistaken for a number. 1.5 is 150 hundredths, then 300, then 600, which takes
        // two bytes. The test uses the same division as the reader, so the double comes back
        // equal.
        const double c = std::round(v * 100);
        if (std::fabs(c) < 2e9 && c / 100 == v) {
            const int64_t n = int64_t(c);
            varint(((uint64_t(n) << 1) ^ uint64_t(n >> 63)) << 1);
        } else {
            varint(1);
            raw(v);
        }
    }
    void f64(double v) { raw(v); }
    void str(const std::string& s) {
        u32(uint32_t(s.size()));
        out += s;
    }
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 goes as 0xAC
    // 0x02. A full 64-bit value takes ten bytes.
    void varint(uint64_t v) {
        for (; v >= 0x80; v >>= 7) u8(uint8_t(v | 0x80));
        u8(uint8_t(v));
    }
    // A path's coordinates go as the change from the one before on the same
    // axis, in hundredths, in as few bytes as it takes (most are one or
    // two): a quarter of the bytes of whole numbers, and far fewer for
    // brotli to send. One that is not a whole hundredth goes as its float.
    void coord(float v, int64_t& last) {
        // Bit 0 is left clear for the float tag and bit 1 carries the sign: a change of 5 goes as
        // 20, one of -5 as 18. A coordinate sent as a float leaves last alone, and the reader must
        // do likewise or the following changes would be added to the wrong base.
        const int64_t c = hundredths(v);
        if (c != kNoHundredths) {
            const int64_t d = c - last;
            varint((uint64_t(d) << 2) ^ uint64_t(d >> 63) << 1);
            last = c;
        } else {
            varint(1);
            raw(v);
        }
    }
    void zigzag(int64_t v) { varint((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
    // A path: its command count, then its rectangles, rounded rectangles
    // and ellipses as such (a few numbers instead of up to ten commands,
    // rebuilt by the same Path calls that made them), other commands one by
    // one.
    void path(const Path& p) {
        // This counts commands, not entries: a rectangle is one entry but adds several commands to
        // the count.
        varint(p.cmds.size());
        int64_t x = 0, y = 0;
        for (size_t i = 0; i < p.cmds.size();) {
            if (const size_t n = shapeAt(p, i, x, y)) {
                i += n;
                continue;
            }
            const PathCmd& c = p.cmds[i++];
            u8(uint8_t(c.op));
            for (int k = 0; k < points(c.op); ++k) coord(c.p[k].x, x), coord(c.p[k].y, y);
        }
    }
    // Writes the shape that the commands from i are, if they are one, and
    // says how many commands it stands for (0: none).
    size_t shapeAt(const Path& p, size_t i, int64_t& x, int64_t& y) {
        const PathCmd* c = p.cmds.data() + i;
        const size_t left = p.cmds.size() - i;
        // Besides ruling out paths too short for a shape, this makes it valid to look at c[1] and
        // c[2] below.
        if (c[0].op != PathCmd::Op::Move || left < 5) return 0;
        auto h = [](float v) { return hundredths(v); };
        // A guess at the shape counts only when building it again gives equal commands. Anything
        // slightly different goes command by command, so no outline is altered by the shorter
        // form.
        auto same = [&](const Path& built) {
            return built.cmds.size() <= left && std::equal(built.cmds.begin(), built.cmds.end(), c);
        };
        // Called only once a shape is certain, since it writes and moves x and y, and shapeAt must
        // leave both untouched when it returns 0. The position goes as a change from the last one,
        // the sizes as they are. The next entry counts from this position, not from the last point
        // of the outline.
        auto put = [&](PathShape kind, std::initializer_list<int64_t> at, std::initializer_list<int64_t> sizes) {
            u8(uint8_t(kind));
            const int64_t* a = at.begin();
            zigzag(a[0] - x), zigzag(a[1] - y);
            x = a[0], y = a[1];
            for (int64_t v : sizes) zigzag(v);
        };
        const int64_t mx = h(c[0].p[0].x), my = h(c[0].p[0].y);
        if (mx == kNoHundredths || my == kNoHundredths) return 0;
        if (c[1].op == PathCmd::Op::Line) {
            const int64_t x1 = h(c[1].p[0].x), y2 = h(c[2].p[0].y);
            if (x1 != kNoHundredths && y2 != kNoHundredths && c[2].op == PathCmd::Op::Line) {
                Path rect;  // x, y, w, h
                // The width and height may be negative when the rectangle was drawn from another
                // corner; the signed form carries that.
                rect.addRect(mx / 100.0, my / 100.0, (x1 - mx) / 100.0, (y2 - my) / 100.0);
                if (same(rect)) {
                    put(PathShape::Rect, {mx, my}, {x1 - mx, y2 - my});
                    return rect.cmds.size();
                }
            }
            if (left >= 10 && c[2].op == PathCmd::Op::Cubic) {
                // x + r, y; x + w - r, y; ... x + w, y + r; x + w, y + h - r
                const int64_t ex = h(c[2].p[2].x), ey = h(c[2].p[2].y), ly = h(c[3].p[0].y);
                if (ex != kNoHundredths && ey != kNoHundredths && ly != kNoHundredths) {
                    // Works the sizes back from three points. For x 10, y 20, w 100, h 50, r 8 the
                    // path starts at 1800, 2000, the first curve ends at 11000, 2800 and the next
                    // line at y 6200. That gives r 800, x0 1000, w 10000 and hh 6200 - 2000 + 800
                    // = 5000.
                    const int64_t r = ey - my, x0 = mx - r, w = ex - x0, hh = ly - my + r;
                    Path round;
                    round.addRoundedRect(x0 / 100.0, my / 100.0, w / 100.0, hh / 100.0, r / 100.0);
                    if (r > 0 && same(round)) {
                        put(PathShape::RoundedRect, {x0, my}, {w, hh, r});
                        return round.cmds.size();
                    }
                }
            }
            return 0;
        }
        if (c[1].op == PathCmd::Op::Cubic) {
            // cx + rx, cy; then to cx, cy + ry
            const int64_t cx = h(c[1].p[2].x), ey = h(c[1].p[2].y);
            if (cx == kNoHundredths || ey == kNoHundredths) return 0;
            // The start is the rightmost point, so its distance from cx is one radius, and the
            // drop to the end of the first curve is the other. A start at 8000, 4000 and a curve
            // ending at 5000, 6000 give a centre of 50, 40 and radii of 30 and 20.
            Path ellipse;
            ellipse.addEllipse(cx / 100.0, my / 100.0, (mx - cx) / 100.0, (ey - my) / 100.0);
            if (!same(ellipse)) return 0;
            put(PathShape::Ellipse, {cx, my}, {mx - cx, ey - my});
            return ellipse.cmds.size();
        }
        return 0;
    }
    // The fields stop as soon as the kind needs no more: nothing follows None, and only a colour
    // follows Solid. The smallest paint in the table is thus five bytes, which the reader uses as
    // its floor.
    void paint(const Paint& p) {
        u8(uint8_t(p.kind));
        if (p.kind == Paint::Kind::None) return;
        u32(p.color.argb);
        if (p.kind == Paint::Kind::Solid) return;
        for (double v : {p.x0, p.y0, p.x1, p.y1, p.r0, p.r1}) num(v);
        varint(p.stops.size());
        for (const GradientStop& s : p.stops) num(s.offset), u32(s.color.argb);
    }
    // The reader uses this too, so both sides agree on how many points follow a command.
    static int points(PathCmd::Op op) {
        return op == PathCmd::Op::Cubic ? 3 : op == PathCmd::Op::Close ? 0 : 1;
    }
};

// --- reading ----------------------------------------------------------------

// Reads what the writer wrote, failing (for good) at the first thing out of
// bounds or out of range.
class Reader {
public:
    // Keeps pointers into b without copying, so the bytes must outlive the reader.
    explicit Reader(std::string_view b) : p_(b.data()), end_(b.data() + b.size()) {}
    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }
    // Keeps the first reason only. After it the raw reads return zeros without moving on, so
    // callers may read several fields in a row and check ok() once.
    bool fail(const std::string& w) {
        if (ok_) why_ = w;
        ok_ = false;
        return false;
    }
    bool atEnd() const { return p_ == end_; }
    size_t offset(std::string_view from) const { return size_t(p_ - from.data()); }

    template <class T>
    T raw() {
        T v{};
        // Compares sizes rather than moving the pointer first, so p_ is not taken past the end.
        if (!ok_ || size_t(end_ - p_) < sizeof(T)) {
            fail("ends early");
            return v;
        }
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        return v;
    }
    uint8_t u8() { return raw<uint8_t>(); }
    uint32_t u32() { return raw<uint32_t>(); }
    int32_t i32() { return raw<int32_t>(); }
    double f64() {
        const double v = raw<double>();
        if (!std::isfinite(v)) fail("holds a number that is not finite");
        return std::isfinite(v) ? v : 0;
    }
    double num() {
        // An odd value other than the tag 1 is refused, since the writer makes none. 600 halves to
        // 300, whose clear low bit means positive, so n is 150 and the result 1.5.
        const uint64_t v = varint();
        if (v == 1) return f64();
        const uint64_t z = v >> 1;
        const int64_t n = int64_t(z >> 1) ^ -int64_t(z & 1);
        if ((v & 1) || n < -int64_t(2e9) || n > int64_t(2e9)) {
            fail("holds a bad number");
            return 0;
        }
        return double(n) / 100;
    }
    bool flag() {
        const uint8_t v = u8();
        if (v > 1) fail("holds a bad flag");
        return v == 1;
    }
    // An enum value below `limit`.
    uint8_t kind(uint8_t limit) {
        // Falls back to 0 on failure, so the casts at the callers yield a known enum value even
        // before they look at ok().
        const uint8_t v = u8();
        if (v >= limit) fail("holds an unknown kind");
        return v < limit ? v : 0;
    }
    // A count of items of at least minBytes each, bounded by what is left.
    uint32_t count(size_t minBytes) {
        // minBytes is a floor for one item's size. Checking it before the caller resizes keeps a
        // damaged count from asking for memory out of proportion to the bytes that are left.
        const uint32_t n = u32();
        if (ok_ && size_t(n) * minBytes > size_t(end_ - p_)) {
            fail("holds a count beyond its end");
            return 0;
        }
        return ok_ ? n : 0;
    }
    std::string str() {
        const uint32_t n = count(1);
        if (!ok_) return {};
        std::string s(p_, n);
        p_ += n;
        return s;
    }
    uint64_t varint() {
        uint64_t v = 0;
        // Ten rounds cover 64 bits; a tenth byte that still says more follow is refused. At the
        // end of the data u8 gives 0, which ends the loop.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = u8();
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail("holds a bad number");
        return 0;
    }
    // A varint count of items of at least minBytes each, bounded by what is left.
    size_t varcount(size_t minBytes) {
        const uint64_t n = varint();
        // Divides instead of multiplying, because n may be any 64-bit number and a product could
        // wrap round to a small one.
        if (ok_ && n > size_t(end_ - p_) / minBytes) {
            fail("holds a count beyond its end");
            return 0;
        }
        return ok_ ? size_t(n) : 0;
    }
    float coord(int64_t& last) {
        const uint64_t v = varint();
        if (v == 1) {
            const float f = raw<float>();
            if (!std::isfinite(f)) fail("holds a coordinate out of range");
            return std::isfinite(f) ? f : 0;
        }
        if (v & 1) {
            fail("holds a bad number");
            return 0;
        }
        // Undoes Writer::coord: 18 has its sign bit set and 4 above it, which gives -5. Two bits
        // are shifted out, so d is small enough for last + d not to overflow.
        const int64_t d = int64_t(v >> 2) ^ -int64_t((v >> 1) & 1);
        const int64_t c = last + d;
        if (c < -kMaxHundredths || c > kMaxHundredths) {
            fail("holds a coordinate out of range");
            return 0;
        }
        last = c;
        const float f = float(double(c) / 100);
        if (!std::isfinite(f)) fail("holds a coordinate out of range");
        return f;
    }
    int64_t zigzag() {
        const uint64_t v = varint();
        return int64_t(v >> 1) ^ -int64_t(v & 1);
    }
    // A shape's position (a change from the last) or size, in hundredths.
    double shapeNumber(int64_t& last) {
        // zigzag can return any int64_t, so d is checked by itself before it is added to last; the
        // sum could overflow otherwise.
        const int64_t d = zigzag();
        if (d < -kMaxHundredths || d > kMaxHundredths || (last + d) < -kMaxHundredths || last + d > kMaxHundredths) {
            fail("holds a coordinate out of range");
            return 0;
        }
        last += d;
        return double(last) / 100;
    }
    // Starting from a fresh zero makes the change the size itself, with the same range check as a
    // position.
    double shapeSize() {
        int64_t v = 0;
        return shapeNumber(v);
    }
    Path path() {
        Path out;
        // No entry makes more than ten commands of fewer than five bytes.
        const uint64_t n = varint();
        if (ok_ && n > 2 * uint64_t(end_ - p_)) fail("holds a count beyond its end");
        if (!ok_) return {};
        out.cmds.reserve(size_t(n));
        int64_t x = 0, y = 0;
        // A shape can carry the total past n, as its commands come all at once. The length check
        // after the loop catches that.
        while (ok_ && out.cmds.size() < n) {
            const uint8_t op = kind(uint8_t(PathShape::Count));
            // Values below 4 are the plain commands; those from 4 on are the PathShape entries
            // handled further down.
            if (op < 4) {
                PathCmd c;
                c.op = PathCmd::Op(op);
                for (int i = 0; i < Writer::points(c.op); ++i) {
                    c.p[i].x = coord(x);
                    c.p[i].y = coord(y);
                }
                out.cmds.push_back(c);
                continue;
            }
            const double px = shapeNumber(x), py = shapeNumber(y);
            switch (PathShape(op)) {
            case PathShape::Rect: {
                const double w = shapeSize(), h = shapeSize();
                out.addRect(px, py, w, h);
                break;
            }
            case PathShape::RoundedRect: {
                const double w = shapeSize(), h = shapeSize(), r = shapeSize();
                if (r > 0) out.addRoundedRect(px, py, w, h, r);
                else fail("holds a bad rounded rectangle");
                break;
            }
            default: {
                const double rx = shapeSize(), ry = shapeSize();
                out.addEllipse(px, py, rx, ry);
                break;
            }
            }
        }
        if (ok_ && out.cmds.size() != n) fail("holds a path of the wrong length");
        for (const PathCmd& c : out.cmds)
            for (const PathPoint& q : c.p)
                if (ok_ && !(std::isfinite(q.x) && std::isfinite(q.y))) fail("holds a coordinate out of range");
        if (!ok_) return {};
        return out;
    }
    Paint paint() {
        Paint p;
        p.kind = Paint::Kind(kind(4));
        if (p.kind == Paint::Kind::None) return p;
        p.color.argb = u32();
        if (p.kind == Paint::Kind::Solid) return p;
        for (double* v : {&p.x0, &p.y0, &p.x1, &p.y1, &p.r0, &p.r1}) *v = num();
        // A stop takes at least one byte for its offset and four for its colour.
        p.stops.resize(varcount(5));
        for (GradientStop& s : p.stops) s.offset = num(), s.color.argb = u32();
        if (p.stops.size() < 2) fail("has a gradient with fewer than two stops");
        return p;
    }

private:
    const char* p_;
    const char* end_;
    bool ok_ = true;
    std::string why_;
};

// The package's rules that the JSON loader enforces while it parses.
std::string checkSymbol(const Symbol& s) {
    // Returns an empty text when the symbol keeps the rules, else the first one it breaks. Frames
    // count from 1 and spans include both ends.
    if (s.frames < 1) return "'frames' must be at least 1";
    std::set<std::string> names;
    for (size_t i = 0; i < s.labels.size(); ++i) {
        const FrameLabel& l = s.labels[i];
        if (l.frame < 1 || l.frame > s.frames) return "label '" + l.name + "' is outside the symbol";
        // Labels may share a frame, unlike the keys of a placement, which must rise strictly.
        if (i > 0 && l.frame < s.labels[i - 1].frame) return "labels are not in frame order";
        if (!names.insert(l.name).second) return "label '" + l.name + "' is given twice";
    }
    for (int f : s.stops)
        if (f < 1 || f > s.frames) return "'stops' holds a frame outside the symbol";
    for (const Placement& p : s.placements) {
        if (p.from < 1 || p.to > s.frames || p.from > p.to) return "item '" + p.name + "' is outside the symbol";
        if (p.keys.empty() || p.keys[0].frame != p.from) return "item '" + p.name + "' has no key at its first frame";
        for (size_t k = 1; k < p.keys.size(); ++k)
            if (p.keys[k].frame <= p.keys[k - 1].frame || p.keys[k].frame > p.to)
                return "item '" + p.name + "' has keys out of order";
        if (p.kind != Placement::Kind::Shape && !p.shapes.empty()) return "item '" + p.name + "' mixes kinds";
        if (p.kind == Placement::Kind::Clip && p.symbolName.empty()) return "item '" + p.name + "' places no symbol";
    }
    return {};
}

}  // namespace

void ArtSourceHash::add(std::string_view t) {
    // FNV-1a over 8-byte words, each text ended by its length.
    auto mixIn = [&](uint64_t v) { h_ = (h_ ^ v) * 0x100000001B3ull; };
    size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, t.data() + i, 8);
        mixIn(w);
    }
    // The last 0 to 7 bytes go in padded with zeros. The length that follows tells a text ending
    // in zero bytes from a shorter one. Ten bytes make three steps: one word, a tail of two bytes
    // and the length.
    uint64_t tail = 0;
    std::memcpy(&tail, t.data() + i, t.size() - i);
    mixIn(tail);
    mixIn(t.size());
}

// The order of the texts counts, so callers must give the same files in the same order to get the
// same hash.
uint64_t artSourceHash(const std::vector<std::string>& texts) {
    ArtSourceHash h;
    for (const std::string& t : texts) h.add(t);
    return h.value();
}

#if defined(__wasi__)
MappedFile::MappedFile(const std::string& path) {
    std::string why;
    if (readRegularFile(path, size_t(1) << 30, copy_, why) == FileRead::Ok && !copy_.empty())
        data_ = copy_.data(), size_ = copy_.size();
}
MappedFile::~MappedFile() = default;
void MappedFile::done(size_t n) { released_ = n; }  // nothing to let go: the bytes are a copy
#else
MappedFile::MappedFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting when the path is a named pipe; fstat then turns away
    // what is not a regular file. An empty file is left unmapped too, as mmap refuses a length of
    // zero. The mapping outlives the descriptor, so that is closed either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) data_ = p, size_ = size_t(st.st_size);
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(data_, size_);
}

void MappedFile::done(size_t n) {
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    // Rounds down to whole pages, so bytes still to be read on a shared page stay. With pages of
    // 4096, done(10000) lets go up to 8192. A released page that is touched again is read back
    // from the file.
    n = std::min(n, size_) / page * page;
    if (data_ && n > released_) ::madvise(static_cast<char*>(data_) + released_, n - released_, MADV_DONTNEED);
    released_ = std::max(released_, n);
}
#endif

std::string writeArtBinary(const ArtPackage& art, const std::vector<std::string>& files, uint64_t sourceHash) {
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.u32(kVersion);
    w.raw(sourceHash);
    w.u32(uint32_t(files.size()));
    for (const std::string& f : files) w.str(f);
    w.i32(art.stageWidth);
    w.i32(art.stageHeight);
    w.f64(art.fps);
    w.u32(art.background.argb);
    w.str(art.rootSymbol);
    w.u32(uint32_t(art.sounds.size()));
    // Paths inside the package folder go without it, and the reader puts its own dir in front, so
    // the file still works when the folder has moved.
    const std::string prefix = art.dir + "/";
    for (const auto& [name, path] : art.sounds) {
        w.str(name);
        w.str(path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path);
    }
    // Every paint once (the art has some five thousand distinct ones among
    // sixty thousand), then each shape names its own by number; 0 is none.
    std::map<std::string, uint64_t> paintIds;
    std::vector<const std::string*> paints;
    // Two paints are the same when their written bytes are the same. Numbers start at 1, in order
    // of first use. The table keeps pointers to the map's keys, which stay put as a std::map
    // grows.
    auto paintId = [&](const Paint& p) -> uint64_t {
        if (p.kind == Paint::Kind::None) return 0;
        Writer one;
        one.paint(p);
        auto [it, fresh] = paintIds.try_emplace(std::move(one.out), paints.size() + 1);
        if (fresh) paints.push_back(&it->first);
        return it->second;
    };
    // A first pass fills the table, because it is written ahead of the symbols. The calls in the
    // second pass then only look numbers up.
    for (const auto& [name, s] : art.symbols)
        for (const Placement& p : s->placements)
            for (const ShapeData& sh : p.shapes) paintId(sh.fill), paintId(sh.stroke);
    w.varint(paints.size());
    for (const std::string* p : paints) w.out += *p;
    w.u32(uint32_t(art.symbols.size()));
    for (const auto& [name, s] : art.symbols) {
        w.str(s->name);
        w.str(s->file.rfind(prefix, 0) == 0 ? s->file.substr(prefix.size()) : s->file);
        w.i32(s->frames);
        w.u8(s->stopped);
        w.u32(uint32_t(s->labels.size()));
        for (const FrameLabel& l : s->labels) w.str(l.name), w.i32(l.frame);
        w.u32(uint32_t(s->stops.size()));
        for (int f : s->stops) w.i32(f);
        w.u32(uint32_t(s->placements.size()));
        for (const Placement& p : s->placements) {
            w.u8(uint8_t(p.kind));
            w.str(p.name);
            w.i32(p.from);
            w.i32(p.to);
            w.u32(uint32_t(p.keys.size()));
            for (const Keyframe& k : p.keys) {
                w.i32(k.frame);
                // The reader fills its fields in this very order. A key takes at least 12 bytes:
                // four for the frame, one for each of these six and two flags.
                for (double v : {k.x, k.y, k.rotation, k.scaleX, k.scaleY, k.alpha}) w.num(v);
                w.u8(k.visible);
                w.u8(k.tween);
            }
            w.u8(p.mask.has_value());
            if (p.mask) w.path(*p.mask);
            switch (p.kind) {
            case Placement::Kind::Shape:
                w.u32(uint32_t(p.shapes.size()));
                for (const ShapeData& sh : p.shapes) {
                    w.path(sh.path);
                    w.varint(paintId(sh.fill));
                    w.varint(paintId(sh.stroke));
                    w.num(sh.strokeWidth);
                    w.u8(uint8_t(sh.join));
                    w.u8(uint8_t(sh.cap));
                    w.u8(sh.hitOnly);
                }
                break;
            case Placement::Kind::Text: {
                const TextStyle& t = p.textStyle;
                w.str(t.font);
                w.num(t.size);
                w.u8(t.bold);
                w.u8(t.italic);
                w.u32(t.color.argb);
                w.u8(uint8_t(t.align));
                w.num(t.width);
                w.num(t.height);
                w.num(t.lineHeight);
                w.str(p.text);
                break;
            }
            case Placement::Kind::Clip:
                w.str(p.symbolName);
                break;
            }
        }
    }
    // Covers the header as well, and is added last so that it does not cover itself.
    ArtSourceHash sum;
    sum.add(w.out);
    w.raw(sum.value());
    return w.out;
}

namespace {

bool readHeader(Reader& r, std::vector<std::string>& files, uint64_t& sourceHash) {
    char magic[sizeof kMagic];
    for (char& c : magic) c = char(r.u8());
    if (!r.ok() || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || r.u32() != kVersion) return false;
    sourceHash = r.raw<uint64_t>();
    files.resize(r.count(4));
    for (std::string& f : files) f = r.str();
    return r.ok();
}

}  // namespace

// Looks at the header alone, without the checksum, so the rest of the bytes may still be damaged
// when this returns true. On false, files and sourceHash may be partly filled.
bool readArtBinaryHeader(std::string_view bytes, std::vector<std::string>& files, uint64_t& sourceHash) {
    Reader r(bytes);
    return readHeader(r, files, sourceHash);
}

std::shared_ptr<const ArtPackage> readArtBinary(std::string_view bytes, const std::string& dir,
                                                const std::function<bool(const std::string&)>& soundExists,
                                                std::string* error, const std::function<void(size_t)>& progress) {
    const std::string where = dir + "/package.bin: ";
    auto fail = [&](const std::string& why) -> std::shared_ptr<const ArtPackage> {
        if (error) *error = where + why;
        return nullptr;
    };
    std::vector<std::string> files;
    uint64_t hash = 0;
    // Comes before the checksum so that a file of another version is reported as such rather than
    // as damaged.
    if (Reader head(bytes); !readHeader(head, files, hash)) return fail("is not a binary art package of this version");
    uint64_t stored = 0;
    ArtSourceHash sum;
    if (bytes.size() >= sizeof stored) {
        std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
        // Shortens this function's own view only. From here on the end of bytes is the end of the
        // content, which the atEnd() test below relies on.
        bytes.remove_suffix(sizeof stored);
        sum.add(bytes);
    }
    if (sum.value() != stored) return fail("is damaged: its bytes do not add up to its checksum");
    Reader r(bytes);
    // Reads the header a second time to bring r to the first byte after it.
    readHeader(r, files, hash);

    auto pkg = std::make_shared<ArtPackage>();
    pkg->dir = dir;
    pkg->stageWidth = r.i32();
    pkg->stageHeight = r.i32();
    pkg->fps = r.f64();
    pkg->background.argb = r.u32();
    pkg->rootSymbol = r.str();
    if (!r.ok()) return fail(r.why());
    if (pkg->stageWidth < 1 || pkg->stageHeight < 1 || pkg->fps < 1 || pkg->fps > 240)
        return fail("stage: size and fps must be positive (fps at most 240)");
    for (size_t n = r.count(8), i = 0; i < n && r.ok(); ++i) {
        const std::string name = r.str(), file = r.str();
        // Stops before soundExists is asked about a name that was not read whole.
        if (!r.ok()) break;
        const std::string path = dir + "/" + file;
        if (!soundExists(file)) return fail("sound '" + name + "': file " + path + " is missing");
        pkg->sounds[name] = path;
    }
    std::vector<Paint> paints(r.varcount(5));
    for (Paint& p : paints) {
        p = r.paint();
        if (p.kind == Paint::Kind::None) r.fail("holds a paint of no kind in its table");
    }
    auto paintOf = [&]() -> Paint {
        const uint64_t id = r.varint();
        if (id > paints.size()) r.fail("names a paint it does not hold");
        // Number 3 is paints[2], as 0 stands for no paint. A number beyond the table has failed
        // the reader already, and the empty paint just keeps the index in bounds.
        return id == 0 || id > paints.size() ? Paint{} : paints[id - 1];
    };
    // 25 is the size of a symbol with nothing in it: six four-byte fields and one flag.
    const uint32_t symbols = r.count(25);
    for (uint32_t i = 0; i < symbols && r.ok(); ++i) {
        auto s = std::make_unique<Symbol>();
        s->name = r.str();
        s->file = dir + "/" + r.str();
        s->frames = r.i32();
        s->stopped = r.flag();
        s->labels.resize(r.count(8));
        for (FrameLabel& l : s->labels) l.name = r.str(), l.frame = r.i32();
        s->stops.resize(r.count(4));
        for (int& f : s->stops) f = r.i32();
        s->placements.resize(r.count(19));
        for (Placement& p : s->placements) {
            p.kind = Placement::Kind(r.kind(3));
            p.name = r.str();
            p.from = r.i32();
            p.to = r.i32();
            p.keys.resize(r.count(12));
            for (Keyframe& k : p.keys) {
                k.frame = r.i32();
                for (double* v : {&k.x, &k.y, &k.rotation, &k.scaleX, &k.scaleY, &k.alpha}) *v = r.num();
                k.visible = r.flag();
                k.tween = r.flag();
            }
            if (r.flag()) p.mask = r.path();
            switch (p.kind) {
            case Placement::Kind::Shape:
                p.shapes.resize(r.count(6));
                for (ShapeData& sh : p.shapes) {
                    sh.path = r.path();
                    sh.fill = paintOf();
                    sh.stroke = paintOf();
                    sh.strokeWidth = r.num();
                    sh.join = ShapeData::Join(r.kind(3));
                    sh.cap = ShapeData::Cap(r.kind(3));
                    sh.hitOnly = r.flag();
                }
                break;
            case Placement::Kind::Text: {
                TextStyle& t = p.textStyle;
                t.font = r.str();
                t.size = r.num();
                t.bold = r.flag();
                t.italic = r.flag();
                t.color.argb = r.u32();
                t.align = TextStyle::Align(r.kind(3));
                t.width = r.num();
                t.height = r.num();
                t.lineHeight = r.num();
                p.text = r.str();
                break;
            }
            case Placement::Kind::Clip:
                p.symbolName = r.str();
                break;
            }
            if (!r.ok()) break;
        }
        // Leaves before checkSymbol, which would otherwise complain about a half-read symbol and
        // hide the reader's own reason.
        if (!r.ok()) break;
        const std::string why = checkSymbol(*s);
        if (!why.empty()) return fail("symbol '" + s->name + "': " + why);
        // Copied because s is moved from on the next line, while the message may still need the
        // name.
        const std::string name = s->name;
        if (!pkg->symbols.emplace(name, std::move(s)).second) return fail("symbol '" + name + "' is given twice");
        // The reader only moves forward and what it has read is copied into the package, so the
        // bytes before this offset are not needed again.
        if (progress) progress(r.offset(bytes));
    }
    if (!r.ok()) return fail(r.why());
    if (!r.atEnd()) return fail("goes on past its end");
    // Waits until the symbols are all in, since a clip may place one that comes later in the file.
    // The pointers stay valid because each symbol is held by its own unique_ptr.
    for (auto& [name, sym] : pkg->symbols)
        for (Placement& p : sym->placements) {
            if (p.kind != Placement::Kind::Clip) continue;
            p.symbol = pkg->symbol(p.symbolName);
            if (!p.symbol) return fail("symbol '" + name + "' places unknown symbol '" + p.symbolName + "'");
        }
    if (!pkg->symbol(pkg->rootSymbol)) return fail("root symbol '" + pkg->rootSymbol + "' does not exist");
    if (const std::string problem = symbolNestingProblem(*pkg); !problem.empty()) return fail(problem);
    return pkg;
}

}  // namespace lk
