// Finished frames kept in tiles, each named by what it shows: the output
// size, the background and, in order, every command whose box touches the
// tile, with the clips and glows around it. A whole redraw (a screen shown
// before, or one that shares its furniture, its panel or its HUD with one)
// copies the tiles it has and draws only the others; a change to anything
// a tile shows gives it another name, so it is never copied stale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/render/cairo_replay.h"
#include "platform/render/pixel_box.h"
#include "platform/runtime/display_list.h"

namespace lk {

class TileCache {
public:
    static constexpr int kTile = 128;  // device pixels a side

    // Runs job(0) .. job(n - 1), perhaps on several threads.
    using ForEach = std::function<void(int n, const std::function<void(int)>& job)>;

    // The names of the tiles of a w x h frame of list, row by row.
    static std::vector<uint64_t> keys(const DisplayList& list, const CommandBoxes& boxes, int w, int h);
    // The tile with index i of a w x h frame.
    static PixelBox tileBox(size_t i, int w, int h);

    // Copies the tiles it has into frame (ARGB32 rows of stride bytes, w x h);
    // returns the indexes of those it lacks.
    std::vector<size_t> restore(const std::vector<uint64_t>& keys, int w, int h, unsigned char* frame, int stride,
                                const ForEach& forEach);
    // The indexes of the tiles it lacks, touching none.
    std::vector<size_t> lacking(const std::vector<uint64_t>& keys, int w, int h) const;
    // Keeps the given tiles of frame, within `budget` bytes: the least
    // recently used tiles not used in this frame go first to make room.
    // frame holds the pixels from (ox, oy) of the w x h frame on.
    void store(const std::vector<uint64_t>& keys, const std::vector<size_t>& which, int w, int h,
               const unsigned char* frame, int stride, const ForEach& forEach, size_t budget = SIZE_MAX, int ox = 0,
               int oy = 0);
    // After a frame: the least recently used tiles beyond `budget` bytes go
    // (the spare pixels kept for new tiles count too). Tiles used in the
    // frame stay: a budget of at least a frame's bytes is always kept to.
    void endFrame(size_t budget);
    // Forgets every tile.
    void clear();
    // Forgets every tile and frees their memory.
    void release();
    // The tiles' pixels and the spare ones.
    size_t bytes() const { return bytes_ + spareBytes_; }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::vector<uint32_t> pixels;
        PixelBox box;
        uint64_t used = 0;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    void keepSpare(std::vector<uint32_t>&& pixels, size_t budget);
    // Drops spare pixels, then the least recently used tiles not used in
    // this frame, until `need` more bytes fit the budget.
    void makeRoom(size_t need, size_t budget);

    static constexpr size_t kMaxSpare = 160;     // a 1920 x 1080 frame's worth
    std::vector<std::vector<uint32_t>> spare_;  // pixels of dropped tiles, for the next ones
    size_t bytes_ = 0, spareBytes_ = 0;
    size_t budget_ = SIZE_MAX;  // the last endFrame's
    uint64_t frame_ = 1;
};

// Boxes covering the given tiles of a w x h frame: runs of a row joined, then
// runs of the same columns in consecutive rows.
std::vector<PixelBox> tileRegion(const std::vector<size_t>& tiles, int w, int h);

}  // namespace lk
