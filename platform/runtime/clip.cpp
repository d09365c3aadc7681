/*
 * Runs the clip tree: each clip holds a playhead, display properties and children drawn from its
 * symbol's placements. Calls that move the playhead end in enterFrame, which rebuilds the
 * children, applies the art's stop and then runs the frame's handler. Values set from code win
 * over the art's keyframes. Parents own children through shared pointers while a child points back
 * with a bare pointer, so a clip that leaves is cut loose before its parent can vanish. Handlers
 * may change the tree as they run, so they are copied and their clip is held first.
 */
#include "platform/runtime/clip.h"

#include <algorithm>

#include "platform/runtime/runtime.h"
#include "platform/runtime/timeline_miss.h"

namespace lk {

namespace {
// Without a placement the result is Clip, so a clip made from code gets a timeline like a placed
// one.
Clip::Kind kindOf(const Placement* p) {
    if (!p) return Clip::Kind::Clip;
    switch (p->kind) {
    case Placement::Kind::Shape: return Clip::Kind::Shape;
    case Placement::Kind::Text: return Clip::Kind::Text;
    case Placement::Kind::Clip: break;
    }
    return Clip::Kind::Clip;
}

bool isStopFrame(const Symbol* s, int frame) {
    return s && std::find(s->stops.begin(), s->stops.end(), frame) != s->stops.end();
}
}  // namespace

// A multi-frame symbol starts playing unless it is marked stopped or frame 1 is a stop.
// syncChildren then constructs the children, whose constructors do the same, so the subtree for
// the opening frame exists when this returns.
Clip::Clip(Runtime* rt, const Placement* placement, const Symbol* symbol, Clip* parent)
    : rt_(rt), art_(rt ? rt->artPtr() : nullptr), placement_(placement), symbol_(symbol), parent_(parent), kind_(kindOf(placement)) {
    if (rt_) rt_->clipCreated(this);
    if (placement_) {
        name_ = placement_->name;
        if (kind_ == Kind::Text) text_ = placement_->text;
    }
    if (kind_ == Kind::Clip && symbol_) {
        playing_ = symbol_->frames > 1 && !symbol_->stopped && !isStopFrame(symbol_, 1);
        syncChildren();
    }
}

Clip::~Clip() {
    // Others may still hold a child's shared pointer; orphaning it keeps its parent_ from
    // dangling.
    for (auto& c : children_) c->orphan();
    if (rt_) rt_->clipDestroyed(this);
}

void Clip::orphan() {
    parent_ = nullptr;
    removed_ = true;
}

// Only the clip that left is marked removed, not its descendants, so the whole parent chain has to
// be walked.
bool Clip::live() const {
    for (const Clip* c = this; c; c = c->parent_)
        if (c->removed_) return false;
    return true;
}

bool Clip::onStage() const {
    if (!rt_) return false;
    const Clip* top = this;
    while (top->parent_) top = top->parent_;
    return live() && rt_->isTopLevel(top);
}

// The topmost clip adds nothing to the path, so it reads "/" itself; an unnamed clip inside its
// child "door" reads "/door/?".
std::string Clip::path() const {
    std::vector<const Clip*> chain;
    for (const Clip* c = this; c && c->parent_; c = c->parent_) chain.push_back(c);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) out += "/" + ((*it)->name_.empty() ? "?" : (*it)->name_);
    return out.empty() ? "/" : out;
}

// --- timeline -----------------------------------------------------------

int Clip::totalFrames() const { return symbol_ ? symbol_->frames : 1; }

const std::vector<FrameLabel>& Clip::labels() const {
    static const std::vector<FrameLabel> none;
    return symbol_ ? symbol_->labels : none;
}

std::string Clip::currentLabel() const {
    std::string best;
    // The last match in list order wins, so labels must be listed by rising frame. With labels at
    // 1 and 10, frame 12 gives the second.
    for (const FrameLabel& l : labels())
        if (l.frame <= frame_) best = l.name;
    return best;
}

int Clip::frameOfLabel(std::string_view label) const {
    for (const FrameLabel& l : labels())
        if (l.name == label) return l.frame;
    // Frames count from 1, which leaves 0 free to mean "no such label"; labelAsked and hasLabel
    // rely on it.
    return 0;
}

bool Clip::hasLabel(std::string_view label) const { return frameOfLabel(label) != 0; }

// Returns the frame, or reports the miss and returns 0, on which callers leave the playhead and
// handlers as they were.
int Clip::frameAsked(const char* call, int frame) const {
    if (frame >= 1 && frame <= totalFrames()) return frame;
    reportTimelineMiss({path(), symbol_ ? symbol_->name : "", call, false, "", frame, totalFrames()});
    return 0;
}

int Clip::labelAsked(const char* call, std::string_view label) const {
    if (int f = frameOfLabel(label)) return f;
    reportTimelineMiss({path(), symbol_ ? symbol_->name : "", call, true, std::string(label), 0, totalFrames()});
    return 0;
}

