#include "platform/render/cairo_rasterizer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lk {

struct CairoRasterizer::FillCache {
    struct Entry {
        const ShapeData* shape;
        double m[6];  // the shape's matrix to device pixels
        double alpha;
        int x0, y0;   // where the image goes in device pixels
        cairo_surface_t* image;
        uint64_t used;
    };
    std::vector<Entry> entries;
    uint64_t generation = 0;

    ~FillCache() {
        for (Entry& e : entries) cairo_surface_destroy(e.image);
    }
    Entry* find(const ShapeData* shape, const cairo_matrix_t& m, double alpha) {
        for (Entry& e : entries)
            if (e.shape == shape && e.alpha == alpha && e.m[0] == m.xx && e.m[1] == m.yx &&
                e.m[2] == m.xy && e.m[3] == m.yy && e.m[4] == m.x0 && e.m[5] == m.y0)
                return &e;
        return nullptr;
    }
    // Drops what the last draw did not use.
    void sweep() {
        for (size_t i = 0; i < entries.size();) {
            if (entries[i].used != generation) {
                cairo_surface_destroy(entries[i].image);
                entries[i] = entries.back();
                entries.pop_back();
            } else {
                ++i;
            }
        }
    }
};

namespace {

using FillCache = CairoRasterizer::FillCache;

// Fills of at least this many device pixels go through the cache.
constexpr int kCachedFillArea = 16384;

// A rectangle of device pixels, [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void unite(const PixelBox& o) {
        if (o.empty()) return;
        if (empty()) { *this = o; return; }
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
    PixelBox padded(int px, int py) const {
        if (empty()) return *this;
        return {x0 - px, y0 - py, x1 + px, y1 + py};
    }
    PixelBox clamped(int w, int h) const {
        PixelBox b{std::max(x0, 0), std::max(y0, 0), std::min(x1, w), std::min(y1, h)};
        return b.empty() ? PixelBox{} : b;
    }
};

// One drawing target: the output itself, or the offscreen content of a glow.
struct Layer {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool glowing = false;
    Glow glow;
    PixelBox bounds;  // what was drawn here, in device pixels (glow layers only)
    int clipDepth = 0;
};

void setColor(cairo_t* cr, Color c, double alpha) {
    cairo_set_source_rgba(cr, c.r(), c.g(), c.b(), std::clamp(c.a() * alpha, 0.0, 1.0));
}

// Sets the paint as the source, in the current user space. False for no paint.
bool setPaint(cairo_t* cr, const Paint& p, double alpha) {
    cairo_pattern_t* pat = nullptr;
    switch (p.kind) {
    case Paint::Kind::None:
        return false;
    case Paint::Kind::Solid:
        setColor(cr, p.color, alpha);
        return true;
    case Paint::Kind::Linear:
        pat = cairo_pattern_create_linear(p.x0, p.y0, p.x1, p.y1);
        break;
    case Paint::Kind::Radial:
        pat = cairo_pattern_create_radial(p.x0, p.y0, p.r0, p.x1, p.y1, p.r1);
        break;
    }
    for (const GradientStop& s : p.stops)
        cairo_pattern_add_color_stop_rgba(pat, std::clamp(s.offset, 0.0, 1.0), s.color.r(),
                                          s.color.g(), s.color.b(),
                                          std::clamp(s.color.a() * alpha, 0.0, 1.0));
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pat);
    cairo_pattern_destroy(pat);
    return true;
}

void buildPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const PathCmd& c : path.cmds) {
        switch (c.op) {
        case PathCmd::Op::Move: cairo_move_to(cr, c.p[0].x, c.p[0].y); break;
        case PathCmd::Op::Line: cairo_line_to(cr, c.p[0].x, c.p[0].y); break;
        case PathCmd::Op::Cubic:
            cairo_curve_to(cr, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y);
            break;
        case PathCmd::Op::Close: cairo_close_path(cr); break;
        }
    }
}

void setMatrix(cairo_t* cr, const cairo_matrix_t& base, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_matrix_t full;
    cairo_matrix_multiply(&full, &cm, &base);  // m first, then the stage-to-pixel scale
    cairo_set_matrix(cr, &full);
}

// Device pixels covered by a user-space rectangle under the current matrix,
// with a margin for antialiasing.
PixelBox deviceBox(cairo_t* cr, double x0, double y0, double x1, double y1) {
    double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    if (!(maxX >= minX && maxY >= minY) || maxX - minX > 1e7 || maxY - minY > 1e7) return {};
    return {int(std::floor(minX)) - 2, int(std::floor(minY)) - 2, int(std::ceil(maxX)) + 2,
            int(std::ceil(maxY)) + 2};
}

