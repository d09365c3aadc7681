// Captions: a line of words the game says to the player ("Not yet.", a
// notice of the shell), drawn on a dark rounded panel near the bottom of the
// stage over everything else, for a little over a second with a short fade.
//
// A caption is not a clip: it lives beside the clip tree, takes no input,
// sets no flag, moves no label and starts no timer or tween. Its fade is read
// from the virtual clock when the display list is built, so it shows the same
// in the window, the browser and a screenshot at the same moment. Its panel
// and text are drawn from shapes and a text style that live as long as the
// program (a back end may name them by address).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/runtime/display_list.h"

namespace lk {

namespace caption {

inline constexpr int64_t kFadeInUs = 100'000;
inline constexpr int64_t kFadeOutStartUs = 1'050'000;  // fully shown until here
inline constexpr int64_t kShownUs = 1'300'000;         // gone from here on
inline constexpr double kTextSize = 22;
inline constexpr int kMaxLines = 3;

// The opacity of a caption `age` microseconds after it was said: 0 before and
// once it has gone.
double alphaAt(int64_t age);

// The words laid out in lines of at most the panel's width (by an estimate of
// the text's width), at most kMaxLines, the last cut with "..." when longer.
std::string wrap(const std::string& text);

// Appends the panel with `text` (already wrapped) at `alpha`, centred on the
// stage of the given size.
void append(DisplayList& out, const std::string& text, double alpha, int stageWidth, int stageHeight);

}  // namespace caption

// What was said, in order: the history a script checks.
struct Said {
    uint64_t serial = 0;  // from 1, in the order said
    int64_t at = 0;       // the virtual time it was said
    std::string text;
};

}  // namespace lk