void Clip::jump(int frame, bool play) {
    if (kind_ != Kind::Clip) return;
    // Set before enterFrame, so that a stop frame or the frame's handler can still override it.
    // When the clip is already on that frame, this flag is all that changes.
    playing_ = play;
    enterFrame(frame);
}

void Clip::gotoAndStop(int frame) {
    if (frameAsked("gotoAndStop", frame)) jump(frame, false);
}

void Clip::gotoAndStop(std::string_view label) {
    if (int f = labelAsked("gotoAndStop", label)) jump(f, false);
}

void Clip::gotoAndPlay(int frame) {
    if (frameAsked("gotoAndPlay", frame)) jump(frame, true);
}

void Clip::gotoAndPlay(std::string_view label) {
    if (int f = labelAsked("gotoAndPlay", label)) jump(f, true);
}

void Clip::play() {
    if (kind_ == Kind::Clip) playing_ = true;
}

void Clip::nextFrame() {
    // Cleared first so that a handler on the next frame can call play() and have it last. On the
    // last frame the clip just stops, without wrapping.
    playing_ = false;
    if (frame_ < totalFrames()) enterFrame(frame_ + 1);
}

void Clip::advanceFromPlayhead() {
    if (!playing_ || totalFrames() < 2) return;
    // Loops from the last frame to 1: a playing clip of 5 frames goes 4, 5, 1.
    enterFrame(frame_ < totalFrames() ? frame_ + 1 : 1);
}

// Arriving at a frame: children follow the new frame first, so that the
// frame's handler finds them; the art's stop comes before the handler so
// that a handler may play on.
void Clip::enterFrame(int frame) {
    // Going to the current frame neither rebuilds children nor runs its handler again.
    if (frame == frame_) return;
    frame_ = frame;
    syncChildren();
    if (isStopFrame(symbol_, frame)) playing_ = false;
    runFrameHandler(frame);
}

void Clip::syncChildren() {
    if (!symbol_) return;
    // Children whose span no longer holds the frame leave.
    for (auto it = children_.begin(); it != children_.end();) {
        const Placement* p = (*it)->placement_;
        // Spans include both ends. A child without a placement was not put there by the art, so it
        // stays on every frame.
        if (p && (frame_ < p->from || frame_ > p->to)) {
            // Holds the child past the erase, which may drop its last owner, so that detach() runs
            // on a living clip already out of the list.
            ClipPtr gone = *it;
            it = children_.erase(it);
            gone->detach();
        } else {
            ++it;
        }
    }
    // Placements whose span holds the frame and have no live instance get a
    // fresh one, placed among its siblings in the art's order.
    for (const Placement& p : symbol_->placements) {
        if (frame_ < p.from || frame_ > p.to) continue;
        // Matched by placement, not symbol or name: a child whose span covers both the old and new
        // frame keeps its state and handlers, while one that left earlier comes back as a new
        // clip.
        auto existing = std::find_if(children_.begin(), children_.end(),
                                     [&](const ClipPtr& c) { return c->placement_ == &p; });
        if (existing != children_.end()) {
            (*existing)->applyKeyframe(p.stateAt(frame_));
            continue;
        }
        auto child = std::make_shared<Clip>(rt_, &p, p.symbol, this);
        child->applyKeyframe(p.stateAt(frame_));
        // A placement's address stands for its place in the art's order. With the first and third
        // placements present, the second goes in before the third; children without a placement
        // are passed over.
        auto pos = std::find_if(children_.begin(), children_.end(), [&](const ClipPtr& c) {
            return c->placement_ && c->placement_ > &p;
        });
        children_.insert(pos, child);
    }
}

// Position, rotation, alpha and visibility each yield to a value set by code, separately: after
// setX the art still moves y. Scale always follows the art.
void Clip::applyKeyframe(const Keyframe& k) {
    if (!codeX_) x_ = k.x;
    if (!codeY_) y_ = k.y;
    if (!codeRotation_) rotation_ = k.rotation;
    scaleX_ = k.scaleX;
    scaleY_ = k.scaleY;
    if (!codeAlpha_) alpha_ = k.alpha;
    if (!codeVisible_) visible_ = k.visible;
}

void Clip::detach() {
    // The runtime is told while parent_ is still set; orphan() then clears it.
    if (rt_) rt_->clipDetached(this);
    orphan();
}

// --- entry handlers -----------------------------------------------------

void Clip::bindFrame(int frame, Handler h) {
    if (frameAsked("bindFrame", frame)) bind(frame, std::move(h));
}

bool Clip::bindLabel(std::string_view label, Handler h) {
    const int f = labelAsked("bindLabel", label);
    if (!f) return false;
    bind(f, std::move(h));
    return true;
}

