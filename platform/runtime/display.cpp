// Walking the clip tree for drawing, bounds and hit testing. All three follow
// the same rules: invisible clips and what they hold are skipped, and a
// child's mask (in its parent's coordinates) cuts away what lies outside it.
#include <algorithm>
#include <cmath>

#include "platform/runtime/runtime.h"

namespace lk {

namespace {

Path transformed(const Path& path, const Matrix& m) {
    Path out;
    out.cmds = path.cmds;
    for (PathCmd& c : out.cmds)
        for (PathPoint& p : c.p) p = m.apply(p);
    return out;
}

// Projects p onto the segment and clamps to its ends. For a (0,0), b (10,0) and p (13,4), t is
// 1.3, clamped to 1, and the distance is 5. A segment of no length uses t = 0, which avoids
// dividing by zero.
double segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

bool strokeHit(const ShapeData& s, Vec2 p) {
    // Half the width on either side, but at least 1 unit in the shape's own coordinates, so that
    // thin lines can be hit: width 6 reaches 3, width 0.5 reaches 1.
    const double reach = std::max(1.0, s.strokeWidth / 2);
    for (const auto& poly : s.path.flatten())
        for (size_t i = 0; i + 1 < poly.size(); ++i)
            if (segmentDistance(p, poly[i], poly[i + 1]) <= reach) return true;
    return false;
}

// Whether p lies in the box of the path's points widened by pad: all a
// path can cover (curves stay inside their control points), checked before
// the exact tests, which flatten the path.
bool nearPath(const Path& path, Vec2 p, double pad) {
    // Tells a path without points, which is near nothing, from one whose box happens to sit at the
    // origin.
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const PathCmd& c : path.cmds) {
        // How many entries of p the command uses; the others must not widen the box.
        const int n = c.op == PathCmd::Op::Cubic ? 3 : c.op == PathCmd::Op::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            const Vec2 v = c.p[i];
            if (!any) {
                x0 = x1 = v.x, y0 = y1 = v.y;
                any = true;
            }
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
    }
    return any && p.x >= x0 - pad && p.x <= x1 + pad && p.y >= y0 - pad && p.y <= y1 + pad;
}

bool shapeHit(const ShapeData& s, Vec2 local) {
    if (s.hitOnly) return nearPath(s.path, local, 0) && s.path.contains(local);
    const double reach = std::max(1.0, s.strokeWidth / 2);
    if (!nearPath(s.path, local, s.stroke.visible() ? reach : 0)) return false;
    if (s.fill.visible() && s.path.contains(local)) return true;
    return s.stroke.visible() && strokeHit(s, local);
}

bool drawsSomething(const ShapeData& s) { return !s.hitOnly && (s.fill.visible() || s.stroke.visible()); }

// A clip shown at another frame than its own, when drawing ahead.
struct Ahead {
    const Clip* clip = nullptr;
    int frame = 0;
};

constexpr int kFreshDepth = 32;  // nesting followed into clips not made yet

void pushMask(const Placement* p, const Matrix& parentM, DisplayList& out) {
    DrawCmd cmd;
    cmd.op = DrawCmd::Op::PushClip;
    cmd.clipPath = transformed(*p->mask, parentM);
    out.cmds.push_back(std::move(cmd));
}

void popMask(DisplayList& out) { out.cmds.push_back(DrawCmd{DrawCmd::Op::PopClip, {}, 1, nullptr, nullptr, {}, {}, {}}); }

void emitShapes(const Placement& p, const Matrix& m, double a, DisplayList& out) {
    for (const ShapeData& s : p.shapes) {
        if (!drawsSomething(s)) continue;
        DrawCmd cmd;
        cmd.op = DrawCmd::Op::Shape;
        cmd.matrix = m;
        cmd.alpha = a;
        cmd.shape = &s;
        out.cmds.push_back(std::move(cmd));
    }
}

void emitText(const Placement& p, const std::string& text, const Matrix& m, double a, DisplayList& out) {
    if (text.empty()) return;
    DrawCmd cmd;
    cmd.op = DrawCmd::Op::Text;
    cmd.matrix = m;
    cmd.alpha = a;
    cmd.textStyle = &p.textStyle;
    cmd.text = text;
    out.cmds.push_back(std::move(cmd));
}

// What a clip not made yet would draw, placed with k: as the runtime makes
// it, at its first frame, with no glow and no code of its own.
void emitFresh(const Placement& p, const Keyframe& k, const Matrix& parentM, double parentAlpha, DisplayList& out,
               int depth) {
    if (!k.visible || depth > kFreshDepth) return;
    const Matrix m = parentM * Matrix::compose(k.x, k.y, k.rotation, k.scaleX, k.scaleY);
    const double a = parentAlpha * k.alpha;
    if (p.mask) pushMask(&p, parentM, out);
    switch (p.kind) {
    case Placement::Kind::Shape: emitShapes(p, m, a, out); break;
    case Placement::Kind::Text: emitText(p, p.text, m, a, out); break;
    case Placement::Kind::Clip:
        if (p.symbol)
            for (const Placement& q : p.symbol->placements)
                if (q.from <= 1 && q.to >= 1) emitFresh(q, q.stateAt(1), m, a, out, depth + 1);
        break;
    }
    if (p.mask) popMask(out);
}

void emit(const Runtime& rt, const Clip& c, const Matrix& parentM, double parentAlpha, DisplayList& out,
          const Ahead& ahead, const Clip::Shown* as = nullptr);

// The children of c as they would be after c went to `frame`, in the order
// the runtime would keep them: those whose span ends leave, those that stay
// take the frame's keyframe, new ones go in among them in the art's order.
void emitFrameAhead(const Runtime& rt, const Clip& c, int frame, const Matrix& m, double a, DisplayList& out,
                    const Ahead& ahead) {
    struct Child {
        const Clip* live;  // null for one not made yet
        const Placement* p;
    };
    std::vector<Child> kids;
    for (const ClipPtr& child : c.children()) {
        const Placement* p = child->placement();
        if (p && (frame < p->from || frame > p->to)) continue;
        kids.push_back({child.get(), p});
    }
    for (const Placement& p : c.symbol()->placements) {
        if (frame < p.from || frame > p.to) continue;
        if (std::any_of(kids.begin(), kids.end(), [&](const Child& k) { return k.p == &p; })) continue;
        auto pos = std::find_if(kids.begin(), kids.end(), [&](const Child& k) { return k.p && k.p > &p; });
        kids.insert(pos, {nullptr, &p});
    }
    for (const Child& k : kids) {
        if (!k.live) {
            emitFresh(*k.p, k.p->stateAt(frame), m, a, out, 0);
        } else if (k.p) {
            const Clip::Shown shown = k.live->shownAfter(k.p->stateAt(frame));
            emit(rt, *k.live, m, a, out, ahead, &shown);
        } else {
            emit(rt, *k.live, m, a, out, ahead);
        }
    }
}

// `as`: where c stands instead of where it stands now.
void emit(const Runtime& rt, const Clip& c, const Matrix& parentM, double parentAlpha, DisplayList& out,
          const Ahead& ahead, const Clip::Shown* as) {
    if (!(as ? as->visible : c.visible())) return;
    // A shake moves the clip in stage pixels, however it is scaled.
    const Vec2 shake = rt.shakeOffset(&c);
    const Matrix m = Matrix::translate(shake.x, shake.y) * parentM * (as ? as->local : c.localMatrix());
    const double a = parentAlpha * (as ? as->alpha : c.alpha());
    const Placement* p = c.placement();
    const bool masked = p && p->mask;
    if (masked) pushMask(p, parentM, out);
    const bool glow = c.glow().has_value();
    if (glow) {
        DrawCmd cmd;
        cmd.op = DrawCmd::Op::BeginGlow;
        cmd.glow = *c.glow();
        out.cmds.push_back(std::move(cmd));
    }
    switch (c.kind()) {
    case Clip::Kind::Shape: emitShapes(*p, m, a, out); break;
    case Clip::Kind::Text: emitText(*p, c.text(), m, a, out); break;
    case Clip::Kind::Clip:
        if (&c == ahead.clip && c.symbol() && ahead.frame != c.currentFrame()) {
            emitFrameAhead(rt, c, ahead.frame, m, a, out, ahead);
            break;
        }
        for (const ClipPtr& child : c.children()) emit(rt, *child, m, a, out, ahead);
        break;
    }
    if (glow) out.cmds.push_back(DrawCmd{DrawCmd::Op::EndGlow, {}, 1, nullptr, nullptr, {}, {}, {}});
    if (masked) popMask(out);
}

Rect boundsOf(const Clip& c, const Matrix& parentM) {
    if (!c.visible()) return {};
    const Matrix m = parentM * c.localMatrix();
    const Placement* p = c.placement();
    Rect r;
    switch (c.kind()) {
    case Clip::Kind::Shape:
        for (const ShapeData& s : p->shapes)
            if (drawsSomething(s)) r = r.united(transformedBounds(s.path, m));
        break;
    case Clip::Kind::Text: {
        Path box;
        box.addRect(0, 0, p->textStyle.width, p->textStyle.height);
        r = transformedBounds(box, m);
        break;
    }
    case Clip::Kind::Clip:
        for (const ClipPtr& child : c.children()) r = r.united(boundsOf(*child, m));
        break;
    }
    // Only the mask's bounding box is used, so under a mask that is not a plain rectangle the
    // result can be larger than what shows.
    if (p && p->mask) r = r.intersected(transformedBounds(*p->mask, parentM));
    return r;
}

// The topmost drawn leaf under the point.
const Clip* hitLeaf(const Clip& c, const Matrix& parentM, Vec2 stage) {
    if (!c.visible()) return nullptr;
    const Placement* p = c.placement();
    // The mask is in the parent's coordinates, so the point is taken back through the parent's
    // matrix and not the clip's own.
    if (p && p->mask && !p->mask->contains(parentM.inverted().apply(stage))) return nullptr;
    const Matrix m = parentM * c.localMatrix();
    switch (c.kind()) {
    case Clip::Kind::Shape: {
        const Vec2 local = m.inverted().apply(stage);
        for (const ShapeData& s : p->shapes)
            if (shapeHit(s, local)) return &c;
        return nullptr;
    }
    case Clip::Kind::Text: {
        if (c.text().empty()) return nullptr;
        const Vec2 local = m.inverted().apply(stage);
        const TextStyle& t = p->textStyle;
        // The whole text box counts, edges included, not just the glyphs.
        return local.x >= 0 && local.y >= 0 && local.x <= t.width && local.y <= t.height ? &c : nullptr;
    }
    case Clip::Kind::Clip:
        // Children are stored back to front, so going backwards finds the frontmost hit first.
        for (auto it = c.children().rbegin(); it != c.children().rend(); ++it)
            if (const Clip* hit = hitLeaf(**it, m, stage)) return hit;
        return nullptr;
    }
    return nullptr;
}

}  // namespace

