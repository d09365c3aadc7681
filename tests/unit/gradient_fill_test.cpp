// The gradient images computed here must show cairo's own gradients: each
// kind of paint, under a scale, a rotation and a shift, over boxes whose
// widths are not a multiple of the four pixels done at a time.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/cairo_paint.h"
#include "platform/render/gradient_fill.h"

namespace lk {
namespace {

Paint paint(Paint::Kind kind, double x0, double y0, double r0, double x1, double y1, double r1) {
    Paint p;
    p.kind = kind;
    p.x0 = x0, p.y0 = y0, p.r0 = r0, p.x1 = x1, p.y1 = y1, p.r1 = r1;
    p.stops = {{0.0, Color{0xFF2040E0u}}, {0.45, Color{0x80F0C010u}}, {1.0, Color{0xFF10A030u}}};
    return p;
}

struct Case {
    const char* name;
    Paint p;
};

const Case kCases[] = {
    {"linear across", paint(Paint::Kind::Linear, 0, 0, 0, 40, 0, 0)},
    {"linear down (rows of one colour)", paint(Paint::Kind::Linear, 0, 0, 0, 0, 30, 0)},
    {"linear slanted", paint(Paint::Kind::Linear, -5, 3, 0, 30, 25, 0)},
    {"radial about one centre", paint(Paint::Kind::Radial, 20, 15, 2, 20, 15, 28)},
    {"radial with a focus", paint(Paint::Kind::Radial, 14, 12, 0, 20, 15, 26)},
    {"radial clear in the middle and beyond its last stop",
     [] {
         Paint p = paint(Paint::Kind::Radial, 20, 15, 1, 20, 15, 30);
         p.stops = {{0.3, Color{0x00FFFFFFu}}, {0.7, Color{0xC0803020u}}};
         return p;
     }()},
};

struct Placement {
    const char* name;
    cairo_matrix_t m;
};

const Placement kPlacements[] = {
    {"scaled", {2.4, 0, 0, 2.25, 3.3, -1.7}},
    {"rotated", {1.6, 1.1, -1.1, 1.6, 40.2, 5.5}},
};

// Cairo's gradient of p under m over a w x h image, premultiplied ARGB.
cairo_surface_t* cairosGradient(const Paint& p, const cairo_matrix_t& m, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_matrix(cr, &m);
    setPaint(cr, p, 0.8);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

TEST(GradientImage, ShowsCairosGradientForEveryPaintAndPlacement) {
    const int w = 83, h = 61;  // 83 = 20 * 4 + 3
    for (const Case& c : kCases)
        for (const Placement& pl : kPlacements) {
            cairo_surface_t* want = cairosGradient(c.p, pl.m, w, h);
            cairo_surface_t* got = gradientImage(c.p, 0.8, pl.m, {0, 0, w, h});
            ASSERT_NE(got, nullptr) << c.name;
            int worst = 0, wx = 0, wy = 0;
            for (int y = 0; y < h; ++y) {
                const auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(got) +
                                                                  y * cairo_image_surface_get_stride(got));
                const auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(want) +
                                                                  y * cairo_image_surface_get_stride(want));
                for (int x = 0; x < w; ++x)
                    for (int sh = 0; sh < 32; sh += 8) {
                        const int d = std::abs(int((a[x] >> sh) & 0xFF) - int((b[x] >> sh) & 0xFF));
                        if (d > worst) worst = d, wx = x, wy = y;
                    }
            }
            // Cairo interpolates each pixel; the image takes the nearest of
            // 1025 colours: a level or two apart.
            EXPECT_LE(worst, 2) << c.name << ", " << pl.name << ": at " << wx << "," << wy;
            cairo_surface_destroy(got);
            cairo_surface_destroy(want);
        }
}

// The pixels of p's image at alpha over a small box, copied out (the image's
// buffer is reused by the thread's next one).
std::vector<uint32_t> pixelsOf(const Paint& p, double alpha) {
    const cairo_matrix_t m{2.4, 0, 0, 2.25, 3.3, -1.7};
    const int w = 37, h = 23;
    cairo_surface_t* s = gradientImage(p, alpha, m, {0, 0, w, h});
    std::vector<uint32_t> out;
    if (!s) return out;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                            y * cairo_image_surface_get_stride(s));
        out.insert(out.end(), row, row + w);
    }
    cairo_surface_destroy(s);
    return out;
}

// Colour tables are kept per thread and reused for the same stops and
// alpha: a run of paints on one thread, each nearly like the one before
// (one stop's colour, one offset, the alpha alone, a stop more) and more of
// them than are kept, must give each paint exactly the pixels it gets on a
// thread that has made no table before.
TEST(GradientImage, ReusedColourTablesGiveEachPaintItsOwnPixels) {
    struct Drawn {
        Paint p;
        double alpha;
    };
    std::vector<Drawn> run;
    const Paint base = kCases[3].p;
    run.push_back({base, 0.8});
    run.push_back({base, 0.5});  // alpha alone
    Paint recoloured = base;
    recoloured.stops[1].color = Color{0x80F0C011u};
    run.push_back({recoloured, 0.8});
    Paint moved = base;
    moved.stops[1].offset = 0.46;
    run.push_back({moved, 0.8});
    Paint more = base;
    more.stops.push_back({0.7, Color{0xFFFFFFFFu}});
    run.push_back({more, 0.8});
    for (int i = 0; i < 40; ++i) {  // past what is kept, then the first ones again
        Paint p = base;
        p.stops[0].color = Color{0xFF000000u | uint32_t(i * 6)};
        run.push_back({p, 0.8});
    }
    const size_t distinct = run.size();
    for (size_t i = 0; i < 5; ++i) run.push_back(run[i]);

    std::vector<std::vector<uint32_t>> fresh(distinct), reused(run.size());
    for (size_t i = 0; i < distinct; ++i)
        std::thread([&, i] { fresh[i] = pixelsOf(run[i].p, run[i].alpha); }).join();
    std::thread([&] {
        for (size_t i = 0; i < run.size(); ++i) reused[i] = pixelsOf(run[i].p, run[i].alpha);
    }).join();
    for (size_t i = 0; i < run.size(); ++i) {
        ASSERT_FALSE(reused[i].empty()) << i;
        EXPECT_EQ(reused[i], fresh[i % distinct]) << "paint " << i << " of the run";
    }
    // The near paints do differ, so equal pixels above are not a given.
    for (size_t i = 1; i < 5; ++i) EXPECT_NE(fresh[i], fresh[0]) << i;
}

}  // namespace
}  // namespace lk
