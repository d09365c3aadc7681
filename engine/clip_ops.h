// Small null-safe clip operations shared by the shell and the levels. A clip
// that the art does not place on the current frame is simply left alone.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/clip.h"

namespace lk {

// The child at a '/'-separated path of instance names ("PAN_MC/CONT_MC/md3").
inline ClipPtr childAt(const ClipPtr& from, std::string_view path) {
    ClipPtr c = from;
    while (c && !path.empty()) {
        const size_t slash = path.find('/');
        c = c->child(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return c;
}

// Hand cursor and a tap handler under `key`.
inline void enableButton(const ClipPtr& c, const std::string& key, Handler h) {
    if (!c) return;
    c->setButtonMode(true);
    c->onTap(key, std::move(h));
}

// No hand cursor and no tap handler under `key`.
inline void disableButton(const ClipPtr& c, const std::string& key) {
    if (!c) return;
    c->setButtonMode(false);
    c->removeTap(key);
}

inline void setVisible(const ClipPtr& c, bool on) {
    if (c) c->setVisible(on);
}

inline void showLabel(const ClipPtr& c, std::string_view label) {
    if (c) c->gotoAndStop(label);
}

inline void setText(const ClipPtr& c, std::string text) {
    if (c) c->setText(std::move(text));
}

}  // namespace lk
