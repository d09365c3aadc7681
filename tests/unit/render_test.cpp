// The cairo back end, fed hand-built display lists: placement and scaling,
// paints, clips, glows, text alignment and PNG output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include "platform/render/cairo_rasterizer.h"

namespace lk {
namespace {

// Display lists are put together by hand, drawn into memory by CairoRasterizer and checked by
// single pixels, by the box around the ink or by whole buffers. ListBuilder owns the shapes and
// styles its commands point to, so it has to outlive the drawing; its render method hands back an
// Image that answers the pixel queries. The stage measures 800 by 480 units and is stretched to
// the output, so at that size one unit is one pixel. Colours are 0xAARRGGBB words, compared
// directly with the pixels drawn.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    // Rows follow one another without padding and nothing checks the range: in an 800 wide image,
    // (590, 90) is entry 90 * 800 + 590 = 72590.
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
    int red(int x, int y) const { return (at(x, y) >> 16) & 0xFF; }
    int green(int x, int y) const { return (at(x, y) >> 8) & 0xFF; }
    int blue(int x, int y) const { return at(x, y) & 0xFF; }
    // Bounding box of pixels that differ from the background: x0, y0, x1, y1.
    std::vector<int> ink(uint32_t bg) const {
        // The box starts inside out, so the first differing pixel sets all four sides. With no ink
        // it stays {w, h, -1, -1}, which is why a negative b[2] means nothing was drawn. The sides
        // are inclusive.
        std::vector<int> b{w, h, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y) != bg) {
                    b[0] = std::min(b[0], x);
                    b[1] = std::min(b[1], y);
                    b[2] = std::max(b[2], x);
                    b[3] = std::max(b[3], y);
                }
        return b;
    }
};

// Builds display lists; keeps the shapes and styles the commands point to.
class ListBuilder {
public:
    ListBuilder() { list.background = Color{kBlack}; }

    // The command keeps a pointer to the stored shape, so a caller can still change the fill,
    // stroke or path through the returned reference after the command is queued.
    ShapeData& rect(double x, double y, double w, double h, uint32_t fill,
                    Matrix m = {}, double alpha = 1) {
        ShapeData& s = shapes_.emplace_back();
        s.path.addRect(x, y, w, h);
        s.fill.kind = Paint::Kind::Solid;
        s.fill.color = Color{fill};
        DrawCmd c;
        c.op = DrawCmd::Op::Shape;
        c.shape = &s;
        c.matrix = m;
        c.alpha = alpha;
        list.cmds.push_back(c);
        return s;
    }
    void text(const std::string& t, TextStyle style, Matrix m) {
        // The style is copied into the builder because the command holds a pointer, and the
        // caller's argument ends with the call.
        TextStyle& s = styles_.emplace_back(style);
        DrawCmd c;
        c.op = DrawCmd::Op::Text;
        c.textStyle = &s;
        c.text = t;
        c.matrix = m;
        list.cmds.push_back(c);
    }
    // Clips nest, and each stays in force until its own PopClip, which the caller has to queue.
    void pushClip(double x, double y, double w, double h) {
        DrawCmd c;
        c.op = DrawCmd::Op::PushClip;
        c.clipPath.addRect(x, y, w, h);
        list.cmds.push_back(c);
    }
    void op(DrawCmd::Op o, Glow g = {}) {
        DrawCmd c;
        c.op = o;
        c.glow = g;
        list.cmds.push_back(c);
    }

    Image render(int w, int h) const {
        // The buffer starts with a junk colour that no test expects, so a pixel the rasterizer
        // fails to cover shows up instead of passing for background.
        Image img{w, h, std::vector<uint32_t>(size_t(w) * h, 0x12345678u)};
        // The stride is in bytes, four to a pixel. A new rasterizer for each call keeps one render
        // from influencing the next.
        CairoRasterizer().draw(list, reinterpret_cast<unsigned char*>(img.px.data()), w, h, w * 4);
        return img;
    }

    DisplayList list;

private:
    std::list<ShapeData> shapes_;  // stable addresses
    std::list<TextStyle> styles_;
};

