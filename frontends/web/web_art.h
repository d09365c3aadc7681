// The art package as the page hands it over: package.json with the build's
// binary copy (package.bin), which the module reads many times faster than
// the JSON, or the JSON symbol files when the page has no copy or the copy
// was refused. The copy is checked as strictly as the JSON; the site's
// build writes it from the site's own JSON, and it is taken only while it
// names the symbol files that package.json lists.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/runtime/art.h"

namespace lk::web {

struct WebArtLoad {
    std::shared_ptr<const ArtPackage> package;  // null when it could not load
    std::string error;                          // why not
    // There was a copy, but it was refused (error says why): the JSON
    // symbol files are wanted, and a second load reads them.
    bool wantsJson = false;
    bool fromCopy = false;
};

class WebArtFiles {
public:
    // One file by its name in the package ("package.json", "package.bin",
    // "level1.json"; a sound file with no bytes, to say it is there).
    void put(std::string name, std::string bytes) { files_[std::move(name)] = std::move(bytes); }
    // The package from the copy when one was handed over and it holds;
    // else from the JSON. The files handed over are let go either way,
    // but for package.json and the sounds after a refused copy.
    WebArtLoad load(const std::string& dir);

private:
    std::map<std::string, std::string> files_;
};

}  // namespace lk::web