// A radial fill from the cache, made on a miss. False when the shape is too
// small to be worth it; the current path is left as it was.
bool cachedFill(cairo_t* cr, const ShapeData& s, double alpha, FillCache& cache, int w, int h) {
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    const PixelBox box = deviceBox(cr, x0, y0, x1, y1).clamped(w, h);
    if (box.empty() || (box.x1 - box.x0) * (box.y1 - box.y0) < kCachedFillArea) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    FillCache::Entry* e = cache.find(&s, m, alpha);
    if (e && (e->x0 != box.x0 || e->y0 != box.y0)) {  // clamped differently: make it afresh
        cairo_surface_destroy(e->image);
        *e = cache.entries.back();
        cache.entries.pop_back();
        e = nullptr;
    }
    if (!e) {
        cairo_surface_t* image =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.x1 - box.x0, box.y1 - box.y0);
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(image);
            return false;
        }
        cairo_t* ic = cairo_create(image);
        cairo_matrix_t shifted = m;
        shifted.x0 -= box.x0;
        shifted.y0 -= box.y0;
        cairo_set_matrix(ic, &shifted);
        buildPath(ic, s.path);
        setPaint(ic, s.fill, alpha);
        cairo_fill(ic);
        cairo_destroy(ic);
        cache.entries.push_back(
            {&s, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, alpha, box.x0, box.y0, image, 0});
        e = &cache.entries.back();
    }
    e->used = cache.generation;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, e->image, e->x0, e->y0);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

PixelBox drawShape(cairo_t* cr, const cairo_matrix_t& base, const DrawCmd& cmd, bool track,
                   FillCache& cache, int w, int h) {
    const ShapeData& s = *cmd.shape;
    PixelBox box;
    cairo_save(cr);
    setMatrix(cr, base, cmd.matrix);
    buildPath(cr, s.path);
    if (setPaint(cr, s.fill, cmd.alpha)) {
        if (track) {
            double x0, y0, x1, y1;
            cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
            box.unite(deviceBox(cr, x0, y0, x1, y1));
        }
        if (s.fill.kind != Paint::Kind::Radial || !cachedFill(cr, s, cmd.alpha, cache, w, h))
            cairo_fill_preserve(cr);
    }
    if (setPaint(cr, s.stroke, cmd.alpha)) {
        double width = s.strokeWidth;
        if (width <= 0) {  // a hairline: one device pixel whatever the scale
            double ux = 1, uy = 0;
            cairo_device_to_user_distance(cr, &ux, &uy);
            width = std::hypot(ux, uy);
        }
        cairo_set_line_width(cr, width);
        switch (s.join) {
        case ShapeData::Join::Miter: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
        case ShapeData::Join::Round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
        case ShapeData::Join::Bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
        }
        switch (s.cap) {
        case ShapeData::Cap::Butt: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
        case ShapeData::Cap::Round: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND); break;
        case ShapeData::Cap::Square: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
        }
        cairo_set_miter_limit(cr, 4);
        if (track) {
            double x0, y0, x1, y1;
            cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
            box.unite(deviceBox(cr, x0, y0, x1, y1));
        }
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
    return box;
}

PixelBox drawText(cairo_t* cr, const cairo_matrix_t& base, const DrawCmd& cmd, bool track) {
    const TextStyle& t = *cmd.textStyle;
    if (t.size <= 0) return {};
    cairo_save(cr);
    setMatrix(cr, base, cmd.matrix);
    cairo_select_font_face(cr, t.font.empty() ? "DejaVu Sans" : t.font.c_str(),
                           t.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, t.size);
    setColor(cr, t.color, cmd.alpha);

    double minX = 0, maxX = 0, lastBaseline = 0;
    size_t start = 0;
    for (int line = 0; start <= cmd.text.size(); ++line) {
        size_t end = cmd.text.find('\n', start);
        if (end == std::string::npos) end = cmd.text.size();
        std::string s = cmd.text.substr(start, end - start);
        if (!s.empty() && s.back() == '\r') s.pop_back();
        start = end + 1;

        const double baseline = 0.8 * t.size + line * t.lineHeight * t.size;
        lastBaseline = baseline;
        if (s.empty()) continue;
        cairo_text_extents_t ext;
        cairo_text_extents(cr, s.c_str(), &ext);
        double x = 0;
        if (t.align == TextStyle::Align::Center) x = (t.width - ext.x_advance) / 2;
        else if (t.align == TextStyle::Align::Right) x = t.width - ext.x_advance;
        minX = std::min(minX, x + std::min(0.0, ext.x_bearing));
        maxX = std::max(maxX, x + std::max(ext.x_advance, ext.x_bearing + ext.width));
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, s.c_str());
    }
    PixelBox box;
    if (track) {
        const double m = t.size * 0.25;
        box = deviceBox(cr, minX - m, -m, maxX + m, lastBaseline + 0.3 * t.size + m);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
    return box;
}

