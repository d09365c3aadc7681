// The clip runtime: the root clip, the one virtual clock, display frames,
// timers, tweens, pointer input and the deferred entry-handler queue.
//
// Nothing here reads the wall clock. The front-end calls advanceTo()/advanceBy()
// and the pointer and event entry points; the same calls at the same times
// always give the same frames.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/runtime/art.h"
#include "platform/runtime/caption.h"
#include "platform/runtime/clip.h"
#include "platform/runtime/display_list.h"

namespace lk {

using Micros = int64_t;

enum class Ease { Default, InSine };  // Default is ease-out quad

struct TweenTarget {
    std::optional<double> x{}, y{}, rotation{};
};

class Runtime {
public:
    explicit Runtime(std::shared_ptr<const ArtPackage> art);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const ArtPackage& art() const { return *art_; }
    const std::shared_ptr<const ArtPackage>& artPtr() const { return art_; }
    // Makes the root clip from the package's root symbol (replacing any).
    ClipPtr createRoot();
    ClipPtr root() const { return root_; }
    // A clip of any symbol, not on stage (tests, tools).
    ClipPtr instantiate(const std::string& symbolName);
    // Layers drawn above the root clip, for what the device shows over the
    // app (a full-screen advertisement, a banner). An overlay takes pointer
    // input before the root does, and the input lock does not apply to it.
    ClipPtr addOverlay(const std::string& symbolName);
    void removeOverlay(const ClipPtr& overlay);
    const std::vector<ClipPtr>& overlays() const { return overlays_; }
    bool isTopLevel(const Clip* c) const;  // the root or an overlay

    // --- the clock ------------------------------------------------------
    Micros now() const { return now_; }
    int64_t framesShown() const { return frameNo_; }
    Micros frameInterval() const;  // 1e6 / fps, rounded down
    // Runs every timer, tween end and display frame due up to and including t,
    // in time order (timers and tween ends before a frame due at the same time).
    void advanceTo(Micros t);
    void advanceBy(Micros dt) { advanceTo(now_ + dt); }
    // Advances exactly n display frames (to the time of the n-th next frame).
    void advanceFrames(int n);
    Micros nextFrameTime() const;
    // Whether the next display frame can change anything: a tween runs or a
    // clip on stage plays. When not, a front-end may sleep until the next
    // timer instead of waking for every frame.
    bool animating() const;
    // The earliest due time of a timer or of a tween's end; nullopt for none.
    std::optional<Micros> nextTimedTime() const;
    // Counts what may have changed the clip tree: every event run (timers,
    // tween ends, input, dispatches) and every display frame in which a tween
    // ran or a clip played. While it stays the same, so does the picture.
    uint64_t changes() const { return changes_; }

    // --- timers ---------------------------------------------------------
    using TimerId = uint64_t;
    // Starts a timer firing every delayMs (repeat) or once. Fires at exact
    // due times, independent of frame boundaries.
    TimerId startTimer(int delayMs, bool repeat, Handler h);
    void stopTimer(TimerId id);   // unknown or stopped: nothing
    bool timerRunning(TimerId id) const;
    bool oneShotPending() const;  // any one-shot timer not yet fired

    // --- tweens ---------------------------------------------------------
    // Moves the given properties of a clip to their targets over durationMs.
    // A new tween of a property of a clip takes that property over from the
    // running one; a tween left with no property is dropped and its end
    // callback never runs.
    void tween(const ClipPtr& clip, TweenTarget target, int durationMs, Ease ease,
               Handler onEnd = {});
    bool tweening() const { return !tweens_.empty(); }
    void killTweensOf(const Clip* clip);

    // --- shakes (platform/runtime/shake.cpp) ---------------------------
    // Draws `clip` shaken sideways for durationMs from now. The offset is
    // applied only when the display list is built, from the clock: the
    // clip's position, hit testing, tweens and timers are untouched, and
    // nothing waits for a shake to end.
    void shake(const ClipPtr& clip, int durationMs);
    // The offset a clip is drawn with now, in stage pixels.
    Vec2 shakeOffset(const Clip* clip) const;

    // --- captions (platform/runtime/caption.cpp) -------------------------
    // Shows `text` on a dark panel near the bottom of the stage, over
    // everything, for caption::kShownUs from now (replacing the one
    // showing). Like a shake it takes no input and moves no timer, tween,
    // label or clip; it is drawn by buildDisplayList.
    void say(const std::string& text);
    // The caption on show now (as said); "" when none.
    std::string captionShowing() const;
    // Everything said, oldest first: the last kSaidKept captions.
    static constexpr size_t kSaidKept = 64;
    const std::deque<Said>& said() const { return said_; }

