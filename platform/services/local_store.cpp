/*
 * Keeps small key-value stores as JSON records and lets one process at a time change a data
 * folder. A LocalStore takes its hold on the folder, reads its record once on construction and
 * then works on a map in memory; flush writes that whole map out again through the current
 * StoreBackend. The files backend keeps one table of folder locks that its stores and holds share,
 * and its write, remove and move claim the folder before they touch a record. Failures travel as
 * errno from the lowest helpers up to write, which turns them into a StoreFault, so the helpers
 * restore errno after any call that could change it.
 */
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
#include <sys/file.h>
#endif

#include "platform/runtime/bounded_json.h"
#include "platform/services/log.h"

namespace lk {

using json = nlohmann::json;

namespace {

constexpr const char* kFormatKey = "latchkey-store";
constexpr const char* kVersionKey = "record-version";

// lstat, not stat: a symbolic link that leads nowhere still counts as there, so quarantine never
// takes its name for a free one.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// One name per folder however it was spelt at the end ("data/" is "data").
std::string folderKey(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The root "/" keeps its one slash, because the loop stops at a single character.
    return dir;
}

// "data/a.json" gives "data", "/a.json" gives "/" and a bare "a.json" gives ".", so the result can
// always be opened as a folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder whose entries must survive a crash. EINVAL: the file system has
// nothing to sync for folders. errno says why it failed.
bool syncDir(const std::string& dir, std::string& why) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Building the message may change errno, and the caller turns errno into a fault, so it is
        // kept and put back.
        const int err = errno;
        why = "cannot open folder " + dir + " to sync it: " + std::strerror(err);
        errno = err;
        return false;
    }
    // After a tolerated EINVAL errno is still set; callers may look at it only when the result is
    // false.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int err = errno;
    if (!ok) why = "cannot sync folder " + dir + ": " + std::strerror(err);
    ::close(fd);
    errno = err;
    return ok;
}

// write may take fewer bytes than it was given, so the loop goes on from what is done: 100 bytes
// of which 60 were taken leave a second call for 40. On false errno is that of the failed write.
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
    // wasi-libc has no mkstemp: the next free six-digit name, made
    // exclusively, so that the names are of the one pattern.
    const std::string base = tmpl.substr(0, tmpl.size() - 6);
    for (int n = 0; n < 1000; ++n) {
        const std::string digits = std::to_string(n);
        // Pads to six digits, so 42 becomes "000042" and isTemporaryName recognises the name if it
        // is left behind. A name that is taken moves on to the next; any other error ends the
        // search at once.
        tmpl = base + std::string(6 - digits.size(), '0') + digits;
        const int fd = ::open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
#else
    // mkstemp fills in the six X's in place, so afterwards tmpl is the real name that the caller
    // renames or unlinks.
    return ::mkstemp(tmpl.data());
#endif
}

bool alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Never destroyed: a shell or a store living in a static object may still
// release its hold at exit; the lock goes with the process.
FileStoreBackend& fileBackend() {
    static FileStoreBackend* const backend = new FileStoreBackend;
    return *backend;
}
StoreBackend* currentBackend = nullptr;  // the files backend

