#include "platform/render/cairo_rasterizer.h"

#include <algorithm>
#include <utility>

#include "platform/render/cairo_paint.h"
#include "platform/runtime/display_diff.h"
#include "platform/runtime/merge_boxes.h"

namespace lk {

namespace {

// Past this many commands dropped or added the screen has changed as a whole:
// drawing it afresh is cheaper than searching for what stayed.
constexpr int kMaxEdits = 200;
// Changed boxes closer than this are redrawn as one.
constexpr int kMergeGap = 8;
constexpr size_t kMaxBoxes = 8;
// Screens left that are kept to come back to, at most (and within their
// budget).
constexpr size_t kKeptScreens = 2;

size_t frameBytes(int w, int h) { return size_t(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w)) * size_t(h); }
size_t surfaceBytes(cairo_surface_t* s) {
    return s ? size_t(cairo_image_surface_get_stride(s)) * size_t(cairo_image_surface_get_height(s)) : 0;
}

// A whole redraw lacking more than this share of its tiles draws them all:
// the bands split the work better than the tiles' boxes.
constexpr double kMostTiles = 0.6;

}  // namespace

CairoRasterizer::CairoRasterizer() : scratch_(makeScratchContext()) {}
CairoRasterizer::~CairoRasterizer() { cairo_destroy(scratch_); }

void CairoRasterizer::draw(const DisplayList& list, unsigned char* pixels, int pixelWidth, int pixelHeight,
                           int stride) {
    if (!pixels || pixelWidth <= 0 || pixelHeight <= 0 || stride < pixelWidth * 4 || stride % 4) return;
    cairo_surface_t* target =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, stride);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(target);
        return;
    }
    CommandBoxes boxes;
    computeBoxes(list, pixelWidth, pixelHeight, nullptr, nullptr, scratch_, boxes);
    const RenderMemory budget = FrameRenderer::budgets(pixelWidth, pixelHeight);
    painter_.setBudget(budget.gradients);
    painter_.paint(list, boxes, {PixelBox{0, 0, pixelWidth, pixelHeight}}, target, pixelWidth, pixelHeight);
    painter_.endFrame(budget.scratch);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
}

FrameRenderer::FrameRenderer() : scratch_(makeScratchContext()) {}

RenderMemory FrameRenderer::budgets(int w, int h) {
    const size_t frame = frameBytes(std::max(w, 1), std::max(h, 1));
    // In frames of the output size, so that a bigger window keeps as many
    // frames' worth (docs/memory.md has the figures).
    RenderMemory b;
    b.screens = kKeptScreens * frame;
    b.tiles = 2 * frame;  // two whole screens' tiles: one outlasts the next
    b.gradients = std::max<size_t>(4u << 20, frame / 2);
    // A whole frame's bands take a frame of drawing surfaces while it is
    // drawn; a quarter stays for the boxes of the frames after it.
    b.scratch = frameBytes(w, std::max(h, 1) + 8 * Painter::kMargin * Painter::threads()) / 4;
    return b;
}

RenderMemory FrameRenderer::memory() const {
    RenderMemory m;
    for (const Shot& k : kept_) m.screens += surfaceBytes(k.frame);
    m.tiles = tiles_.bytes();
    m.gradients = painter_.gradientBytes();
    m.scratch = painter_.scratchBytes();
    return m;
}

FrameRenderer::~FrameRenderer() {
    // invalidate() frees the kept screens but leaves current_ its surface, which therefore needs
    // its own release.
    invalidate();
    release(current_);
    cairo_destroy(scratch_);
}

void FrameRenderer::release(Shot& s) {
    if (s.frame) cairo_surface_destroy(s.frame);
    // Resetting the Shot clears the pointer as well, so a second release does nothing.
    s = Shot{};
}

void FrameRenderer::invalidate() {
    // Only the flag is cleared: the surface stays, and the next render() draws into its memory.
    current_.valid = false;
    for (Shot& k : kept_) release(k);
    kept_.clear();
}

const unsigned char* FrameRenderer::pixels() const {
    return current_.frame ? cairo_image_surface_get_data(current_.frame) : nullptr;
}
int FrameRenderer::stride() const { return current_.frame ? cairo_image_surface_get_stride(current_.frame) : 0; }

