#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace lk {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Both curves go from 0 to 1. Halfway in time, Default has covered 0.75 of the way and InSine
// about 0.29.
double ease(Ease e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::Default: break;
    }
    return 1 - (1 - t) * (1 - t);  // ease-out quad
}
}  // namespace

Runtime::Runtime(std::shared_ptr<const ArtPackage> art) : art_(std::move(art)) {}

Runtime::~Runtime() {
    // Pending work and the tree are released while clips_ is still intact, since clipDestroyed
    // erases from that set.
    tweens_.clear();
    timers_.clear();
    deferred_.clear();
    overlays_.clear();
    root_.reset();
    // Clips that code still holds outlive the runtime: they must not call back.
    for (Clip* c : clips_) c->rt_ = nullptr;
    clips_.clear();
}

ClipPtr Runtime::createRoot() {
    ++changes_;
    root_ = instantiate(art_->rootSymbol);
    return root_;
}

ClipPtr Runtime::instantiate(const std::string& symbolName) {
    const Symbol* s = art_->symbol(symbolName);
    // createRoot and addOverlay pass this null on; addOverlay then adds nothing to its list.
    if (!s) return nullptr;
    auto c = std::make_shared<Clip>(this, nullptr, s, nullptr);
    return c;
}

ClipPtr Runtime::addOverlay(const std::string& symbolName) {
    ClipPtr c = instantiate(symbolName);
    if (c) overlays_.push_back(c);
    ++changes_;
    return c;
}

void Runtime::removeOverlay(const ClipPtr& overlay) {
    auto it = std::find(overlays_.begin(), overlays_.end(), overlay);
    if (it == overlays_.end()) return;
    // Keeps the clip alive past the erase, even if the argument refers to the list's own element.
    // It is off the list before detach runs, so isTopLevel no longer reports it.
    ClipPtr gone = *it;
    overlays_.erase(it);
    ++changes_;
    gone->detach();
}

bool Runtime::isTopLevel(const Clip* c) const {
    if (c == root_.get()) return true;
    return std::any_of(overlays_.begin(), overlays_.end(), [&](const ClipPtr& o) { return o.get() == c; });
}

void Runtime::clipDestroyed(Clip* c) { clips_.erase(c); }

void Runtime::clipDetached(Clip* c) {
    // A press that started on a clip that left the stage ends with no tap.
    if (auto p = pressTarget_.lock(); p && p.get() == c) pressTarget_.reset();
}

// --- the clock ------------------------------------------------------------

Micros Runtime::frameInterval() const { return Micros(1e6 / art_->fps); }

Micros Runtime::nextFrameTime() const {
    // Computed from the frame number, so rounding does not pile up: at 12 fps frame 12 falls on
    // 1000000, while twelve truncated intervals would give 999996.
    return Micros(std::floor(double(frameNo_ + 1) * 1e6 / art_->fps));
}

// Finds the earliest timer (what = 0) or tween end (what = 1) due by limit. Equal times go to the
// lower sequence number, the one scheduled first. The outputs are left alone when it returns
// false.
bool Runtime::nextTimed(Micros limit, Micros& when, int& what, uint64_t& id) const {
    bool found = false;
    uint64_t bestSeq = 0;
    for (const auto& [tid, t] : timers_) {
        if (t.due > limit) continue;
        if (!found || t.due < when || (t.due == when && t.seq < bestSeq)) {
            found = true;
            when = t.due;
            bestSeq = t.seq;
            what = 0;
            id = tid;
        }
    }
    for (const Tween& tw : tweens_) {
        if (tw.end > limit) continue;
        // Tween ids come from the same sequence as timers' seq.
        if (!found || tw.end < when || (tw.end == when && tw.id < bestSeq)) {
            found = true;
            when = tw.end;
            bestSeq = tw.id;
            what = 1;
            id = tw.id;
        }
    }
    return found;
}

void Runtime::advanceTo(Micros t) {
    while (true) {
        const Micros frameAt = nextFrameTime();
        // Work due at the same moment as a frame runs before that frame. One item is taken per
        // round, because its handler may add or stop others.
        const Micros limit = std::min(t, frameAt);
        Micros when = 0;
        int what = 0;
        uint64_t id = 0;
        if (nextTimed(limit, when, what, id)) {
            now_ = std::max(now_, when);
            ++changes_;
            if (what == 0) {
                auto it = timers_.find(id);
                // A copy, as the entry may be erased below or by the handler itself.
                Handler h = it->second.h;
                if (it->second.repeat) {
                    // Counted from the last due time, not from the clock, so repeats keep their
                    // rhythm. The fresh sequence number puts the timer behind others due at the
                    // same moment.
                    it->second.due += Micros(it->second.delayMs) * 1000;
                    it->second.seq = ++seq_;
                } else {
                    timers_.erase(it);
                }
                ++eventDepth_;
                if (h) h();
                --eventDepth_;
            } else {
                ++eventDepth_;
                finishTween(id);
                --eventDepth_;
            }
            flush();
            continue;
        }
        if (frameAt > t) break;
        now_ = frameAt;
        ++eventDepth_;
        runFrame();
        --eventDepth_;
        flush();
    }
    now_ = std::max(now_, t);
}

