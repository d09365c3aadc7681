#include "platform/render/gradient_fill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LK_AVX2 1
#endif

#include "platform/render/cairo_paint.h"
#include "platform/render/gradient_cache.h"
#include "platform/render/upright_cover.h"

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
// from the colour table; inv maps device pixels to paint space. Only
// row[lo, hi) is written (hi < 0: all w), each pixel as the whole row
// would have it: its value depends on where the row starts, not on the
// part asked for.
#if LK_AVX2
// Eight pixels at a time where the processor has AVX2 (fused multiply-adds
// are not enabled with it: each lane does what the four-lane code does).
bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

__attribute__((target("avx2"))) inline void lookUp8(const uint32_t* table, __m256 t, uint32_t* out) {
    const __m256 top = _mm256_set1_ps(float(kTable));
    __m256 i = _mm256_add_ps(_mm256_mul_ps(t, top), _mm256_set1_ps(0.5f));
    i = _mm256_min_ps(_mm256_max_ps(i, _mm256_setzero_ps()), top);
    alignas(32) int32_t idx[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(idx), _mm256_cvttps_epi32(i));
    for (int k = 0; k < 8; ++k) out[k] = table[idx[k]];
}

// The linear rows' pixels [x, to), eight at a time; returns where it stopped.
__attribute__((target("avx2"))) int linearRun8(const uint32_t* table, double t, double dt, int x, int to,
                                               uint32_t* row) {
    const __m256d vt = _mm256_set1_pd(t), vdt = _mm256_set1_pd(dt);
    for (; x + 8 <= to; x += 8) {
        const __m256d a = _mm256_add_pd(vt, _mm256_mul_pd(vdt, _mm256_setr_pd(x, x + 1, x + 2, x + 3)));
        const __m256d b = _mm256_add_pd(vt, _mm256_mul_pd(vdt, _mm256_setr_pd(x + 4, x + 5, x + 6, x + 7)));
        lookUp8(table, _mm256_set_m128(_mm256_cvtpd_ps(b), _mm256_cvtpd_ps(a)), row + x);
    }
    return x;
}

// The concentric radials' pixels [x, to), eight at a time.
__attribute__((target("avx2"))) int radialRun8(const uint32_t* table, float px, float py, float sx, float sy, float r0,
                                               float inv, int x, int to, uint32_t* row) {
    const __m256 vpx = _mm256_set1_ps(px), vpy = _mm256_set1_ps(py), vsx = _mm256_set1_ps(sx),
                 vsy = _mm256_set1_ps(sy), vr0 = _mm256_set1_ps(r0), vinv = _mm256_set1_ps(inv);
    for (; x + 8 <= to; x += 8) {
        const __m256 xs = _mm256_cvtepi32_ps(_mm256_setr_epi32(x, x + 1, x + 2, x + 3, x + 4, x + 5, x + 6, x + 7));
        const __m256 ux = _mm256_add_ps(vpx, _mm256_mul_ps(vsx, xs)), uy = _mm256_add_ps(vpy, _mm256_mul_ps(vsy, xs));
        const __m256 d = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(ux, ux), _mm256_mul_ps(uy, uy)));
        lookUp8(table, _mm256_mul_ps(_mm256_sub_ps(d, vr0), vinv), row + x);
    }
    return x;
}
#endif

// Runs of a row left clear (in order, apart), where gradientRow is asked
// to name them instead of writing them.
struct ClearRuns {
    int n = 0;
    int from[3], to[3];
};