PixelBox FrameRenderer::render(const DisplayList& list, int width, int height) {
    region_.clear();
    if (width <= 0 || height <= 0) return {};
    const PixelBox whole{0, 0, width, height};
    if (width != w_ || height != h_) dropPendingTiles();
    storePendingTiles();
    if (width != w_ || height != h_) {
        invalidate();
        release(current_);
        tiles_.release();
        w_ = width;
        h_ = height;
    }
    std::vector<uint64_t> contexts = groupContexts(list);
    std::optional<ListDiff> diff;
    if (current_.valid) diff = diffDisplayLists(current_.list, current_.contexts, list, contexts, kMaxEdits);
    bool screenChanged = false;
    if (!diff) {
        // Another screen: one left before, or a new one.
        size_t from = kept_.size();
        for (size_t i = kept_.size(); i-- > 0 && from == kept_.size();) {
            diff = diffDisplayLists(kept_[i].list, kept_[i].contexts, list, contexts, kMaxEdits);
            if (diff) from = i;
        }
        Shot back;
        if (from < kept_.size()) {
            back = std::move(kept_[from]);
            kept_[from].frame = nullptr;
            kept_.erase(kept_.begin() + long(from));
        }
        if (current_.valid) {
            kept_.push_back(std::move(current_));
            current_.frame = nullptr;
            const size_t keep = std::min(kKeptScreens, budgets(w_, h_).screens / frameBytes(w_, h_));
            while (kept_.size() > keep) {
                if (!back.frame) back.frame = std::exchange(kept_.front().frame, nullptr);  // its memory, reused
                release(kept_.front());
                kept_.erase(kept_.begin());
            }
        } else if (current_.frame && !back.frame) {
            back.frame = std::exchange(current_.frame, nullptr);
        }
        release(current_);
        current_ = std::move(back);
        current_.valid = current_.valid && diff.has_value();
        screenChanged = true;
    }
    if (!current_.frame) {
        current_.frame = makeImage(w_, h_);
        if (cairo_surface_status(current_.frame) != CAIRO_STATUS_SUCCESS) {
            release(current_);
            return {};
        }
    }
    CommandBoxes boxes;
    computeBoxes(list, w_, h_, diff ? &diff->afterToBefore : nullptr, diff ? &current_.boxes : nullptr, scratch_,
                 boxes);
    if (diff) {
        // What left, where it was, and what came, where it is.
        std::vector<PixelBox> changed;
        auto drawsPixels = [](const DrawCmd& c) { return c.op == DrawCmd::Op::Shape || c.op == DrawCmd::Op::Text; };
        for (size_t i = 0; i < diff->beforeToAfter.size(); ++i)
            if (diff->beforeToAfter[i] < 0 && drawsPixels(current_.list.cmds[i]))
                changed.push_back(current_.boxes.box[i]);
        for (size_t j = 0; j < diff->afterToBefore.size(); ++j)
            if (diff->afterToBefore[j] < 0 && drawsPixels(list.cmds[j])) changed.push_back(boxes.box[j]);
        region_ = mergeBoxes(std::move(changed), kMergeGap, kMaxBoxes);
    }
    // A whole frame: what the tile cache has of it is copied in.
    std::vector<uint64_t> tileKeys;
    std::vector<size_t> missing;
    const TileCache::ForEach forEach = [this](int n, const std::function<void(int)>& job) {
        painter_.forEach(n, job);
    };
    if (!diff) {
        tileKeys = TileCache::keys(list, boxes, w_, h_);
        cairo_surface_flush(current_.frame);
        missing = tiles_.restore(tileKeys, w_, h_, cairo_image_surface_get_data(current_.frame),
                                 cairo_image_surface_get_stride(current_.frame), forEach);
        cairo_surface_mark_dirty(current_.frame);
        long lacking = 0;
        for (size_t i : missing) lacking += TileCache::tileBox(i, w_, h_).area();
        if (double(lacking) > kMostTiles * double(whole.area())) region_ = {whole};
        else region_ = tileRegion(missing, w_, h_);
    }
    const RenderMemory budget = budgets(w_, h_);
    painter_.setBudget(budget.gradients);
    if (!region_.empty()) painter_.paint(list, boxes, region_, current_.frame, w_, h_);
    painter_.endFrame(budget.scratch);
    if (!diff) {
        // The new tiles are copied from the frame at the start of the next
        // render (or draw ahead), before anything changes it: a new screen's
        // frame does not wait for the copy.
        pendingKeys_ = std::move(tileKeys);
        pendingTiles_ = std::move(missing);
        tiles_.endFrame(budget.tiles);
    }
    current_.list = list;
    current_.contexts = std::move(contexts);
    current_.boxes = std::move(boxes);
    current_.valid = true;
    if (screenChanged) return whole;  // the window showed another frame
    PixelBox all;
    for (const PixelBox& b : region_) all.unite(b);
    return all;
}

