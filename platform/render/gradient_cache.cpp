/*
 * Keeps finished gradient fills as images and paints a repeated fill by copying its image. A key
 * waits in seen_ after its first draw and moves to entries_ when fill() meets it again in a later
 * frame and an image fits. Images are placed relative to the whole-pixel part of the translation,
 * so one image serves each whole-pixel shift. bytes_ must equal the sum of the entries' bytes,
 * since makeRoom() measures the budget by it.
 */
#include "platform/render/gradient_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/render/cairo_paint.h"
#include "platform/render/gradient_fill.h"

namespace lk {

namespace {

// One image may cover at most this many pixels; bigger fills are drawn
// directly (they are off the stage or as big as several windows).
constexpr long kMaxImagePixels = 4096L * 4096L;

}  // namespace

PixelBox pathDeviceBox(const Path& path, const cairo_matrix_t& m, double pad) {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const PathCmd& c : path.cmds) {
        // Control points bound a cubic, so taking all three can only make the box too large.
        const int n = c.op == PathCmd::Op::Cubic ? 3 : c.op == PathCmd::Op::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            const double x = m.xx * c.p[i].x + m.xy * c.p[i].y + m.x0;
            const double y = m.yx * c.p[i].x + m.yy * c.p[i].y + m.y0;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Without any point the minimum stays above the maximum, and the box is empty.
    if (!(maxX >= minX && maxY >= minY)) return {};
    minX -= pad, minY -= pad, maxX += pad, maxY += pad;
    // Checked before the casts, because converting a double outside int's range is undefined.
    if (minX < -1e7 || minY < -1e7 || maxX > 1e7 || maxY > 1e7) return {-10000000, -10000000, 10000000, 10000000};
    // With pad 1, x from 10.5 to 20.2 widens to 9.5 and 21.2, then gives 8 to 23.
    return {int(std::floor(minX)) - 1, int(std::floor(minY)) - 1, int(std::ceil(maxX)) + 1, int(std::ceil(maxY)) + 1};
}

size_t GradientCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = std::bit_cast<uint64_t>(k.alpha) ^ (reinterpret_cast<uintptr_t>(k.shape) * 0x9E3779B97F4A7C15ull);
    for (double d : k.m) h = (h ^ std::bit_cast<uint64_t>(d)) * 0xFF51AFD7ED558CCDull;
    // Multiplication carries differences only upwards, so the high bits are folded back into the
    // low ones.
    return size_t(h ^ (h >> 29));
}

GradientCache::~GradientCache() { clear(); }

void GradientCache::clear() {
    for (auto& [key, e] : entries_) cairo_surface_destroy(e.image);
    entries_.clear();
    seen_.clear();
    bytes_ = 0;
}

bool GradientCache::fill(cairo_t* cr, const ShapeData& s, double alpha, const PixelBox& target) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // floor keeps the fraction in [0, 1) for negative offsets too: 12.25 splits into 12 and 0.25,
    // -3.25 into -4 and 0.75.
    const double ix = std::floor(m.x0), iy = std::floor(m.y0);
    Key key{&s, alpha, {m.xx, m.yx, m.xy, m.yy, m.x0 - ix, m.y0 - iy}};
    cairo_matrix_t local = m;
    local.x0 -= ix;
    local.y0 -= iy;
    // What the target shows of the fill, from the whole-pixel translation.
    const PixelBox shown = pathDeviceBox(s.path, local, 1).intersected(
        {target.x0 - int(ix), target.y0 - int(iy), target.x1 - int(ix), target.y1 - int(iy)});
    // Nothing to show counts as done, so the caller does not fill either.
    if (shown.empty()) return true;
    auto it = entries_.find(key);
    if (it == entries_.end() || shown.intersected(it->second.box) != shown) {
        if (it == entries_.end()) {
            // emplace leaves an existing record alone, so seen->second is the frame of the first
            // draw; a repeat within that frame is still refused.
            auto [seen, first] = seen_.emplace(key, frame_);
            if (first || seen->second == frame_) return false;
        }
        PixelBox box = shown;
        if (it != entries_.end()) box.unite(it->second.box);  // a fill that moves back and forth
        if (box.area() > kMaxImagePixels) return false;
        // A row of the image is at least as wide as the box, in whole words.
        const size_t need = size_t(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, box.x1 - box.x0)) *
                            size_t(box.y1 - box.y0);
        // The old image goes when its entry is replaced, so growing one from 4 MB to 6 MB needs
        // room for 2 MB. Passing the key keeps that entry, and with it the iterator, alive.
        const size_t freed = it != entries_.end() ? it->second.bytes : 0;
        if (need > budget_ || !makeRoom(need > freed ? need - freed : 0, &key)) return false;
        cairo_surface_t* image = makeImage(box.x1 - box.x0, box.y1 - box.y0);
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(image);
            return false;
        }
        cairo_t* ic = cairo_create(image);
        // Puts the box's corner at the image's pixel (0, 0).
        local.x0 -= box.x0;
        local.y0 -= box.y0;
        cairo_set_matrix(ic, &local);
        fillGradient(ic, s, alpha, {0, 0, box.x1 - box.x0, box.y1 - box.y0});
        cairo_destroy(ic);
        cairo_surface_flush(image);
        Entry e;
        e.image = image;
        e.box = box;
        e.bytes = size_t(cairo_image_surface_get_stride(image)) * size_t(box.y1 - box.y0);
        if (it != entries_.end()) {
            bytes_ -= it->second.bytes;
            cairo_surface_destroy(it->second.image);
            it->second = e;
        } else {
            it = entries_.emplace(key, e).first;
            // Once evicted, the fill starts again as never seen.
            seen_.erase(key);
        }
        bytes_ += e.bytes;
    }
    Entry& e = it->second;
    e.used = frame_;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, ix + shown.x0, iy + shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0);
    // Both offsets are whole, so image pixels land exactly on device pixels: ix 12 and box.x0 3
    // place the image at 15.
    cairo_set_source_surface(cr, e.image, ix + e.box.x0, iy + e.box.y0);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

bool GradientCache::makeRoom(size_t need, const Key* keep) {
    if (bytes_ + need <= budget_) return true;
    std::vector<std::pair<uint64_t, const Key*>> byAge;
    for (const auto& [key, e] : entries_)
        if (e.used != frame_ && !(keep && key == *keep)) byAge.emplace_back(e.used, &key);
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Copies, because the pointers in byAge lead into map nodes that the erasing destroys.
    std::vector<Key> drop;
    size_t left = bytes_;
    for (const auto& [used, key] : byAge) {
        // With a budget of 48, 46 held and 4 needed, dropping a 1 leaves 49, still too much;
        // dropping a 3 next leaves 46 and stops.
        if (left + need <= budget_) break;
        left -= entries_.at(*key).bytes;
        drop.push_back(*key);
    }
    for (const Key& k : drop) {
        auto it = entries_.find(k);
        bytes_ -= it->second.bytes;
        cairo_surface_destroy(it->second.image);
        entries_.erase(it);
    }
    return bytes_ + need <= budget_;
}

void GradientCache::setBudget(size_t bytes) {
    budget_ = bytes;
    makeRoom(0, nullptr);
}

void GradientCache::endFrame() {
    // What was drawn once long ago is forgotten.
    if (seen_.size() > 8192) seen_.clear();
    // Makes the images of the frame just ended evictable and lets its first-time fills be cached.
    ++frame_;
}

}  // namespace lk
