// The gradient images computed here must show cairo's own gradients: each
// kind of paint, under a scale, a rotation and a shift, over boxes whose
// widths are not a multiple of the four pixels done at a time.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/cairo_paint.h"
#include "platform/render/gradient_cache.h"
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

// What cairo makes of a gradient fill: the paint's image composited through
// the path (how every fill was drawn before fills were blended here).
void cairosFill(cairo_t* cr, const ShapeData& s, double alpha, const PixelBox& box) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* image = gradientImage(s.fill, alpha, m, box);
    ASSERT_NE(image, nullptr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, image, box.x0, box.y0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_matrix(cr, &m);
    buildPath(cr, s.path);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

// A target of w x h pixels under every kind of pixel a fill meets: clear,
// opaque, and translucent of every level (premultiplied).
cairo_surface_t* busyTarget(int w, int h, unsigned seed) {
    cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(t);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(t) + y * cairo_image_surface_get_stride(t));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t a = (x + y) % 7 == 0 ? 0 : (x + y) % 7 == 1 ? 255 : (seed >> 16) & 0xFF;
            const uint32_t r = a ? (seed >> 3) % (a + 1) : 0, g = a ? (seed >> 9) % (a + 1) : 0,
                           b = a ? (seed >> 21) % (a + 1) : 0;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(t);
    return t;
}

// Every fill blended straight into its target (curves and slanted sides
// through a mask of cairo's coverage, whole-pixel rectangles without one)
// has, pixel for pixel, cairo's own composite of the paint's image through
// the path: on a busy target, at fractional and whole-pixel placements,
// translucent, inside whole-pixel clips, and in the cases it leaves to
// cairo (a clip off the pixel grid, a rectangle off it).
TEST(GradientFill, BlendedFillsArePixelForPixelCairosComposite) {
    struct ShapeCase {
        const char* name;
        Path path;
    };
    auto shape = [](auto build) {
        Path p;
        build(p);
        return p;
    };
    const ShapeCase shapes[] = {
        {"ellipse", shape([](Path& p) { p.addEllipse(21.3, 14.1, 17.7, 11.2); })},
        {"rounded rectangle", shape([](Path& p) { p.addRoundedRect(2.2, 3.7, 33.1, 22.4, 6); })},
        {"triangle", shape([](Path& p) {
             p.moveTo(1, 1), p.lineTo(39, 8), p.lineTo(9, 29), p.close();
         })},
        {"rectangle on whole pixels", shape([](Path& p) { p.addRect(0, 0, 25, 20); })},
        {"rectangle off the pixel grid", shape([](Path& p) { p.addRect(0.3, 1.1, 30.2, 20.6); })},
        {"ring (two sub-paths)", shape([](Path& p) {
             p.addEllipse(20, 15, 18, 13);
             p.addEllipse(20, 15, 8, 6);
         })},
    };
    const cairo_matrix_t placements[] = {
        {2.4, 0, 0, 2.25, 3.3, -1.7},   // the stage stretched to a window
        {2.0, 0, 0, 2.0, 4, 6},         // whole pixels
        {1.6, 1.1, -1.1, 1.6, 40.2, 5.5},  // turned
    };
    struct ClipCase {
        const char* name;
        double x, y, w, h;  // device pixels; w 0: no clip
    };
    const ClipCase clips[] = {{"no clip", 0, 0, 0, 0}, {"whole-pixel clip", 11, 7, 40, 23},
                              {"clip off the grid", 11.5, 7.25, 40, 23}};
    const int w = 101, h = 77;
    int compared = 0;
    for (const Case& c : kCases)
        for (const ShapeCase& sc : shapes)
            for (const cairo_matrix_t& m : placements)
                for (const ClipCase& clip : clips)
                    for (double alpha : {1.0, 0.55}) {
                        ShapeData s;
                        s.path = sc.path;
                        s.fill = c.p;
                        cairo_surface_t* want = busyTarget(w, h, 7);
                        cairo_surface_t* got = busyTarget(w, h, 7);
                        for (cairo_surface_t* t : {want, got}) {
                            cairo_t* cr = cairo_create(t);
                            if (clip.w > 0) {
                                cairo_rectangle(cr, clip.x, clip.y, clip.w, clip.h);
                                cairo_clip(cr);
                            }
                            cairo_set_matrix(cr, &m);
                            if (t == want) {
                                PixelBox box = pathDeviceBox(s.path, m, 1).intersected({0, 0, w, h});
                                cairosFill(cr, s, alpha, box);
                            } else {
                                fillGradient(cr, s, alpha, {0, 0, w, h});
                            }
                            cairo_destroy(cr);
                            cairo_surface_flush(t);
                        }
                        int differ = 0, fx = -1, fy = -1;
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) {
                                auto px = [&](cairo_surface_t* t) {
                                    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(t) +
                                                                             y * cairo_image_surface_get_stride(t))[x];
                                };
                                if (px(want) != px(got) && differ++ == 0) fx = x, fy = y;
                            }
                        EXPECT_EQ(differ, 0) << c.name << ", " << sc.name << ", " << clip.name << ", alpha " << alpha
                                             << ", matrix x0 " << m.x0 << ": first at " << fx << "," << fy;
                        ++compared;
                        cairo_surface_destroy(want);
                        cairo_surface_destroy(got);
                    }
    EXPECT_EQ(compared, 6 * 6 * 3 * 3 * 2);
}

