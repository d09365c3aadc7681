// Gradient fills drawn once and reused: per shape, alpha and placement up to
// a whole-pixel shift, so a shape seen again at the same scale (a whole
// redraw, a screen shown before, moved by whole pixels) is one image copy
// instead of a per-pixel gradient. A fill is kept from the second time it is
// drawn on, and only the part of it the target shows.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/render/pixel_box.h"
#include "platform/runtime/geometry.h"

namespace lk {

class GradientCache {
public:
    GradientCache() = default;
    ~GradientCache();
    GradientCache(const GradientCache&) = delete;
    GradientCache& operator=(const GradientCache&) = delete;

    // Fills the shape's gradient under cr's current matrix from the cache,
    // making the image on a miss; `target` is what cr's device pixels cover.
    // False when the fill is drawn the first time, or too big for the
    // budget: the caller fills it. cr's path is left as it was.
    bool fill(cairo_t* cr, const ShapeData& s, double alpha, const PixelBox& target);

    // After a frame.
    void endFrame();
    // The images never hold more than this: the least recently used go to
    // make room for a new one, and one that still does not fit is not kept
    // (the fill is drawn directly). Lowered, it drops images at once.
    void setBudget(size_t bytes);
    // Forgets every fill, as if none had been drawn.
    void clear();
    size_t bytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }

private:
    struct Key {
        const ShapeData* shape;
        double alpha;
        double m[6];  // the matrix to device pixels, translation modulo one pixel
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        cairo_surface_t* image = nullptr;
        PixelBox box;  // what the image covers, from the whole-pixel translation
        size_t bytes = 0;
        uint64_t used = 0;
    };

    // Drops images not used in this frame, least recently used first, until
    // `need` more bytes fit; false when they cannot. `keep` stays.
    bool makeRoom(size_t need, const Key* keep);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<Key, uint64_t, KeyHash> seen_;  // drawn once, by frame
    size_t bytes_ = 0;
    size_t budget_ = 48u << 20;
    uint64_t frame_ = 1;
};

// Device pixels covered by a path under a matrix (control points included,
// a safe over-estimate for curves), with a margin for antialiasing.
PixelBox pathDeviceBox(const Path& path, const cairo_matrix_t& m, double pad);

}  // namespace lk