// One handler per frame, so a label and its number share a slot and the later binding wins.
// Binding the frame the clip is already on queues the call with the runtime, since enterFrame will
// not arrive there again by itself.
void Clip::bind(int frame, Handler h) {
    frameHandlers_[frame] = std::move(h);
    if (frame == frame_ && rt_) rt_->queueDeferred(this, frame);
}

void Clip::unbindFrame(int frame) { frameHandlers_.erase(frame); }
void Clip::unbindAll() { frameHandlers_.clear(); }
bool Clip::hasFrameHandler(int frame) const { return frameHandlers_.count(frame) != 0; }

void Clip::runFrameHandler(int frame) {
    auto it = frameHandlers_.find(frame);
    if (it == frameHandlers_.end() || !it->second) return;
    // The handler may rebind its own frame or drop the last owner of this clip.
    Handler h = it->second;
    ClipPtr keep = shared_from_this();
    h();
}

// --- children -----------------------------------------------------------

ClipPtr Clip::child(std::string_view n) const {
    // Searches from the end, so among children sharing a name the frontmost is found.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if ((*it)->name_ == n) return *it;
    return nullptr;
}

int Clip::childIndex(const Clip* c) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == c) return int(i);
    return -1;
}

void Clip::setChildIndex(Clip* c, int index) {
    const int from = childIndex(c);
    if (from < 0) return;
    ClipPtr keep = children_[size_t(from)];
    children_.erase(children_.begin() + from);
    // Clamped after the erase, when the list is one shorter: bringToFront with 3 children passes
    // 3, which becomes 2, the end of the remaining two.
    index = std::clamp(index, 0, int(children_.size()));
    children_.insert(children_.begin() + index, keep);
}

void Clip::bringToFront(Clip* c) { setChildIndex(c, int(children_.size())); }

// --- display properties -------------------------------------------------

void Clip::setX(double v) { x_ = v; codeX_ = true; }
void Clip::setY(double v) { y_ = v; codeY_ = true; }
void Clip::setRotation(double deg) { rotation_ = deg; codeRotation_ = true; }
void Clip::setVisible(bool v) { visible_ = v; codeVisible_ = true; }
void Clip::setAlpha(double a) { alpha_ = a; codeAlpha_ = true; }

bool Clip::visibleOnStage() const {
    if (!onStage()) return false;
    for (const Clip* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

Matrix Clip::localMatrix() const { return Matrix::compose(x_, y_, rotation_, scaleX_, scaleY_); }

// As applyKeyframe would leave it.
Clip::Shown Clip::shownAfter(const Keyframe& k) const {
    // Computes the result without changing the clip; its choices between code and art must stay in
    // step with applyKeyframe.
    return {Matrix::compose(codeX_ ? x_ : k.x, codeY_ ? y_ : k.y, codeRotation_ ? rotation_ : k.rotation, k.scaleX, k.scaleY),
            codeAlpha_ ? alpha_ : k.alpha, codeVisible_ ? visible_ : k.visible};
}

Matrix Clip::stageMatrix() const {
    // The parent's matrix goes on the left, so a point passes through the clip's own transform
    // first and its ancestors' after.
    return parent_ ? parent_->stageMatrix() * localMatrix() : localMatrix();
}

Vec2 Clip::globalToLocal(Vec2 stage) const { return stageMatrix().inverted().apply(stage); }

// --- input --------------------------------------------------------------

namespace {
// A known key keeps its place in the firing order and only its handler changes; a new key goes
// last.
void upsert(std::vector<std::pair<std::string, Handler>>& v, const std::string& key, Handler h) {
    for (auto& [k, fn] : v)
        if (k == key) {
            fn = std::move(h);
            return;
        }
    v.emplace_back(key, std::move(h));
}
void eraseKey(std::vector<std::pair<std::string, Handler>>& v, const std::string& key) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& e) { return e.first == key; }), v.end());
}
void fireAll(Clip& c, const std::vector<std::pair<std::string, Handler>>& v) {
    // Handlers may add or remove handlers, or release the clip, while they run.
    auto snapshot = v;
    ClipPtr keep = c.shared_from_this();
    // Running from the copy means a handler removed by an earlier one still fires this round, and
    // one added waits for the next.
    for (auto& [k, fn] : snapshot)
        if (fn) fn();
}
}  // namespace

void Clip::onTap(const std::string& key, Handler h) { upsert(taps_, key, std::move(h)); }
void Clip::removeTap(const std::string& key) { eraseKey(taps_, key); }
void Clip::clearTaps() { taps_.clear(); }
void Clip::onPress(const std::string& key, Handler h) { upsert(presses_, key, std::move(h)); }
void Clip::removePress(const std::string& key) { eraseKey(presses_, key); }
void Clip::clearPresses() { presses_.clear(); }
void Clip::fireTap() { fireAll(*this, taps_); }
void Clip::firePress() { fireAll(*this, presses_); }

int Clip::field(const std::string& key, int fallback) const {
    auto it = fields_.find(key);
    return it == fields_.end() ? fallback : it->second;
}

}  // namespace lk