void gradientRow(const Paint& p, const uint32_t* table, const cairo_matrix_t& inv, int x0, int y, int w,
                 uint32_t* row, int lo = 0, int hi = -1, ClearRuns* clear = nullptr) {
    if (hi < 0) hi = w;
    if (clear) clear->n = 0;
    // Fills [from, to) of the row, the part of it asked for.
    auto fill = [&](int from, int to, uint32_t colour) {
        from = std::max(from, lo);
        to = std::min(to, hi);
        if (from >= to) return;
        if (clear && colour == 0 && clear->n < 3) {
            clear->from[clear->n] = from;
            clear->to[clear->n++] = to;
        } else {
            fillRow(row + from, to - from, colour);
        }
    };
    // Paint space at the centre of a pixel, and its step one pixel right.
    const double stepX = inv.xx, stepY = inv.yx;
    const double dx = x0 + 0.5, dy = y + 0.5;
    const double gx = inv.xx * dx + inv.xy * dy + inv.x0, gy = inv.yx * dx + inv.yy * dy + inv.y0;
    if (p.kind == Paint::Kind::Linear) {
        const double vx = p.x1 - p.x0, vy = p.y1 - p.y0, len2 = vx * vx + vy * vy;
        if (len2 <= 0) {
            fill(0, w, table[kTable]);
            return;
        }
        // t runs linearly along the row; across a row of a vertical
        // gradient it stays.
        double t = ((gx - p.x0) * vx + (gy - p.y0) * vy) / len2;
        const double dt = (stepX * vx + stepY * vy) / len2;
        if (std::fabs(dt * w) * kTable < 0.5) {
            fill(0, w, lookUp(table, float(t + dt * w / 2)));
            return;
        }
        int x = lo;
#if LK_AVX2
        if (haveAvx2()) x = linearRun8(table, t, dt, x, hi, row);
#endif
#if defined(__SSE2__)
        // Four pixels at a time, with the same operations as below: t in
        // double, then the table's index in float.
        const __m128d vt = _mm_set1_pd(t), vdt = _mm_set1_pd(dt);
        for (; x + 4 <= hi; x += 4) {
            const __m128d a = _mm_add_pd(vt, _mm_mul_pd(vdt, _mm_setr_pd(double(x), double(x + 1))));
            const __m128d b = _mm_add_pd(vt, _mm_mul_pd(vdt, _mm_setr_pd(double(x + 2), double(x + 3))));
            lookUp4(table, _mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b)), row + x);
        }
