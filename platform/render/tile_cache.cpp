/*
 * Gives each 128-pixel tile of a frame a 64-bit name made from what it shows, and copies finished
 * pixels between frames and a map keyed by those names. A redraw takes keys, passes them to
 * restore, draws the tiles reported missing, hands those to store and closes with endFrame. The
 * frame counter ties these calls together: restore and store stamp tiles with it, and makeRoom
 * spares tiles that carry the current stamp. Two byte totals, for tiles and for spare pixels, must
 * follow each change to either.
 */
#include "platform/render/tile_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace lk {

namespace {

// The result depends on the order of the calls, so the same commands drawn in another order give
// another name.
constexpr uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

uint64_t mixDouble(uint64_t h, double d) { return mix(h, std::bit_cast<uint64_t>(d)); }

uint64_t pathHash(uint64_t h, const Path& p) {
    h = mix(h, p.cmds.size());
    for (const PathCmd& c : p.cmds) {
        h = mix(h, uint64_t(c.op));
        for (const PathPoint& v : c.p) h = mix(h, (uint64_t(std::bit_cast<uint32_t>(v.x)) << 32) | std::bit_cast<uint32_t>(v.y));
    }
    return h;
}

// Everything of one command that its pixels depend on (shapes and styles by
// address: they live in the art package).
uint64_t commandHash(const DrawCmd& c) {
    uint64_t h = mix(0x5EEDull, uint64_t(c.op));
    switch (c.op) {
    case DrawCmd::Op::Shape:
    case DrawCmd::Op::Text:
        for (double d : {c.matrix.a, c.matrix.b, c.matrix.c, c.matrix.d, c.matrix.tx, c.matrix.ty, c.alpha})
            h = mixDouble(h, d);
        // An address names its contents only while the same art stays loaded. Once art is freed,
        // another shape can take the address, so tiles must be forgotten before that.
        h = mix(h, reinterpret_cast<uintptr_t>(c.shape));
        h = mix(h, reinterpret_cast<uintptr_t>(c.textStyle));
        h = mix(h, std::hash<std::string_view>{}(c.text));
        break;
    case DrawCmd::Op::PushClip: h = pathHash(h, c.clipPath); break;
    case DrawCmd::Op::BeginGlow:
        h = mix(h, c.glow.color.argb);
        for (double d : {c.glow.alpha, c.glow.blurX, c.glow.blurY, c.glow.strength}) h = mixDouble(h, d);
        // Quality sits above two flag bits: quality 3 with outer set and knockout unset gives 3 *
        // 4 + 2 = 14.
        h = mix(h, (uint64_t(uint32_t(c.glow.quality)) << 2) | (c.glow.outer ? 2u : 0u) | (c.glow.knockout ? 1u : 0u));
        break;
    case DrawCmd::Op::PopClip:
    case DrawCmd::Op::EndGlow: break;
    }
    return h;
}

// Rounds up, so a partly filled last column counts: a width of 1920 gives 15 columns.
int tilesAcross(int w) { return (w + TileCache::kTile - 1) / TileCache::kTile; }
int tilesDown(int h) { return (h + TileCache::kTile - 1) / TileCache::kTile; }

}  // namespace

PixelBox TileCache::tileBox(size_t i, int w, int h) {
    // w must be above zero, as i is divided by the column count. On a 1920 x 1080 frame tile 120
    // is column 0 of row 8: it starts at y 1024 and is cut to end at 1080.
    const int across = tilesAcross(w);
    const int tx = int(i % size_t(across)), ty = int(i / size_t(across));
    return PixelBox{tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile}.clamped(w, h);
}