void Runtime::advanceFrames(int n) {
    for (int i = 0; i < n; ++i) advanceTo(nextFrameTime());
}

bool Runtime::animating() const {
    if (!tweens_.empty() || now_ < effectsUntil_) return true;
    std::vector<const Clip*> stack;
    if (root_) stack.push_back(root_.get());
    for (const ClipPtr& o : overlays_) stack.push_back(o.get());
    while (!stack.empty()) {
        const Clip* c = stack.back();
        stack.pop_back();
        if (c->isPlaying() && c->totalFrames() > 1) return true;
        for (const ClipPtr& child : c->children()) stack.push_back(child.get());
    }
    return false;
}

std::optional<Micros> Runtime::nextTimedTime() const {
    std::optional<Micros> due;
    for (const auto& [id, t] : timers_) due = due ? std::min(*due, t.due) : t.due;
    for (const Tween& tw : tweens_) due = due ? std::min(*due, tw.end) : tw.end;
    return due;
}

void Runtime::runFrame() {
    ++frameNo_;
    // A shake or a caption changes every frame it runs, and the first after.
    if (!tweens_.empty() || now_ - frameInterval() < effectsUntil_) ++changes_;
    updateTweens(now_);
    // Clips that appear during this frame start playing on the next one.
    std::vector<ClipPtr> playing;
    std::vector<Clip*> stack;
    if (root_) stack.push_back(root_.get());
    for (const ClipPtr& o : overlays_) stack.push_back(o.get());
    while (!stack.empty()) {
        Clip* c = stack.back();
        stack.pop_back();
        if (c->isPlaying()) playing.push_back(c->shared_from_this());
        for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) stack.push_back(it->get());
    }
    for (const ClipPtr& c : playing)
        if (c->isPlaying() && c->onStage()) {
            if (c->totalFrames() > 1) ++changes_;
            c->advanceFromPlayhead();
        }
}

// --- timers ---------------------------------------------------------------

Runtime::TimerId Runtime::startTimer(int delayMs, bool repeat, Handler h) {
    if (delayMs < 0) delayMs = 0;
    if (repeat && delayMs < 1) delayMs = 1;  // a zero repeat would never let time move
    const TimerId id = nextTimerId_++;
    timers_[id] = Timer{id, delayMs, repeat, now_ + Micros(delayMs) * 1000, ++seq_, std::move(h)};
    return id;
}

void Runtime::stopTimer(TimerId id) { timers_.erase(id); }
bool Runtime::timerRunning(TimerId id) const { return timers_.count(id) != 0; }

bool Runtime::oneShotPending() const {
    return std::any_of(timers_.begin(), timers_.end(), [](const auto& e) { return !e.second.repeat; });
}

// --- tweens ---------------------------------------------------------------

void Runtime::tween(const ClipPtr& clip, TweenTarget target, int durationMs, Ease e, Handler onEnd) {
    if (!clip) return;
    // The new tween takes its properties over from any running tween of the clip.
    for (auto it = tweens_.begin(); it != tweens_.end();) {
        if (it->raw == clip.get()) {
            if (target.x) it->x0.reset(), it->x1.reset();
            if (target.y) it->y0.reset(), it->y1.reset();
            if (target.rotation) it->r0.reset(), it->r1.reset();
            // A tween with nothing left to move is dropped and its end handler does not run. If it
            // still moves something, it carries on: a new x tween leaves an older x and y tween
            // running for y, with its handler.
            if (!it->x1 && !it->y1 && !it->r1) {
                it = tweens_.erase(it);
                continue;
            }
        }
        ++it;
    }
    Tween tw;
    tw.id = ++seq_;
    tw.clip = clip;
    tw.raw = clip.get();
    tw.start = now_;
    // A duration of zero or less ends at the present time, but is finished by a later clock step,
    // not inside this call.
    tw.end = now_ + Micros(std::max(0, durationMs)) * 1000;
    tw.ease = e;
    // Starts from where the clip is now, so taking over halfway causes no jump.
    if (target.x) tw.x0 = clip->x(), tw.x1 = *target.x;
    if (target.y) tw.y0 = clip->y(), tw.y1 = *target.y;
    if (target.rotation) tw.r0 = clip->rotation(), tw.r1 = *target.rotation;
    tw.onEnd = std::move(onEnd);
    tweens_.push_back(std::move(tw));
}