// A whole number that fits an int, or false: a wide value must not wrap
// into a small one (4294967297 is not 1).
bool smallInt(const json& v, int& out) {
    // Unsigned values come first because is_number_integer is true for them as well, and one above
    // the range of long long would turn negative in the signed path below.
    if (v.is_number_unsigned()) {
        if (v.get<unsigned long long>() > (unsigned long long)INT_MAX) return false;
        out = int(v.get<unsigned long long>());
        return true;
    }
    // A number written with a fraction, such as 1.0, is refused here even when it is whole.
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

// The qualified name is needed: a plain exists(path) would find this member and call itself for
// ever.
bool FileStoreBackend::exists(const std::string& path) { return lk::exists(path); }

bool FileStoreBackend::syncFile(int fd, std::string& why) {
    if (::fsync(fd) == 0) return true;
    const int err = errno;
    why = std::string("sync failed: ") + std::strerror(err);
    errno = err;
    return false;
}

bool FileStoreBackend::syncFolder(const std::string& dir, std::string& why) { return syncDir(dir, why); }

bool FileStoreBackend::replace(const std::string& dir, const std::string& path, const std::string& text,
                               std::string& why) {
    return write(dir, path, text, why) == StoreFault::None;
}

// Each step must succeed before the next: claim, temporary file, write, sync, close, rename,
// folder sync. Syncing before the rename is what keeps a crash from leaving the record's name on a
// file whose data never reached the disk. Until the rename the old record is untouched, and a
// failure up to there removes the temporary file.
StoreFault FileStoreBackend::write(const std::string& dir, const std::string& path, const std::string& text,
                                   std::string& why) {
    // A failed step's errno is its fault; a step that says nothing of it
    // (a test's failing disk) is a plain failure.
    auto failed = [&](int err) { return err ? storeFaultOfErrno(err) : StoreFault::Failed; };
    // Claimed with make set, so the folder exists before its lock file is opened. claimWhy_ is not
    // set for OtherGame, hence the separate text.
    if (const StoreFault claim = claimFolder(dir, true); claim != StoreFault::None) {
        why = claim == StoreFault::OtherGame ? "another game holds the data folder " + dir : claimWhy_;
        return claim;
    }
    // The temporary file sits in the record's own folder because rename cannot cross file systems.
    std::string tmpl = folderOf(path) + "/" + tempPrefix(path) + "XXXXXX";
    const int fd = makeTemp(tmpl);
    if (fd < 0) {
        const int err = errno;
        why = "cannot write in " + dir + ": " + std::strerror(err);
        return failed(err);
    }
    // Cleared so that a stale errno from an earlier call is not taken for this step's fault; 0
    // ends up as a plain Failed.
    errno = 0;
    bool ok = writeAll(fd, text);
    int err = errno;
    if (!ok) why = std::string("write failed: ") + std::strerror(err);
    if (ok) {
        errno = 0;
        ok = syncFile(fd, why);
        err = errno;
    }
    // The descriptor is closed whatever happened before, but a failed close counts only when the
    // write and sync went well, so the first error is the one reported.
    if (::close(fd) != 0 && ok) {
        err = errno;
        why = std::string("close failed: ") + std::strerror(err);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        return failed(err);
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        err = errno;
        why = std::string("cannot rename the new record into place: ") + std::strerror(err);
        ::unlink(tmpl.c_str());
        return failed(err);
    }
    // The new record is in place, but until the folder is synced a crash
    // may still bring back the old one: not a save to count on.
    errno = 0;
    // A failure here is reported although the new text is already under the record's name; there
    // is no temporary file left to remove.
    if (!syncFolder(folderOf(path), why)) return failed(errno);
    return StoreFault::None;
}

// Only OtherGame stops the removal; a claim that failed for another reason leaves the decision to
// unlink. The folder sync is best effort: its failure does not change the result, since the name
// is already gone.
bool FileStoreBackend::remove(const std::string& path) {
    if (claimFolder(folderOf(path), false) == StoreFault::OtherGame) return false;
    if (::unlink(path.c_str()) != 0) return false;
    std::string ignored;
    syncFolder(folderOf(path), ignored);
    return true;
}

// rename replaces whatever is at `to`, so the caller has to pick a free name first, as quarantine
// does.
bool FileStoreBackend::move(const std::string& from, const std::string& to, std::string& why) {
    if (claimFolder(folderOf(from), false) == StoreFault::OtherGame) {
        why = "another game holds the data folder " + folderOf(from);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    std::string ignored;
    syncFolder(folderOf(from), ignored);
    return true;
}

bool FileStoreBackend::isTemporaryName(const std::string& name, const std::string& recordName) {
    const std::string prefix = "." + recordName + ".";
    // For "dare1.json" the prefix has 12 characters, so only names of exactly 18 go on:
    // ".dare1.json.000042" passes, while the record itself and its ".corrupt" copies do not.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!alnum(name[i])) return false;
    return true;
}

int FileStoreBackend::removeLeftovers(const std::string& path) {
    // Only the folder's one writer knows that no write of its own is under
    // way: another game's temporary file may be one being written.
    const std::string dir = folderOf(path), record = baseOf(path);
    // The result is not needed: what counts is `locked` below, which stays false when another game
    // holds the folder and also when the folder is lockless.
    claimFolder(dir, false);
    const Lock* lock = lockOf(dir);
    if (!lock || !lock->locked) return 0;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!isTemporaryName(name, record)) continue;
        const std::string full = dir + "/" + name;
        struct stat st {};
        // Only a regular file is removed, and only one really unlinked is counted; a folder or
        // link that happens to fit the pattern stays.
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

FileStoreBackend::~FileStoreBackend() {
    for (auto& [dir, lock] : locks_)
        if (lock.fd >= 0) ::close(lock.fd);
}

// Looks up without inserting, unlike locks_[...], so asking about a folder does not leave an entry
// for it.
FileStoreBackend::Lock* FileStoreBackend::lockOf(const std::string& dir) {
    auto it = locks_.find(folderKey(dir));
    return it == locks_.end() ? nullptr : &it->second;
}

// The hold is counted even when the claim fails; a later claim or save on the folder tries for the
// lock again.
void FileStoreBackend::holdFolder(const std::string& dir) {
    ++locks_[folderKey(dir)].holds;
    claimFolder(dir, false);
}

// Undoes one holdFolder. With two holds the first release only lowers the count to 1; the second
// closes the descriptor and drops the entry, so a later claim starts afresh.
void FileStoreBackend::releaseFolder(const std::string& dir) {
    auto it = locks_.find(folderKey(dir));
    if (it == locks_.end() || --it->second.holds > 0) return;
    if (it->second.fd >= 0) ::close(it->second.fd);  // and with it the lock
    locks_.erase(it);
}

// Takes the folder's lock if this process does not have it yet. An entry ends up locked, lockless
// or neither; the first two are settled and answer None at once from then on, while neither means
// that the next claim tries again. With `make` false a folder that is not there is no failure and
// is not created.
StoreFault FileStoreBackend::claimFolder(const std::string& dir, bool make) {
    const std::string key = folderKey(dir);
    // References into a std::map stay valid while other entries are added, so `l` can be used to
    // the end.
    Lock& l = locks_[key];  // a claim without a hold keeps its lock as long as the backend
    if (l.locked || l.lockless) return StoreFault::None;
#if defined(__wasi__)
    (void)make;
    l.lockless = true;  // one program per sandbox
    return StoreFault::None;
#else
    const std::string file = key + "/.lock";
    if (make && !makeDirs(key)) {
        const int err = errno;
        claimWhy_ = "cannot make folder " + key + ": " + std::strerror(err);
        return storeFaultOfErrno(err);
    }
    if (l.fd < 0) {
        struct stat st {};
        // lstat does not follow links, so a symbolic link named .lock also counts as not regular
        // and is never opened.
        if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            // Never opened: it could be a device. Saving goes on unguarded.
            l.lockless = true;
            logLine("store: " + file + " is not a regular file (" + fileKind(st.st_mode) +
                    "); saving without the folder's lock and removing no temporary file");
            return StoreFault::None;
        }
        // The name may change hands between the lstat above and the open: O_NOFOLLOW then refuses
        // a link, and O_NONBLOCK keeps the open from waiting on a FIFO.
        const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0644);
        int err = errno;
        // A lock file this account may only read locks all the same; when
        // there is none, the folder's refusal to make one is what counts.
        if (fd < 0 && (err == EACCES || err == EROFS)) {
            // In a folder without a lock file where none may be made, the first open gives EACCES
            // and this one ENOENT; err stays EACCES, so the caller hears NoPermission and not
            // Failed.
            fd = ::open(file.c_str(), O_RDONLY | flags);
            if (fd < 0 && errno != ENOENT) err = errno;
        }
        if (fd < 0) {
            claimWhy_ = "cannot open the folder's lock file " + file + ": " + std::strerror(err);
            // No folder yet: nothing there to guard; the first save makes it and locks.
            if (!make && (err == ENOENT || err == ENOTDIR)) return StoreFault::None;
            return storeFaultOfErrno(err);
        }
        // Kept open even when the lock turns out to be taken, so the next claim goes straight to
        // trying flock again.
        l.fd = fd;
    }
    // The same folder by another name, held already: share its lock.
    struct stat mine {};
    // flock treats two separate opens of one file as rivals even within a process. folderKey only
    // trims slashes, so "data" and "./data" have two entries, and without this comparison by
    // device and inode the second would look like another game's.
    if (::fstat(l.fd, &mine) == 0)
        for (auto& [otherKey, other] : locks_) {
            struct stat theirs {};
            if (&other == &l || !other.locked || other.fd < 0 || ::fstat(other.fd, &theirs) != 0) continue;
            if (theirs.st_dev != mine.st_dev || theirs.st_ino != mine.st_ino) continue;
            // A duplicate shares the open file and with it the lock, which lasts until the last
            // duplicate is closed. Either entry can therefore be released first without freeing
            // the folder for others.
            const int shared = ::fcntl(other.fd, F_DUPFD_CLOEXEC, 0);
            if (shared < 0) break;
            ::close(l.fd);
            l.fd = shared;
            l.locked = true;
            return StoreFault::None;
        }
    // LOCK_NB makes this an attempt and not a wait: a second game must start and read its records
    // while the first still runs.
    if (::flock(l.fd, LOCK_EX | LOCK_NB) == 0) {
        l.locked = true;
        return StoreFault::None;
    }
    const int err = errno;
    if (err == EWOULDBLOCK || err == EAGAIN) return StoreFault::OtherGame;  // tried again at the next claim
    // A file system that cannot lock: the records are still saved.
    l.lockless = true;
    logLine("store: cannot lock " + file + " (" + std::strerror(err) +
            "); saving without the folder's lock and removing no temporary file");
    return StoreFault::None;
#endif
}