std::vector<uint64_t> TileCache::keys(const DisplayList& list, const CommandBoxes& boxes, int w, int h) {
    const int across = tilesAcross(w), down = tilesDown(h);
    std::vector<uint64_t> out(size_t(across) * size_t(down));
    uint64_t base = mix(mix(mix(mix(0x71Eull, uint64_t(w)), uint64_t(h)), list.background.argb),
                        (uint64_t(uint32_t(list.width)) << 32) | uint32_t(list.height));
    // The index goes in too, so tiles at different places have different names even when they show
    // the same commands.
    for (size_t i = 0; i < out.size(); ++i) out[i] = mix(base, i);

    const size_t n = list.cmds.size();
    std::vector<uint64_t> own(n);
    for (size_t i = 0; i < n; ++i) own[i] = commandHash(list.cmds[i]);
    // Each command is named with the clips and glows around it. A glow's
    // halo at a pixel comes from its content within reach, whose boxes are
    // widened by that reach: they name the tiles the halo touches.
    std::vector<uint64_t> context{0};
    // context holds one hash more than ends: its bottom entry stands for no clip or glow, so
    // back() is valid outside them too.
    std::vector<size_t> ends;
    for (size_t i = 0; i < n; ++i) {
        const DrawCmd& c = list.cmds[i];
        switch (c.op) {
        case DrawCmd::Op::PushClip:
        case DrawCmd::Op::BeginGlow: {
            context.push_back(mix(context.back(), own[i]));
            // An end brought down to n matches no command, so that clip or glow lasts to the end
            // of the list.
            ends.push_back(std::min(n, size_t(std::max(0, boxes.end[i]))));
            break;
        }
        case DrawCmd::Op::PopClip:
        case DrawCmd::Op::EndGlow:
            // Pops only at the command recorded as the end of the innermost clip or glow; a stray
            // end leaves both stacks alone.
            if (!ends.empty() && ends.back() == i) {
                ends.pop_back();
                context.pop_back();
            }
            break;
        case DrawCmd::Op::Shape:
        case DrawCmd::Op::Text: {
            const PixelBox b = boxes.box[i].clamped(w, h);
            if (b.empty()) break;
            const uint64_t v = mix(context.back(), own[i]);
            // x1 and y1 lie just past the box, hence the minus one: a box from x 100 to 256
            // touches columns 0 and 1, not 2.
            const int tx1 = (b.x1 - 1) / kTile, ty1 = (b.y1 - 1) / kTile;
            for (int ty = b.y0 / kTile; ty <= ty1; ++ty)
                for (int tx = b.x0 / kTile; tx <= tx1; ++tx) {
                    uint64_t& k = out[size_t(ty) * size_t(across) + size_t(tx)];
                    k = mix(k, v);
                }
            break;
        }
        }
    }
    return out;
}

std::vector<size_t> TileCache::restore(const std::vector<uint64_t>& keys, int w, int h, unsigned char* frame,
                                       int stride, const ForEach& forEach) {
    std::vector<size_t> missing;
    std::vector<std::pair<size_t, const Entry*>> hits;
    for (size_t i = 0; i < keys.size(); ++i) {
        auto it = entries_.find(keys[i]);
        // The box is compared as well as the name, so pixels of another place or size are not
        // copied if two names coincide.
        if (it != entries_.end() && it->second.box == tileBox(i, w, h)) {
            it->second.used = frame_;
            hits.emplace_back(i, &it->second);
        } else {
            missing.push_back(i);
        }
    }
    auto copy = [&](size_t k) {
        const Entry& e = *hits[k].second;
        const int tw = e.box.x1 - e.box.x0;
        for (int y = e.box.y0; y < e.box.y1; ++y)
            std::memcpy(frame + size_t(y) * size_t(stride) + size_t(e.box.x0) * 4,
                        e.pixels.data() + size_t(y - e.box.y0) * size_t(tw), size_t(tw) * 4);
    };
    // Job j takes hits j, j + jobs and so on: with 20 hits and 8 jobs, job 3 copies 3, 11 and 19.
    // forEach must return only when the jobs are done, since they use these locals.
    const int jobs = int(std::min<size_t>(hits.size(), 8));
    if (jobs > 0)
        forEach(jobs, [&](int j) {
            for (size_t k = size_t(j); k < hits.size(); k += size_t(jobs)) copy(k);
        });
    return missing;
}

std::vector<size_t> TileCache::lacking(const std::vector<uint64_t>& keys, int w, int h) const {
    std::vector<size_t> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        auto it = entries_.find(keys[i]);
        if (it == entries_.end() || it->second.box != tileBox(i, w, h)) out.push_back(i);
    }
    return out;
}

