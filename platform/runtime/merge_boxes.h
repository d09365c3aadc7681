// Merging the changed boxes of a frame into a few, for the window's renderer
// (device pixels) and the page's canvas (stage coordinates) alike.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace lk {

// A few boxes covering the given ones: boxes within `gap` of each other are
// merged, and when more than `most` are left, they become one. Box needs
// empty(), padded(dx, dy), intersects() and unite().
template <class Box, class Gap>
std::vector<Box> mergeBoxes(std::vector<Box> boxes, Gap gap, size_t most) {
    std::vector<Box> out;
    for (const Box& b : boxes)
        if (!b.empty()) out.push_back(b);
    for (bool merged = true; merged && out.size() > 1;) {
        merged = false;
        for (size_t i = 0; i < out.size() && !merged; ++i)
            for (size_t j = i + 1; j < out.size() && !merged; ++j)
                if (out[i].padded(gap, gap).intersects(out[j])) {
                    out[i].unite(out[j]);
                    out[j] = out.back();
                    out.pop_back();
                    merged = true;
                }
    }
    if (out.size() > most) {
        Box all;
        for (const Box& b : out) all.unite(b);
        out = {all};
    }
    return out;
}

}  // namespace lk
