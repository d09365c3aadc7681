// A local persistent key-value store addressed by name: one JSON file per
// store, <dir>/<name>.json. Values are numbers, texts, nested lists and the
// empty value (null), and read back exactly as written.
//
// Writing is atomic: a temporary file in the same folder is written, flushed
// and synced, then renamed over the old one and the folder synced, so a crash
// at any moment leaves the old record or the new one; a failed sync is a
// failed write. Temporary files left by a write cut short are removed when
// the store is opened next, by the game that holds the data folder only.
//
// One game at a time stores in a data folder: the first to hold it (see
// FolderHold) keeps an advisory lock on <dir>/.lock for as long as it runs.
// A second game on the same folder reads the records but changes nothing
// there: no save, no removal, nothing moved aside (StoreFault::OtherGame).
//
// What is read is bounded before any of it is copied: at most
// kMaxRecordBytes, nested at most kMaxRecordDepth deep, a regular file only,
// its type checked before it is opened (a FIFO is never waited on, a device
// never opened, a symbolic link followed only to a regular file). A file that cannot be used as a store is never
// thrown away: it is moved aside as <name>.json.corrupt (numbered when that
// exists) and the store starts empty. A record that is there but cannot be
// read at all (permission denied, an I/O error) is left where it is, said
// once, and never written over or removed by this store.
//
// The records go through a StoreBackend: files by default, another medium
// (the browser's localStorage) where a front-end sets one.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/file_read.h"
#include "platform/services/store_fault.h"

namespace lk {

using StoreValue = nlohmann::json;

class StoreBackend;

// This game's hold on a data folder, for as long as the object lives: while
// any hold on a folder exists the files backend keeps its lock (taken when
// the folder is there, or when a save makes it). The shell holds its data
// folder for the game's life; each store holds its own.
class FolderHold {
public:
    explicit FolderHold(std::string dir);
    ~FolderHold();
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;
    // None while this game may change the folder's records (the lock taken
    // now if it has come free); OtherGame while another game holds it.
    StoreFault claim() const;

private:
    StoreBackend* backend_;
    std::string dir_;
};

class LocalStore {
public:
    // Far above a real record (a few kilobytes), far below what would hurt.
    static constexpr size_t kMaxRecordBytes = 1 << 20;
    // The document, its values and a value's own lists: a real record
    // nests four deep.
    static constexpr int kMaxRecordDepth = 16;

    LocalStore(std::string dir, std::string name);
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    const std::string& name() const { return name_; }
    std::string filePath() const;

    bool hasData() const { return !values_.empty(); }
    // nullptr when the key is absent.
    const StoreValue* get(const std::string& key) const;
    void set(const std::string& key, StoreValue value);
    void erase(const std::string& key);
    std::vector<std::string> keys() const;
    // Replaces every key at once: what is not in `values` is not written.
    void setAll(std::map<std::string, StoreValue> values);

    // The version the record's owner gave its values (0 when the file says
    // none); written with the next flush.
    int recordVersion() const { return recordVersion_; }
    void setRecordVersion(int version) { recordVersion_ = version; }

    // Writes the store out now. False (with one logged line naming the
    // occasion, when given) when it could not, and always for an unreadable
    // record or while another game holds the folder; fault() then says why.
    bool flush(std::string_view occasion = {});
    // Why the last flush failed, or why this store will not write (a record
    // left alone, another game on the folder); None after a good flush.
    StoreFault fault() const { return fault_; }
    // Removes every key, on disk too (an unreadable record stays).
    void clear();
    // Moves the file aside as damaged, logs why, and empties the store.
    void quarantine(const std::string& why);
    // Leaves the file as it is, logs why, empties the store and refuses to
    // write over it from now on (a record this version cannot read); each
    // refused flush then reports `fault`.
    void leaveAlone(const std::string& why, StoreFault fault = StoreFault::Failed);
    // The record is there but was not read: why, or "" when it was.
    const std::string& unreadable() const { return unreadable_; }

private:
    void load();

