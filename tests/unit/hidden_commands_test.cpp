// Commands lying under an opaque rectangle drawn later are not drawn. Which
// ones count as hidden, and that leaving them out changes no pixel: each
// case is drawn twice, once with the covers and once with none (everything
// drawn), and the two frames must be identical.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/render/cairo_replay.h"

namespace lk {
namespace {

// The stage is drawn at 1.3 times: rectangle edges fall between pixels.
constexpr int kStageW = 200, kStageH = 120, kW = 260, kH = 156;

// Shapes live here for the whole run, as the art package's do.
const ShapeData* keep(ShapeData s) {
    // A deque leaves its elements where they are when push_back adds another, so the pointers
    // already stored in DrawCmd::shape stay good. A vector would move them as it grows.
    static std::deque<ShapeData> shapes;
    shapes.push_back(std::move(s));
    return &shapes.back();
}

Paint solid(uint32_t argb) {
    Paint p;
    p.kind = Paint::Kind::Solid;
    p.color = Color{argb};
    return p;
}

// The gradient line is the same for every caller; only the end colours vary. Their top byte is
// alpha, so 0xF0FFFFFF at one end is enough to make the paint translucent.
Paint linear(uint32_t from, uint32_t to) {
    Paint p;
    p.kind = Paint::Kind::Linear;
    p.x0 = 0, p.y0 = 0, p.x1 = 150, p.y1 = 40;
    p.stops = {{0, Color{from}}, {1, Color{to}}};
    return p;
}

// The start circle is a point at (fx, 60), the end circle has radius 50 about (100, 60). With fx =
// 100 both share a centre and the paint reaches everywhere. With fx = 170 the focus is 70 from the
// centre, outside the circle, and only a cone is painted.
Paint radial(double fx, uint32_t from, uint32_t to) {
    Paint p;
    p.kind = Paint::Kind::Radial;
    p.x0 = fx, p.y0 = 60, p.r0 = 0, p.x1 = 100, p.y1 = 60, p.r1 = 50;
    p.stops = {{0, Color{from}}, {1, Color{to}}};
    return p;
}

// Coordinates are in stage units, so at 1.3 times x = 10 lands on pixel 13. The command's alpha is
// separate from the fill's: an opaque fill drawn at 0.6 still lets what is below show through.
DrawCmd rect(double x, double y, double w, double h, Paint fill, double alpha = 1) {
    ShapeData s;
    s.path.addRect(x, y, w, h);
    s.fill = std::move(fill);
    DrawCmd c;
    c.shape = keep(std::move(s));
    c.alpha = alpha;
    return c;
}

DrawCmd ellipse(double cx, double cy, double rx, double ry, Paint fill) {
    ShapeData s;
    s.path.addEllipse(cx, cy, rx, ry);
    s.fill = std::move(fill);
    DrawCmd c;
    c.shape = keep(std::move(s));
    return c;
}

DrawCmd op(DrawCmd::Op o) {
    DrawCmd c;
    c.op = o;
    return c;
}

DrawCmd clip(double x, double y, double w, double h) {
    DrawCmd c = op(DrawCmd::Op::PushClip);
    c.clipPath.addRect(x, y, w, h);
    return c;
}

DrawCmd glow(double blur) {
    DrawCmd c = op(DrawCmd::Op::BeginGlow);
    c.glow.blurX = c.glow.blurY = blur;
    c.glow.quality = 2;
    return c;
}

// A busy backdrop: a slanted gradient with a translucent stroke.
DrawCmd backdrop() {
    // The stroke is centred on the rectangle's edge and adds 1.5 on each side, so the command
    // reaches from 18.5 to 141.5 across and from 8.5 to 91.5 down. A cover has to hide that, not
    // just the filled part.
    ShapeData s;
    s.path.addRect(20, 10, 120, 80);
    s.fill = linear(0xFF2040E0u, 0xFFE0A020u);
    s.stroke = solid(0x80FFFFFFu);
    s.strokeWidth = 3;
    DrawCmd c;
    c.shape = keep(std::move(s));
    return c;
}

struct Case {
    const char* name;
    std::vector<DrawCmd> cmds;
    size_t under;  // the command asked about
    bool hidden;
};

// The cases turn on small distances. A cover ending at y = 90 misses the last 1.5 units of the
// backdrop's stroke, so it must not hide it. Two covers meeting at x = 80 meet exactly at pixel
// 104 (80 * 1.3) and leave no half-covered column; starting the second one at 81 leaves pixel 104
// open.
std::vector<Case> cases() {
    const DrawCmd cover = rect(10, 0, 150, 100, solid(0xFF336633u));
    // The copies share cover's kept shape and differ from it only in matrix or in alpha, so each
    // of these alone has to stop a rectangle from counting as a cover.
    DrawCmd turned = cover;
    turned.matrix = Matrix::rotateDegrees(3);
    DrawCmd faded = cover;
    faded.alpha = 0.6;
    return {
        {"a solid rectangle over it", {backdrop(), cover}, 0, true},
        {"an opaque linear gradient over it", {backdrop(), rect(10, 0, 150, 100, linear(0xFF000000u, 0xFFFFFFFFu))}, 0,
         true},
        {"a radial about one centre over it", {backdrop(), rect(10, 0, 150, 100, radial(100, 0xFF804020u, 0xFF102030u))},
         0, true},
        {"two rectangles side by side over it",
         {backdrop(), rect(10, 0, 70, 100, solid(0xFF112233u)), rect(80, 0, 80, 100, solid(0xFF445566u))}, 0, true},
        {"two rectangles with a gap between", {backdrop(), rect(10, 0, 70, 100, solid(0xFF112233u)),
                                               rect(81, 0, 80, 100, solid(0xFF445566u))},
         0, false},
        {"a rectangle ending on its stroke's edge", {backdrop(), rect(10, 0, 150, 90, solid(0xFF336633u))}, 0, false},
        {"the rectangle drawn before it", {cover, backdrop()}, 1, false},
        {"a translucent rectangle", {backdrop(), rect(10, 0, 150, 100, solid(0xC0336633u))}, 0, false},
        {"a gradient with a translucent stop", {backdrop(), rect(10, 0, 150, 100, linear(0xFF000000u, 0xF0FFFFFFu))}, 0,
         false},
        {"a radial with its focus outside (clear beyond the cone)",
         {backdrop(), rect(10, 0, 150, 100, radial(170, 0xFF804020u, 0xFF102030u))}, 0, false},
        {"a faded rectangle", {backdrop(), faded}, 0, false},
        {"a turned rectangle", {backdrop(), turned}, 0, false},
        {"an ellipse round it", {backdrop(), ellipse(80, 50, 120, 90, solid(0xFF336633u))}, 0, false},
        {"a rectangle inside a clip", {backdrop(), clip(0, 0, 200, 120), cover, op(DrawCmd::Op::PopClip)}, 0, false},
        {"a rectangle inside a glow", {backdrop(), glow(2), cover, op(DrawCmd::Op::EndGlow)}, 0, false},
        {"a clip group under it", {clip(30, 20, 60, 40), backdrop(), op(DrawCmd::Op::PopClip), cover}, 0, true},
        {"a glow group under it", {glow(3), rect(40, 30, 50, 30, solid(0xFFE0E0E0u)), op(DrawCmd::Op::EndGlow), cover},
         0, true},
        {"a glow whose halo reaches past it",
         {glow(40), rect(40, 30, 50, 30, solid(0xFFE0E0E0u)), op(DrawCmd::Op::EndGlow), cover}, 0, false},
        {"a shape in a glow, the glow under it",
         {glow(3), rect(40, 30, 50, 30, solid(0xFFE0E0E0u)), op(DrawCmd::Op::EndGlow), cover}, 1, true},
        {"a cover inside the clip group it would hide",
         {clip(30, 20, 60, 40), backdrop(), cover, op(DrawCmd::Op::PopClip)}, 0, false},
    };
}

std::vector<uint32_t> draw(const DisplayList& list, const CommandBoxes& boxes, const std::vector<PixelBox>& region) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    // What the region leaves alone shows in the comparison too.
    std::vector<uint32_t> px(size_t(kW) * kH, 0xFF808080u);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    // The surface's stride may be wider than kW * 4 bytes, so the pixels go over row by row, here
    // and on the way back.
    for (int y = 0; y < kH; ++y)
        std::copy(px.begin() + long(y) * kW, px.begin() + long(y + 1) * kW, reinterpret_cast<uint32_t*>(data + y * stride));
    // The pixels were written past cairo's own calls, so it has to be told before it draws on
    // them. The flush after painting is the counterpart: it finishes pending drawing before the
    // rows are read.
    cairo_surface_mark_dirty(target);
    Painter().paint(list, boxes, region, target, kW, kH);
    cairo_surface_flush(target);
    for (int y = 0; y < kH; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        std::copy(row, row + kW, px.begin() + long(y) * kW);
    }
    cairo_surface_destroy(target);
    return px;
}

TEST(HiddenCommands, OnlyWhatAnOpaqueRectangleHidesIsLeftOutAndThePictureStays) {
    cairo_t* scratch = makeScratchContext();
    // The second region leaves parts of the frame unpainted, so both drawings must also agree at
    // the edges of its boxes and outside them.
    const std::vector<std::pair<const char*, std::vector<PixelBox>>> regions = {
        {"the whole frame", {{0, 0, kW, kH}}},
        {"a few boxes of it", {{0, 0, 70, 50}, {90, 60, 200, 130}}},
    };
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        DisplayList list;
        list.width = kStageW;
        list.height = kStageH;
        list.background = Color{0xFF201010u};
        list.cmds = c.cmds;
        CommandBoxes boxes;
        computeBoxes(list, kW, kH, nullptr, nullptr, scratch, boxes);
        EXPECT_EQ(hiddenWithin(boxes, c.under, {0, 0, kW, kH}), c.hidden);
        // With no covers nothing can count as hidden, so this copy draws every command. The
        // assertion guards the comparison below: if the command were left out here too, two
        // equally wrong frames would match.
        CommandBoxes everything = boxes;
        everything.covers.clear();
        ASSERT_FALSE(hiddenWithin(everything, c.under, {0, 0, kW, kH}));
        for (const auto& [what, region] : regions) {
            SCOPED_TRACE(what);
            const std::vector<uint32_t> got = draw(list, boxes, region), want = draw(list, everything, region);
            size_t differing = 0;
            // A count keeps a failure to one number; comparing the vectors would print from 40560
            // pixels.
            for (size_t i = 0; i < got.size(); ++i) differing += got[i] != want[i];
            EXPECT_EQ(differing, 0u);
        }
    }
    cairo_destroy(scratch);
}

// Part of a command under a cover is not hidden where the rest shows: asked
// about a band of the frame, only the band counts.
TEST(HiddenCommands, ABandUnderTheCoverHidesWhatTheWholeFrameShows) {
    cairo_t* scratch = makeScratchContext();
    DisplayList list;
    list.width = kStageW;
    list.height = kStageH;
    list.cmds = {backdrop(), rect(0, 0, 200, 50, solid(0xFF336633u))};
    CommandBoxes boxes;
    computeBoxes(list, kW, kH, nullptr, nullptr, scratch, boxes);
    // hiddenWithin works from the boxes alone, so the scratch context can go before the questions
    // are asked.
    cairo_destroy(scratch);
    // Stroke included, the backdrop reaches down to 91.5 * 1.3 = 118.95 pixels but the cover only
    // to 65, so its lower part shows in the whole frame.
    EXPECT_FALSE(hiddenWithin(boxes, 0, {0, 0, kW, kH}));
    EXPECT_TRUE(hiddenWithin(boxes, 0, {0, 0, kW, 60}));   // 50 stage units are 65 pixels
    EXPECT_FALSE(hiddenWithin(boxes, 0, {0, 60, kW, 70}));  // the row cut by the edge
}

}  // namespace
}  // namespace lk
