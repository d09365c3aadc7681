#include "platform/services/local_store.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if !defined(__wasi__)
#include <pwd.h>
#endif

#include "platform/runtime/bounded_json.h"
#include "platform/services/log.h"

namespace lk {

using json = nlohmann::json;

namespace {

constexpr const char* kFormatKey = "latchkey-store";
constexpr const char* kVersionKey = "record-version";

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder whose entries must survive a crash. EINVAL: the file system has
// nothing to sync for folders.
bool syncDir(const std::string& dir, std::string& why) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        why = "cannot open folder " + dir + " to sync it: " + std::strerror(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) why = "cannot sync folder " + dir + ": " + std::strerror(errno);
    ::close(fd);
    return ok;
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

// The temporary name of a write of `path`: ".<name>.XXXXXX" beside it.
std::string tempPrefix(const std::string& path) { return "." + baseOf(path) + "."; }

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

bool isTempSuffix(const std::string& s) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

FileStoreBackend fileBackend;
StoreBackend* currentBackend = &fileBackend;

// A whole number that fits an int, or false: a wide value must not wrap
// into a small one (4294967297 is not 1).
bool smallInt(const json& v, int& out) {
    if (v.is_number_unsigned()) {
        if (v.get<unsigned long long>() > (unsigned long long)INT_MAX) return false;
        out = int(v.get<unsigned long long>());
        return true;
    }
    if (!v.is_number_integer()) return false;
    const long long n = v.get<long long>();
    if (n < INT_MIN || n > INT_MAX) return false;
    out = int(n);
    return true;
}

}  // namespace

bool FileStoreBackend::read(const std::string& path, std::string& text) {
    std::string why;
    return readRegularFile(path, SIZE_MAX, text, why) == FileRead::Ok;
}

FileRead FileStoreBackend::readBounded(const std::string& path, size_t maxBytes, std::string& text,
                                       std::string& why) {
    return readRegularFile(path, maxBytes, text, why);
}

bool FileStoreBackend::exists(const std::string& path) { return lk::exists(path); }

bool FileStoreBackend::syncFile(int fd, std::string& why) {
    if (::fsync(fd) == 0) return true;
    why = std::string("sync failed: ") + std::strerror(errno);
    return false;
}

bool FileStoreBackend::syncFolder(const std::string& dir, std::string& why) { return syncDir(dir, why); }

bool FileStoreBackend::replace(const std::string& dir, const std::string& path, const std::string& text,
                               std::string& why) {
    if (!makeDirs(dir)) {
        why = "cannot make folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    std::string tmpl = folderOf(path) + "/" + tempPrefix(path) + "XXXXXX";
    const int fd = makeTemp(tmpl);
    if (fd < 0) {
        why = "cannot write in " + dir + ": " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, text);
    if (!ok) why = std::string("write failed: ") + std::strerror(errno);
    ok = ok && syncFile(fd, why);
    if (::close(fd) != 0 && ok) {
        why = std::string("close failed: ") + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        why = std::string("cannot rename the new record into place: ") + std::strerror(errno);
        ::unlink(tmpl.c_str());
        return false;
    }
    // The new record is in place, but until the folder is synced a crash
    // may still bring back the old one: not a save to count on.
    return syncFolder(folderOf(path), why);
}

bool FileStoreBackend::remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return false;
    std::string ignored;
    syncFolder(folderOf(path), ignored);
    return true;
}

bool FileStoreBackend::move(const std::string& from, const std::string& to, std::string& why) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    std::string ignored;
    syncFolder(folderOf(from), ignored);
    return true;
}

int FileStoreBackend::removeLeftovers(const std::string& path) {
    const std::string dir = folderOf(path), prefix = tempPrefix(path);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!isTempSuffix(name.substr(prefix.size()))) continue;
        const std::string full = dir + "/" + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

FileRead StoreBackend::readBounded(const std::string& path, size_t maxBytes, std::string& text, std::string& why) {
    if (!read(path, text)) return FileRead::Missing;
    if (text.size() <= maxBytes) return FileRead::Ok;
    text.clear();
    why = "it is larger than " + std::to_string(maxBytes) + " bytes";
    return FileRead::TooLarge;
}