#endif
        for (; x < hi; ++x) row[x] = lookUp(table, float(t + dt * x));
        return;
    }
    if (p.x0 == p.x1 && p.y0 == p.y1 && p.r1 != p.r0) {
        // Circles about one centre: t from the distance alone.
        const float inv = float(1 / (p.r1 - p.r0)), r0 = float(p.r0);
        const float px = float(gx - p.x0), py = float(gy - p.y0), sx = float(stepX), sy = float(stepY);
        auto compute = [&](int from, int to) {
            from = std::max(from, lo);
            to = std::min(to, hi);
            int x = from;
#if LK_AVX2
            if (haveAvx2()) x = radialRun8(table, px, py, sx, sy, r0, inv, x, to, row);
#endif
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
                fill(0, w, table[kTable]);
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
        fill(0, outerFrom, table[kTable]);
        compute(outerFrom, innerFrom);
        fill(innerFrom, innerTo, table[0]);
        compute(innerTo, outerTo);
        fill(outerTo, w, table[kTable]);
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

namespace {

// pixman's arithmetic, so that a fill blended here has the pixels cairo
// gives it: each channel times a / 255, rounded as pixman rounds...
inline uint32_t mulUn8x4(uint32_t x, uint32_t a) {
    uint32_t rb = (x & 0xFF00FFu) * a + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    uint32_t ag = ((x >> 8) & 0xFF00FFu) * a + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
    return ag | rb;
}

// ...and channels added, saturating.
inline uint32_t addUn8x4(uint32_t x, uint32_t y) {
    uint32_t rb = (x & 0xFF00FFu) + (y & 0xFF00FFu);
    rb |= 0x1000100u - ((rb >> 8) & 0xFF00FFu);
    rb &= 0xFF00FFu;
    uint32_t ag = ((x >> 8) & 0xFF00FFu) + ((y >> 8) & 0xFF00FFu);
    ag |= 0x1000100u - ((ag >> 8) & 0xFF00FFu);
    ag &= 0xFF00FFu;
    return rb | (ag << 8);
}

// One pixel of (src IN mask) OVER dst, as pixman composites it.
inline void overPixel(uint32_t& d, uint32_t s, uint32_t m) {
    if (m != 255) s = mulUn8x4(s, m);
    const uint32_t a = s >> 24;
    if (a == 255) d = s;
    else if (s) d = addUn8x4(s, mulUn8x4(d, 255 - a));
}

#if defined(__SSE2__)
// Eight 16-bit channels times eight 16-bit factors / 255, pixman's rounding.
inline __m128i mul16(__m128i x, __m128i a) {
    const __m128i t = _mm_adds_epu16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x101));
}
inline __m128i alphas16(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

#if LK_AVX2
__attribute__((target("avx2"))) inline __m256i mul16x(__m256i x, __m256i a) {
    const __m256i t = _mm256_adds_epu16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x80));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x101));
}
__attribute__((target("avx2"))) inline __m256i alphas16x(__m256i x) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// blendRow's pixels [x, n), eight at a time; returns where it stopped.
__attribute__((target("avx2"))) int blendRun8(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int x, int n) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(0xFF);
    // Each pixel's mask byte over its four 16-bit channels, in the order
    // the bytes' unpacking leaves the pixels: per 128-bit lane, 0 1 | 4 5
    // (low halves) and 2 3 | 6 7 (high halves).
    const __m256i toLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 4, -1, 4, -1, 4, -1,
                                          4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i toHi = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 6, -1, 6, -1, 6, -1,
                                          6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    for (; x + 8 <= n; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        uint64_t m8 = ~uint64_t(0);
        if (mask) std::memcpy(&m8, mask + x, 8);
        if (m8 == 0 || uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi32(s, zero))) == 0xFFFFFFFFu) continue;
        const __m256i opaque = _mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), _mm256_set1_epi32(0xFF));
        if (m8 == ~uint64_t(0) && uint32_t(_mm256_movemask_epi8(opaque)) == 0xFFFFFFFFu) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), s);
            continue;
        }
        __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
        if (m8 != ~uint64_t(0)) {
            const __m256i m = _mm256_set1_epi64x(int64_t(m8));
            sLo = mul16x(sLo, _mm256_shuffle_epi8(m, toLo));
            sHi = mul16x(sHi, _mm256_shuffle_epi8(m, toHi));
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        const __m256i dLo = mul16x(_mm256_unpacklo_epi8(d, zero), _mm256_xor_si256(alphas16x(sLo), full));
        const __m256i dHi = mul16x(_mm256_unpackhi_epi8(d, zero), _mm256_xor_si256(alphas16x(sHi), full));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_adds_epu8(_mm256_packus_epi16(sLo, sHi), _mm256_packus_epi16(dLo, dHi)));
    }
    return x;
}
#endif

// n pixels of src, each IN its mask byte (all 255 without a mask), OVER dst.
void blendRow(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n) {
    int x = 0;
#if LK_AVX2
    if (haveAvx2()) x = blendRun8(dst, src, mask, x, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(0xFF);
    for (; x + 4 <= n; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        uint32_t m4 = 0xFFFFFFFFu;
        if (mask) std::memcpy(&m4, mask + x, 4);
        if (m4 == 0 || _mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
        const __m128i opaque = _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(0xFF));
        if (m4 == 0xFFFFFFFFu && _mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
            continue;
        }
        __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        if (m4 != 0xFFFFFFFFu) {
            const __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(m4)), zero);  // m0 m1 m2 m3
            const __m128i pairs = _mm_unpacklo_epi16(m, m);                       // m0 m0 m1 m1 ...
            sLo = mul16(sLo, _mm_unpacklo_epi32(pairs, pairs));
            sHi = mul16(sHi, _mm_unpackhi_epi32(pairs, pairs));
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i dLo = mul16(_mm_unpacklo_epi8(d, zero), _mm_xor_si128(alphas16(sLo), full));
        const __m128i dHi = mul16(_mm_unpackhi_epi8(d, zero), _mm_xor_si128(alphas16(sHi), full));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_adds_epu8(_mm_packus_epi16(sLo, sHi), _mm_packus_epi16(dLo, dHi)));
    }
