// latchkey_artpack DIR: loads the art package in DIR from its JSON, with all
// of the loader's checks, and writes its binary copy DIR/package.bin beside
// it (the build runs it after generating the art).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/art.h"
#include "platform/runtime/art_binary.h"

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: latchkey_artpack DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The JSON alone, whatever copy lies beside it.
    lk::ArtLoadResult art = lk::loadArtPackage(dir, [&](const std::string& name) -> std::optional<std::string> {
        std::string text;
        if (!readFile(dir + "/" + name, text)) return std::nullopt;
        return text;
    });
    if (!art.package) {
        std::fprintf(stderr, "latchkey_artpack: %s\n", art.error.c_str());
        return 1;
    }
    std::vector<std::string> texts(1), files;
    readFile(dir + "/package.json", texts[0]);
    const nlohmann::json index = nlohmann::json::parse(texts[0], nullptr, false);
    for (const nlohmann::json& f : index["files"]) {
        files.push_back(f.get<std::string>());
        texts.emplace_back();
        readFile(dir + "/" + files.back(), texts.back());
    }
    const std::string bytes = lk::writeArtBinary(*art.package, files, lk::artSourceHash(texts));
    const std::string out = dir + "/package.bin", tmp = out + ".tmp";
    std::ofstream(tmp, std::ios::binary) << bytes;
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "latchkey_artpack: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
