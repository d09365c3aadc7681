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
#include <set>

namespace lk {

namespace {

constexpr char kMagic[8] = {'L', 'K', 'A', 'R', 'T', 'B', 'I', 'N'};
constexpr uint32_t kVersion = 2;

// --- writing ----------------------------------------------------------------

class Writer {
public:
    std::string out;
    template <class T>
    void raw(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
    void u8(uint8_t v) { raw(v); }
    void u32(uint32_t v) { raw(v); }
    void i32(int32_t v) { raw(v); }
    // Most of the art's numbers are whole or have two decimals: those take
    // a tag and four bytes, the others a tag and eight.
    void num(double v) {
        const double c = std::round(v * 100);
        if (std::fabs(c) < 2e9 && c / 100 == v) {
            u8(0);
            i32(int32_t(c));
        } else {
            u8(1);
            raw(v);
        }
    }
    void f64(double v) { raw(v); }
    void str(const std::string& s) {
        u32(uint32_t(s.size()));
        out += s;
    }
    void path(const Path& p) {
        u32(uint32_t(p.cmds.size()));
        for (const PathCmd& c : p.cmds) {
            u8(uint8_t(c.op));
            for (int i = 0; i < points(c.op); ++i) num(c.p[i].x), num(c.p[i].y);
        }
    }
    void paint(const Paint& p) {
        u8(uint8_t(p.kind));
        if (p.kind == Paint::Kind::None) return;
        u32(p.color.argb);
        if (p.kind == Paint::Kind::Solid) return;
        for (double v : {p.x0, p.y0, p.x1, p.y1, p.r0, p.r1}) num(v);
        u32(uint32_t(p.stops.size()));
        for (const GradientStop& s : p.stops) num(s.offset), u32(s.color.argb);
    }
    static int points(PathCmd::Op op) {
        return op == PathCmd::Op::Cubic ? 3 : op == PathCmd::Op::Close ? 0 : 1;
    }
};

// --- reading ----------------------------------------------------------------

// Reads what the writer wrote, failing (for good) at the first thing out of
// bounds or out of range.
class Reader {
public:
    explicit Reader(std::string_view b) : p_(b.data()), end_(b.data() + b.size()) {}
    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }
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
        switch (u8()) {
        case 0: return double(i32()) / 100;
        case 1: return f64();
        default: fail("holds a bad number"); return 0;
        }
    }
    bool flag() {
        const uint8_t v = u8();
        if (v > 1) fail("holds a bad flag");
        return v == 1;
    }
    // An enum value below `limit`.
    uint8_t kind(uint8_t limit) {
        const uint8_t v = u8();
        if (v >= limit) fail("holds an unknown kind");
        return v < limit ? v : 0;
    }
    // A count of items of at least minBytes each, bounded by what is left.
    uint32_t count(size_t minBytes) {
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
    Path path() {
        Path out;
        const uint32_t n = count(1);
        out.cmds.resize(n);
        for (PathCmd& c : out.cmds) {
            c.op = PathCmd::Op(kind(4));
            for (int i = 0; i < Writer::points(c.op); ++i) {
                c.p[i] = Vec2{num(), num()};
                if (!std::isfinite(c.p[i].x) || !std::isfinite(c.p[i].y)) fail("holds a coordinate out of range");
            }
            if (!ok_) return {};
        }
        return out;
    }
    Paint paint() {
        Paint p;
        p.kind = Paint::Kind(kind(4));
        if (p.kind == Paint::Kind::None) return p;
        p.color.argb = u32();
        if (p.kind == Paint::Kind::Solid) return p;
        for (double* v : {&p.x0, &p.y0, &p.x1, &p.y1, &p.r0, &p.r1}) *v = num();
        p.stops.resize(count(9));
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
    if (s.frames < 1) return "'frames' must be at least 1";
    std::set<std::string> names;
    for (size_t i = 0; i < s.labels.size(); ++i) {
        const FrameLabel& l = s.labels[i];
        if (l.frame < 1 || l.frame > s.frames) return "label '" + l.name + "' is outside the symbol";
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

void ArtSourceHash::add(const std::string& t) {
    // FNV-1a over 8-byte words, each text ended by its length.
    auto mixIn = [&](uint64_t v) { h_ = (h_ ^ v) * 0x100000001B3ull; };
    size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, t.data() + i, 8);
        mixIn(w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, t.data() + i, t.size() - i);
    mixIn(tail);
    mixIn(t.size());
}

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
    const std::string prefix = art.dir + "/";
    for (const auto& [name, path] : art.sounds) {
        w.str(name);
        w.str(path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path);
    }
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
                    w.paint(sh.fill);
                    w.paint(sh.stroke);
                    w.num(sh.strokeWidth);
                    w.u8(uint8_t(sh.join));
                    w.u8(uint8_t(sh.cap));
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
    Reader r(bytes);
    if (!readHeader(r, files, hash)) return fail("is not a binary art package of this version");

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
        if (!r.ok()) break;
        const std::string path = dir + "/" + file;
        if (!soundExists(file)) return fail("sound '" + name + "': file " + path + " is missing");
        pkg->sounds[name] = path;
    }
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
            p.keys.resize(r.count(16));
            for (Keyframe& k : p.keys) {
                k.frame = r.i32();
                for (double* v : {&k.x, &k.y, &k.rotation, &k.scaleX, &k.scaleY, &k.alpha}) *v = r.num();
                k.visible = r.flag();
                k.tween = r.flag();
            }
            if (r.flag()) p.mask = r.path();
            switch (p.kind) {
            case Placement::Kind::Shape:
                p.shapes.resize(r.count(9));
                for (ShapeData& sh : p.shapes) {
                    sh.path = r.path();
                    sh.fill = r.paint();
                    sh.stroke = r.paint();
                    sh.strokeWidth = r.num();
                    sh.join = ShapeData::Join(r.kind(3));
                    sh.cap = ShapeData::Cap(r.kind(3));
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
        if (!r.ok()) break;
        const std::string why = checkSymbol(*s);
        if (!why.empty()) return fail("symbol '" + s->name + "': " + why);
        const std::string name = s->name;
        if (!pkg->symbols.emplace(name, std::move(s)).second) return fail("symbol '" + name + "' is given twice");
        if (progress) progress(r.offset(bytes));
    }
    if (!r.ok()) return fail(r.why());
    if (!r.atEnd()) return fail("goes on past its end");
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
