// Small art packages written from inline JSON, for runtime and loader tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/runtime/art.h"
#include "platform/runtime/runtime.h"

namespace lk::test {

// A package folder in a fresh temporary directory, removed with the object.
class ArtDir {
public:
    ArtDir() {
        char tmpl[] = "/tmp/latchkey-art-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
    }
    ~ArtDir() { std::filesystem::remove_all(dir_); }
    const std::string& dir() const { return dir_; }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ + "/" + name) << text;
    }
    // package.json with one symbol file "art.json" holding `symbols` (a JSON list).
    void writePackage(const std::string& root, const std::string& symbols, double fps = 10) const {
        write("package.json", R"({"format": 1, "stage": {"width": 800, "height": 480, "fps": )" +
                                  std::to_string(fps) + R"(}, "root": ")" + root + R"(", "files": ["art.json"]})");
        write("art.json", R"({"symbols": )" + symbols + "}");
    }
    ArtLoadResult load() const { return loadArtPackage(dir_); }

private:
    std::string dir_;
};

// A runtime whose root clip is made of `root` from the given symbols.
struct Stage {
    ArtDir art;
    std::unique_ptr<Runtime> rt;
    ClipPtr root;
    std::string error;

    Stage(const std::string& rootSymbol, const std::string& symbols, double fps = 10) {
        art.writePackage(rootSymbol, symbols, fps);
        ArtLoadResult r = art.load();
        error = r.error;
        if (!r.package) return;
        rt = std::make_unique<Runtime>(r.package);
        root = rt->createRoot();
    }
};

}  // namespace lk::test