// A backend that implements only replace gets write from here. The files backend goes the other
// way, with replace calling its own write, so a backend must override at least one of them without
// calling the other's default.
StoreFault StoreBackend::write(const std::string& dir, const std::string& path, const std::string& text,
                               std::string& why) {
    return replace(dir, path, text, why) ? StoreFault::None : StoreFault::Failed;
}

// The limit is checked after read has taken in the whole record, and a failed read counts as
// Missing with `why` left alone. A backend that can tell these cases apart, or must not load large
// records, overrides this.
FileRead StoreBackend::readBounded(const std::string& path, size_t maxBytes, std::string& text, std::string& why) {
    if (!read(path, text)) return FileRead::Missing;
    if (text.size() <= maxBytes) return FileRead::Ok;
    text.clear();
    why = "it is larger than " + std::to_string(maxBytes) + " bytes";
    return FileRead::TooLarge;
}

StoreBackend& storeBackend() { return currentBackend ? *currentBackend : fileBackend(); }
// Only the pointer is kept and nothing here deletes it, so the backend must outlive its use.
void setStoreBackend(StoreBackend* backend) { currentBackend = backend; }

StoreFault storeFaultOfErrno(int err) {
    switch (err) {
        case ENOSPC:
#if defined(EDQUOT) && EDQUOT != ENOSPC
        // Guarded above because a platform may give both errors one number, and a repeated case
        // label does not compile.
        case EDQUOT:
#endif
            return StoreFault::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return StoreFault::NoPermission;
        default:
            return StoreFault::Failed;
    }
}

