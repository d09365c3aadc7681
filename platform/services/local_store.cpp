#include "platform/services/local_store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/services/log.h"

namespace lk {

using json = nlohmann::json;

namespace {

constexpr const char* kFormatKey = "latchkey-store";

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

void syncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

}  // namespace

LocalStore::LocalStore(std::string dir, std::string name) : dir_(std::move(dir)), name_(std::move(name)) { load(); }

std::string LocalStore::filePath() const { return dir_ + "/" + name_ + ".json"; }

const StoreValue* LocalStore::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void LocalStore::set(const std::string& key, StoreValue value) { values_[key] = std::move(value); }

void LocalStore::load() {
    values_.clear();
    const std::string path = filePath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // no record yet
    std::ostringstream ss;
    ss << in.rdbuf();
    const json doc = json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) return quarantine("it is not valid JSON");
    if (!doc.is_object() || !doc.contains(kFormatKey) || !doc.contains("values") || !doc["values"].is_object())
        return quarantine("it is not a store file");
    if (!doc[kFormatKey].is_number_integer() || doc[kFormatKey].get<int>() != 1)
        return quarantine("its format is not 1");
    for (auto it = doc["values"].begin(); it != doc["values"].end(); ++it) values_[it.key()] = it.value();
}

bool LocalStore::flush() {
    if (!makeDirs(dir_)) {
        logLine("store " + name_ + ": cannot make folder " + dir_ + ": " + std::strerror(errno));
        return false;
    }
    json doc = {{kFormatKey, 1}, {"values", json::object()}};
    for (const auto& [k, v] : values_) doc["values"][k] = v;
    const std::string data = doc.dump(1) + "\n";

    std::string tmpl = dir_ + "/." + name_ + ".json.XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        logLine("store " + name_ + ": cannot write in " + dir_ + ": " + std::strerror(errno));
        return false;
    }
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok || ::rename(tmpl.c_str(), filePath().c_str()) != 0) {
        logLine("store " + name_ + ": write failed: " + std::strerror(ok ? errno : err));
        ::unlink(tmpl.c_str());
        return false;
    }
    syncDir(dir_);
    return true;
}

void LocalStore::clear() {
    values_.clear();
    if (::unlink(filePath().c_str()) == 0) syncDir(dir_);
}

void LocalStore::quarantine(const std::string& why) {
    values_.clear();
    const std::string path = filePath();
    if (!exists(path)) return;
    std::string aside = path + ".corrupt";
    for (int n = 1; exists(aside); ++n) aside = path + ".corrupt." + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        syncDir(dir_);
        logLine("store " + name_ + ": the saved record cannot be used (" + why + "); kept as " + aside);
    } else {
        logLine("store " + name_ + ": the saved record cannot be used (" + why + ") and could not be moved aside: " +
                std::strerror(errno));
    }
}

std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/latchkey";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/latchkey";
    return ".latchkey";
}

bool makeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string cur;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < dir.size()) cur += dir[i];
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace lk
