// A local persistent key-value store addressed by name: one JSON file per
// store, <dir>/<name>.json. Values are numbers, texts, nested lists and the
// empty value (null), and read back exactly as written.
//
// Writing is atomic: a temporary file in the same folder is written, flushed
// and synced, then renamed over the old one and the folder synced, so a crash
// at any moment leaves the old record or the new one. A file that cannot be
// read as a store is never thrown away: it is moved aside as
// <name>.json.corrupt (numbered when that exists) and the store starts empty.
//
// The records go through a StoreBackend: files by default, another medium
// (the browser's localStorage) where a front-end sets one.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace lk {

using StoreValue = nlohmann::json;

class LocalStore {
public:
    LocalStore(std::string dir, std::string name);

    const std::string& name() const { return name_; }
    std::string filePath() const;

    bool hasData() const { return !values_.empty(); }
    // nullptr when the key is absent.
    const StoreValue* get(const std::string& key) const;
    void set(const std::string& key, StoreValue value);
    // Writes the store out now. False (with a logged reason) when it could not.
    bool flush();
    // Removes every key, on disk too.
    void clear();
    // Moves the file aside as damaged, logs why, and empties the store.
    void quarantine(const std::string& why);

private:
    void load();

    std::string dir_, name_;
    std::map<std::string, StoreValue> values_;
};

// Where the stores' records live, addressed by the paths LocalStore makes
// (<dir>/<name>.json and the names it moves damaged records to).
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // The whole record; false when there is none or it cannot be read.
    virtual bool read(const std::string& path, std::string& text) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Replaces the record so that a crash at any moment leaves the old one
    // or the new one. False, with why, when it could not.
    virtual bool replace(const std::string& dir, const std::string& path, const std::string& text,
                         std::string& why) = 0;
    // True when a record was there and is gone.
    virtual bool remove(const std::string& path) = 0;
    // Moves a record to a name that holds none. False, with why, when it could not.
    virtual bool move(const std::string& from, const std::string& to, std::string& why) = 0;
};

// The one every store uses: the files backend unless a front-end set another
// (before it makes any store). Null sets the files backend back.
StoreBackend& storeBackend();
void setStoreBackend(StoreBackend* backend);

// Where saved games live: $XDG_DATA_HOME/latchkey, else ~/.local/share/latchkey.
std::string defaultDataDir();
// Makes the folder and its parents. False if it cannot.
bool makeDirs(const std::string& dir);

}  // namespace lk
