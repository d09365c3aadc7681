// `latchkey render-clip`: one symbol alone, at a frame given by number or
// label, over a box of its own coordinates, at a scale; its children at
// their frame 1; clear where it draws nothing.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontends/headless/render_clip.h"
#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

// Box: red on frame 1, green from frame 2 ("on"), where it also places Kid,
// which is blue on its frame 1 and yellow on its frame 2.
const char* kSymbols = R"([
  {"name": "Kid", "frames": 2, "items": [
    {"to": 1, "shape": [{"rect": [0, 0, 10, 10], "fill": "#0000ff"}]},
    {"from": 2, "shape": [{"rect": [0, 0, 10, 10], "fill": "#ffff00"}]}]},
  {"name": "Box", "frames": 2, "labels": {"on": 2}, "items": [
    {"to": 1, "shape": [{"rect": [-20, -10, 40, 20], "fill": "#ff0000"}]},
    {"from": 2, "shape": [{"rect": [-20, -10, 40, 20], "fill": "#00ff00"}]},
    {"from": 2, "clip": "Kid", "x": 5, "y": -5}]}
])";

// Pixels are stored row by row without padding, so the index is y * w + x. The lookup does not
// check its range, so compare the size first.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// A file that does not load gives an empty 0 x 0 picture, which then fails the size checks in the
// tests that make them.
Picture readPng(const std::string& path) {
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        p.w = cairo_image_surface_get_width(s);
        p.h = cairo_image_surface_get_height(s);
        // Cairo may pad its rows, so each one is found by its stride in bytes; the copy drops the
        // padding.
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) p.px.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x]);
    }
    // Runs after a failed load too: cairo then returns an error surface rather than null, and
    // destroying that is allowed.
    cairo_surface_destroy(s);
    return p;
}

class RenderClip : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the package
    // without checking it again.
    void SetUp() override {
        art.writePackage("Box", kSymbols);
        ArtLoadResult r = art.load();
        ASSERT_NE(r.package, nullptr) << r.error;
        pkg = r.package;
        out = art.dir() + "/out.png";
    }
    test::ArtDir art;
    std::shared_ptr<const ArtPackage> pkg;
    std::string out;
};

// The 50 x 30 box at scale 2 gives 100 x 60 pixels. An empty frame draws the same as frame 1, and
// the label "on" the same as frame 2.
TEST_F(RenderClip, DrawsTheFrameOverTheBoxAtTheScale) {
    struct Case {
        const char* frame;
        uint32_t body;  // the colour inside Box's rect, away from Kid
    };
    for (const Case& c : {Case{"", 0xFFFF0000u}, Case{"1", 0xFFFF0000u}, Case{"2", 0xFF00FF00u},
                          Case{"on", 0xFF00FF00u}}) {
        SCOPED_TRACE(c.frame);
        ClipPictureRequest req{"Box", c.frame, Rect{-25, -15, 50, 30}, 2, out};
        ASSERT_EQ(renderClipPicture(pkg, req), "");
        const Picture p = readPng(out);
        ASSERT_EQ(p.w, 100);
        ASSERT_EQ(p.h, 60);
        // Pixel (2, 2) is (-24, -14) in the symbol's coordinates, beyond the rect's corner at
        // (-20, -10).
        EXPECT_EQ(p.at(2, 2), 0u) << "clear outside the symbol";
        // (-15, 0) in the symbol's coordinates: 2 * (-15 + 25), 2 * (0 + 15)
        EXPECT_EQ(p.at(20, 30), c.body);
    }
}

// Box stands on its frame 2 here, yet Kid must be blue, not yellow: the parent's frame does not
// carry over to the child.
TEST_F(RenderClip, ChildrenShowTheirFirstFrame) {
    ClipPictureRequest req{"Box", "on", Rect{-25, -15, 50, 30}, 1, out};
    ASSERT_EQ(renderClipPicture(pkg, req), "");
    // Kid's middle: (10, 0) in Box's coordinates
    EXPECT_EQ(readPng(out).at(35, 15), 0xFF0000FFu);
}

// The size comes from frame 1's 40 x 20 rect, so its corner at (-20, -10) lands on pixel (0, 0)
// with no margin.
TEST_F(RenderClip, WithoutABoxTakesWhatTheFrameDraws) {
    ClipPictureRequest req{"Box", "", std::nullopt, 1, out};
    ASSERT_EQ(renderClipPicture(pkg, req), "");
    const Picture p = readPng(out);
    EXPECT_EQ(p.w, 40);
    EXPECT_EQ(p.h, 20);
    EXPECT_EQ(p.at(0, 0), 0xFFFF0000u);
}

TEST_F(RenderClip, SaysWhatIsWrong) {
    struct Case {
        ClipPictureRequest req;
        std::string error;
    };
    const Case cases[] = {
        {{"Nobody", "", std::nullopt, 1, out}, "no symbol 'Nobody' in " + art.dir()},
        {{"Box", "3", std::nullopt, 1, out}, "symbol 'Box' has no frame '3' (frames 1 to 2)"},
        {{"Box", "off", std::nullopt, 1, out}, "symbol 'Box' has no frame 'off' (frames 1 to 2)"},
        {{"Box", "", Rect{0, 0, 20000, 10}, 1, out}, "the picture would be 20000x10 pixels (1 to 16384 each way)"},
    };
    for (const Case& c : cases) EXPECT_EQ(renderClipPicture(pkg, c.req), c.error);
    // The folder "none" is never made, so writing fails; only the path is looked for in the
    // message, not its full wording.
    ClipPictureRequest unwritable{"Box", "", std::nullopt, 1, art.dir() + "/none/x.png"};
    EXPECT_NE(renderClipPicture(pkg, unwritable).find(art.dir() + "/none/x.png"), std::string::npos);
}

TEST(RenderClipBox, ParsesFourNumbersWithAnArea) {
    ASSERT_TRUE(parseBox("-62,-32.5,124,64"));
    // -32.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(parseBox("-62,-32.5,124,64")->y, -32.5);
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,0,4", "1,2,3,-4", "a,b,c,d", "1,,3,4", "1,2,3,4x"})
        EXPECT_FALSE(parseBox(bad)) << bad;
}

}  // namespace
}  // namespace lk