void TileCache::store(const std::vector<uint64_t>& keys, const std::vector<size_t>& which, int w, int h,
                      const unsigned char* frame, int stride, const ForEach& forEach, size_t budget, int ox, int oy) {
    std::vector<Entry*> made;
    std::vector<size_t> from;
    if (budget != SIZE_MAX) {
        // Tiles of this frame replace none of its own: what they need beyond
        // the spare pixels of their sizes is made room for first.
        size_t need = 0;
        for (size_t i : which)
            if (i < keys.size()) need += size_t(tileBox(i, w, h).area()) * 4;
        makeRoom(need > spareBytes_ ? need - spareBytes_ : 0, budget);
    }
    for (size_t i : which) {
        if (i >= keys.size()) continue;
        // Entries are made here on one thread, before the copying jobs start, because the map
        // cannot be changed by several at once. Pointers to its values outlive a rehash, so those
        // in made stay valid.
        auto [it, fresh] = entries_.try_emplace(keys[i]);
        Entry& e = it->second;
        e.box = tileBox(i, w, h);
        const size_t need = size_t(e.box.area());
        if (fresh || e.pixels.size() != need) {
            bytes_ -= e.pixels.size() * 4;
            // Only an exact size will do: a full tile has 16384 pixels, one cut by the right or
            // bottom edge fewer.
            auto spare = std::find_if(spare_.begin(), spare_.end(), [&](const auto& s) { return s.size() == need; });
            if (spare != spare_.end()) {
                spareBytes_ -= spare->size() * 4;
                e.pixels = std::move(*spare);
                spare_.erase(spare);
            } else {
                e.pixels.assign(need, 0);
            }
            bytes_ += need * 4;
        }
        e.used = frame_;
        made.push_back(&e);
    }
    auto copy = [&](size_t k) {
        Entry& e = *made[k];
        // Rows are found relative to (ox, oy): with ox 256, a tile at x 256 reads from the first
        // byte of its row. The tile must lie inside the pixels that frame holds.
        const int tw = e.box.x1 - e.box.x0;
        for (int y = e.box.y0; y < e.box.y1; ++y)
            std::memcpy(e.pixels.data() + size_t(y - e.box.y0) * size_t(tw),
                        frame + size_t(y - oy) * size_t(stride) + size_t(e.box.x0 - ox) * 4, size_t(tw) * 4);
    };
    const int jobs = int(std::min<size_t>(made.size(), 8));
    if (jobs > 0)
        forEach(jobs, [&](int j) {
            for (size_t k = size_t(j); k < made.size(); k += size_t(jobs)) copy(k);
        });
}

void TileCache::keepSpare(std::vector<uint32_t>&& pixels, size_t budget) {
    const size_t b = pixels.size() * 4;
    // When refused, the pixels stay in the caller's vector and are freed with it.
    if (spare_.size() >= kMaxSpare || bytes() + b > budget) return;
    spareBytes_ += b;
    spare_.push_back(std::move(pixels));
}

void TileCache::makeRoom(size_t need, size_t budget) {
    // Spare pixels first: they only save mapping memory afresh.
    while (bytes() + need > budget && !spare_.empty()) {
        spareBytes_ -= spare_.back().size() * 4;
        spare_.pop_back();
    }
    // Going past this line means that no spares are left, so bytes_ alone is the total from here
    // on.
    if (bytes_ + need <= budget) return;
    // Ages and names are copied out first, as the loop below erases from the map. Sorting puts the
    // oldest stamp first.
    std::vector<std::pair<uint64_t, uint64_t>> byAge;  // (used, key)
    for (const auto& [key, e] : entries_)
        if (e.used != frame_) byAge.emplace_back(e.used, key);
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [used, key] : byAge) {
        if (bytes_ + need <= budget) break;
        auto it = entries_.find(key);
        bytes_ -= it->second.pixels.size() * 4;
        std::vector<uint32_t> pixels = std::move(it->second.pixels);
        entries_.erase(it);
        keepSpare(std::move(pixels), budget > need ? budget - need : 0);
    }
}

void TileCache::endFrame(size_t budget) {
    budget_ = budget;
    // Room is made before the counter moves on; the other way round, the tiles of the frame just
    // shown could be dropped.
    makeRoom(0, budget);
    ++frame_;
}

void TileCache::clear() {
    // The memory stays for the next tiles, as far as the budget goes:
    // mapping it afresh costs as much as copying it.
    bytes_ = 0;
    // bytes_ is already zero, so keepSpare weighs the budget against the spares alone.
    for (auto& [key, e] : entries_) keepSpare(std::move(e.pixels), budget_);
    entries_.clear();
}

void TileCache::release() {
    entries_.clear();
    spare_.clear();
    bytes_ = spareBytes_ = 0;
}

std::vector<PixelBox> tileRegion(const std::vector<size_t>& tiles, int w, int h) {
    const size_t across = size_t(tilesAcross(w));
    std::vector<size_t> sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    // Runs of consecutive tiles in a row.
    std::vector<PixelBox> runs;
    for (size_t k = 0; k < sorted.size();) {
        // A run stops at the end of its row: with 15 columns, tiles 13, 14, 15 and 16 give the
        // runs 13 to 14 and 15 to 16.
        size_t e = k + 1;
        while (e < sorted.size() && sorted[e] == sorted[e - 1] + 1 && sorted[e] % across != 0) ++e;
        runs.push_back(TileCache::tileBox(sorted[k], w, h).united(TileCache::tileBox(sorted[e - 1], w, h)));
        k = e;
    }
    // A run under one of the same columns in the row above extends it.
    std::vector<PixelBox> out;
    for (const PixelBox& r : runs) {
        auto above = std::find_if(out.begin(), out.end(),
                                  [&](const PixelBox& o) { return o.x0 == r.x0 && o.x1 == r.x1 && o.y1 == r.y0; });
        if (above != out.end()) above->y1 = r.y1;
        else out.push_back(r);
    }
    return out;
}

}  // namespace lk