#endif
    for (; x < n; ++x) overPixel(dst[x], src[x], mask ? mask[x] : 255);
}

// Whether the path has a curve or a slanted side on the device: cairo
// rasterizes those with the scan converter that also draws its masks.
bool curvedOrSlanted(const Path& path, const cairo_matrix_t& m) {
    double px = 0, py = 0;
    for (const PathCmd& c : path.cmds) {
        if (c.op == PathCmd::Op::Cubic) return true;
        if (c.op == PathCmd::Op::Close) continue;
        const double x = m.xx * c.p[0].x + m.xy * c.p[0].y + m.x0, y = m.yx * c.p[0].x + m.yy * c.p[0].y + m.y0;
        if (c.op == PathCmd::Op::Line && x != px && y != py) return true;
        px = x;
        py = y;
    }
    return false;
}

// The pixels of an upright rectangle whose corners lie on pixel corners:
// it covers each of them whole and nothing else. Empty for anything else.
PixelBox wholePixelRect(const Path& path, const cairo_matrix_t& m) {
    const PixelBox inner = uprightRectPixels(path.cmds, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, 1 << 20, 1 << 20);
    if (inner.empty()) return {};
    const PixelBox outer = pathDeviceBox(path, m, 0).padded(-1, -1);  // the corners' floor and ceiling
    return outer == inner ? inner : PixelBox{};
}

// The whole-pixel rectangles the clip of cr is made of, in device pixels;
// false when it is anything else.
bool clipRects(cairo_t* cr, std::vector<PixelBox>& out) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool ok = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; ok && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        ok = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
             r.height == std::floor(r.height) && std::fabs(r.x) < 1e7 && std::fabs(r.y) < 1e7 && r.width < 1e7 &&
             r.height < 1e7;
        if (ok) out.push_back({int(r.x), int(r.y), int(r.x + r.width), int(r.y + r.height)});
    }
    cairo_rectangle_list_destroy(list);
    return ok;
}