// Box blur of a float image, clamping at the edges. radius 0 leaves it.
void boxBlur(std::vector<float>& img, std::vector<float>& tmp, int w, int h, int rx, int ry) {
    tmp.resize(img.size());
    if (rx > 0) {
        const float inv = 1.0f / float(2 * rx + 1);
        for (int y = 0; y < h; ++y) {
            const float* in = &img[size_t(y) * w];
            float* out = &tmp[size_t(y) * w];
            float sum = 0;
            for (int k = -rx; k <= rx; ++k) sum += in[std::clamp(k, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                out[x] = sum * inv;
                sum += in[std::min(x + rx + 1, w - 1)] - in[std::max(x - rx, 0)];
            }
        }
        img.swap(tmp);
    }
    if (ry > 0) {
        const float inv = 1.0f / float(2 * ry + 1);
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int k = -ry; k <= ry; ++k) sum += img[size_t(std::clamp(k, 0, h - 1)) * w + x];
            for (int y = 0; y < h; ++y) {
                tmp[size_t(y) * w + x] = sum * inv;
                sum += img[size_t(std::min(y + ry + 1, h - 1)) * w + x] -
                       img[size_t(std::max(y - ry, 0)) * w + x];
            }
        }
        img.swap(tmp);
    }
}

class Replay {
public:
    Replay(const DisplayList& list, cairo_surface_t* target, int w, int h, FillCache& cache)
        : w_(w), h_(h), cache_(cache) {
        const double sw = list.width > 0 ? list.width : 800;
        const double sh = list.height > 0 ? list.height : 480;
        sx_ = w / sw;
        sy_ = h / sh;
        cairo_matrix_init_scale(&base_, sx_, sy_);
        Layer root;
        root.surface = cairo_surface_reference(target);
        root.cr = cairo_create(target);
        layers_.push_back(root);
    }

    ~Replay() {
        while (layers_.size() > 1) endGlow();
        cairo_destroy(layers_[0].cr);
        cairo_surface_destroy(layers_[0].surface);
    }

