// Store records in a map instead of files, for tests and fuzzers: switches
// refuse writes as a full disk, a used-up localStorage, a folder that may
// not be written or another game holding the folder would, and the folder
// of the last write is kept for checks.
#pragma once

#include <map>
#include <string>

#include "platform/services/local_store.h"

namespace lk::test {

class MemoryStoreBackend final : public StoreBackend {
public:
    bool read(const std::string& path, std::string& text) override {
        auto it = records.find(path);
        if (it == records.end()) return false;
        text = it->second;
        return true;
    }
    bool exists(const std::string& path) override { return records.count(path) != 0; }
    bool replace(const std::string& dir, const std::string& path, const std::string& text,
                 std::string& why) override {
        return write(dir, path, text, why) == StoreFault::None;
    }
    StoreFault write(const std::string& dir, const std::string& path, const std::string& text,
                     std::string& why) override {
        lastDir = dir;
        if (otherGame) {
            why = "another game holds the data folder " + dir;
            return StoreFault::OtherGame;
        }
        if (full) {
            why = "no space left";
            return StoreFault::DiskFull;
        }
        if (failing != StoreFault::None) {
            why = std::string("refused (") + storeFaultName(failing) + ")";
            return failing;
        }
        records[path] = text;
        return StoreFault::None;
    }
    bool remove(const std::string& path) override { return records.erase(path) != 0; }
    bool move(const std::string& from, const std::string& to, std::string& why) override {
        if (records.count(to)) {
            why = to + " is taken";
            return false;
        }
        records[to] = records[from];
        records.erase(from);
        return true;
    }
    StoreFault claimFolder(const std::string&, bool) override {
        return otherGame ? StoreFault::OtherGame : StoreFault::None;
    }

    std::map<std::string, std::string> records;
    std::string lastDir;
    bool full = false;                         // writes fail as on a full disk
    StoreFault failing = StoreFault::None;     // writes fail with this fault
    bool otherGame = false;                    // another game holds every folder
};

}  // namespace lk::test