    // --- input ----------------------------------------------------------
    void setInputEnabled(bool on) { inputEnabled_ = on; }
    bool inputEnabled() const { return inputEnabled_; }
    void pointerDown(Vec2 stage);
    void pointerUp(Vec2 stage);
    void pointerMove(Vec2 stage) { pointer_ = stage; }
    Vec2 pointer() const { return pointer_; }
    // The clip that a press at this point reaches: the topmost drawn thing
    // there, or its nearest ancestor that takes the pointer; null if the
    // topmost thing and its ancestors take nothing or nothing is drawn there.
    // Overlays come first; the root only while input is enabled.
    ClipPtr hitTest(Vec2 stage) const;
    bool handCursorAt(Vec2 stage) const;

    // --- events ---------------------------------------------------------
    // Runs an outside event (key, lifecycle, network) and then the deferred
    // entry handlers.
    void dispatch(const Handler& h);
    // Runs the deferred entry handlers: each binding made to the frame a clip
    // was showing runs once, in binding order, if the clip still shows that
    // frame. Handlers queued while flushing run in the same flush.
    void flush();
    void queueDeferred(Clip* clip, int frame);
    // Called once each event (timer, tween end, frame, pointer, dispatch) has
    // run with its deferred handlers: the owner's chance to drop what the
    // event released.
    void setAfterEvent(Handler h) { afterEvent_ = std::move(h); }

    // --- drawing --------------------------------------------------------
    void buildDisplayList(DisplayList& out) const;
    // The list as it would be built just after `clip` went to `frame`, for
    // drawing a screen ahead of the tap that shows it: the children that
    // frame places, those that stay with what code set on them, new ones as
    // they are made (at their first frame); the rest of the stage as it is.
    // The frame's handler is not run, so what it would change is not known.
    // Nothing on stage moves.
    void buildDisplayListAt(const Clip& clip, int frame, DisplayList& out) const;

    // Clip bookkeeping (used by Clip).
    void clipCreated(Clip* c) { clips_.insert(c); }
    void clipDestroyed(Clip* c);
    void clipDetached(Clip* c);

private:
    struct Timer {
        TimerId id;
        int delayMs;
        bool repeat;
        Micros due;
        uint64_t seq;
        Handler h;
    };
    struct Tween {
        uint64_t id;
        std::weak_ptr<Clip> clip;
        Clip* raw;
        Micros start, end;
        Ease ease;
        std::optional<double> x0, x1, y0, y1, r0, r1;
        Handler onEnd;
    };
    struct Deferred {
        std::weak_ptr<Clip> clip;
        int frame;
    };

    void runFrame();
    void updateTweens(Micros t);
    void finishTween(uint64_t id);
    bool nextTimed(Micros limit, Micros& when, int& what, uint64_t& id) const;

    std::shared_ptr<const ArtPackage> art_;
    ClipPtr root_;
    std::vector<ClipPtr> overlays_;  // bottom to top
    Micros now_ = 0;
    int64_t frameNo_ = 0;
    uint64_t changes_ = 0;
    std::map<TimerId, Timer> timers_;
    TimerId nextTimerId_ = 1;
    uint64_t seq_ = 0;
    std::vector<Tween> tweens_;
    uint64_t nextTweenId_ = 1;
    struct Shake {
        std::weak_ptr<Clip> clip;
        Micros start, end;
    };
    std::vector<Shake> shakes_;
    Said caption_;              // serial 0: none said yet
    std::string captionLines_;  // its words in lines, as drawn
    std::deque<Said> said_;
    uint64_t saidSerial_ = 0;
    // Until when a shake or a caption changes the picture: the frames up
    // to then count as changes, and the runtime counts as animating.
    Micros effectsUntil_ = 0;
    void appendCaption(DisplayList& out) const;
    std::vector<Deferred> deferred_;
    size_t flushPos_ = 0;
    bool flushing_ = false;
    Handler afterEvent_;
    int eventDepth_ = 0;  // handlers of an event running; afterEvent_ waits for 0
    std::unordered_set<Clip*> clips_;  // every clip alive, told when the runtime goes
    bool inputEnabled_ = true;
    Vec2 pointer_;
    std::weak_ptr<Clip> pressTarget_;
};

}  // namespace lk