StoreBackend& storeBackend() { return *currentBackend; }
void setStoreBackend(StoreBackend* backend) { currentBackend = backend ? backend : &fileBackend; }

LocalStore::LocalStore(std::string dir, std::string name) : dir_(std::move(dir)), name_(std::move(name)) { load(); }

std::string LocalStore::filePath() const { return dir_ + "/" + name_ + ".json"; }

const StoreValue* LocalStore::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void LocalStore::set(const std::string& key, StoreValue value) { values_[key] = std::move(value); }

void LocalStore::erase(const std::string& key) { values_.erase(key); }

std::vector<std::string> LocalStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

void LocalStore::setAll(std::map<std::string, StoreValue> values) { values_ = std::move(values); }

void LocalStore::load() {
    values_.clear();
    recordVersion_ = 0;
    unreadable_.clear();
    StoreBackend& backend = storeBackend();
    const std::string path = filePath();
    if (const int n = backend.removeLeftovers(path))
        logLine("store " + name_ + ": removed " + std::to_string(n) + " temporary file(s) of a write cut short");
    std::string text, why;
    switch (backend.readBounded(path, kMaxRecordBytes, text, why)) {
        case FileRead::Ok: break;
        case FileRead::Missing: return;  // no record yet
        case FileRead::NotRegular:
        case FileRead::TooLarge: return quarantine(why);
        case FileRead::Failed: return leaveAlone("it cannot be read: " + why);
    }
    json doc = parseBoundedJson(text, kMaxRecordDepth, why);
    text = std::string();
    if (doc.is_discarded()) return quarantine(why);
    if (!doc.is_object() || !doc.contains(kFormatKey) || !doc.contains("values") || !doc["values"].is_object())
        return quarantine("it is not a store file");
    int format = 0;
    if (!smallInt(doc[kFormatKey], format) || format != 1) return quarantine("its format is not 1");
    if (doc.contains(kVersionKey) && (!smallInt(doc[kVersionKey], recordVersion_) || recordVersion_ < 1)) {
        recordVersion_ = 0;
        return quarantine("its record version is not a positive whole number");
    }
    for (auto& [key, value] : doc["values"].items()) values_[key] = std::move(value);
}

bool LocalStore::flush(std::string_view occasion) {
    if (!unreadable_.empty()) return false;  // said when it was opened
    json doc = {{kFormatKey, 1}, {"values", json::object()}};
    if (recordVersion_) doc[kVersionKey] = recordVersion_;
    json& values = doc["values"];
    for (const auto& [k, v] : values_) values[k] = v;
    const std::string data = doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
    std::string why;
    if (!storeBackend().replace(dir_, filePath(), data, why)) {
        std::string when = occasion.empty() ? "" : " (saving: " + std::string(occasion) + ")";
        logLine("store " + name_ + ": " + why + when + "; the save failed");
        return false;
    }
    return true;
}

void LocalStore::clear() {
    values_.clear();
    if (unreadable_.empty()) storeBackend().remove(filePath());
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
        // Still there: it must not be written over either.
        unreadable_ = why;
        logLine("store " + name_ + ": the saved record cannot be used (" + why + ") and could not be moved aside (" +
                err + "); it stays as it is and is not saved over");
    }
}

void LocalStore::leaveAlone(const std::string& why) {
    values_.clear();
    unreadable_ = why;
    logLine("store " + name_ + ": the saved record " + filePath() + " is left as it is (" + why +
            "); this level offers no Continue and does not save over it");
}

namespace {

bool absolute(const char* p) { return p && *p == '/'; }

}  // namespace

std::string xdgGameFolder(const char* variable, const char* underHome) {
    if (const char* x = std::getenv(variable); absolute(x)) return std::string(x) + "/latchkey";
    const std::string tail = std::string("/") + underHome + "/latchkey";
    if (const char* h = std::getenv("HOME"); absolute(h)) return h + tail;
#if !defined(__wasi__)
    if (const passwd* pw = ::getpwuid(::getuid()); pw && absolute(pw->pw_dir)) return pw->pw_dir + tail;
#endif
    return "";
}

std::string defaultDataDir() { return xdgGameFolder("XDG_DATA_HOME", ".local/share"); }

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
