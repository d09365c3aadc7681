#include "platform/render/gradient_fill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/render/cairo_paint.h"
#include "platform/render/gradient_cache.h"

namespace lk {

namespace {

constexpr int kTable = 1024;

// Premultiplied colours at kTable + 1 evenly spaced offsets.
void colourTable(const Paint& p, double alpha, uint32_t* table) {
    std::vector<GradientStop> stops = p.stops;
    for (GradientStop& s : stops) s.offset = std::clamp(s.offset, 0.0, 1.0);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.offset < b.offset; });
    size_t k = 0;
    for (int i = 0; i <= kTable; ++i) {
        const double t = double(i) / kTable;
        while (k + 1 < stops.size() && stops[k + 1].offset <= t) ++k;
        const GradientStop& a = stops[k];
        const GradientStop& b = k + 1 < stops.size() ? stops[k + 1] : stops[k];
        const double span = b.offset - a.offset;
        const double f = span > 0 ? std::clamp((t - a.offset) / span, 0.0, 1.0) : 0;
        auto mixc = [&](double x, double y) { return x + (y - x) * f; };
        const double aa = std::clamp(mixc(a.color.a(), b.color.a()) * alpha, 0.0, 1.0);
        const double r = mixc(a.color.r(), b.color.r()), g = mixc(a.color.g(), b.color.g()),
                     bl = mixc(a.color.b(), b.color.b());
        auto byte = [](double v) { return uint32_t(std::clamp(v * 255 + 0.5, 0.0, 255.0)); };
        table[i] = (byte(aa) << 24) | (byte(r * aa) << 16) | (byte(g * aa) << 8) | byte(bl * aa);
    }
}

// The colour table of (stops, alpha), from the last few made on this
// thread: a screen's many small fills share a handful of paints, and a fill
// across several bands needs its table in each (making one is a thousand
// colour mixes, a tenth of a new screen's gradient work).
const uint32_t* cachedColourTable(const Paint& p, double alpha) {
    struct Slot {
        std::vector<GradientStop> stops;
        uint64_t alpha = 0;
        bool made = false;
        uint32_t table[kTable + 1];
    };
    constexpr size_t kSlots = 32;
    thread_local std::vector<Slot> slots(kSlots);
    thread_local size_t next = 0;
    const uint64_t a = std::bit_cast<uint64_t>(alpha);
    for (Slot& s : slots)
        if (s.made && s.alpha == a && s.stops == p.stops) return s.table;
    Slot& s = slots[next];
    next = (next + 1) % kSlots;
    s.stops = p.stops;
    s.alpha = a;
    s.made = true;
    colourTable(p, alpha, s.table);
    return s.table;
}

// Sets n pixels to one colour, several at a time (rows of a vertical
// gradient were a tenth of a new screen, one store each).
void fillRow(uint32_t* row, int n, uint32_t colour) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int32_t(colour));
    for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
#endif
    for (; x < n; ++x) row[x] = colour;
}

inline uint32_t lookUp(const uint32_t* table, float t) {
    const float i = t * kTable + 0.5f;
    return table[i <= 0 ? 0 : i >= kTable ? kTable : int(i)];
}

#if defined(__SSE2__)
// Four table look-ups, with lookUp's arithmetic: t scaled, rounded, clamped.
inline void lookUp4(const uint32_t* table, __m128 t, uint32_t* out) {
    const __m128 top = _mm_set1_ps(float(kTable));
    __m128 i = _mm_add_ps(_mm_mul_ps(t, top), _mm_set1_ps(0.5f));
    i = _mm_min_ps(_mm_max_ps(i, _mm_setzero_ps()), top);
    alignas(16) int32_t idx[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(idx), _mm_cvttps_epi32(i));
    out[0] = table[idx[0]];
    out[1] = table[idx[1]];
    out[2] = table[idx[2]];
    out[3] = table[idx[3]];
}
#endif

// One row of the paint: w pixels from device pixel (x0, y), premultiplied,
// from the colour table; inv maps device pixels to paint space.
void gradientRow(const Paint& p, const uint32_t* table, const cairo_matrix_t& inv, int x0, int y, int w,
                 uint32_t* row) {
    // Paint space at the centre of a pixel, and its step one pixel right.
    const double stepX = inv.xx, stepY = inv.yx;
    const double dx = x0 + 0.5, dy = y + 0.5;
    const double gx = inv.xx * dx + inv.xy * dy + inv.x0, gy = inv.yx * dx + inv.yy * dy + inv.y0;
    if (p.kind == Paint::Kind::Linear) {
        const double vx = p.x1 - p.x0, vy = p.y1 - p.y0, len2 = vx * vx + vy * vy;
        if (len2 <= 0) {
            fillRow(row, w, table[kTable]);
            return;
        }
        // t runs linearly along the row; across a row of a vertical
        // gradient it stays.
        double t = ((gx - p.x0) * vx + (gy - p.y0) * vy) / len2;
        const double dt = (stepX * vx + stepY * vy) / len2;
        if (std::fabs(dt * w) * kTable < 0.5) {
            fillRow(row, w, lookUp(table, float(t + dt * w / 2)));
            return;
        }
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time, with the same operations as below: t in
        // double, then the table's index in float.
        const __m128d vt = _mm_set1_pd(t), vdt = _mm_set1_pd(dt);
        for (; x + 4 <= w; x += 4) {
            const __m128d lo = _mm_add_pd(vt, _mm_mul_pd(vdt, _mm_setr_pd(double(x), double(x + 1))));
            const __m128d hi = _mm_add_pd(vt, _mm_mul_pd(vdt, _mm_setr_pd(double(x + 2), double(x + 3))));
            lookUp4(table, _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)), row + x);
        }