// A row's colours depend on the pixel it starts from (float steps along
// it): a fill blended only where its mask covers must still take each
// pixel's colour as the whole box's row has it. One of the iron door's
// rivets, far from the target's origin, as the window draws it at
// 1920 x 1152, with and without the room's clip.
TEST(GradientFill, ABlendedFillFarFromTheOriginKeepsCairosColours) {
    ShapeData s;
    s.path.moveTo(768.25, 86.2799988);
    s.path.cubicTo(768.25, 93.7248001, 755.48114, 99.7600021, 739.72998, 99.7600021);
    s.path.cubicTo(723.978821, 99.7600021, 711.210022, 93.7248001, 711.210022, 86.2799988);
    s.path.cubicTo(711.210022, 78.8352051, 723.978821, 72.8000031, 739.72998, 72.8000031);
    s.path.cubicTo(755.48114, 72.8000031, 768.25, 78.8352051, 768.25, 86.2799988);
    s.path.close();
    s.fill = paint(Paint::Kind::Radial, 730.57, 80.09, 0, 730.57, 80.09, 36.62);
    s.fill.stops = {{0, Color{0xFF737B6Cu}}, {0.5, Color{0xFF5A6452u}}, {1, Color{0xFF485042u}}};
    const cairo_matrix_t m{2.4, 0, 0, 2.4, 0, 0};
    const int w = 1920, h = 1152;
    for (bool clipped : {false, true}) {
        cairo_surface_t* want = busyTarget(w, h, 3);
        cairo_surface_t* got = busyTarget(w, h, 3);
        for (cairo_surface_t* t : {want, got}) {
            cairo_t* cr = cairo_create(t);
            if (clipped) {
                cairo_rectangle(cr, 216, 0, 1704, 1152);
                cairo_clip(cr);
            }
            cairo_set_matrix(cr, &m);
            if (t == want) cairosFill(cr, s, 1, pathDeviceBox(s.path, m, 1).intersected({0, 0, w, h}));
            else fillGradient(cr, s, 1, {0, 0, w, h});
            cairo_destroy(cr);
            cairo_surface_flush(t);
        }
        long differ = 0;
        for (int y = 0; y < h; ++y)
            differ += std::memcmp(cairo_image_surface_get_data(want) + y * cairo_image_surface_get_stride(want),
                                  cairo_image_surface_get_data(got) + y * cairo_image_surface_get_stride(got),
                                  size_t(w) * 4) != 0;
        EXPECT_EQ(differ, 0) << (clipped ? "clipped" : "no clip") << ": rows that differ";
        cairo_surface_destroy(want);
        cairo_surface_destroy(got);
    }
}

}  // namespace
}  // namespace lk
