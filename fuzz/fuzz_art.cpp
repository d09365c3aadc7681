// The art package as a broken generator or a hostile download would leave
// it, loaded and validated against what the game needs: the input is one
// symbol file under a fixed package.json, or, when it holds a NUL byte, the
// package.json before it and the symbol file after. Whatever the bytes, the
// loader gives a package or a message, never a crash, a hang or an overflow.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/game.h"
#include "platform/runtime/art.h"

namespace {

const char* const kIndex =
    R"({"format": 1, "stage": {"width": 800, "height": 480, "fps": 30}, "root": "Root", "files": ["art.json"]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string index = nul == std::string::npos ? kIndex : input.substr(0, nul);
    const std::string symbols = nul == std::string::npos ? input : input.substr(nul + 1);
    const lk::ArtFileReader reader = [&](const std::string& name) -> std::optional<std::string> {
        if (name == "package.json") return index;
        if (name == "art.json") return symbols;
        return std::nullopt;
    };
    const lk::ArtLoadResult r = lk::loadArtPackage("art", reader);
    if (!r.package) {
        if (r.error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    lk::validateArt(*r.package, lk::gameArtRequirements());
    return 0;
}
