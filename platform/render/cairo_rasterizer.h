// The cairo back end: replays a display list into a 32-bit premultiplied ARGB
// pixel buffer (cairo's ARGB32), with the stage stretched to fill it.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/display_list.h"

namespace lk {

class CairoRasterizer final : public Rasterizer {
public:
    CairoRasterizer();
    ~CairoRasterizer() override;
    // stride is in bytes; it must be a multiple of 4 and at least 4 * pixelWidth.
    void draw(const DisplayList& list, unsigned char* pixels, int pixelWidth, int pixelHeight,
              int stride) override;

    // Large radial-gradient fills are slow to compute; one drawn at the same
    // place as in the previous draw is reused from here.
    struct FillCache;

private:
    std::unique_ptr<FillCache> cache_;
};

// Draws the list at width x height and writes it as a PNG file. False (with a
// message in *error when given) if the size is unusable or the file cannot be
// written.
bool writePng(const DisplayList& list, const std::string& path, int width, int height,
              std::string* error);

}  // namespace lk
