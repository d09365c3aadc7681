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

// A fresh temporary file beside the record, open for writing; -1 on failure.
int makeTemp(std::string& tmpl) {
#if defined(__wasi__)
    // wasi-libc has no mkstemp: the next free numbered name, made exclusively.
    const std::string base = tmpl.substr(0, tmpl.size() - 6);
    for (int n = 0; n < 1000; ++n) {
        tmpl = base + std::to_string(n);
        const int fd = ::open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
#else
    return ::mkstemp(tmpl.data());
#endif
}

// Records as files: written to a temporary file, flushed and synced, then
// renamed over the old one and the folder synced.
class FileStoreBackend final : public StoreBackend {
public:
    bool read(const std::string& path, std::string& text) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        return true;
    }

    bool exists(const std::string& path) override { return lk::exists(path); }

    bool replace(const std::string& dir, const std::string& path, const std::string& text,
                 std::string& why) override {
        if (!makeDirs(dir)) {
            why = "cannot make folder " + dir + ": " + std::strerror(errno);
            return false;
        }
        const size_t slash = path.rfind('/');
        std::string tmpl = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
        const int fd = makeTemp(tmpl);
        if (fd < 0) {
            why = "cannot write in " + dir + ": " + std::strerror(errno);
            return false;
        }
        const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
        const int err = errno;
        ::close(fd);
        if (!ok || ::rename(tmpl.c_str(), path.c_str()) != 0) {
            why = std::string("write failed: ") + std::strerror(ok ? errno : err);
            ::unlink(tmpl.c_str());
            return false;
        }
        syncDir(dir);
        return true;
    }

    bool remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0) return false;
        syncDir(folderOf(path));
        return true;
    }

    bool move(const std::string& from, const std::string& to, std::string& why) override {
        if (::rename(from.c_str(), to.c_str()) != 0) {
            why = std::strerror(errno);
            return false;
        }
        syncDir(folderOf(from));
        return true;
    }

private:
    static std::string folderOf(const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }
};

FileStoreBackend fileBackend;
StoreBackend* currentBackend = &fileBackend;

}  // namespace

StoreBackend& storeBackend() { return *currentBackend; }
void setStoreBackend(StoreBackend* backend) { currentBackend = backend ? backend : &fileBackend; }

LocalStore::LocalStore(std::string dir, std::string name) : dir_(std::move(dir)), name_(std::move(name)) { load(); }

std::string LocalStore::filePath() const { return dir_ + "/" + name_ + ".json"; }

const StoreValue* LocalStore::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void LocalStore::set(const std::string& key, StoreValue value) { values_[key] = std::move(value); }

void LocalStore::load() {
    values_.clear();
    std::string text;
    if (!storeBackend().read(filePath(), text)) return;  // no record yet
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return quarantine("it is not valid JSON");
    if (!doc.is_object() || !doc.contains(kFormatKey) || !doc.contains("values") || !doc["values"].is_object())
        return quarantine("it is not a store file");
    if (!doc[kFormatKey].is_number_integer() || doc[kFormatKey].get<int>() != 1)
        return quarantine("its format is not 1");
    for (auto it = doc["values"].begin(); it != doc["values"].end(); ++it) values_[it.key()] = it.value();
}

bool LocalStore::flush() {
    json doc = {{kFormatKey, 1}, {"values", json::object()}};
    for (const auto& [k, v] : values_) doc["values"][k] = v;
    const std::string data = doc.dump(1) + "\n";
    std::string why;
    if (!storeBackend().replace(dir_, filePath(), data, why)) {
        logLine("store " + name_ + ": " + why);
        return false;
    }
    return true;
}

void LocalStore::clear() {
    values_.clear();
    storeBackend().remove(filePath());
}

void LocalStore::quarantine(const std::string& why) {
    values_.clear();
    StoreBackend& backend = storeBackend();
    const std::string path = filePath();
    if (!backend.exists(path)) return;
    std::string aside = path + ".corrupt";
    for (int n = 1; backend.exists(aside); ++n) aside = path + ".corrupt." + std::to_string(n);
    std::string err;
    if (backend.move(path, aside, err)) {
        logLine("store " + name_ + ": the saved record cannot be used (" + why + "); kept as " + aside);
    } else {
        logLine("store " + name_ + ": the saved record cannot be used (" + why + ") and could not be moved aside: " +
                err);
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
