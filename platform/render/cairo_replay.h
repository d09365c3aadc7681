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
    // Opaque rectangles drawn outside every clip and glow: the pixels each
    // one covers whole. Whatever comes before one and lies under it is not
    // drawn (stacked full-stage backdrops are most of a new screen's fills).
    struct Cover {
        int index;
        PixelBox box;
    };
    std::vector<Cover> covers;
};

// Whether command i (a shape, a text, or a clip or glow group) changes no
// pixel of `within`: what it covers there lies under a cover drawn after it.
bool hiddenWithin(const CommandBoxes& boxes, size_t i, const PixelBox& within);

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
    // Device pixels drawn around a part of the frame and thrown away.
    static constexpr int kMargin = 16;

    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws list into target (an ARGB32 image of w x h), changing only
    // pixels inside the boxes of `region` (inside the target) and skipping
    // the commands that lie outside all of them.
    void paint(const DisplayList& list, const CommandBoxes& boxes, const std::vector<PixelBox>& region,
               cairo_surface_t* target, int w, int h);
    // Draws the part `part` of list's w x h frame into out (ARGB32 rows of
    // `stride` bytes that hold the part alone), pixel for pixel as paint()
    // draws it there, on the calling thread.
    void paintPart(const DisplayList& list, const CommandBoxes& boxes, const PixelBox& part, unsigned char* out,
                   int stride, int w, int h);
    // The gradient images of all bands together never hold more than this
    // (each band a share of it, one per drawing thread); lowered, images go
    // at once.
    void setBudget(size_t bytes);
    // After a frame: the bands' drawing surfaces beyond `scratchBudget`
    // bytes are given back, the biggest first.
    void endFrame(size_t scratchBudget);
    // Forgets every cached fill.
    void dropCaches();
    // What the bands keep: their gradient images, and their drawing surfaces.
    size_t gradientBytes() const;
    size_t scratchBytes() const;
    // Runs job(0) .. job(n - 1) on the drawing threads and returns when all
    // are done.
    void forEach(int n, const std::function<void(int)>& job);

    // How many threads draw a whole frame: LATCHKEY_RENDER_THREADS when set,
    // else the CPUs the process may run on (its affinity and cgroup quota),
    // at most 8 (render_threads.h).
    static int threads();

private:
    struct Band;
    class Pool;
    Band& band(size_t i);
    void replayPart(Band& b, const DisplayList& list, const CommandBoxes& boxes, const PixelBox& part,
                    unsigned char* to, int stride, int w, int h);
    std::vector<std::unique_ptr<Band>> bands_;
    std::unique_ptr<Pool> pool_;
    size_t budget_ = 48u << 20;
};

// A 1 x 1 context for measuring text; destroy with cairo_destroy.
cairo_t* makeScratchContext();

}  // namespace lk