// Leaves the clip where it stands and drops the end handlers. Comparing the raw address works even
// when the weak reference can no longer be locked.
void Runtime::killTweensOf(const Clip* clip) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.raw == clip; }),
                  tweens_.end());
}

void Runtime::updateTweens(Micros t) {
    for (Tween& tw : tweens_) {
        ClipPtr c = tw.clip.lock();
        // A zero-length tween would divide by zero here; finishTween places its clip.
        if (!c || tw.end <= tw.start) continue;
        const double k = ease(tw.ease, double(t - tw.start) / double(tw.end - tw.start));
        if (tw.x1) c->setX(*tw.x0 + (*tw.x1 - *tw.x0) * k);
        if (tw.y1) c->setY(*tw.y0 + (*tw.y1 - *tw.y0) * k);
        if (tw.r1) c->setRotation(*tw.r0 + (*tw.r1 - *tw.r0) * k);
    }
}

void Runtime::finishTween(uint64_t id) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id; });
    if (it == tweens_.end()) return;
    // Taken out of the list before its handler runs, since the handler may start or kill tweens
    // and so move the list's elements.
    Tween tw = std::move(*it);
    tweens_.erase(it);
    if (ClipPtr c = tw.clip.lock()) {
        // Sets the exact end values, as the last frame may have come before the end. The end
        // handler runs even if the clip is gone.
        if (tw.x1) c->setX(*tw.x1);
        if (tw.y1) c->setY(*tw.y1);
        if (tw.r1) c->setRotation(*tw.r1);
    }
    if (tw.onEnd) tw.onEnd();
}

// --- input ----------------------------------------------------------------

void Runtime::pointerDown(Vec2 stage) {
    ++changes_;
    pointer_ = stage;
    pressTarget_.reset();
    if (ClipPtr target = hitTest(stage)) {
        // Remembered even without a press handler, because pointerUp needs it to recognise a tap.
        pressTarget_ = target;
        ++eventDepth_;
        if (target->hasPress()) target->firePress();
        --eventDepth_;
    }
    flush();
}

void Runtime::pointerUp(Vec2 stage) {
    ++changes_;
    pointer_ = stage;
    ClipPtr pressed = pressTarget_.lock();
    pressTarget_.reset();
    if (pressed) {
        // Tested afresh, so sliding off the clip, or another clip now covering it, means no tap.
        ClipPtr target = hitTest(stage);
        ++eventDepth_;
        if (target == pressed && target->hasTap()) target->fireTap();
        --eventDepth_;
    }
    flush();
}

bool Runtime::handCursorAt(Vec2 stage) const {
    ClipPtr c = hitTest(stage);
    return c && c->handCursor();
}

// --- events ---------------------------------------------------------------

void Runtime::dispatch(const Handler& h) {
    ++changes_;
    ++eventDepth_;
    if (h) h();
    --eventDepth_;
    flush();
}

void Runtime::queueDeferred(Clip* clip, int frame) {
    // Looks only at entries not yet run, so a handler can queue its own clip and frame again
    // during a flush.
    for (size_t i = flushPos_; i < deferred_.size(); ++i) {
        const Deferred& d = deferred_[i];
        if (d.frame == frame && !d.clip.expired() && d.clip.lock().get() == clip) return;
    }
    deferred_.push_back({clip->weak_from_this(), frame});
}

void Runtime::flush() {
    if (flushing_) return;  // the running flush picks up what is queued now
    flushing_ = true;
    for (flushPos_ = 0; flushPos_ < deferred_.size();) {
        // Copied, because handlers may queue more and reallocate the vector; the index loop also
        // reaches those additions.
        Deferred d = deferred_[flushPos_++];
        ClipPtr c = d.clip.lock();
        // Skips a clip that has moved on: one queued for frame 3 but now on frame 5 does not run
        // frame 3's handler.
        if (c && c->live() && c->currentFrame() == d.frame) c->runFrameHandler(d.frame);
    }
    deferred_.clear();
    flushPos_ = 0;
    flushing_ = false;
    // A dispatch made inside a handler flushes at depth 1 or more, so this waits for the outer
    // event. flushing_ is already cleared, which lets the callback start events of its own.
    if (afterEvent_ && eventDepth_ == 0) afterEvent_();
}

}  // namespace lk
