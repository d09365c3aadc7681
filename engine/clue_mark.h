// The lamp of a lock that waits on clues. While a flag of its gate is unset,
// the lock's controls are drawn dimmed and its lamp `clueMark` shows "dim";
// once every flag is set, "lit" and the controls at full strength. It is
// display only: the gate is still tested where the lock tests it, so a
// player who knows the code learns why it is not taken.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/clip.h"

namespace lk {

class LevelBase;

inline constexpr const char* kClueMark = "clueMark";
inline constexpr double kDimmedAlpha = 0.45;  // the controls of a lock not ready yet

bool gateMet(const LevelBase& L, const std::vector<int>& gate);

// Lights or dims the mark in `inner` (where the art draws one) and sets the
// controls c1..c`controls`, and `extra` when given, to match. While not
// ready, a tap on the mark answers as a try of the controls does.
void showClueMark(const LevelBase& L, Clip* inner, const std::vector<int>& gate, int controls,
                  const std::string& extra = "");

// A try of a lock whose gate is not met (a dial turned, a button pressed,
// its mark tapped): "This lock needs its clue first." in the caption, with
// the mark shaken, once a visit (until the close view is left: each visit
// shows a fresh inner clip).
void tellNeedsClue(LevelBase& L, Clip* inner);

// A clue shown over an open lock (a close-up opened from the inventory) may
// complete its gate: the open spot's mark follows at once.
void refreshOpenClueMark(const LevelBase& L);

}  // namespace lk
