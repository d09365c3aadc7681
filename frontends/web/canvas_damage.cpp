#include "frontends/web/canvas_damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/upright_cover.h"
#include "platform/runtime/display_diff.h"
#include "platform/runtime/merge_boxes.h"

namespace lk::web {

namespace {

// Past this many commands dropped or added the screen changed as a whole.
constexpr int kMaxEdits = 200;
// Boxes closer than this (stage units) are redrawn as one.
constexpr double kMergeGap = 8;
constexpr size_t kMaxBoxes = 8;
// Past this share of the stage a whole redraw is as cheap.
constexpr double kWholeShare = 0.6;
// Antialiasing reaches a little beyond a path's geometry.
constexpr double kEdge = 1.5;
// The page widens each box to whole device pixels; a command this close to
// a box may draw there.
constexpr double kRounding = 4;

// The path's control points under m, widened by `reach` on every side (a
// straight line's box has no height before that); empty for no points.
StageBox pathBox(const Path& p, const Matrix& m, double reach) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    auto add = [&](double x, double y) {
        const double dx = m.a * x + m.c * y + m.tx, dy = m.b * x + m.d * y + m.ty;
        x0 = std::min(x0, dx), y0 = std::min(y0, dy), x1 = std::max(x1, dx), y1 = std::max(y1, dy);
    };
    for (const PathCmd& c : p.cmds) {  // a curve stays inside its control points
        const int n = c.op == PathCmd::Op::Cubic ? 3 : c.op == PathCmd::Op::Close ? 0 : 1;
        for (int k = 0; k < n; ++k) add(c.p[k].x, c.p[k].y);
    }
    if (x0 > x1) return {};
    return {x0 - reach, y0 - reach, x1 + reach, y1 + reach};
}

// How far the stroke reaches past the path, in stage units: half its width
// under the matrix's largest stretch (at most its Frobenius norm), miters up
// to the canvas's limit of 4.
double strokeReach(const ShapeData& s, const Matrix& m) {
    if (s.stroke.kind == Paint::Kind::None) return 0;
    const double stretch = std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
    const double w = s.strokeWidth > 0 ? s.strokeWidth * stretch : 1;  // a hairline: a pixel
    return (s.join == ShapeData::Join::Miter ? 4.0 : 1.0) * w / 2 + (s.cap == ShapeData::Cap::Square ? w : 0);
}

// A text's field widened to its longest line at a full em a character, as
// the browser's font is not known here; lines run on below the field.
StageBox textBox(const DrawCmd& c) {
    const TextStyle& t = *c.textStyle;
    size_t lines = 1, longest = 0, run = 0;
    for (char ch : c.text) {
        if (ch == '\n') ++lines, run = 0;
        else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) longest = std::max(longest, ++run);
    }
    const double wide = double(longest) * t.size;
    double x0 = 0, x1 = std::max(t.width, wide);
    if (t.align == TextStyle::Align::Center) x0 = std::min(0.0, (t.width - wide) / 2), x1 = std::max(t.width, (t.width + wide) / 2);
    if (t.align == TextStyle::Align::Right) x0 = std::min(0.0, t.width - wide), x1 = t.width;
    const double y1 = t.size * (1.2 + double(lines - 1) * std::max(0.0, t.lineHeight));
    Path box;
    box.moveTo(x0 - t.size, -t.size);
    box.lineTo(x1 + t.size, -t.size);
    box.lineTo(x1 + t.size, y1 + t.size);
    box.lineTo(x0 - t.size, y1 + t.size);
    return pathBox(box, c.matrix, 0);
}

// How far a glow's halo reaches past its content: the page blurs with a
// shadow of the box blur's deviation; a Gaussian is spent by four of them.
double glowReach(double blur, int quality) {
    const double passes = std::clamp(quality, 1, 15);
    return 4 * (std::max(0.0, blur) / 2 + 1) * std::sqrt(passes / 3) + 2;
}

bool drawsPixels(const DrawCmd& c) { return c.op == DrawCmd::Op::Shape || c.op == DrawCmd::Op::Text; }

bool opaque(Color c) { return (c.argb >> 24) == 0xff; }

bool opaquePaint(const Paint& p) {
    switch (p.kind) {
    case Paint::Kind::Solid: return opaque(p.color);
    case Paint::Kind::Linear:
    case Paint::Kind::Radial:
        return !p.stops.empty() &&
               std::all_of(p.stops.begin(), p.stops.end(), [](const GradientStop& s) { return opaque(s.color); });
    case Paint::Kind::None: return false;
    }
    return false;
}