#endif
        for (; x < w; ++x) row[x] = lookUp(table, float(t + dt * x));
        return;
    }
    if (p.x0 == p.x1 && p.y0 == p.y1 && p.r1 != p.r0) {
        // Circles about one centre: t from the distance alone.
        const float inv = float(1 / (p.r1 - p.r0)), r0 = float(p.r0);
        const float px = float(gx - p.x0), py = float(gy - p.y0), sx = float(stepX), sy = float(stepY);
        auto compute = [&](int from, int to) {
            int x = from;
#if defined(__SSE2__)
            // Four pixels at a time, with the same float operations as one
            // at a time below (the square root was most of a new screen).
            const __m128 vpx = _mm_set1_ps(px), vpy = _mm_set1_ps(py), vsx = _mm_set1_ps(sx),
                         vsy = _mm_set1_ps(sy), vr0 = _mm_set1_ps(r0), vinv = _mm_set1_ps(inv);
            for (; x + 4 <= to; x += 4) {
                const __m128 xs = _mm_cvtepi32_ps(_mm_setr_epi32(x, x + 1, x + 2, x + 3));
                const __m128 ux = _mm_add_ps(vpx, _mm_mul_ps(vsx, xs)), uy = _mm_add_ps(vpy, _mm_mul_ps(vsy, xs));
                const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ux, ux), _mm_mul_ps(uy, uy)));
                lookUp4(table, _mm_mul_ps(_mm_sub_ps(d, vr0), vinv), row + x);
            }
#endif
            for (; x < to; ++x) {
                const float ux = px + sx * float(x), uy = py + sy * float(x);
                row[x] = lookUp(table, (std::sqrt(ux * ux + uy * uy) - r0) * inv);
            }
        };
        // Inside the first stop's circle every pixel has the first colour,
        // outside the last one's the last: those runs are filled, not
        // computed (a vignette's clear middle is most of the screen). The
        // circles are taken two table steps in, far more than the rounding
        // of a distance in float.
        int outerFrom = 0, innerFrom = 0, innerTo = 0, outerTo = w;
        const double dr = p.r1 - p.r0, reach = std::fabs(px) + std::fabs(py) + w * (std::fabs(sx) + std::fabs(sy));
        const double margin = 2.0 / kTable * dr;
        const double a = double(sx) * sx + double(sy) * sy, b = double(px) * sx + double(py) * sy;
        if (dr > 0 && a > 0 && margin > 1e-5 * (reach + std::fabs(p.r1))) {
            double first = 1, last = 0;
            for (const GradientStop& st : p.stops) {
                first = std::min(first, std::clamp(st.offset, 0.0, 1.0));
                last = std::max(last, std::clamp(st.offset, 0.0, 1.0));
            }
            // Where the row is nearer the centre than r: x1 < x < x2.
            auto chord = [&](double r, double& x1, double& x2) {
                const double disc = b * b - a * (double(px) * px + double(py) * py - r * r);
                if (disc <= 0) return false;
                x1 = (-b - std::sqrt(disc)) / a;
                x2 = (-b + std::sqrt(disc)) / a;
                return true;
            };
            auto at = [&](double x) { return int(std::clamp(x, -1.0, double(w) + 1)); };
            double x1, x2;
            if (!chord(p.r0 + (last + 2.0 / kTable) * dr, x1, x2)) {
                fillRow(row, w, table[kTable]);
                return;
            }
            outerFrom = std::clamp(at(std::ceil(x1 - 1e-3)), 0, w);
            outerTo = std::clamp(at(std::floor(x2 + 1e-3)) + 1, outerFrom, w);
            innerFrom = innerTo = outerFrom;
            const double inner = p.r0 + (first - 2.0 / kTable) * dr;
            if (inner > 0 && chord(inner, x1, x2)) {
                innerFrom = std::clamp(at(std::floor(x1 + 1e-3)) + 1, outerFrom, outerTo);
                innerTo = std::clamp(at(std::ceil(x2 - 1e-3)), innerFrom, outerTo);
            }
        }
        fillRow(row, outerFrom, table[kTable]);
        compute(outerFrom, innerFrom);
        fillRow(row + innerFrom, innerTo - innerFrom, table[0]);
        compute(innerTo, outerTo);
        fillRow(row + outerTo, w - outerTo, table[kTable]);
        return;
    }
    // The largest t with r(t) >= 0 whose circle passes through the point:
    // a t^2 - 2 b t + c = 0 with c(t) = c0 + t (c1 - c0), r(t) = r0 + t dr.
    const double cdx = p.x1 - p.x0, cdy = p.y1 - p.y0, dr = p.r1 - p.r0;
    const double a = cdx * cdx + cdy * cdy - dr * dr;
    double px = gx - p.x0, py = gy - p.y0;
    for (int x = 0; x < w; ++x, px += stepX, py += stepY) {
        const double b = px * cdx + py * cdy + p.r0 * dr;
        const double c = px * px + py * py - p.r0 * p.r0;
        double t;
        if (std::fabs(a) < 1e-9) {
            if (b == 0) {
                row[x] = 0;
                return;
            }
            t = c / (2 * b);
            if (p.r0 + t * dr < 0) {
                row[x] = 0;
                return;
            }
        } else {
            const double disc = b * b - a * c;
            if (disc < 0) {
                row[x] = 0;
                return;
            }
            const double s = std::sqrt(disc);
            const double t1 = (b + s) / a, t2 = (b - s) / a;
            const double hi = std::max(t1, t2), lo = std::min(t1, t2);
            if (p.r0 + hi * dr >= 0) t = hi;
            else if (p.r0 + lo * dr >= 0) t = lo;
            else {
                row[x] = 0;
                return;
            }
        }
        row[x] = lookUp(table, float(t));
    }
}

}  // namespace

