/*
 * Loads the art package from files held in memory, preferring the binary copy to the JSON. A
 * refused copy ends that load with wantsJson set; the caller then hands over the symbol files and
 * loads again, and that second call takes the JSON path as the copy is gone.
 */
#include "frontends/web/web_art.h"

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/art_binary.h"

namespace lk::web {

namespace {

constexpr const char* kIndex = "package.json";
constexpr const char* kCopy = "package.bin";

// The symbol files package.json lists; nullopt when it lists none.
std::optional<std::vector<std::string>> listedFiles(const std::string& index) {
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
    // ends as nullopt.
    const nlohmann::json j = nlohmann::json::parse(index, nullptr, false);
    if (!j.is_object() || !j.contains("files") || !j["files"].is_array()) return std::nullopt;
    std::vector<std::string> files;
    for (const nlohmann::json& f : j["files"]) {
        if (!f.is_string()) return std::nullopt;
        files.push_back(f.get<std::string>());
    }
    return files;
}

}  // namespace

WebArtLoad WebArtFiles::load(const std::string& dir) {
    WebArtLoad out;
    auto has = [this](const std::string& name) { return files_.count(name) != 0; };
    if (auto copy = files_.find(kCopy); copy != files_.end()) {
        // The copy leaves the map before it is checked, so a refused one cannot be met again by
        // the next load.
        const std::string bytes = std::move(copy->second);
        files_.erase(copy);
        std::vector<std::string> made;
        uint64_t hash = 0;
        // The has test keeps operator[] from adding an empty package.json to the map.
        const auto listed = has(kIndex) ? listedFiles(files_[kIndex]) : std::nullopt;
        if (!readArtBinaryHeader(bytes, made, hash)) {
            // The comparison includes order: the same names listed in another order refuse the
            // copy too.
            out.error = dir + "/" + kCopy + ": is not a binary art package of this version";
        } else if (!listed || *listed != made) {
            out.error = dir + "/" + kCopy + ": was not made from the " + kIndex + " beside it";
        } else {
            out.package = readArtBinary(bytes, dir, has, &out.error);
        }
        if (!out.package) {
            // Keep what the JSON needs that the page will not send again.
            for (auto it = files_.begin(); it != files_.end();)
                it = it->first == kIndex || it->second.empty() ? std::next(it) : files_.erase(it);
            out.wantsJson = true;
            return out;
        }
        files_.clear();
        out.fromCopy = true;
        return out;
    }
    // The lookup reads files_ during the call, so the map is cleared only afterwards.
    ArtLoadResult loaded = loadArtPackage(dir, [this](const std::string& name) -> std::optional<std::string> {
        auto it = files_.find(name);
        if (it == files_.end()) return std::nullopt;
        return it->second;
    });
    files_.clear();
    out.package = std::move(loaded.package);
    // A loaded package clears the error; a failure that gave no reason gets a general one, so
    // error is not left empty.
    out.error = out.package ? "" : loaded.error.empty() ? "cannot load the art in " + dir : loaded.error;
    return out;
}

}  // namespace lk::web
