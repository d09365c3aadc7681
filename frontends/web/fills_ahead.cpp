#include "frontends/web/fills_ahead.h"

#include <algorithm>

namespace lk::web {

namespace {

constexpr int kDepth = 12;  // nesting followed into a frame's children

struct Walk {
    double minArea;
    size_t limit;
    const DisplayList& now;
    std::vector<AheadFill> out;
    const Clip* clip = nullptr;  // the screen's clip and frame, as walked
    int at = 0;

    bool full() const { return out.size() >= limit; }

    bool known(const ShapeData* s, const Matrix& m, double a) const {
        for (const AheadFill& f : out)
            if (f.shape == s && f.matrix == m && f.alpha == a) return true;
        for (const DrawCmd& c : now.cmds)
            if (c.op == DrawCmd::Op::Shape && c.shape == s && c.matrix == m && c.alpha == a) return true;
        return false;
    }

    void shapes(const Placement& p, const Matrix& m, double a) {
        for (const ShapeData& s : p.shapes) {
            if (full()) return;
            if (s.hitOnly || (s.fill.kind != Paint::Kind::Linear && s.fill.kind != Paint::Kind::Radial)) continue;
            const Rect r = transformedBounds(s.path, m);
            if (r.w * r.h < minArea || known(&s, m, a)) continue;
            out.push_back({&s, m, a, clip, at});
        }
    }

    // What `symbol` draws at `frame` under m and alpha a, as fresh clips would.
    void frame(const Symbol& symbol, int frame, const Matrix& m, double a, int depth) {
        if (depth > kDepth) return;
        for (const Placement& p : symbol.placements) {
            if (full()) return;
            if (frame < p.from || frame > p.to) continue;
            const Keyframe k = p.stateAt(frame);
            if (!k.visible) continue;
            const Matrix pm = m * Matrix::compose(k.x, k.y, k.rotation, k.scaleX, k.scaleY);
            const double pa = a * k.alpha;
            if (p.kind == Placement::Kind::Shape) shapes(p, pm, pa);
            else if (p.kind == Placement::Kind::Clip && p.symbol) this->frame(*p.symbol, 1, pm, pa, depth + 1);
        }
    }
};

// Visible clips on stage with their stage matrix and alpha, as drawn.
struct OnStage {
    const Clip* clip;
    Matrix matrix;  // the clip's own, in stage coordinates
    double alpha;
    int depth;  // 0 for a top-level clip
};

void onStage(const Clip& c, const Matrix& parentM, double parentAlpha, int depth, std::vector<OnStage>& out) {
    if (!c.visible()) return;
    const Matrix m = parentM * c.localMatrix();
    const double a = parentAlpha * c.alpha();
    out.push_back({&c, m, a, depth});
    if (c.kind() == Clip::Kind::Clip)
        for (const ClipPtr& child : c.children()) onStage(*child, m, a, depth + 1, out);
}

}  // namespace

std::vector<AheadFill> fillsAhead(const Runtime& rt, const DisplayList& now, double minShare, size_t limit) {
    const double stageArea = double(rt.art().stageWidth) * rt.art().stageHeight;
    Walk w{minShare * stageArea, limit, now, {}};
    if (!rt.root() || limit == 0) return {};
    std::vector<OnStage> clips;
    onStage(*rt.root(), Matrix{}, 1, 0, clips);
    // What a tap can change: the tapped clip's frame (a spot opens its close
    // view) and its parent's label (an arrow shows another room).
    std::vector<const OnStage*> tapped, parents;
    for (const OnStage& c : clips) {
        if (!c.clip->takesPointer()) continue;
        tapped.push_back(&c);
        for (const OnStage& p : clips)
            if (p.clip == c.clip->parent() && std::find(parents.begin(), parents.end(), &p) == parents.end())
                parents.push_back(&p);
    }
    // The innermost first: a level's rooms before the app's pages.
    std::stable_sort(parents.begin(), parents.end(), [](const OnStage* x, const OnStage* y) { return x->depth > y->depth; });
    const auto screen = [&w](const OnStage& c, int f) {
        w.clip = c.clip;
        w.at = f;
        w.frame(*c.clip->symbol(), f, c.matrix, c.alpha, 0);
    };
    // The labelled frames of a tapped clip's parent, nearest the one on
    // show first: the two beside it (the rooms either side, in a row), and
    // after the close views the others.
    std::vector<std::pair<const OnStage*, int>> near, far;
    for (const OnStage* c : parents) {
        const Symbol* s = c->clip->symbol();
        if (!s || s->labels.size() < 2 || c->clip->kind() != Clip::Kind::Clip) continue;
        const int at = c->clip->currentFrame();
        std::vector<int> frames;
        for (const FrameLabel& l : s->labels)
            if (l.frame != at && std::find(frames.begin(), frames.end(), l.frame) == frames.end()) frames.push_back(l.frame);
        // Nearest first; of two as near, the one ahead (rooms are walked forwards).
        std::stable_sort(frames.begin(), frames.end(), [at](int x, int y) {
            const int dx = std::abs(x - at), dy = std::abs(y - at);
            return dx != dy ? dx < dy : x > y;
        });
        for (size_t k = 0; k < frames.size(); ++k) (k < 2 ? near : far).push_back({c, frames[k]});
    }
    for (const auto& [c, f] : near) screen(*c, f);
    for (const OnStage* c : tapped) {
        const Symbol* s = c->clip->symbol();
        if (!s || c->clip->kind() != Clip::Kind::Clip) continue;
        const int next = c->clip->currentFrame() + 1;
        if (next <= s->frames) screen(*c, next);
    }
    for (const auto& [c, f] : far) screen(*c, f);
    return std::move(w.out);
}

}  // namespace lk::web
