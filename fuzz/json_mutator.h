// A structure-aware mutation for JSON inputs: the input is parsed, one value
// somewhere in it is changed the way a damaged or hand-edited file changes
// (a number at the edge of its range or beyond int, a value of another type,
// an element dropped or repeated, an unknown key, deeper nesting), and the
// result is printed back. Input that is not JSON gets libFuzzer's own byte
// mutation, as does a result that would not fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lk::fuzz {

size_t mutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed, int maxDepth);

}  // namespace lk::fuzz
