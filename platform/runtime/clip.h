// A display node of the art: a timeline clip, a shape or a text field.
//
// Clips are shared objects: the parent owns its live children, and code may
// keep a ClipPtr to a clip that has since left the stage; operations on such a
// detached clip are harmless and change nothing on screen.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/art.h"
#include "platform/runtime/geometry.h"

namespace lk {

class Runtime;
class Clip;
using ClipPtr = std::shared_ptr<Clip>;
using Handler = std::function<void()>;

class Clip : public std::enable_shared_from_this<Clip> {
public:
    enum class Kind { Clip, Shape, Text };

    // Made by the runtime; code never constructs clips itself.
    Clip(Runtime* rt, const Placement* placement, const Symbol* symbol, Clip* parent);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Clip* parent() const { return parent_; }
    Runtime* runtime() const { return rt_; }
    const Symbol* symbol() const { return symbol_; }
    const Placement* placement() const { return placement_; }
    bool onStage() const;  // attached to the runtime's root
    // Not removed by its parent's timeline (nor any ancestor). Deferred entry
    // handlers of a clip that is no longer live never run.
    bool live() const;
    std::string path() const;  // "/a/b/c" of instance names from the root

    // --- timeline -------------------------------------------------------
    int currentFrame() const { return frame_; }
    int totalFrames() const;
    std::string currentLabel() const;  // last label at or before the current frame; "" if none
    const std::vector<FrameLabel>& labels() const;
    int frameOfLabel(std::string_view label) const;  // 0 when absent
    // For code that may legitimately find a label missing: ask this first,
    // since a jump or binding to a missing label is reported as a fault.
    bool hasLabel(std::string_view label) const;
    bool isPlaying() const { return playing_; }

    // Jumps run the entry handler of the frame reached, unless it is the frame
    // already shown. An unknown label or a frame out of range does nothing
    // but is reported (timeline_miss.h), as is a binding to one.
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void stop() { playing_ = false; }
    void play();
    void nextFrame();  // advance one frame and stop (stays on the last frame)

    // --- entry handlers -------------------------------------------------
    // One handler per frame; binding again replaces it. Binding to the frame
    // shown now queues one deferred run (see Runtime::flush).
    void bindFrame(int frame, Handler h);
    bool bindLabel(std::string_view label, Handler h);  // false (and reported) if the label is absent
    void unbindFrame(int frame);
    void unbindAll();
    bool hasFrameHandler(int frame) const;
    void runFrameHandler(int frame);  // used by the runtime's deferred queue

    // --- children -------------------------------------------------------
    // The live child with that instance name (the frontmost if several).
    ClipPtr child(std::string_view name) const;
    const std::vector<ClipPtr>& children() const { return children_; }  // back to front
    int childIndex(const Clip* c) const;  // -1 if not a child
    void setChildIndex(Clip* c, int index);  // clamped
    void bringToFront(Clip* c);

    // --- display properties --------------------------------------------
    // Setting a property from code takes it over from the art's keyframes
    // for the life of this instance.
    double x() const { return x_; }
    double y() const { return y_; }
    double rotation() const { return rotation_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    bool visibleOnStage() const;  // it and every ancestor visible, and on stage
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y) { setX(x); setY(y); }
    void setRotation(double deg);
    void setVisible(bool v);
    void setAlpha(double a);

    Matrix localMatrix() const;   // in the parent's coordinates
    // Where it would stand after its parent moved to a frame that places it
    // with k, keeping what code set: for drawing a frame ahead of the tap.
    struct Shown {
        Matrix local;
        double alpha = 1;
        bool visible = true;
    };
    Shown shownAfter(const Keyframe& k) const;
    Matrix stageMatrix() const;   // to stage coordinates
    Vec2 globalToLocal(Vec2 stage) const;
    // Bounds of what it draws, in stage coordinates (visible content only,
    // masks applied). Empty when nothing is drawn.
    Rect stageBounds() const;
    // A stage rectangle cut by the masks of its ancestors: what of it can
    // show here. shownBounds() is that of its own bounds.
    Rect cutByAncestorMasks(Rect r) const;
    Rect shownBounds() const { return cutByAncestorMasks(stageBounds()); }

    // --- input ----------------------------------------------------------
    // Taps (press and release on the same clip) and presses. Handlers are
    // keyed so that adding the same handler twice keeps one, as listeners do.
    void setButtonMode(bool on) { buttonMode_ = on; }
    bool buttonMode() const { return buttonMode_; }
    void onTap(const std::string& key, Handler h);
    void removeTap(const std::string& key);
    void clearTaps();
    bool hasTap() const { return !taps_.empty(); }
    void onPress(const std::string& key, Handler h);
    void removePress(const std::string& key);
    void clearPresses();
    bool hasPress() const { return !presses_.empty(); }
    bool takesPointer() const { return hasTap() || hasPress(); }
    // A pressed thing (an inventory slot) shows the hand as a tapped one does.
    bool handCursor() const { return buttonMode_ && takesPointer(); }
    void fireTap();
    void firePress();

    // --- filters, text, fields -----------------------------------------
    void setGlow(std::optional<Glow> g) { glow_ = std::move(g); }
    const std::optional<Glow>& glow() const { return glow_; }
    const std::string& text() const { return text_; }  // text fields
    void setText(std::string t) { text_ = std::move(t); }
    // Small integer fields that code hangs on a clip (a level button's num).
    int field(const std::string& key, int fallback = 0) const;
    void setField(const std::string& key, int v) { fields_[key] = v; }

    // --- runtime internals ---------------------------------------------
    void advanceFromPlayhead();  // one display frame of playing
    void detach();               // leaves the stage with its subtree

private:
    friend class Runtime;
    // The frame asked for by `call`, or 0 when this clip has none such,
    // which is reported.
    int frameAsked(const char* call, int frame) const;
    int labelAsked(const char* call, std::string_view label) const;
    void jump(int frame, bool play);
    void bind(int frame, Handler h);
    void enterFrame(int frame);
    void syncChildren();
    void applyKeyframe(const Keyframe& k);
    void orphan();  // the parent is gone

    Runtime* rt_;
    std::shared_ptr<const ArtPackage> art_;  // keeps symbols alive for clips that outlive the runtime
    const Placement* placement_;
    const Symbol* symbol_;
    Clip* parent_;
    Kind kind_;
    std::string name_;

    int frame_ = 1;
    bool playing_ = false;
    std::map<int, Handler> frameHandlers_;
    std::vector<ClipPtr> children_;

    double x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1, alpha_ = 1;
    bool visible_ = true;
    bool removed_ = false;
    bool codeX_ = false, codeY_ = false, codeRotation_ = false, codeVisible_ = false, codeAlpha_ = false;

    bool buttonMode_ = false;
    std::vector<std::pair<std::string, Handler>> taps_, presses_;
    std::optional<Glow> glow_;
    std::string text_;
    std::map<std::string, int> fields_;
};

}  // namespace lk