TEST(CairoRasterizer, StageStretchesToFillAnySize) {
    ListBuilder b;
    b.rect(100, 100, 200, 100, kRed);
    b.rect(790, 470, 10, 10, kBlue);  // the stage's bottom-right corner
    struct Size { int w, h; };
    for (Size s : {Size{800, 480}, Size{400, 960}, Size{1600, 480}, Size{333, 217}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const Image img = b.render(s.w, s.h);
        const double fx = s.w / 800.0, fy = s.h / 480.0;
        // Takes stage units and finds the pixel they land in. At 400x960 the factors are 0.5 and
        // 2, so (200, 150) reads pixel (100, 300).
        auto px = [&](double x, double y) { return img.at(int(x * fx), int(y * fy)); };
        EXPECT_EQ(px(200, 150), kRed);
        // The probes keep two or three units from the edges, since an edge may fall within a pixel
        // and blend. At 333 wide the left edge is at 41.6, and unit 102 lands in pixel 42, which
        // is fully covered.
        EXPECT_EQ(px(102, 102), kRed);
        EXPECT_EQ(px(297, 197), kRed);
        EXPECT_EQ(px(90, 150), kBlack);
        EXPECT_EQ(px(310, 150), kBlack);
        EXPECT_EQ(px(200, 90), kBlack);
        EXPECT_EQ(px(200, 210), kBlack);
        EXPECT_EQ(px(0, 0), kBlack);
        EXPECT_EQ(img.at(s.w - 1, s.h - 1), kBlue);  // no letterbox, no margin
    }
}

TEST(CairoRasterizer, MatrixAlphaGradientAndStroke) {
    ListBuilder b;
    // Scaled by 2 and moved: covers (400..600, 0..100), at half alpha.
    b.rect(0, 0, 100, 50, kRed, Matrix{2, 0, 0, 2, 400, 0}, 0.5);
    ShapeData& g = b.rect(0, 200, 200, 100, kBlack);
    g.fill.kind = Paint::Kind::Linear;
    g.fill.x0 = 0, g.fill.x1 = 200;
    g.fill.stops = {{0, Color{kBlue}}, {1, Color{kRed}}};
    ShapeData& line = b.rect(0, 0, 0, 0, kBlack);
    // The empty rectangle is dropped and replaced by an open line, so the stroke is all there is
    // to draw.
    line.path = {};
    line.path.moveTo(300, 400);
    line.path.lineTo(700, 400);
    line.fill.kind = Paint::Kind::None;
    line.stroke.kind = Paint::Kind::Solid;
    line.stroke.color = Color{kWhite};
    // Width 20 is centred on y = 400 and covers 390 to 410, hence white at 392 and 408 and black
    // at 415.
    line.strokeWidth = 20;
    line.cap = ShapeData::Cap::Butt;

    const Image img = b.render(800, 480);
    // Half of red over black is 255 * 0.5 = 127.5; the tolerance allows for rounding.
    EXPECT_NEAR(img.red(590, 90), 128, 2);
    EXPECT_EQ(img.at(390, 50), kBlack);
    EXPECT_EQ(img.at(610, 50), kBlack);
    // Pixel 5 is under 3% of the way along the 200 unit gradient, so blue is near 248 and red near
    // 7. The other end mirrors this.
    EXPECT_GT(img.blue(5, 250), 240);
    EXPECT_LT(img.red(5, 250), 15);
    EXPECT_GT(img.red(195, 250), 240);
    EXPECT_LT(img.blue(195, 250), 15);
    EXPECT_EQ(img.at(500, 392), kWhite);
    EXPECT_EQ(img.at(500, 408), kWhite);
    EXPECT_EQ(img.at(500, 415), kBlack);
    EXPECT_EQ(img.at(295, 400), kBlack);  // butt cap ends at the point
}

TEST(CairoRasterizer, ClipCutsUntilPopped) {
    ListBuilder b;
    b.pushClip(0, 0, 150, 480);
    b.pushClip(0, 100, 800, 100);  // nested: the intersection
    // Of this rectangle, x 100 to 150 and y 100 to 200 survive the two clips.
    b.rect(100, 0, 200, 480, kRed);
    b.op(DrawCmd::Op::PopClip);
    b.rect(100, 300, 200, 50, kWhite);  // only the outer clip left
    b.op(DrawCmd::Op::PopClip);
    b.rect(500, 100, 100, 100, kBlue);
    // The second pass doubles the output, which shows that clips are scaled along with the shapes.
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const Image img = b.render(800 * scale, 480 * scale);
        auto px = [&](int x, int y) { return img.at(x * scale, y * scale); };
        EXPECT_EQ(px(120, 150), kRed);
        EXPECT_EQ(px(160, 150), kBlack);
        EXPECT_EQ(px(120, 50), kBlack);
        EXPECT_EQ(px(120, 250), kBlack);
        EXPECT_EQ(px(120, 320), kWhite);
        EXPECT_EQ(px(160, 320), kBlack);
        EXPECT_EQ(px(550, 150), kBlue);
    }
}

