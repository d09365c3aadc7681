// What one frame draws, in stage coordinates, as a flat list of commands that
// any back end (cairo, a browser canvas) can replay. No graphics library here.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/geometry.h"

namespace lk {

struct DrawCmd {
    enum class Op {
        Shape,      // fill/stroke `shape` under `matrix` with `alpha`
        Text,       // draw `text` with `textStyle` under `matrix` with `alpha`
        PushClip,   // intersect the clip with `clipPath` (stage coordinates)
        PopClip,    // undo the matching PushClip
        BeginGlow,  // start a group that gets `glow` when it ends
        EndGlow,
    };
    Op op = Op::Shape;
    Matrix matrix;
    double alpha = 1;
    const ShapeData* shape = nullptr;  // points into the art package
    const TextStyle* textStyle = nullptr;
    std::string text;
    Path clipPath;
    Glow glow;
    // Same op, placement and content; shapes and styles compare by address,
    // as they live in the art package.
    bool operator==(const DrawCmd&) const = default;
};

struct DisplayList {
    int width = 800, height = 480;
    Color background{0xFF000000u};
    std::vector<DrawCmd> cmds;
    void clear() { cmds.clear(); }
    bool operator==(const DisplayList&) const = default;
};

// A back end that turns a display list into pixels.
class Rasterizer {
public:
    virtual ~Rasterizer() = default;
    // Draws the list scaled to an image of pixelWidth x pixelHeight
    // (the stage stretched to fill it exactly), 32-bit premultiplied ARGB.
    virtual void draw(const DisplayList& list, unsigned char* pixels, int pixelWidth,
                      int pixelHeight, int stride) = 0;
};

}  // namespace lk