void FrameRenderer::storePendingTiles() {
    if (pendingTiles_.empty() || !current_.frame) {
        dropPendingTiles();
        return;
    }
    const TileCache::ForEach forEach = [this](int n, const std::function<void(int)>& job) {
        painter_.forEach(n, job);
    };
    cairo_surface_flush(current_.frame);
    tiles_.store(pendingKeys_, pendingTiles_, w_, h_, cairo_image_surface_get_data(current_.frame),
                 cairo_image_surface_get_stride(current_.frame), forEach, budgets(w_, h_).tiles);
    dropPendingTiles();
}

void FrameRenderer::dropPendingTiles() {
    pendingKeys_.clear();
    pendingTiles_.clear();
}

int FrameRenderer::drawAhead(const DisplayList& list, int tiles) {
    if (w_ <= 0 || h_ <= 0) return -1;
    storePendingTiles();
    CommandBoxes boxes;
    computeBoxes(list, w_, h_, nullptr, nullptr, scratch_, boxes);
    const std::vector<uint64_t> keys = TileCache::keys(list, boxes, w_, h_);
    std::vector<size_t> missing = tiles_.lacking(keys, w_, h_);
    const size_t take = std::min(missing.size(), size_t(std::max(tiles, 0)));
    const std::vector<size_t> now(missing.begin(), missing.begin() + long(take));
    const RenderMemory budget = budgets(w_, h_);
    painter_.setBudget(budget.gradients);
    const TileCache::ForEach here = [](int n, const std::function<void(int)>& job) {
        for (int i = 0; i < n; ++i) job(i);
    };
    // Runs of the tiles in a row drawn as one part, on this thread.
    for (const PixelBox& part : tileRegion(now, w_, h_)) {
        const int pw = part.x1 - part.x0;
        ahead_.assign(size_t(pw) * size_t(part.y1 - part.y0), 0);
        painter_.paintPart(list, boxes, part, reinterpret_cast<unsigned char*>(ahead_.data()), pw * 4, w_, h_);
        std::vector<size_t> inside;
        for (size_t i : now)
            if (part.intersects(TileCache::tileBox(i, w_, h_))) inside.push_back(i);
        tiles_.store(keys, inside, w_, h_, reinterpret_cast<const unsigned char*>(ahead_.data()), pw * 4, here,
                     budget.tiles, part.x0, part.y0);
    }
    ahead_ = {};
    painter_.endFrame(budget.scratch);
    tiles_.endFrame(budget.tiles);  // within budget: the least recently used go
    return int(missing.size() - take);
}

// Draws with a rasterizer made for this one call, so no cache or state of the window's renderer is
// touched.
bool writePng(const DisplayList& list, const std::string& path, int width, int height, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("bad screenshot size " + std::to_string(width) + "x" + std::to_string(height));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        const std::string msg = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return fail(path + ": " + msg);
    }
    cairo_surface_flush(surface);
    // draw() wraps the same pixels in a second surface, so this one is flushed before and marked
    // dirty after to make cairo see the change.
    CairoRasterizer().draw(list, cairo_image_surface_get_data(surface), width, height,
                           cairo_image_surface_get_stride(surface));
    cairo_surface_mark_dirty(surface);
    const cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) return fail(path + ": " + cairo_status_to_string(st));
    return true;
}

}  // namespace lk
