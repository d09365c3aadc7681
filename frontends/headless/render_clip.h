// `latchkey render-clip SYMBOL`: one symbol of the art package drawn on its
// own, in its own coordinates, at one frame, as the game draws it. The art's
// SVG sources are compared with this picture (tests/artsvg/).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/art.h"
#include "platform/runtime/geometry.h"

namespace lk {

struct ClipPictureRequest {
    std::string symbol;
    // A frame number or a label; "" is frame 1.
    std::string frame;
    // The area drawn, in the symbol's coordinates; unset: what the symbol
    // draws at that frame, widened to whole units.
    std::optional<Rect> box;
    double scale = 1;  // output pixels per unit
    std::string out;   // the PNG written
};

// Parses "x,y,w,h" (w and h above 0); nullopt when it is not that.
std::optional<Rect> parseBox(const std::string& text);

// Draws the picture and writes it; "" when done, else what is wrong (an
// unknown symbol or frame, an empty area, an unwritable file). The symbol's
// instance is made as the game makes one, so that its children show their
// frame 1, and nothing plays: no time passes.
std::string renderClipPicture(const std::shared_ptr<const ArtPackage>& art, const ClipPictureRequest& request);

}  // namespace lk
