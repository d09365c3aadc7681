/*
 * Affine matrix, path and rectangle arithmetic. The add functions reduce rectangles and ellipses
 * to move, line, cubic and close commands; flatten turns those into polygons, and contains counts
 * windings over them. transformedBounds skips flattening and reads the command points directly.
 */
#include "platform/runtime/geometry.h"

#include <algorithm>
#include <cmath>

namespace lk {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Control-point distance for a quarter circle drawn as one cubic.
constexpr double kKappa = 0.5522847498307936;
// Straight pieces per cubic in flatten, and so the precision of hit tests on curves: an ellipse of
// four cubics becomes 48 pieces.
constexpr int kCurveSteps = 12;
}  // namespace

// A positive angle turns the x axis towards the y axis: 90 degrees takes (1, 0) to (0, 1).
Matrix Matrix::rotateDegrees(double deg) {
    const double r = deg * kPi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// The rightmost factor acts first. compose(10, 0, 90, 2, 1) takes (1, 0) to (2, 0) by scale, (0,
// 2) by rotation and (10, 2) by the shift.
Matrix Matrix::compose(double x, double y, double rotationDeg, double sx, double sy) {
    return translate(x, y) * rotateDegrees(rotationDeg) * scale(sx, sy);
}

Matrix Matrix::operator*(const Matrix& m) const {
    return {a * m.a + c * m.b,       b * m.a + d * m.b,       a * m.c + c * m.d,
            b * m.c + d * m.d,       a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

Vec2 Matrix::apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Matrix Matrix::inverted() const {
    const double det = a * d - b * c;
    // A matrix that flattens the plane, such as a clip scaled to 0 in one axis, has no inverse;
    // this also avoids dividing by zero.
    if (std::fabs(det) < 1e-12) return {};
    const double id = 1.0 / det;
    Matrix r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The offset is chosen so that the inverse takes (tx, ty) back to the origin: scale 2 with tx
    // 10 gives 0.5 and -5, and 10 * 0.5 - 5 = 0.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

void Path::moveTo(double x, double y) { cmds.push_back({PathCmd::Op::Move, {Vec2{x, y}, {}, {}}}); }
void Path::lineTo(double x, double y) { cmds.push_back({PathCmd::Op::Line, {Vec2{x, y}, {}, {}}}); }
void Path::cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
    cmds.push_back({PathCmd::Op::Cubic, {Vec2{x1, y1}, Vec2{x2, y2}, Vec2{x, y}}});
}
void Path::close() { cmds.push_back({PathCmd::Op::Close, {}}); }

void Path::addRect(double x, double y, double w, double h) {
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    close();
}

void Path::addRoundedRect(double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side so that corners cannot overlap: a 40 x 10 box
    // with r = 8 gets 5, and its short ends become half circles.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) {
        addRect(x, y, w, h);
        return;
    }
    const double k = r * kKappa;
    moveTo(x + r, y);
    lineTo(x + w - r, y);
    cubicTo(x + w - r + k, y, x + w, y + r - k, x + w, y + r);
    lineTo(x + w, y + h - r);
    cubicTo(x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
    lineTo(x + r, y + h);
    cubicTo(x + r - k, y + h, x, y + h - r + k, x, y + h - r);
    lineTo(x, y + r);
    cubicTo(x, y + r - k, x + r - k, y, x + r, y);
    close();
}

// Runs from +x towards +y, the same sense as addRect for positive sizes. Overlapping outlines in
// one path therefore add up under the non-zero rule instead of cutting holes.
void Path::addEllipse(double cx, double cy, double rx, double ry) {
    const double kx = rx * kKappa, ky = ry * kKappa;
    moveTo(cx + rx, cy);
    cubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    close();
}

// The start point is not repeated at the end of a closed polygon; contains joins last to first
// itself. Sub-paths of a single point are dropped.
std::vector<std::vector<Vec2>> Path::flatten() const {
    std::vector<std::vector<Vec2>> polys;
    std::vector<Vec2> cur;
    Vec2 pen, start;
    auto finish = [&] {
        if (cur.size() >= 2) polys.push_back(cur);
        cur.clear();
    };
    for (const PathCmd& c : cmds) {
        switch (c.op) {
        case PathCmd::Op::Move:
            finish();
            pen = start = c.p[0];
            cur.push_back(pen);
            break;
        case PathCmd::Op::Line:
            // After a close, drawing may go on without a move; the new sub-path then starts at the
            // pen, which close put back at the old start.
            if (cur.empty()) cur.push_back(pen);
            pen = c.p[0];
            cur.push_back(pen);
            break;
        case PathCmd::Op::Cubic: {
            if (cur.empty()) cur.push_back(pen);
            const Vec2 p0 = pen;
            // Starts at 1 because p0 is already in the list; the last step has t = 1 and lands
            // exactly on the end point.
            for (int i = 1; i <= kCurveSteps; ++i) {
                const double t = double(i) / kCurveSteps, u = 1 - t;
                const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
                cur.push_back({w0 * p0.x + w1 * c.p[0].x + w2 * c.p[1].x + w3 * c.p[2].x,
                               w0 * p0.y + w1 * c.p[0].y + w2 * c.p[1].y + w3 * c.p[2].y});
            }
            pen = c.p[2];
            break;
        }
        case PathCmd::Op::Close:
            finish();
            pen = start;
            break;
        }
    }
    finish();
    return polys;
}

// Counts edges that cross p's height to its right, +1 when y grows along the edge and -1 when it
// falls. Each edge includes its lower y and excludes its higher one, so a vertex level with p is
// not counted twice. For the unit square and (0.5, 0.5), the edge at x = 1 counts and the one at x
// = 0 does not, giving 1.
bool Path::contains(Vec2 p) const {
    int winding = 0;
    for (const auto& poly : flatten()) {
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = poly[i], b = poly[(i + 1) % n];
            if (a.y <= p.y) {
                if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
            } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

Rect Rect::intersected(const Rect& o) const {
    const double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const double x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::united(const Rect& o) const {
    // An empty rectangle is ignored wherever it lies, so a union can start from a default Rect
    // without being stretched to the origin.
    if (empty()) return o;
    if (o.empty()) return *this;
    const double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect transformedBounds(const Path& path, const Matrix& m) {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](Vec2 p) {
        const Vec2 q = m.apply(p);
        // The first point sets the box; starting from the zeros would pull the origin into the
        // bounds.
        if (!any) {
            x0 = x1 = q.x;
            y0 = y1 = q.y;
            any = true;
            return;
        }
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    };
    for (const PathCmd& c : path.cmds) {
        if (c.op == PathCmd::Op::Close) continue;
        const int n = c.op == PathCmd::Op::Cubic ? 3 : 1;
        for (int i = 0; i < n; ++i) add(c.p[i]);
    }
    if (!any) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace lk