namespace {

// A thread's gradient buffer holds at most this many pixels (1 MB): a
// bigger fill is drawn in strips of rows that fit it, so that every drawing
// thread does not keep a frame's worth.
constexpr size_t kBufferPixels = 256u * 1024;

}  // namespace

cairo_surface_t* gradientImage(const Paint& p, double alpha, const cairo_matrix_t& m, const PixelBox& box) {
    if (box.empty() || (p.kind != Paint::Kind::Linear && p.kind != Paint::Kind::Radial) || p.stops.empty())
        return nullptr;
    cairo_matrix_t inv = m;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return nullptr;
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    // The image lives only while its fill is drawn: its pixels come from one
    // buffer per thread, kept, so that big fills do not map fresh memory.
    // A bigger image has memory of its own.
    thread_local std::vector<uint32_t> buffer;
    const size_t pixels = size_t(w) * size_t(h);
    if (pixels <= kBufferPixels && buffer.size() < pixels) {
        buffer = {};  // grown to the size asked, not to twice the last
        buffer.resize(pixels);
    }
    cairo_surface_t* image =
        pixels <= kBufferPixels
            ? cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(buffer.data()), CAIRO_FORMAT_ARGB32,
                                                  w, h, w * 4)
            : makeImage(w, h);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    const uint32_t* table = cachedColourTable(p, alpha);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < h; ++y)
        gradientRow(p, table, inv, box.x0, box.y0 + y, w, reinterpret_cast<uint32_t*>(data + size_t(y) * stride));
    cairo_surface_mark_dirty(image);
    return image;
}

void fillGradient(cairo_t* cr, const ShapeData& s, double alpha, const PixelBox& target) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    PixelBox box = pathDeviceBox(s.path, m, 1).intersected(target);
    double cx0, cy0, cx1, cy1;  // the clip, in device pixels
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    box = box.intersected({int(std::floor(cx0)), int(std::floor(cy0)), int(std::ceil(cx1)), int(std::ceil(cy1))});
    // In strips of whole rows that fit the thread's buffer, each filled
    // inside its rows only: the clip lies on pixel edges, so every pixel gets
    // the coverage it gets from one fill.
    const int rows = box.empty() ? 0 : std::max(1, int(kBufferPixels / size_t(box.x1 - box.x0)));
    const bool strips = !box.empty() && box.y1 - box.y0 > rows;
    for (int y0 = box.y0; !box.empty() && y0 < box.y1; y0 += rows) {
        const PixelBox strip{box.x0, y0, box.x1, std::min(box.y1, y0 + rows)};
        cairo_surface_t* image = gradientImage(s.fill, alpha, m, strip);
        if (!image) break;
        cairo_save(cr);
        if (strips) {
            cairo_rectangle(cr, strip.x0, strip.y0, strip.x1 - strip.x0, strip.y1 - strip.y0);
            cairo_clip(cr);
        }
        cairo_set_source_surface(cr, image, strip.x0, strip.y0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_set_matrix(cr, &m);  // the source stays put in device pixels
        buildPath(cr, s.path);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
    }
    cairo_restore(cr);
}

}  // namespace lk
