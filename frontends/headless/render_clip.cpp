#include "frontends/headless/render_clip.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/render/cairo_rasterizer.h"
#include "platform/runtime/runtime.h"

namespace lk {

namespace {

bool parseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(v);
}

// A frame number from 1, or 0 when the text is no whole number.
int frameNumber(const std::string& s) {
    if (s.empty() || s.size() > 9) return 0;
    for (char ch : s)
        if (ch < '0' || ch > '9') return 0;
    return std::atoi(s.c_str());
}

}  // namespace

std::optional<Rect> parseBox(const std::string& text) {
    std::vector<double> v;
    size_t start = 0;
    while (v.size() < 5) {
        const size_t comma = text.find(',', start);
        double n = 0;
        if (!parseNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), n))
            return std::nullopt;
        v.push_back(n);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (v.size() != 4 || !(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
    return Rect{v[0], v[1], v[2], v[3]};
}

std::string renderClipPicture(const std::shared_ptr<const ArtPackage>& art, const ClipPictureRequest& request) {
    const Symbol* symbol = art->symbol(request.symbol);
    if (!symbol) return "no symbol '" + request.symbol + "' in " + art->dir;
    int frame = 1;
    if (!request.frame.empty()) {
        frame = frameNumber(request.frame);
        if (frame == 0) frame = symbol->frameOfLabel(request.frame);
        if (frame < 1 || frame > symbol->frames)
            return "symbol '" + request.symbol + "' has no frame '" + request.frame + "' (frames 1 to " +
                   std::to_string(symbol->frames) + ")";
    }
    if (!(request.scale > 0) || !std::isfinite(request.scale)) return "the scale must be above 0";

    // On its own as an overlay (no root clip), so that nothing else is drawn.
    Runtime rt(art);
    ClipPtr clip = rt.addOverlay(request.symbol);
    if (!clip) return "symbol '" + request.symbol + "' cannot be placed";
    clip->gotoAndStop(frame);

    Rect box;
    if (request.box) {
        box = *request.box;
    } else {
        const Rect drawn = clip->stageBounds();
        if (drawn.empty()) return "symbol '" + request.symbol + "' draws nothing at frame " + std::to_string(frame);
        box.x = std::floor(drawn.x);
        box.y = std::floor(drawn.y);
        box.w = std::ceil(drawn.x + drawn.w) - box.x;
        box.h = std::ceil(drawn.y + drawn.h) - box.y;
    }
    // The stage of the list is whole units: a box of a fractional size is
    // widened to the right and down.
    box.w = std::ceil(box.w - 1e-9);
    box.h = std::ceil(box.h - 1e-9);
    const double pw = std::round(box.w * request.scale), ph = std::round(box.h * request.scale);
    if (box.w > 16384 || box.h > 16384 || pw < 1 || ph < 1 || pw > 16384 || ph > 16384)
        return "the picture would be " + std::to_string(int64_t(pw)) + "x" + std::to_string(int64_t(ph)) +
               " pixels (1 to 16384 each way)";

    // The box's corner at the picture's corner; the list's stage is the box,
    // stretched to the pixels. Clear where nothing is drawn.
    clip->setPosition(-box.x, -box.y);
    DisplayList list;
    rt.buildDisplayList(list);
    list.width = int(box.w);
    list.height = int(box.h);
    list.background = Color{0};
    std::string error;
    if (!writePng(list, request.out, int(pw), int(ph), &error)) return error;
    return "";
}

}  // namespace lk