Rect Clip::stageBounds() const {
    if (!visibleOnStage()) return {};
    // boundsOf applies the clip's own matrix itself, so it is handed the parent's.
    return boundsOf(*this, parent_ ? parent_->stageMatrix() : Matrix{});
}

Rect Clip::cutByAncestorMasks(Rect r) const {
    // Starts at the parent because boundsOf has already applied the clip's own mask. Each mask is
    // placed by the matrix of its owner's parent.
    for (const Clip* a = parent_; a && !r.empty(); a = a->parent_) {
        const Placement* p = a->placement();
        if (p && p->mask) r = r.intersected(transformedBounds(*p->mask, a->parent_ ? a->parent_->stageMatrix() : Matrix{}));
    }
    return r;
}

void Runtime::buildDisplayList(DisplayList& out) const {
    out.clear();
    out.width = art_->stageWidth;
    out.height = art_->stageHeight;
    out.background = art_->background;
    if (root_) emit(*this, *root_, Matrix{}, 1, out, {});
    for (const ClipPtr& o : overlays_) emit(*this, *o, Matrix{}, 1, out, {});
    appendCaption(out);
}

void Runtime::buildDisplayListAt(const Clip& clip, int frame, DisplayList& out) const {
    out.clear();
    out.width = art_->stageWidth;
    out.height = art_->stageHeight;
    out.background = art_->background;
    const Ahead ahead{&clip, frame >= 1 && frame <= clip.totalFrames() ? frame : clip.currentFrame()};
    if (root_) emit(*this, *root_, Matrix{}, 1, out, ahead);
    for (const ClipPtr& o : overlays_) emit(*this, *o, Matrix{}, 1, out, ahead);
    appendCaption(out);
}

ClipPtr Runtime::hitTest(Vec2 stage) const {
    // The topmost layer with something drawn under the point decides.
    const Clip* leaf = nullptr;
    for (auto it = overlays_.rbegin(); it != overlays_.rend() && !leaf; ++it) leaf = hitLeaf(**it, Matrix{}, stage);
    // Disabling input shuts off only the root; overlays still answer.
    if (!leaf && root_ && inputEnabled_) leaf = hitLeaf(*root_, Matrix{}, stage);
    // The leaf passes the pointer up to its nearest ancestor with a tap or press handler. If there
    // is none the result is null, even when something behind the leaf would take it: what is drawn
    // in front blocks.
    for (const Clip* c = leaf; c; c = c->parent())
        if (c->takesPointer()) return const_cast<Clip*>(c)->shared_from_this();
    return nullptr;
}

}  // namespace lk
