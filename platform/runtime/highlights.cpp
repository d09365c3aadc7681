#include "platform/runtime/highlights.h"

#include <array>

namespace lk {

namespace {

enum Ink { kDark, kRing, kTint, kEdge, kInks };

// Unit squares, one per colour; a matrix stretches them to each bar.
const ShapeData& square(Ink ink) {
    static const std::array<ShapeData, kInks> squares = [] {
        constexpr std::array<uint32_t, kInks> colours{0xE0101018u, 0xFF3DE6FFu, 0x40FFFFFFu, 0xFFFFFFFFu};
        std::array<ShapeData, kInks> s;
        for (int i = 0; i < kInks; ++i) {
            s[size_t(i)].path.addRect(0, 0, 1, 1);
            s[size_t(i)].fill.kind = Paint::Kind::Solid;
            s[size_t(i)].fill.color = Color{colours[size_t(i)]};
        }
        return s;
    }();
    return squares[size_t(ink)];
}

void bar(DisplayList& out, Ink ink, double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return;
    DrawCmd cmd;
    cmd.op = DrawCmd::Op::Shape;
    cmd.matrix = Matrix{w, 0, 0, h, x, y};
    cmd.shape = &square(ink);
    out.cmds.push_back(std::move(cmd));
}

// A frame of thickness t whose outer edge is r grown by `grow`.
void frame(DisplayList& out, Ink ink, const Rect& r, double grow, double t) {
    const double x = r.x - grow, y = r.y - grow, w = r.w + 2 * grow, h = r.h + 2 * grow;
    if (w <= 2 * t || h <= 2 * t) return bar(out, ink, x, y, w, h);
    bar(out, ink, x, y, w, t);
    bar(out, ink, x, y + h - t, w, t);
    bar(out, ink, x, y + t, t, h - 2 * t);
    bar(out, ink, x + w - t, y + t, t, h - 2 * t);
}

}  // namespace

void appendFocusRing(DisplayList& out, const Rect& r) {
    frame(out, kDark, r, 6, 7);  // dark edges outside and inside the band
    frame(out, kRing, r, 5, 5);
}

void appendTapOutline(DisplayList& out, const Rect& r) {
    bar(out, kTint, r.x, r.y, r.w, r.h);
    frame(out, kDark, r, 1, 4);
    frame(out, kEdge, r, 0, 2);
}

}  // namespace lk