    void background(Color c) {
        cairo_t* cr = layers_[0].cr;
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        setColor(cr, c, 1);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    void run(const DrawCmd& cmd) {
        Layer& top = layers_.back();
        switch (cmd.op) {
        case DrawCmd::Op::Shape:
            if (cmd.shape) top.bounds.unite(drawShape(top.cr, base_, cmd, top.glowing, cache_, w_, h_));
            break;
        case DrawCmd::Op::Text:
            if (cmd.textStyle && !cmd.text.empty())
                top.bounds.unite(drawText(top.cr, base_, cmd, top.glowing));
            break;
        case DrawCmd::Op::PushClip:
            cairo_save(top.cr);
            cairo_set_matrix(top.cr, &base_);
            buildPath(top.cr, cmd.clipPath);
            cairo_clip(top.cr);
            ++top.clipDepth;
            break;
        case DrawCmd::Op::PopClip:
            if (top.clipDepth > 0) {
                cairo_restore(top.cr);
                --top.clipDepth;
            }
            break;
        case DrawCmd::Op::BeginGlow: beginGlow(cmd.glow); break;
        case DrawCmd::Op::EndGlow:
            if (layers_.size() > 1) endGlow();
            break;
        }
    }

private:
    void beginGlow(const Glow& g) {
        Layer l;
        l.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
        l.cr = cairo_create(l.surface);
        l.glowing = true;
        l.glow = g;
        layers_.push_back(l);
    }

    void endGlow() {
        Layer l = layers_.back();
        layers_.pop_back();
        Layer& parent = layers_.back();
        while (l.clipDepth-- > 0) cairo_restore(l.cr);
        cairo_destroy(l.cr);
        cairo_surface_flush(l.surface);

        const PixelBox content = l.bounds.clamped(w_, h_);
        if (!content.empty() && cairo_surface_status(l.surface) == CAIRO_STATUS_SUCCESS) {
            const Glow& g = l.glow;
            const int passes = std::clamp(g.quality, 1, 15);
            const int rx = std::max(0, int(std::floor(g.blurX * sx_ / 2)));
            const int ry = std::max(0, int(std::floor(g.blurY * sy_ / 2)));
            const PixelBox area = content.padded(rx * passes + 1, ry * passes + 1).clamped(w_, h_);
            cairo_surface_t* halo = makeHalo(l.surface, area, g, passes, rx, ry);

            cairo_t* cr = parent.cr;
            cairo_save(cr);
            cairo_identity_matrix(cr);
            if (g.outer) paintHalo(cr, halo, area);
            if (!g.knockout) {
                cairo_set_source_surface(cr, l.surface, 0, 0);
                cairo_rectangle(cr, content.x0, content.y0, content.x1 - content.x0,
                                content.y1 - content.y0);
                cairo_fill(cr);
            }
            if (!g.outer) paintHalo(cr, halo, area);
            cairo_restore(cr);
            if (halo) cairo_surface_destroy(halo);
            parent.bounds.unite(area);
        }
        cairo_surface_destroy(l.surface);
    }

    static void paintHalo(cairo_t* cr, cairo_surface_t* halo, const PixelBox& area) {
        if (!halo) return;
        cairo_set_source_surface(cr, halo, area.x0, area.y0);
        cairo_paint(cr);
    }

    // The coloured halo over `area`, from the alpha of the content: outside
    // it for an outer glow, inside it for an inner one.
    cairo_surface_t* makeHalo(cairo_surface_t* content, const PixelBox& area, const Glow& g,
                              int passes, int rx, int ry) {
        const int aw = area.x1 - area.x0, ah = area.y1 - area.y0;
        const unsigned char* src = cairo_image_surface_get_data(content);
        const int sstride = cairo_image_surface_get_stride(content);
        if (!src) return nullptr;

        alpha_.assign(size_t(aw) * ah, 0);
        for (int y = 0; y < ah; ++y) {
            const uint32_t* row =
                reinterpret_cast<const uint32_t*>(src + size_t(area.y0 + y) * sstride) + area.x0;
            for (int x = 0; x < aw; ++x) alpha_[size_t(y) * aw + x] = float(row[x] >> 24) / 255.0f;
        }
        blurred_ = alpha_;
        if (!g.outer)
            for (float& v : blurred_) v = 1.0f - v;
        for (int i = 0; i < passes; ++i) boxBlur(blurred_, tmp_, aw, ah, rx, ry);

        cairo_surface_t* halo = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, aw, ah);
        if (cairo_surface_status(halo) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(halo);
            return nullptr;
        }
        cairo_surface_flush(halo);
        unsigned char* dst = cairo_image_surface_get_data(halo);
        const int dstride = cairo_image_surface_get_stride(halo);
        const float gain = float(std::max(0.0, g.strength) * std::max(0.0, g.alpha));
        const float cr = float(g.color.r()), cg = float(g.color.g()), cb = float(g.color.b());
        for (int y = 0; y < ah; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(dst + size_t(y) * dstride);
            for (int x = 0; x < aw; ++x) {
                const size_t i = size_t(y) * aw + x;
                float h = std::min(1.0f, blurred_[i] * gain);
                // Knocked out or inner: the halo keeps away from (outer) or to
                // (inner) the content itself.
                if (!g.outer) h *= alpha_[i];
                else if (g.knockout) h *= 1.0f - alpha_[i];
                const uint32_t a8 = uint32_t(std::lround(h * 255));
                const uint32_t r8 = uint32_t(std::lround(cr * h * 255));
                const uint32_t g8 = uint32_t(std::lround(cg * h * 255));
                const uint32_t b8 = uint32_t(std::lround(cb * h * 255));
                row[x] = (a8 << 24) | (r8 << 16) | (g8 << 8) | b8;
            }
        }
        cairo_surface_mark_dirty(halo);
        return halo;
    }

    int w_, h_;
    FillCache& cache_;
    double sx_ = 1, sy_ = 1;
    cairo_matrix_t base_;
    std::vector<Layer> layers_;
    std::vector<float> alpha_, blurred_, tmp_;
};

}  // namespace

CairoRasterizer::CairoRasterizer() : cache_(std::make_unique<FillCache>()) {}
CairoRasterizer::~CairoRasterizer() = default;

void CairoRasterizer::draw(const DisplayList& list, unsigned char* pixels, int pixelWidth,
                           int pixelHeight, int stride) {
    if (!pixels || pixelWidth <= 0 || pixelHeight <= 0 || stride < pixelWidth * 4 || stride % 4)
        return;
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        pixels, CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, stride);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(target);
        return;
    }
    ++cache_->generation;
    {
        Replay replay(list, target, pixelWidth, pixelHeight, *cache_);
        replay.background(list.background);
        for (const DrawCmd& cmd : list.cmds) replay.run(cmd);
    }
    cache_->sweep();
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
}

bool writePng(const DisplayList& list, const std::string& path, int width, int height,
              std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("bad screenshot size " + std::to_string(width) + "x" + std::to_string(height));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        const std::string msg = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return fail(path + ": " + msg);
    }
    cairo_surface_flush(surface);
    CairoRasterizer().draw(list, cairo_image_surface_get_data(surface), width, height,
                           cairo_image_surface_get_stride(surface));
    cairo_surface_mark_dirty(surface);
    const cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) return fail(path + ": " + cairo_status_to_string(st));
    return true;
}

}  // namespace lk