// The fill blended straight into cr's target, a row of the paint at a
// time, where the target is an ARGB32 image and the clip whole-pixel
// rectangles: the coverage of a curved or slanted path drawn by cairo into
// an A8 mask, a whole-pixel rectangle none. The same pixels as cairo's
// composite of the paint's image through the path, without the image, and
// with what the paint or the mask leaves clear not touched. False when it
// does not apply: the caller fills.
bool blendGradient(cairo_t* cr, const ShapeData& s, double alpha, const cairo_matrix_t& m, const PixelBox& box) {
    const Paint& p = s.fill;
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    double ox, oy;
    cairo_surface_get_device_offset(target, &ox, &oy);
    if (ox != 0 || oy != 0) return false;
    // A radial with a focus is left to cairo: its rows are worked out
    // pixel after pixel from the row's start.
    if (p.kind == Paint::Kind::Radial && !(p.x0 == p.x1 && p.y0 == p.y1 && p.r1 != p.r0)) return false;
    const bool curved = curvedOrSlanted(s.path, m);
    const PixelBox rect = curved ? PixelBox{} : wholePixelRect(s.path, m);
    if (!curved && rect.empty()) return false;
    thread_local std::vector<PixelBox> clips;
    clips.clear();
    if (!clipRects(cr, clips)) return false;
    cairo_matrix_t inv = m;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return false;
    const PixelBox area = curved ? box : box.intersected(rect);
    if (area.empty()) return true;
    const uint32_t* table = cachedColourTable(p, alpha);
    cairo_surface_flush(target);
    unsigned char* out = cairo_image_surface_get_data(target);
    const int outStride = cairo_image_surface_get_stride(target);
    if (!out) return false;
    const int w = area.x1 - area.x0;
    // Each pixel's colour as in the image over the whole box (a row's
    // values depend on where it starts).
    const int boxW = box.x1 - box.x0;
    thread_local std::vector<uint32_t> row;
    thread_local std::vector<uint8_t> mask;
    if (row.size() < size_t(boxW)) row.resize(size_t(boxW));
    // The mask in strips of rows that fit a thread's buffer.
    const int maskStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    const int rows = curved ? std::max(1, int(kBufferPixels * 4 / size_t(maskStride))) : area.y1 - area.y0;
    for (int y0 = area.y0; y0 < area.y1; y0 += rows) {
        const int y1 = std::min(area.y1, y0 + rows);
        if (curved) {
            const size_t bytes = size_t(maskStride) * size_t(y1 - y0);
            if (mask.size() < bytes) {
                mask = {};
                mask.resize(bytes);
            }
            std::memset(mask.data(), 0, bytes);
            cairo_surface_t* ms = cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, w, y1 - y0, maskStride);
            cairo_t* mc = cairo_create(ms);
            cairo_matrix_t shifted = m;
            shifted.x0 -= area.x0;
            shifted.y0 -= y0;
            cairo_set_matrix(mc, &shifted);
            buildPath(mc, s.path);
            cairo_fill(mc);
            cairo_destroy(mc);
            cairo_surface_flush(ms);
            cairo_surface_destroy(ms);
        }
        for (const PixelBox& clip : clips) {
            const PixelBox part = area.intersected(clip).intersected({area.x0, y0, area.x1, y1});
            for (int y = part.y0; y < part.y1; ++y) {
                int from = part.x0, to = part.x1;
                const uint8_t* maskRow = curved ? mask.data() + size_t(y - y0) * maskStride : nullptr;
                if (maskRow) {  // the row's run the path covers
                    while (from < to && !maskRow[from - area.x0]) ++from;
                    while (to > from && !maskRow[to - 1 - area.x0]) --to;
                }
                if (from == to) continue;
                // What the paint leaves clear changes nothing: not blended.
                ClearRuns clear;
                gradientRow(p, table, inv, box.x0, y, boxW, row.data(), from - box.x0, to - box.x0, &clear);
                uint32_t* outRow = reinterpret_cast<uint32_t*>(out + size_t(y) * outStride);
                auto blend = [&](int a, int b) {  // device pixels
                    if (a < b)
                        blendRow(outRow + a, row.data() + (a - box.x0), maskRow ? maskRow + (a - area.x0) : nullptr,
                                 b - a);
                };
                int at = from;
                for (int k = 0; k < clear.n; ++k) {
                    blend(at, clear.from[k] + box.x0);
                    at = clear.to[k] + box.x0;
                }
                blend(at, to);
            }
        }
    }
    cairo_surface_mark_dirty_rectangle(target, area.x0, area.y0, w, area.y1 - area.y0);
    return true;
}

}  // namespace

void fillGradient(cairo_t* cr, const ShapeData& s, double alpha, const PixelBox& target) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    PixelBox box = pathDeviceBox(s.path, m, 1).intersected(target);
    double cx0, cy0, cx1, cy1;  // the clip, in device pixels
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    box = box.intersected({int(std::floor(cx0)), int(std::floor(cy0)), int(std::ceil(cx1)), int(std::ceil(cy1))});
    cairo_restore(cr);
    if (box.empty() || (s.fill.kind != Paint::Kind::Linear && s.fill.kind != Paint::Kind::Radial) ||
        s.fill.stops.empty())
        return;
    if (blendGradient(cr, s, alpha, m, box)) return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // In strips of whole rows that fit the thread's buffer, each filled
    // inside its rows only: the clip lies on pixel edges, so every pixel gets
    // the coverage it gets from one fill.
    const int rows = std::max(1, int(kBufferPixels / size_t(box.x1 - box.x0)));
    const bool strips = box.y1 - box.y0 > rows;
    for (int y0 = box.y0; y0 < box.y1; y0 += rows) {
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
