// Plain 2D geometry shared by the clip runtime, hit testing and the renderers.
// Nothing here knows about any graphics library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lk {

struct Vec2 {
    double x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

// Affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotateDegrees(double deg);
    // Position, rotation (degrees) and scale, applied scale first.
    static Matrix compose(double x, double y, double rotationDeg, double sx, double sy);

    Matrix operator*(const Matrix& inner) const;  // this applied after inner
    Vec2 apply(Vec2 p) const;
    Matrix inverted() const;  // identity if singular
    bool operator==(const Matrix&) const = default;
};

// A colour with straight (not premultiplied) alpha, 0xAARRGGBB.
struct Color {
    uint32_t argb = 0xFF000000u;
    double r() const { return ((argb >> 16) & 0xFF) / 255.0; }
    double g() const { return ((argb >> 8) & 0xFF) / 255.0; }
    double b() const { return (argb & 0xFF) / 255.0; }
    double a() const { return ((argb >> 24) & 0xFF) / 255.0; }
    bool operator==(const Color&) const = default;
};

struct GradientStop {
    double offset = 0;
    Color color;
    bool operator==(const GradientStop&) const = default;
};

// How a shape is filled or stroked.
struct Paint {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    Color color;                       // Solid
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // Linear: from (x0,y0) to (x1,y1)
    double r0 = 0, r1 = 0;             // Radial: circles (x0,y0,r0) to (x1,y1,r1)
    std::vector<GradientStop> stops;
    bool visible() const { return kind != Kind::None; }
    bool operator==(const Paint&) const = default;
};

// Outline of a shape as path commands. Curves are cubic Beziers; arcs are
// converted to cubics when the path is built, so every consumer handles four ops.
// A path's point is kept in single precision: the art holds a quarter of a
// million commands, and its coordinates (stage units, a hundredth at most)
// lose nothing a pixel shows. Everything that reads one works in Vec2.
struct PathPoint {
    float x = 0, y = 0;
    PathPoint() = default;
    PathPoint(Vec2 v) : x(float(v.x)), y(float(v.y)) {}
    operator Vec2() const { return {x, y}; }
    bool operator==(const PathPoint&) const = default;
};

struct PathCmd {
    enum class Op : uint8_t { Move, Line, Cubic, Close };
    Op op = Op::Move;
    PathPoint p[3];  // Move/Line: p[0]; Cubic: control 1, control 2, end
    bool operator==(const PathCmd&) const = default;
};

struct Path {
    std::vector<PathCmd> cmds;

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void cubicTo(double x1, double y1, double x2, double y2, double x, double y);
    void close();
    void addRect(double x, double y, double w, double h);
    void addRoundedRect(double x, double y, double w, double h, double r);
    void addEllipse(double cx, double cy, double rx, double ry);

    // Flattened polygons (one per sub-path), for hit testing and bounds.
    std::vector<std::vector<Vec2>> flatten() const;
    bool contains(Vec2 p) const;  // non-zero winding
    bool empty() const { return cmds.empty(); }
    bool operator==(const Path&) const = default;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    Rect united(const Rect& o) const;
    Rect intersected(const Rect& o) const;  // empty where they do not overlap
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Vec2 centre() const { return {x + w / 2, y + h / 2}; }
};

// Bounds of the points of a path after a transform (control points included,
// which is a safe over-estimate for curves).
Rect transformedBounds(const Path& path, const Matrix& m);

// A filled and/or stroked outline, as drawn by the art.
struct ShapeData {
    Path path;
    Paint fill;
    Paint stroke;
    double strokeWidth = 1;
    enum class Join { Miter, Round, Bevel } join = Join::Round;
    enum class Cap { Butt, Round, Square } cap = Cap::Round;
    // A pad: takes the presses that land inside its path and draws nothing,
    // so it is no part of what a clip shows (its bounds, the focus ring)
    // either. It widens a small control's reach for a finger.
    bool hitOnly = false;
    bool operator==(const ShapeData&) const = default;
};

struct TextStyle {
    std::string font = "DejaVu Sans";
    double size = 16;
    bool bold = false;
    bool italic = false;
    Color color;
    enum class Align { Left, Center, Right } align = Align::Left;
    double width = 200;  // the field's box; text is aligned inside it
    double height = 24;
    double lineHeight = 1.2;  // multiple of size, for text with "\n"
    bool operator==(const TextStyle&) const = default;
};

// The glow filter: a blurred halo around a clip's drawn content.
struct Glow {
    Color color{0xFFFF0000u};  // alpha byte is ignored; see alpha
    double alpha = 1;          // may exceed 1 (a stronger halo)
    double blurX = 5, blurY = 5;
    double strength = 2;
    int quality = 1;
    bool outer = true;     // halo only outside the content
    bool knockout = false;  // draw the halo only, not the content
    bool operator==(const Glow&) const = default;
};

}  // namespace lk
