// Store records in a map instead of files, for tests and fuzzers: a switch
// refuses writes as a full disk or a used-up localStorage would, and the
// folder of the last write is kept for checks.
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
        lastDir = dir;
        if (full) {
            why = "no space left";
            return false;
        }
        records[path] = text;
        return true;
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

    std::map<std::string, std::string> records;
    std::string lastDir;
    bool full = false;
};

}  // namespace lk::test