// The canvas pixels an opaque shape covers whole when it is a rectangle
// upright on the canvas (sx, sy: canvas pixels a stage unit); empty for
// anything else.
PixelBox coverBox(const DrawCmd& cmd, double sx, double sy, int w, int h) {
    if (!cmd.shape || cmd.alpha < 1 || !opaquePaint(cmd.shape->fill)) return {};
    const Matrix& m = cmd.matrix;
    return uprightRectPixels(cmd.shape->path.cmds, {m.a, m.b, m.c, m.d, m.tx, m.ty, sx, sy}, w, h);
}

struct Cover {
    size_t index;
    PixelBox box;
};

}  // namespace

void StageBox::unite(const StageBox& o) {
    if (o.empty()) return;
    if (empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
}

bool StageBox::intersects(const StageBox& o) const {
    return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
}

StageBox StageBox::padded(double px, double py) const {
    return empty() ? *this : StageBox{x0 - px, y0 - py, x1 + px, y1 + py};
}

StageBox StageBox::intersected(const StageBox& o) const {
    StageBox b{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return b.empty() ? StageBox{} : b;
}

std::vector<StageBox> commandBoxes(const DisplayList& list) {
    struct Group {
        bool clip;
        StageBox clipBox;
        double px, py;
        size_t index;
    };
    std::vector<StageBox> out(list.cmds.size());
    std::vector<Group> open;
    for (size_t i = 0; i < list.cmds.size(); ++i) {
        const DrawCmd& c = list.cmds[i];
        switch (c.op) {
        case DrawCmd::Op::Shape:
        case DrawCmd::Op::Text: {
            StageBox b;
            if (c.op == DrawCmd::Op::Shape && c.shape) {
                const double r = strokeReach(*c.shape, c.matrix) + kEdge;
                b = pathBox(c.shape->path, c.matrix, r);
            } else if (c.op == DrawCmd::Op::Text && c.textStyle && !c.text.empty()) {
                b = textBox(c);
            }
            for (auto g = open.rbegin(); g != open.rend() && !b.empty(); ++g)
                b = g->clip ? b.intersected(g->clipBox) : b.padded(g->px, g->py);
            out[i] = b;
            if (!open.empty()) out[open.back().index].unite(b);
            break;
        }
        case DrawCmd::Op::PushClip:
            open.push_back({true, pathBox(c.clipPath, Matrix{}, kEdge), 0, 0, i});
            break;
        case DrawCmd::Op::BeginGlow:
            open.push_back({false, {}, glowReach(c.glow.blurX, c.glow.quality), glowReach(c.glow.blurY, c.glow.quality), i});
            break;
        case DrawCmd::Op::PopClip:
        case DrawCmd::Op::EndGlow: {
            if (open.empty()) break;
            const StageBox group = out[open.back().index];
            out[i] = group;
            open.pop_back();
            if (!open.empty()) out[open.back().index].unite(group);
            break;
        }
        }
    }
    return out;
}

std::vector<bool> hiddenCommands(const DisplayList& list, const std::vector<StageBox>& boxes, int w, int h) {
    const size_t n = list.cmds.size();
    std::vector<bool> hidden(n, false);
    if (w <= 0 || h <= 0 || boxes.size() != n) return hidden;
    const double sx = w / (list.width > 0 ? double(list.width) : 800.0);
    const double sy = h / (list.height > 0 ? double(list.height) : 480.0);
    // Each top-level command or group: where it starts and ends.
    std::vector<std::pair<size_t, size_t>> tops;
    std::vector<Cover> covers;
    int depth = 0;
    for (size_t i = 0; i < n; ++i) {
        const DrawCmd& c = list.cmds[i];
        const bool opens = c.op == DrawCmd::Op::PushClip || c.op == DrawCmd::Op::BeginGlow;
        const bool closes = c.op == DrawCmd::Op::PopClip || c.op == DrawCmd::Op::EndGlow;
        if (depth == 0 && (opens || drawsPixels(c))) tops.push_back({i, i});
        if (opens) ++depth;
        if (closes && depth > 0 && --depth == 0 && !tops.empty()) tops.back().second = i;
        if (depth == 0 && c.op == DrawCmd::Op::Shape)
            if (const PixelBox cover = coverBox(c, sx, sy, w, h); !cover.empty()) covers.push_back({i, cover});
    }
    if (covers.empty()) return hidden;
    for (const auto& [first, last] : tops) {
        const StageBox& b = boxes[first];
        if (b.empty()) continue;
        // Its pixels, a pixel more on each side for antialiasing.
        const PixelBox px = PixelBox{int(std::floor(b.x0 * sx)) - 1, int(std::floor(b.y0 * sy)) - 1,
                                     int(std::ceil(b.x1 * sx)) + 1, int(std::ceil(b.y1 * sy)) + 1}
                                .clamped(w, h);
        if (px.empty()) continue;
        const auto after = std::upper_bound(covers.begin(), covers.end(), last,
                                            [](size_t k, const Cover& c) { return k < c.index; });
        if (underCovers(px, covers.data() + (after - covers.begin()), covers.data() + covers.size()))
            std::fill(hidden.begin() + long(first), hidden.begin() + long(last) + 1, true);
    }
    return hidden;
}

RedrawPlan CanvasDamage::plan(const DisplayList& list, bool stale, int w, int h) {
    RedrawPlan p;
    std::vector<uint64_t> contexts = groupContexts(list);
    std::vector<StageBox> boxes = commandBoxes(list);
    std::optional<ListDiff> diff;
    if (haveLast_) diff = diffDisplayLists(last_, lastContexts_, list, contexts, kMaxEdits);
    if (diff && !stale) {
        // What left, where it was, and what came, where it is.
        std::vector<StageBox> changed;
        for (size_t i = 0; i < diff->beforeToAfter.size(); ++i)
            if (diff->beforeToAfter[i] < 0 && drawsPixels(last_.cmds[i])) changed.push_back(lastBoxes_[i]);
        for (size_t j = 0; j < diff->afterToBefore.size(); ++j)
            if (diff->afterToBefore[j] < 0 && drawsPixels(list.cmds[j])) changed.push_back(boxes[j]);
        const bool sameCommands =
            std::none_of(diff->beforeToAfter.begin(), diff->beforeToAfter.end(), [](int k) { return k < 0; }) &&
            std::none_of(diff->afterToBefore.begin(), diff->afterToBefore.end(), [](int k) { return k < 0; });
        const StageBox stage{0, 0, double(list.width), double(list.height)};
        p.boxes.clear();
        double area = 0;
        for (const StageBox& b : mergeBoxes(std::move(changed), kMergeGap, kMaxBoxes)) {
            const StageBox in = b.intersected(stage);
            if (in.empty()) continue;
            p.boxes.push_back(in);
            area += in.area();
        }
        if (sameCommands || p.boxes.empty()) {
            p.unchanged = true;
        } else if (area <= kWholeShare * stage.area()) {
            p.whole = false;
            // The commands that reach a box; a glow group that does goes whole,
            // as its halo is made of all of its content.
            p.send.assign(list.cmds.size(), false);
            auto touches = [&](const StageBox& b) {
                return std::any_of(p.boxes.begin(), p.boxes.end(),
                                   [&](const StageBox& d) { return d.padded(kRounding, kRounding).intersects(b); });
            };
            int glowDepth = 0, skipDepth = 0;
            for (size_t i = 0; i < list.cmds.size(); ++i) {
                const DrawCmd& c = list.cmds[i];
                if (skipDepth > 0) {  // inside a glow group that reaches no box
                    if (c.op == DrawCmd::Op::BeginGlow || c.op == DrawCmd::Op::PushClip) ++skipDepth;
                    if (c.op == DrawCmd::Op::EndGlow || c.op == DrawCmd::Op::PopClip) --skipDepth;
                    continue;
                }
                switch (c.op) {
                case DrawCmd::Op::BeginGlow:
                    if (glowDepth == 0 && !touches(boxes[i])) {
                        skipDepth = 1;
                        continue;
                    }
                    ++glowDepth;
                    p.send[i] = true;
                    break;
                case DrawCmd::Op::EndGlow:
                    if (glowDepth > 0) --glowDepth;
                    p.send[i] = true;
                    break;
                case DrawCmd::Op::PushClip:
                case DrawCmd::Op::PopClip:
                    p.send[i] = true;
                    break;
                default:
                    p.send[i] = glowDepth > 0 || touches(boxes[i]);
                    break;
                }
            }
        }
    }
    if (p.whole) p.boxes.clear();
    if (!p.unchanged) p.hidden = hiddenCommands(list, boxes, w, h);
    last_ = list;
    lastContexts_ = std::move(contexts);
    lastBoxes_ = std::move(boxes);
    haveLast_ = true;
    return p;
}

}  // namespace lk::web