TEST(CairoRasterizer, GlowHaloAroundContent) {
    struct Case {
        const char* name;
        bool outer, knockout;
        bool contentShown;  // the centre of the square
        bool haloOutside;   // just outside the square
        bool haloInside;    // just inside its edge
    };
    // An outer glow lies around the square and an inner one within its edge; knockout removes the
    // square itself but keeps the halo.
    const Case cases[] = {
        {"outer", true, false, true, true, false},
        {"outer knockout", true, true, false, true, false},
        {"inner", false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Glow g;
        g.color = Color{0xFFFF0000u};
        g.alpha = 1;
        g.blurX = g.blurY = 10;
        g.strength = 2;
        g.quality = 1;
        g.outer = c.outer;
        g.knockout = c.knockout;
        ListBuilder b;
        // The halo is made from what is drawn between BeginGlow and EndGlow, so the square has to
        // be queued inside the pair.
        b.op(DrawCmd::Op::BeginGlow, g);
        b.rect(300, 200, 100, 100, kWhite);
        b.op(DrawCmd::Op::EndGlow);
        b.rect(0, 0, 50, 50, kBlue);  // drawn after the glow, untouched by it
        const Image img = b.render(800, 480);

        EXPECT_EQ(img.at(350, 250), c.contentShown ? kWhite : kBlack);
        // Green must be zero as well, so that blurred white from the square cannot pass for the
        // red halo.
        const bool redOutside = img.red(297, 250) > 100 && img.green(297, 250) == 0;
        EXPECT_EQ(redOutside, c.haloOutside) << std::hex << img.at(297, 250);
        EXPECT_EQ(img.at(250, 250), kBlack);  // beyond the blur's reach
        EXPECT_EQ(img.at(350, 150), kBlack);
        // Just inside the edge: white content, tinted red only by an inner glow.
        if (c.contentShown) {
            // Red over white lowers green, while plain white keeps it at 255. The check is skipped
            // for knockout, where the black centre has no green either and would look like an
            // inner halo.
            EXPECT_EQ(img.green(302, 250) < 250, c.haloInside);
        }
        EXPECT_EQ(img.at(25, 25), kBlue);
    }
}

TEST(CairoRasterizer, GlowInsideAClipStaysInside) {
    Glow g;
    g.blurX = g.blurY = 10;
    ListBuilder b;
    b.pushClip(0, 0, 300, 480);
    b.op(DrawCmd::Op::BeginGlow, g);
    b.rect(305, 200, 100, 100, kWhite);  // wholly outside the clip
    // The square ends at 295 and the clip at 300, so the halo has to show at 297 and be cut off at
    // 302.
    b.rect(200, 200, 95, 100, kWhite);   // inside, its halo crosses the edge
    b.op(DrawCmd::Op::EndGlow);
    b.op(DrawCmd::Op::PopClip);
    const Image img = b.render(800, 480);
    EXPECT_EQ(img.at(350, 250), kBlack);
    EXPECT_EQ(img.at(302, 250), kBlack);
    EXPECT_EQ(img.at(250, 250), kWhite);
    EXPECT_GT(img.red(297, 250), 100);
}

TEST(CairoRasterizer, TextAlignsInsideItsBox) {
    TextStyle st;
    st.size = 30;
    st.color = Color{kWhite};
    st.width = 400;
    st.height = 100;
    auto inkOf = [&](TextStyle::Align align, const std::string& text) {
        TextStyle s = st;
        s.align = align;
        ListBuilder b;
        // The text box covers x 200 to 600 and y 100 to 200, the numbers that the checks below are
        // measured from.
        b.text(text, s, Matrix::translate(200, 100));
        return b.render(800, 480).ink(kBlack);
    };
    const auto left = inkOf(TextStyle::Align::Left, "Hello");
    const auto centre = inkOf(TextStyle::Align::Center, "Hello");
    const auto right = inkOf(TextStyle::Align::Right, "Hello");
    // Without ink the box is inside out, and the position checks after this would mean nothing.
    ASSERT_GE(left[2], 0) << "no text drawn";
    EXPECT_NEAR(left[0], 200, 5);
    EXPECT_NEAR(right[2], 600, 5);
    EXPECT_NEAR((centre[0] + centre[2]) / 2.0, 400, 5);
    // Cap height: ink starts below the box top and the baseline sits at ~0.8 * size.
    EXPECT_GT(left[1], 100);
    // "Hello" has no descenders, so its lowest ink row marks the baseline: 100 + 24 = 124.
    EXPECT_NEAR(left[3], 100 + 0.8 * 30, 3);

    const auto two = inkOf(TextStyle::Align::Left, "Hello\nHello");
    // A second line moves the lowest ink down by one line step, 1.2 * 30 = 36.
    EXPECT_NEAR(two[3] - left[3], 1.2 * 30, 3);
}

// Large radial fills are kept between draws; what comes out must be what a
// fresh rasterizer draws, whatever moved or faded since.
TEST(CairoRasterizer, ReusedRasterizerDrawsWhatAFreshOneDraws) {
    ListBuilder b;
    ShapeData& s = b.rect(0, 0, 600, 400, kBlack);
    s.fill.kind = Paint::Kind::Radial;
    s.fill.x0 = s.fill.x1 = 300;
    s.fill.y0 = s.fill.y1 = 200;
    s.fill.r1 = 300;
    s.fill.stops = {{0, Color{kWhite}}, {1, Color{0x80FF0000u}}};
    b.rect(500, 300, 100, 100, kBlue);

    CairoRasterizer reused;
    auto draw = [&](CairoRasterizer& r, int w, int h) {
        Image img{w, h, std::vector<uint32_t>(size_t(w) * h)};
        r.draw(b.list, reinterpret_cast<unsigned char*>(img.px.data()), w, h, w * 4);
        return img.px;
    };
    struct Step { const char* what; Matrix m; double alpha; int w, h; };
    // Steps share the reused rasterizer, and each of the middle ones changes one thing: position,
    // then alpha, then output size. The last returns to the first state, so anything kept from the
    // steps between would show.
    const Step steps[] = {
        {"first", {}, 1, 800, 480},
        {"again", {}, 1, 800, 480},
        {"moved", Matrix::translate(150, 60), 1, 800, 480},
        {"faded", Matrix::translate(150, 60), 0.4, 800, 480},
        {"other size", Matrix::translate(150, 60), 0.4, 640, 480},
        {"back", {}, 1, 800, 480},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        // Command 0 is the radial fill; the blue square on top stays put.
        b.list.cmds[0].matrix = st.m;
        b.list.cmds[0].alpha = st.alpha;
        CairoRasterizer fresh;
        // The buffers must match exactly, with no tolerance.
        EXPECT_TRUE(draw(reused, st.w, st.h) == draw(fresh, st.w, st.h));
    }
}

TEST(WritePng, WritesAFileOrSaysWhy) {
    ListBuilder b;
    b.rect(0, 0, 400, 480, kRed);
    const std::string path = ::testing::TempDir() + "latchkey_render_test.png";
    std::string error;
    ASSERT_TRUE(writePng(b.list, path, 800, 480, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG signature starts with a byte that is not a letter, so the name is read from bytes 1 to
    // 3.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::remove(path.c_str());

    EXPECT_FALSE(writePng(b.list, "/nonexistent-dir/x.png", 800, 480, &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
    // The path is the one that worked above, so the zero width is what makes this fail.
    EXPECT_FALSE(writePng(b.list, path, 0, 480, &error));
}

}  // namespace
}  // namespace lk
