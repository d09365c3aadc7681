// The press-order puzzle, bound from the spot patterns' dispatch.
#pragma once

#include <string>
#include <vector>

#include "engine/spot_table.h"
#include "platform/runtime/clip.h"

namespace lk {

class LevelBase;

struct PressPatterns {
    // Binds the inner clip's labels; `in` shows "a1" and lives on its spot.
    static void bind(LevelBase& L, const SpotDef& d, const PressOrder& p, Clip* in);

    // A one-shot timer of the level: none fires after the level has gone.
    static void after(LevelBase& L, int ms, Handler h);

    // The labels of a latching puzzle's echo `echo`: "p" followed by the
    // buttons pressed so far (up to the order's length), and "over".
    static std::vector<std::string> echoLabels(const PressOrder& p);
};

}  // namespace lk
