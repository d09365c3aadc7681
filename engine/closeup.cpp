// The close-up window InWind: a large view of a close-up item, opened from
// its slot and shut by CloseBtn. Frame w ("aw") shows close-up w; "empty"
// shows nothing.
#include "engine/clip_ops.h"
#include "engine/clue_mark.h"
#include "engine/level_base.h"

namespace lk {

namespace {

// The window shown on InWind's frame: its label "a" followed by w, or 0.
int windowShown(const ClipPtr& inWind) {
    if (!inWind) return 0;
    const std::string label = inWind->currentLabel();
    if (label.size() < 2 || label[0] != 'a') return 0;
    int w = 0;
    for (size_t i = 1; i < label.size(); ++i) {
        if (label[i] < '0' || label[i] > '9' || w > 1000) return 0;
        w = w * 10 + (label[i] - '0');
    }
    return w;
}

}  // namespace

void LevelBase::IN_WIN_PAN_FUN() {
    ClipPtr window = kid("InWind");
    if (!window) return;
    for (int w = 1; w <= int(content_.windows.size()); ++w)
        window->bindLabel("a" + std::to_string(w), [this, w] { IN_WIN_n_FUN(w); });
}

void LevelBase::IN_WIN_n_FUN(int w) {
    ClipPtr window = kid("InWind");
    if (!window) return;
    window->gotoAndStop("a" + std::to_string(w));
    ClipPtr inner = window->child("in_" + std::to_string(w));
    if (!inner || w < 1 || w > int(content_.windows.size())) return;
    if (bindWindowContents(w, inner)) return;
    const WindowDef& def = content_.windows[size_t(w - 1)];
    Clip* raw = inner.get();  // the handler lives on the contents themselves
    // Showing the close-up is the clue: its flag is set each time it shows.
    inner->bindLabel("a1", [this, raw, flag = def.flag] {
        raw->gotoAndStop("a1");
        setFlag(flag);
        refreshOpenClueMark(*this);
    });
}

void LevelBase::openCloseUp(int w) {
    if (w < 1 || w >= int(windowItem.size())) return;
    openWindow = w;
    // The armed target waits aside while the close-up covers the room.
    if (armedTarget) armedTargetBehindWindow = armedTarget;
    showLabel(kid("InWind"), "a" + std::to_string(w));
    setVisible(kid("CloseBtn"), true);
}

void LevelBase::CLOSE_BTN() {
    ClipPtr close = kid("CloseBtn");
    setVisible(close, false);
    enableButton(close, "CLOSE_BTN_FUN", [this] { CLOSE_BTN_FUN(); });
}

void LevelBase::CLOSE_BTN_FUN() {
    if (armedTargetBehindWindow) {
        armedTarget = armedTargetBehindWindow;
        armedTargetBehindWindow.reset();
    }
    setVisible(kid("CloseBtn"), false);
    showLabel(kid("InWind"), "empty");
}

void LevelBase::IN_WIN_OBJ_FUN() {
    const int w = windowShown(kid("InWind"));
    if (w < 1 || w >= int(windowContents.size()) || w >= int(windowItem.size())) return;
    const CloseUpContents& c = windowContents[size_t(w)];
    int takenCount = 0;
    for (size_t i = 0; i < c.kinds.size() && i < c.items.size(); ++i) {
        const std::string& it = c.items[i];
        if (c.kinds[i] == 0) {
            takenCount += isTaken(std::atoi(it.c_str()));
        } else if (c.kinds[i] == 2) {
            // "N_c": copy c of item N; every item has exactly one copy.
            const size_t bar = it.find('_');
            if (bar != std::string::npos && std::atoi(it.c_str() + bar + 1) == 1)
                takenCount += isTaken(std::atoi(it.substr(0, bar).c_str()));
        }
    }
    if (takenCount != 0 && takenCount == int(c.kinds.size())) OBJECT_SPLICE_FUN(windowItem[size_t(w)]);
}

}  // namespace lk