    std::string dir_, name_;
    FolderHold hold_;
    std::map<std::string, StoreValue> values_;
    int recordVersion_ = 0;
    std::string unreadable_;
    StoreFault refusal_ = StoreFault::None;  // what a flush of an unreadable record reports
    StoreFault fault_ = StoreFault::None;
};

// Where the stores' records live, addressed by the paths LocalStore makes
// (<dir>/<name>.json and the names it moves damaged records to).
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // The whole record; false when there is none or it cannot be read.
    virtual bool read(const std::string& path, std::string& text) = 0;
    // The record if it holds at most maxBytes; why says what kept it from
    // being read. By default through read(): there or missing.
    virtual FileRead readBounded(const std::string& path, size_t maxBytes, std::string& text, std::string& why);
    virtual bool exists(const std::string& path) = 0;
    // Replaces the record so that a crash at any moment leaves the old one
    // or the new one. False, with why, when it could not.
    virtual bool replace(const std::string& dir, const std::string& path, const std::string& text,
                         std::string& why) = 0;
    // replace(), saying what kind of failure it was (None when it wrote);
    // by default every failure is StoreFault::Failed.
    virtual StoreFault write(const std::string& dir, const std::string& path, const std::string& text,
                             std::string& why);
    // True when a record was there and is gone.
    virtual bool remove(const std::string& path) = 0;
    // Moves a record to a name that holds none. False, with why, when it could not.
    virtual bool move(const std::string& from, const std::string& to, std::string& why) = 0;
    // Removes what an interrupted replace of `path` left behind; how many.
    virtual int removeLeftovers(const std::string& /*path*/) { return 0; }
    // The game's holds on a data folder (FolderHold). A medium that only
    // this game reaches holds nothing and is always free.
    virtual void holdFolder(const std::string& /*dir*/) {}
    virtual void releaseFolder(const std::string& /*dir*/) {}
    // None when this game may change the folder's records (its lock taken
    // now when it is free; the folder made first when `make`); OtherGame
    // while another game holds it; else what kept the lock from being taken.
    virtual StoreFault claimFolder(const std::string& /*dir*/, bool /*make*/) { return StoreFault::None; }
};

// Records as files, the default: written to a temporary file beside the
// record, synced, renamed over it and the folder synced. The syncs are
// virtual so that a test can fail them as a failing disk would. The folder's
// lock is flock() on <dir>/.lock, opened close-on-exec and held from the
// first hold to the last release; where the file system cannot lock, records
// are still written but no temporary file is removed.
class FileStoreBackend : public StoreBackend {
public:
    FileStoreBackend() = default;
    ~FileStoreBackend() override;
    FileStoreBackend(const FileStoreBackend&) = delete;
    FileStoreBackend& operator=(const FileStoreBackend&) = delete;
    bool read(const std::string& path, std::string& text) override;
    FileRead readBounded(const std::string& path, size_t maxBytes, std::string& text, std::string& why) override;
    bool exists(const std::string& path) override;
    bool replace(const std::string& dir, const std::string& path, const std::string& text,
                 std::string& why) override;
    StoreFault write(const std::string& dir, const std::string& path, const std::string& text,
                     std::string& why) override;
    bool remove(const std::string& path) override;
    bool move(const std::string& from, const std::string& to, std::string& why) override;
    // Temporary files of this game's own pattern beside the record (see
    // isTemporaryName), and only while this game holds the folder's lock.
    int removeLeftovers(const std::string& path) override;
    void holdFolder(const std::string& dir) override;
    void releaseFolder(const std::string& dir) override;
    StoreFault claimFolder(const std::string& dir, bool make) override;

    // True for the names a write of the record `recordName` ("dare1.json")
    // gives its temporary file: "." + recordName + "." + six letters or
    // digits, as mkstemp makes them.
    static bool isTemporaryName(const std::string& name, const std::string& recordName);

protected:
    virtual bool syncFile(int fd, std::string& why);
    virtual bool syncFolder(const std::string& dir, std::string& why);

private:
    struct Lock {
        int holds = 0;
        int fd = -1;             // <dir>/.lock, open while held
        bool locked = false;     // flock taken: this game alone writes here
        bool lockless = false;   // the file system cannot lock: write, remove nothing
    };
    Lock* lockOf(const std::string& dir);
    std::map<std::string, Lock> locks_;
    std::string claimWhy_;  // why the last claim could not lock
};

// The one every store uses: the files backend unless a front-end set another
// (before it makes any store). Null sets the files backend back.
StoreBackend& storeBackend();
void setStoreBackend(StoreBackend* backend);

// Where saved games live, by the XDG base directory rules:
// $XDG_DATA_HOME/latchkey when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/latchkey when HOME is one, else the same under the
// account's home folder from the password database; "" (nothing is saved)
// when none of them is an absolute path. A relative or empty value is
// ignored, never taken as relative to the current folder.
std::string defaultDataDir();
// The game's folder under an XDG base directory by the same rules:
// $<variable>/latchkey, else $HOME/<underHome>/latchkey, else under the
// account's home folder; "" when none is an absolute path.
// defaultDataDir() is xdgGameFolder("XDG_DATA_HOME", ".local/share").
std::string xdgGameFolder(const char* variable, const char* underHome);
// Makes the folder and its parents. False if it cannot.
bool makeDirs(const std::string& dir);

}  // namespace lk
