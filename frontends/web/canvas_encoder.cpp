/*
 * Turns a display list into a flat run of numbers plus a block of text bytes, sending only what
 * has to be drawn again. A frame starts with the damage plan, which may end the work at once, may
 * limit it to some boxes, or may be swapped for a plan against a kept screen. The header goes out
 * first, then the commands that survive the plan, with a shape or style defined just before its
 * first use. The id tables outlive the frames, while the number and text buffers are refilled by
 * each frame that is encoded.
 */
#include "frontends/web/canvas_encoder.h"

namespace lk::web {

namespace {

double op(CanvasOp o) { return double(static_cast<int>(o)); }
double colour(Color c) { return double(c.argb); }

}  // namespace

void CanvasEncoder::path(const Path& p) {
    // This counts commands, not numbers, as their lengths differ: a move, a line and a close give
    // 3, then 0 x y, 1 x y, 3, eight numbers in all.
    nums_.push_back(double(p.cmds.size()));
    for (const PathCmd& c : p.cmds) {
        switch (c.op) {
        case PathCmd::Op::Move:
        case PathCmd::Op::Line:
            nums_.insert(nums_.end(), {c.op == PathCmd::Op::Move ? 0.0 : 1.0, c.p[0].x, c.p[0].y});
            break;
        case PathCmd::Op::Cubic:
            nums_.insert(nums_.end(), {2.0, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y});
            break;
        case PathCmd::Op::Close:
            nums_.push_back(3.0);
            break;
        }
    }
}

void CanvasEncoder::paint(const Paint& p) {
    switch (p.kind) {
    case Paint::Kind::None:
        nums_.push_back(0);
        return;
    case Paint::Kind::Solid:
        nums_.insert(nums_.end(), {1.0, colour(p.color)});
        return;
    case Paint::Kind::Linear:
        nums_.insert(nums_.end(), {2.0, p.x0, p.y0, p.x1, p.y1});
        break;
    case Paint::Kind::Radial:
        nums_.insert(nums_.end(), {3.0, p.x0, p.y0, p.r0, p.x1, p.y1, p.r1});
        break;
    }
    // Only gradients get here, as the other kinds have returned. A linear one with two stops takes
    // 10 numbers: kind, four coordinates, the count and two pairs.
    nums_.push_back(double(p.stops.size()));
    for (const GradientStop& s : p.stops) nums_.insert(nums_.end(), {s.offset, colour(s.color)});
}

void CanvasEncoder::matrix(const Matrix& m) { nums_.insert(nums_.end(), {m.a, m.b, m.c, m.d, m.tx, m.ty}); }

void CanvasEncoder::text(const std::string& s) {
    // The offset is taken before the append and both values count bytes: with 5 bytes stored, a
    // 3-byte text is sent as 5, 3.
    nums_.insert(nums_.end(), {double(strs_.size()), double(s.size())});
    strs_ += s;
}

double CanvasEncoder::shapeId(const ShapeData& s) {
    // Keyed by address, so two equal shapes at different addresses get two ids. The first id is 1.
    auto [it, fresh] = shapeIds_.emplace(&s, uint32_t(shapeIds_.size() + 1));
    if (fresh) {
        nums_.insert(nums_.end(), {op(CanvasOp::DefShape), double(it->second)});
        path(s.path);
        paint(s.fill);
        paint(s.stroke);
        nums_.insert(nums_.end(), {s.strokeWidth, double(static_cast<int>(s.join)), double(static_cast<int>(s.cap))});
    }
    return double(it->second);
}

double CanvasEncoder::styleId(const TextStyle& t) {
    auto [it, fresh] = styleIds_.emplace(&t, uint32_t(styleIds_.size() + 1));
    if (fresh) {
        nums_.insert(nums_.end(), {op(CanvasOp::DefText), double(it->second)});
        text(t.font);
        nums_.insert(nums_.end(), {t.size, t.bold ? 1.0 : 0.0, t.italic ? 1.0 : 0.0, colour(t.color),
                                   double(static_cast<int>(t.align)), t.width, t.height, t.lineHeight});
    }
    return double(it->second);
}

void CanvasEncoder::encodeAhead(const std::vector<AheadFill>& fills) {
    // Written where the definitions go, then moved aside: the frame last
    // encoded stays as it was.
    std::swap(nums_, ahead_);
    nums_.clear();
    for (const AheadFill& f : fills) {
        if (!f.shape) continue;
        // The id is fetched before the Shape operation is written, because a new shape's
        // definition goes into the same buffer and would otherwise split the record.
        const double id = shapeId(*f.shape);
        nums_.insert(nums_.end(), {op(CanvasOp::Shape), id});
        matrix(f.matrix);
        nums_.push_back(f.alpha);
    }
    std::swap(nums_, ahead_);
}

int CanvasEncoder::keepScreen() {
    if (canvasW_ <= 0 || canvasH_ <= 0 || stale_) return 0;
    // With three copies held, a fourth pushes out the oldest.
    if (kept_.size() >= kKept) kept_.erase(kept_.begin());
    // The damage state is copied, so later lists can be compared with this screen while damage_
    // moves on.
    kept_.push_back({keptNext_++, damage_});
    return kept_.back().id;
}

void CanvasEncoder::dropKept(int id) {
    std::erase_if(kept_, [id](const Kept& k) { return id == 0 || k.id == id; });
}

bool CanvasEncoder::encode(const DisplayList& list) {
    RedrawPlan plan = damage_.plan(list, stale_, canvasW_, canvasH_);
    // On this return the buffers still hold the previous frame.
    if (plan.unchanged && !stale_) return false;
    // Drawn whole: from a kept copy instead if only parts of it differ, the
    // most recent first.
    int from = 0;
    if (plan.whole && canvasW_ > 0 && !fromNothing_) {
        for (auto it = kept_.rbegin(); it != kept_.rend() && !from; ++it) {
            // Planning changes the state it runs on, so a copy is used and the kept one stays tied
            // to its own screen.
            CanvasDamage trial = it->damage;
            RedrawPlan p = trial.plan(list, false, canvasW_, canvasH_);
            if (p.unchanged) {
                p.whole = false;
                p.boxes.clear();
                // The copy already is the picture, so no command is sent and the frame ends after
                // a box count of 0.
                p.send.assign(list.cmds.size(), false);
            }
            if (p.whole) continue;
            plan = std::move(p);
            from = it->id;
        }
    }
    stale_ = false;
    fromNothing_ = false;
    nums_.clear();
    strs_.clear();
    nums_.insert(nums_.end(), {op(from ? CanvasOp::KeptFrame : CanvasOp::SizedFrame), double(list.width),
                               double(list.height), colour(list.background), double(canvasW_), double(canvasH_)});
    if (from) nums_.push_back(double(from));
    nums_.push_back(double(plan.boxes.size()));
    for (const StageBox& b : plan.boxes) nums_.insert(nums_.end(), {b.x0, b.y0, b.x1, b.y1});
    for (size_t i = 0; i < list.cmds.size(); ++i) {
        if (!plan.whole && !plan.send[i]) continue;
        if (i < plan.hidden.size() && plan.hidden[i]) continue;
        const DrawCmd& cmd = list.cmds[i];
        switch (cmd.op) {
        case DrawCmd::Op::Shape: {
            if (!cmd.shape) break;
            const double id = shapeId(*cmd.shape);
            nums_.insert(nums_.end(), {op(CanvasOp::Shape), id});
            matrix(cmd.matrix);
            nums_.push_back(cmd.alpha);
            break;
        }
        case DrawCmd::Op::Text: {
            if (!cmd.textStyle || cmd.text.empty()) break;
            const double id = styleId(*cmd.textStyle);
            nums_.insert(nums_.end(), {op(CanvasOp::Text), id});
            matrix(cmd.matrix);
            nums_.push_back(cmd.alpha);
            text(cmd.text);
            break;
        }
        case DrawCmd::Op::PushClip:
            nums_.push_back(op(CanvasOp::PushClip));
            path(cmd.clipPath);
            break;
        case DrawCmd::Op::PopClip:
            nums_.push_back(op(CanvasOp::PopClip));
            break;
        case DrawCmd::Op::BeginGlow: {
            const Glow& g = cmd.glow;
            nums_.insert(nums_.end(), {op(CanvasOp::ReachedGlow), colour(g.color), g.alpha, g.blurX, g.blurY, g.strength,
                                       double(g.quality), g.outer ? 1.0 : 0.0, g.knockout ? 1.0 : 0.0});
            // damage_ was planned on this list at the start, so index i fits even when the plan
            // came from a kept screen.
            const StageBox& b = damage_.boxes()[i];  // content and halo: the page's layer need be no bigger
            nums_.insert(nums_.end(), {b.x0, b.y0, b.x1, b.y1});
            break;
        }
        case DrawCmd::Op::EndGlow:
            nums_.push_back(op(CanvasOp::EndGlow));
            break;
        }
    }

    return true;
}

}  // namespace lk::web
