// Replaying a display list with cairo, whole or inside a few boxes of
// device pixels: the part of the back end shared by the one-off draw and the
// window's frame renderer.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/gradient_cache.h"
#include "platform/render/pixel_box.h"
#include "platform/runtime/display_list.h"

namespace lk {

// Where each command of a list can change pixels at one output size.
struct CommandBoxes {
    // A shape or text: what it covers, cut by its clips and widened by the
    // glows around it. A clip or glow group: all of its content's boxes.
    std::vector<PixelBox> box;
    // A PushClip or BeginGlow: the index of its PopClip or EndGlow.
    std::vector<int> end;
};

// Computes the boxes of list at w x h. Where reuse[i] >= 0, command i is the
// same as command reuse[i] of the list `old` was computed for, in the same
// groups, and its box is taken from there. scratch measures text.
void computeBoxes(const DisplayList& list, int w, int h, const std::vector<int>* reuse, const CommandBoxes* old,
                  cairo_t* scratch, CommandBoxes& out);

// Draws display lists into image surfaces: a whole frame in horizontal
// bands on several threads, a few boxes of it on the calling one. Each band
// keeps its own gradient cache.
class Painter {
public:
    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws list into target (an ARGB32 image of w x h), changing only
    // pixels inside the boxes of `region` (inside the target) and skipping
    // the commands that lie outside all of them.
    void paint(const DisplayList& list, const CommandBoxes& boxes, const std::vector<PixelBox>& region,
               cairo_surface_t* target, int w, int h);
    // After a frame: the caches keep to `budget` bytes between them.
    void endFrame(size_t budget);
    // Forgets every cached fill.
    void dropCaches();
    // Runs job(0) .. job(n - 1) on the drawing threads and returns when all
    // are done.
    void forEach(int n, const std::function<void(int)>& job);

    // How many threads draw a whole frame: LATCHKEY_RENDER_THREADS when set,
    // else the machine's cores, at most 8.
    static int threads();

private:
    struct Band;
    class Pool;
    Band& band(size_t i);
    std::vector<std::unique_ptr<Band>> bands_;
    std::unique_ptr<Pool> pool_;
};

// A 1 x 1 context for measuring text; destroy with cairo_destroy.
cairo_t* makeScratchContext();

}  // namespace lk
