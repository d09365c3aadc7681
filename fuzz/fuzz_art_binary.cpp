// The art's binary copy as a damaged download or a hostile server would hand
// it over: the input is a copy without its closing checksum, which the
// harness adds, so that the bytes reach the reader's every check rather than
// stopping at the checksum. Whatever the bytes, the reader gives a package or
// a message, never a crash, a hang or an overflow; a package it gives passes
// the same checks again once written back out, and the game's check runs on it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/game.h"
#include "platform/runtime/art_binary.h"

namespace {

std::string withChecksum(std::string bytes) {
    lk::ArtSourceHash sum;
    sum.add(bytes);
    const uint64_t v = sum.value();
    char tail[sizeof v];
    std::memcpy(tail, &v, sizeof v);
    return bytes.append(tail, sizeof v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string copy = withChecksum(std::string(reinterpret_cast<const char*>(data), size));
    const auto soundExists = [](const std::string& name) { return name.size() % 2 == 0; };
    std::string error;
    const auto pkg = lk::readArtBinary(copy, "art", soundExists, &error);
    if (!pkg) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    std::vector<std::string> files;
    uint64_t hash = 0;
    if (!lk::readArtBinaryHeader(copy, files, hash)) __builtin_trap();
    std::string again;
    if (!lk::readArtBinary(lk::writeArtBinary(*pkg, files, hash), "art", soundExists, &again)) __builtin_trap();
    lk::validateArt(*pkg, lk::gameArtRequirements());
    return 0;
}
