// A compact binary copy of a loaded art package, written by the build beside
// the JSON (package.bin) so that the game starts without parsing 4 MB of
// text. The JSON stays the source: the copy carries a hash of the JSON files
// it was made from and is used only while they are unchanged; it is checked
// as strictly as the JSON (every count, kind and number, and the package's
// rules), and anything wrong in it sends the loader back to the JSON. (The
// browser is handed the copy without the JSON: the site's build writes it
// from the site's own JSON, and frontends/web/web_art.h takes it while it
// names the files package.json lists.)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/art.h"

namespace lk {

// The hash of the package's JSON texts, fed in order (package.json first,
// then its files as listed).
class ArtSourceHash {
public:
    void add(std::string_view text);
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};
uint64_t artSourceHash(const std::vector<std::string>& texts);

// The loader's rule on placed symbols (none contains itself, none nests too
// deep), for the copy too: "" when it holds, else what breaks it.
std::string symbolNestingProblem(const ArtPackage& art);

// A regular file mapped into memory for reading, unmapped with the object;
// like every data file, opened without waiting and refused unless regular.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool ok() const { return data_ != nullptr; }
    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }
    // The first n bytes are read: their pages need not stay in memory.
    void done(size_t n);

private:
    void* data_ = nullptr;
    size_t size_ = 0;
    size_t released_ = 0;
    std::string copy_;  // where there is no mmap (the browser build)
};

// The package as bytes; `files` are the symbol files package.json lists,
// relative to the package folder, and sourceHash their artSourceHash. The
// bytes end in a hash of all before it, so that a copy damaged anywhere is
// refused, even where the damage would still read.
std::string writeArtBinary(const ArtPackage& art, const std::vector<std::string>& files, uint64_t sourceHash);

// The symbol files a binary copy was made from and its source hash; false
// when the bytes do not start as one.
bool readArtBinaryHeader(std::string_view bytes, std::vector<std::string>& files, uint64_t& sourceHash);

// The package from its binary copy, for the folder dir (which prefixes
// file names in messages and the sounds' paths); null with the reason in
// *error when the bytes are damaged or break a rule of the package.
// soundExists is asked about each sound file by its name in the folder.
// progress, when given, hears now and then how many bytes have been read.
std::shared_ptr<const ArtPackage> readArtBinary(std::string_view bytes, const std::string& dir,
                                                const std::function<bool(const std::string&)>& soundExists,
                                                std::string* error,
                                                const std::function<void(size_t)>& progress = {});

}  // namespace lk
