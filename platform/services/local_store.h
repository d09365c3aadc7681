// A local persistent key-value store addressed by name: one JSON file per
// store, <dir>/<name>.json. Values are numbers, texts, nested lists and the
// empty value (null), and read back exactly as written.
//
// Writing is atomic: a temporary file in the same folder is written, flushed
// and synced, then renamed over the old one and the folder synced, so a crash
// at any moment leaves the old record or the new one. A file that cannot be
// read as a store is never thrown away: it is moved aside as
// <name>.json.corrupt (numbered when that exists) and the store starts empty.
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

// Where saved games live: $XDG_DATA_HOME/latchkey, else ~/.local/share/latchkey.
std::string defaultDataDir();
// Makes the folder and its parents. False if it cannot.
bool makeDirs(const std::string& dir);

}  // namespace lk
