// The cairo back end: replays a display list into a 32-bit premultiplied ARGB
// pixel buffer (cairo's ARGB32), with the stage stretched to fill it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/cairo_replay.h"
#include "platform/render/gradient_cache.h"
#include "platform/render/pixel_box.h"
#include "platform/render/tile_cache.h"
#include "platform/runtime/display_list.h"

namespace lk {

// Draws whole frames into buffers it is given. Gradient fills it has drawn
// before at the same scale come from its cache.
class CairoRasterizer final : public Rasterizer {
public:
    CairoRasterizer();
    ~CairoRasterizer() override;
    // stride is in bytes; it must be a multiple of 4 and at least 4 * pixelWidth.
    void draw(const DisplayList& list, unsigned char* pixels, int pixelWidth, int pixelHeight,
              int stride) override;

private:
    Painter painter_;
    cairo_t* scratch_;
};

// What the window's renderer keeps between frames beside the frame itself,
// in bytes.
struct RenderMemory {
    size_t screens = 0;    // the screens left, kept to come back to
    size_t tiles = 0;      // the tile cache, its spare pixels included
    size_t gradients = 0;  // every band's gradient images
    size_t scratch = 0;    // the bands' drawing surfaces
    size_t total() const { return screens + tiles + gradients + scratch; }
};

// The window's renderer: keeps the frame it last drew and the list it drew
// it from, and brings the frame up to date by redrawing only the boxes where
// the two lists differ. It also keeps the last screens it left: coming back
// to one (a room after its close view) starts from that screen's pixels.
// A frame drawn whole takes the tiles it shares with frames drawn before
// from its tile cache and draws only the others.
class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws list at width x height; returns the box of pixels that changed
    // (empty when none did). A new size redraws everything.
    PixelBox render(const DisplayList& list, int width, int height);
    // The next render draws the whole frame (fill caches and tiles are
    // kept; the screens kept are dropped).
    void invalidate();
    // The next render draws the whole frame with nothing cached, as the
    // first frame of a screen never shown.
    void dropCaches() {
        invalidate();
        painter_.dropCaches();
        dropPendingTiles();
        tiles_.clear();
    }

    // Draws ahead, into the tile cache, up to `tiles` of the tiles of list
    // at the size last rendered that the cache lacks, leaving the frame
    // shown as it is: a screen drawn ahead whole is copied, not drawn, when
    // it comes (while the cache keeps it). For idle time, in small slices
    // (a tile is 128 x 128 pixels). Returns how many of its tiles the cache
    // still lacks; -1 before the first render.
    int drawAhead(const DisplayList& list, int tiles);

    // The frame, premultiplied ARGB32 rows of stride() bytes; null before
    // the first render.
    const unsigned char* pixels() const;
    int stride() const;
    int width() const { return w_; }
    int height() const { return h_; }
    // The boxes the last render redrew.
    const std::vector<PixelBox>& lastRegion() const { return region_; }

    // What it keeps now, and what it may keep at an output size: each part
    // is within its budget after every render (docs/memory.md).
    RenderMemory memory() const;
    static RenderMemory budgets(int width, int height);

private:
    // A frame and what it shows.
    struct Shot {
        cairo_surface_t* frame = nullptr;
        bool valid = false;
        DisplayList list;
        std::vector<uint64_t> contexts;
        CommandBoxes boxes;
    };
    static void release(Shot& s);

    Shot current_;
    std::vector<Shot> kept_;  // screens left, the latest last
    int w_ = 0, h_ = 0;
    std::vector<PixelBox> region_;
    Painter painter_;
    TileCache tiles_;
    // The tiles of the last frame drawn whole, kept from it when the next
    // render (or drawAhead) starts.
    std::vector<uint64_t> pendingKeys_;
    std::vector<size_t> pendingTiles_;
    void storePendingTiles();
    void dropPendingTiles();
    cairo_t* scratch_;
    std::vector<uint32_t> ahead_;  // a slice's pixels drawn ahead
};

// Draws the list at width x height and writes it as a PNG file. False (with a
// message in *error when given) if the size is unusable or the file cannot be
// written.
bool writePng(const DisplayList& list, const std::string& path, int width, int height,
              std::string* error);

}  // namespace lk
