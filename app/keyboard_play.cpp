// Playing without a pointer: the focus keys, the arrow and page keys, the
// outlines of what can be tapped. Every key ends in a press and release at a
// stage point, so it goes through the same hit testing as a finger.
#include <string>
#include <string_view>

#include "app/game.h"
#include "app/main_class.h"
#include "engine/level_base.h"
#include "platform/runtime/tappables.h"

namespace lk {

namespace {

// The arrow a key presses: its instance name, and its parent's where the
// name alone could mean another clip.
struct NamedArrow {
    NavKey key;
    std::string_view name, parent;
};

// The inventory's Up_Arr moves the strip up and so shows the items further
// down the order: that is Page Down.
constexpr NamedArrow kArrows[] = {
    {NavKey::Left, "LeftBtn", ""},      {NavKey::Right, "RightBtn", ""},
    {NavKey::Up, "UpBtn", ""},          {NavKey::Down, "DownBtn", ""},
    {NavKey::PageUp, "Down_Arr", "PAN_MC"}, {NavKey::PageDown, "Up_Arr", "PAN_MC"},
};

// The clip at a path of instance names below `from`; null when there is none.
ClipPtr below(const ClipPtr& from, std::string_view path) {
    ClipPtr c = from;
    while (c && !path.empty()) {
        const size_t slash = path.find('/');
        c = c->child(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return c;
}

// Whether the clip shows something on the stage: a panel parked off the
// stage is closed.
bool showsOnStage(const Runtime& rt, const ClipPtr& c) {
    if (!c || !c->visibleOnStage()) return false;
    const Rect stage{0, 0, double(rt.art().stageWidth), double(rt.art().stageHeight)};
    return !c->shownBounds().intersected(stage).empty();
}

// What Escape closes, the topmost first: each open thing with the button
// that closes it, a tap of which does exactly that. The panels are the level's.
struct Closer {
    std::string_view panel, button;  // paths below the root, or below the level's clip
    bool inLevel;
};
constexpr Closer kPanels[] = {
    {"level_ad", "level_ad/levelNo", false},  // the unlock prompt: No
    {"HomeMc", "HomeMc/hmeNoBtn", true},       // leave the level? No
    {"watch_vid", "watch_vid/vidNo_Btn", true},  // the hint offer: No
    {"MuteMc", "MuteMc/cls", true},            // the sound panel: its close button
    {"CloseBtn", "CloseBtn", true},            // a note (an item's close-up): its close button
};

}  // namespace

FocusView Game::focusView() const {
    FocusView v;
    if (!shell_) return v;
    // The exit dialog starts on No: a stray Return after Escape must not quit.
    if (shell_->exitDialogOpen) {
        v.content = below(runtime_->root(), "ext_level");
        v.first = below(v.content, "exNo");
        v.numbers = {1};
        return v;
    }
    const LevelBase* level = shell_->openLevel();
    if (!level || !level->levelClip()) return v;  // the shell's pages: reading order
    const ClipPtr& clip = level->levelClip();
    const ClipPtr room = level->shownRoom > 0 ? clip->child("Clip" + std::to_string(level->shownRoom)) : nullptr;
    const bool note = showsOnStage(*runtime_, clip->child("CloseBtn"));
    // What is in front: a note, else the close view, else the room.
    v.content = note ? clip->child("InWind") : level->openSpotClip ? level->openSpotClip : room;
    // Another room, a close view or an inner clip opened or closed, a note, an
    // item picked up or used: another view.
    v.marks = {clip, room, level->openSpotClip, level->innerBackClip};
    v.numbers = {0, level->shownRoom, level->openSpot, note ? level->openWindow : 0};
    v.numbers.insert(v.numbers.end(), level->inventory.begin(), level->inventory.end());
    return v;
}

void Game::escape() {
    const Runtime& rt = *runtime_;
    // An advertisement over everything: its close control.
    for (const Tappable& t : tappables(rt))
        if (t.clip->name() == "adClose") return tapAt(t.point);
    // An open thing whose button cannot take a press now (the input is
    // locked, or something lies over it) stays open; it is not Back either.
    auto close = [&](const ClipPtr& button) {
        if (auto t = reachTappable(rt, button)) tapAt(t->point);
    };
    if (shell_->exitDialogOpen) return close(below(rt.root(), "ext_level/exNo"));
    const LevelBase* level = shell_->openLevel();
    for (const Closer& c : kPanels) {
        const ClipPtr from = c.inLevel ? (level ? level->levelClip() : nullptr) : rt.root();
        if (showsOnStage(rt, below(from, c.panel))) return close(below(from, c.button));
    }
    // A close view (or an inner clip of it): the back arrow.
    if (level && level->levelClip() && (level->openSpotClip || level->innerBackClip))
        return close(level->levelClip()->child("DownBtn"));
    runtime_->dispatch([&] { shell_->handleKeys(DeviceKey::Back); });
    afterEvent();
}

void Game::tapAt(Vec2 stage) {
    runtime_->pointerDown(stage);
    afterEvent();
    runtime_->pointerUp(stage);
    afterEvent();
}

bool Game::pressNamed(NavKey k) {
    for (const NamedArrow& a : kArrows) {
        if (a.key != k) continue;
        for (const Tappable& t : tappables(*runtime_)) {
            const Clip* parent = t.clip->parent();
            if (t.clip->name() != a.name || (!a.parent.empty() && (!parent || parent->name() != a.parent)))
                continue;
            tapAt(t.point);
            return true;
        }
    }
    return false;
}

void Game::navKey(NavKey k) {
    tell({.kind = GameEvent::Kind::NavKey, .nav = k});
    if (!shell_) return;
    switch (k) {
    case NavKey::Tab:
    case NavKey::ShiftTab:
    case NavKey::Enter:
    case NavKey::Space:
        if (!focus_.ringShown()) {
            focus_.showRing();
            return;
        }
        break;
    case NavKey::Escape:
        escape();
        return;
    default:
        pressNamed(k);
        return;
    }
    const FocusView view = focusView();
    if (k == NavKey::Tab || k == NavKey::ShiftTab) {
        focus_.move(*runtime_, k == NavKey::Tab ? 1 : -1, view);
        return;
    }
    if (auto t = focus_.current(*runtime_, view)) {
        focus_.focus(t->clip, view);
        tapAt(t->point);
    }
}

void Game::holdOutlines(bool held) {
    tell({.kind = GameEvent::Kind::HoldOutlines, .held = held});
    focus_.showOutlines(held);
}

ClipPtr Game::focused() const {
    auto t = focus_.current(*runtime_, focusView());
    return t ? t->clip : nullptr;
}

void Game::buildDisplayList(DisplayList& out) const {
    runtime_->buildDisplayList(out);
    focus_.appendMarks(*runtime_, out, focusView());
}

}  // namespace lk
