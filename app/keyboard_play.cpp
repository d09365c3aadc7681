// Playing without a pointer: the focus keys, the arrow and page keys, the
// outlines of what can be tapped. Every key ends in a press and release at a
// stage point, so it goes through the same hit testing as a finger.
#include <string_view>

#include "app/game.h"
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

}  // namespace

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
    default:
        pressNamed(k);
        return;
    }
    if (k == NavKey::Tab || k == NavKey::ShiftTab) {
        focus_.move(*runtime_, k == NavKey::Tab ? 1 : -1);
        return;
    }
    if (auto t = focus_.current(*runtime_)) {
        focus_.focus(t->clip);
        tapAt(t->point);
    }
}

void Game::holdOutlines(bool held) { focus_.showOutlines(held); }

ClipPtr Game::focused() const {
    auto t = focus_.current(*runtime_);
    return t ? t->clip : nullptr;
}

void Game::buildDisplayList(DisplayList& out) const {
    runtime_->buildDisplayList(out);
    focus_.appendMarks(*runtime_, out);
}

}  // namespace lk