const char* storeFaultName(StoreFault fault) {
    switch (fault) {
        case StoreFault::None: return "none";
        case StoreFault::DiskFull: return "disk-full";
        case StoreFault::NoPermission: return "no-permission";
        case StoreFault::OtherGame: return "other-game";
        case StoreFault::NewerRecord: return "newer-record";
        case StoreFault::Failed: return "failed";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new fault has no name here.
    return "failed";
}

// The backend is remembered, so the release goes to the one that counted the hold even if another
// has been set since. An empty folder name takes no hold, and the destructor skips it likewise.
FolderHold::FolderHold(std::string dir) : backend_(&storeBackend()), dir_(std::move(dir)) {
    if (!dir_.empty()) backend_->holdFolder(dir_);
}

FolderHold::~FolderHold() {
    if (!dir_.empty()) backend_->releaseFolder(dir_);
}

StoreFault FolderHold::claim() const { return dir_.empty() ? StoreFault::None : backend_->claimFolder(dir_, false); }

// hold_ is built from the member dir_, as the parameter has been moved from by then; dir_ must
// stay declared before hold_. The hold comes before load, which asks it for the claim.
LocalStore::LocalStore(std::string dir, std::string name)
    : dir_(std::move(dir)), name_(std::move(name)), hold_(dir_) {
    load();
}

std::string LocalStore::filePath() const { return dir_ + "/" + name_ + ".json"; }

// The pointer leads into the map: it is good until the key is erased or the values are replaced or
// cleared, and a set on the same key changes what it points to.
const StoreValue* LocalStore::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Changes memory only, as erase and setAll do; the record follows at the next flush.
void LocalStore::set(const std::string& key, StoreValue value) { values_[key] = std::move(value); }

void LocalStore::erase(const std::string& key) { values_.erase(key); }

// In sorted order, since the values live in a std::map.
std::vector<std::string> LocalStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

void LocalStore::setAll(std::map<std::string, StoreValue> values) { values_ = std::move(values); }

// Starts from a clean state, then claims, removes leftovers, reads and checks. A record that was
// read but makes no sense goes to quarantine; one that could not be read goes to leaveAlone.
// Values are filled in only after every check has passed, so a refused record leaves none behind.
void LocalStore::load() {
    values_.clear();
    recordVersion_ = 0;
    unreadable_.clear();
    refusal_ = fault_ = StoreFault::None;
    StoreBackend& backend = storeBackend();
    const std::string path = filePath();
    // Another game's lock does not stop the reading below; it only rules out the clean-up of
    // temporary files.
    if (hold_.claim() == StoreFault::OtherGame)
        logLine("store " + name_ + ": another game holds the data folder " + dir_ +
                "; while it does, this one saves, moves and removes nothing there");
    else if (const int n = backend.removeLeftovers(path))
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
    // Frees the raw text, up to kMaxRecordBytes, before the values are taken over.
    text = std::string();
    if (doc.is_discarded()) return quarantine(why);
    // The keys are tested before they are indexed, because operator[] on a json object that is not
    // const would add a missing key as null.
    if (!doc.is_object() || !doc.contains(kFormatKey) || !doc.contains("values") || !doc["values"].is_object())
        return quarantine("it is not a store file");
    int format = 0;
    if (!smallInt(doc[kFormatKey], format) || format != 1) return quarantine("its format is not 1");
    // smallInt stores the number before the range is tested, so a version of -3 is already in
    // recordVersion_ when it is refused and has to be reset. A record without the key keeps 0.
    if (doc.contains(kVersionKey) && (!smallInt(doc[kVersionKey], recordVersion_) || recordVersion_ < 1)) {
        recordVersion_ = 0;
        return quarantine("its record version is not a positive whole number");
    }
    for (auto& [key, value] : doc["values"].items()) values_[key] = std::move(value);
}

// Writes every value, not just the changed ones. A store with an unreadable record is turned away
// before anything is built, and its fault_ is set again from refusal_.
bool LocalStore::flush(std::string_view occasion) {
    if (!unreadable_.empty()) {
        fault_ = refusal_;
        return false;  // said when it was opened
    }
    json doc = {{kFormatKey, 1}, {"values", json::object()}};
    // 0 means no version and is left out, since load refuses a record that says 0.
    if (recordVersion_) doc[kVersionKey] = recordVersion_;
    json& values = doc["values"];
    for (const auto& [k, v] : values_) values[k] = v;
    // The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw
    // and the save would be lost.
    const std::string data = doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
    std::string why;
    fault_ = storeBackend().write(dir_, filePath(), data, why);
    if (fault_ != StoreFault::None) {
        std::string when = occasion.empty() ? "" : " (saving: " + std::string(occasion) + ")";
        logLine("store " + name_ + ": " + why + when + "; the save failed");
        return false;
    }
    return true;
}

void LocalStore::clear() {
    values_.clear();
    // Memory is emptied in any case, but the file is left alone when it was never understood or
    // when another game holds the folder. The result of remove is not reported, and the record
    // version is kept for the next flush.
    if (unreadable_.empty() && hold_.claim() != StoreFault::OtherGame) storeBackend().remove(filePath());
}

// Ends in one of three ways: nothing there, so only memory is emptied; moved aside, so unreadable_
// is not set and the next flush can write a new record; or left in place with unreadable_ set,
// which blocks flush and clear.
void LocalStore::quarantine(const std::string& why) {
    values_.clear();
    StoreBackend& backend = storeBackend();
    const std::string path = filePath();
    if (!backend.exists(path)) return;
    if (hold_.claim() == StoreFault::OtherGame) {
        // The other game may have just written a good one: not ours to move.
        unreadable_ = why;
        refusal_ = fault_ = StoreFault::OtherGame;
        logLine("store " + name_ + ": the saved record cannot be used (" + why +
                "); another game holds the data folder, so it stays as it is");
        return;
    }
    std::string aside = path + ".corrupt";
    // Tries ".corrupt", then ".corrupt.1", ".corrupt.2" and so on until a name is free, so an
    // earlier damaged record is not replaced by the rename.
    for (int n = 1; backend.exists(aside); ++n) aside = path + ".corrupt." + std::to_string(n);
    std::string err;
    if (backend.move(path, aside, err)) {
        logLine("store " + name_ + ": the saved record cannot be used (" + why + "); kept as " + aside);
    } else {
        // Still there: it must not be written over either.
        unreadable_ = why;
        refusal_ = fault_ = StoreFault::Failed;
        logLine("store " + name_ + ": the saved record cannot be used (" + why + ") and could not be moved aside (" +
                err + "); it stays as it is and is not saved over");
    }
}

// `why` must not be empty: flush and clear test unreadable_ for text, not refusal_, to know that
// the file is off limits.
void LocalStore::leaveAlone(const std::string& why, StoreFault fault) {
    values_.clear();
    unreadable_ = why;
    refusal_ = fault_ = fault;
    logLine("store " + name_ + ": the saved record " + filePath() + " is left as it is (" + why +
            "); this level offers no Continue and does not save over it");
}

namespace {

// Takes null as well, which is what getenv gives for an unset variable; the empty string is not
// absolute either.
bool absolute(const char* p) { return p && *p == '/'; }

}  // namespace

// With the variable unset and HOME=/home/u, ".local/share" gives "/home/u/.local/share/latchkey".
// Only the name is worked out; no folder is made.
std::string xdgGameFolder(const char* variable, const char* underHome) {
    if (const char* x = std::getenv(variable); absolute(x)) return std::string(x) + "/latchkey";
    const std::string tail = std::string("/") + underHome + "/latchkey";
    if (const char* h = std::getenv("HOME"); absolute(h)) return h + tail;
#if !defined(__wasi__)
    // getpwuid gives null when the account has no entry, so that is tested before pw_dir.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && absolute(pw->pw_dir)) return pw->pw_dir + tail;
#endif
    return "";
}

std::string defaultDataDir() { return xdgGameFolder("XDG_DATA_HOME", ".local/share"); }

bool makeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string cur;
    // Runs one step past the end so that the last part is made too: "a/b" makes "a" at i = 1 and
    // "a/b" at i = 3. For "/a" the part before the first slash is empty and is skipped.
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < dir.size()) cur += dir[i];
    }
    struct stat st {};
    // EEXIST above is also what a plain file of that name gives, so the end result is checked.
    // stat follows links, so a link to a folder will do.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace lk
