// The local store against what a damaged disk or a hostile folder holds:
// nothing crashes, blocks or is lost, nothing unreadable is written over,
// and every save that might not last is reported as failed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "platform/services/local_store.h"
#include "platform/services/log.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HostileStore : public ::testing::Test {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/latchkey-hostile-XXXXXX";
        root = ::mkdtemp(tmpl);
        dir = root + "/data";
        fs::create_directories(dir);
        setLogSink([this](const std::string& l) { log += l + "\n"; });
    }
    void TearDown() override {
        setLogSink({});
        setStoreBackend(nullptr);
        fs::remove_all(root);
    }
    std::string path(const std::string& name = "dare1") const { return dir + "/" + name + ".json"; }
    // A listening socket at `at`, as another program might leave one.
    void bindSocket(const std::string& at) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(at.size(), sizeof addr.sun_path);
        std::memcpy(addr.sun_path, at.c_str(), at.size() + 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);  // the name stays
    }
    void write(const std::string& text, const std::string& name = "dare1") {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // How many lines of the log hold `part`.
    int logged(const std::string& part) const {
        int n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    }
    std::string root, dir, log;
};

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string recordWith(const std::string& extraKey, const std::string& extraValue) {
    return R"({"latchkey-store": 1, "values": {"TIMECNT": 300, ")" + extraKey + "\": " + extraValue + "}}";
}

// Files that cannot be used as a store: each is moved aside whole, the store
// starts empty, and the log says why.
TEST_F(HostileStore, UnusableFilesAreMovedAsideWithTheirReason) {
    struct Case {
        const char* what;
        std::function<void(HostileStore&)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        // Deep enough to overflow the stack of anything that recurses.
        {"an unknown key nested 160,000 deep",
         [](HostileStore& t) { t.write(recordWith("junk", nested(160000))); }, "deeper than 16 levels"},
        {"a record nested 17 deep", [](HostileStore& t) { t.write(recordWith("junk", nested(15))); },
         "deeper than 16 levels"},
        {"more than a megabyte",
         [](HostileStore& t) { t.write(recordWith("junk", "\"" + std::string(LocalStore::kMaxRecordBytes, 'x') + "\"")); },
         "larger than 1048576 bytes"},
        {"a store format beyond int that wraps to 1",
         [](HostileStore& t) { t.write(R"({"latchkey-store": 4294967297, "values": {"TIMECNT": 5}})"); },
         "its format is not 1"},
        {"a negative store format beyond int",
         [](HostileStore& t) { t.write(R"({"latchkey-store": -4294967295, "values": {"TIMECNT": 5}})"); },
         "its format is not 1"},
        {"a record version beyond int",
         [](HostileStore& t) { t.write(R"({"latchkey-store": 1, "record-version": 4294967297, "values": {}})"); },
         "record version"},
        {"a record version of 0",
         [](HostileStore& t) { t.write(R"({"latchkey-store": 1, "record-version": 0, "values": {}})"); },
         "record version"},
        {"a folder", [](HostileStore& t) { fs::create_directories(t.path() + "/inside"); }, "it is a folder, not a file"},
        {"a FIFO", [](HostileStore& t) { ASSERT_EQ(::mkfifo(t.path().c_str(), 0600), 0); }, "it is a FIFO"},
        {"a socket", [](HostileStore& t) { t.bindSocket(t.path()); }, "it is a socket, not a regular file"},
        {"a link to a device", [](HostileStore& t) { ASSERT_EQ(::symlink("/dev/null", t.path().c_str()), 0); },
         "it is a device, not a regular file"},
        {"a link to a FIFO",
         [](HostileStore& t) {
             ASSERT_EQ(::mkfifo((t.root + "/fifo").c_str(), 0600), 0);
             ASSERT_EQ(::symlink((t.root + "/fifo").c_str(), t.path().c_str()), 0);
         },
         "it is a FIFO"},
        {"a link to a folder", [](HostileStore& t) { ASSERT_EQ(::symlink(t.root.c_str(), t.path().c_str()), 0); },
         "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::remove(root + "/fifo");
        fs::create_directories(dir);
        log.clear();
        c.make(*this);
        std::string before;
        if (fs::is_regular_file(path())) before = readAll(path());
        // Opening must neither crash nor wait: a FIFO with no writer is the
        // case that used to block for ever.
        auto opened = std::async(std::launch::async, [this] {
            LocalStore s(dir, "dare1");
            return std::make_pair(s.hasData(), s.unreadable());
        });
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "opening the store blocks";
            // Let the blocked open go on so that the test can end.
            ::close(::open(path().c_str(), O_WRONLY | O_NONBLOCK));
        }
        const auto [hasData, unreadable] = opened.get();
        EXPECT_FALSE(hasData);
        EXPECT_EQ(unreadable, "");
        EXPECT_FALSE(fs::exists(fs::symlink_status(path())));
        ASSERT_TRUE(fs::exists(fs::symlink_status(path() + ".corrupt")));
        if (!before.empty()) {
            EXPECT_EQ(readAll(path() + ".corrupt"), before);  // kept as it was
        }
        EXPECT_EQ(logged("store dare1: the saved record cannot be used"), 1) << log;
        EXPECT_EQ(logged(c.reason), 1) << log;
        // And the next save makes a fresh record there.
        LocalStore again(dir, "dare1");
        again.set("TIMECNT", 1);
        EXPECT_TRUE(again.flush());
        EXPECT_TRUE(LocalStore(dir, "dare1").hasData());
    }
}

// What stands in the record's place is known for what it is before it is
// opened: a device may act on being opened (a tape rewinds, a line dials)
// and a FIFO's writer sees a reader. inotify sees every open; none may come.
TEST_F(HostileStore, WhatIsNotARegularFileIsNeverOpened) {
    struct Case {
        const char* what;
        std::function<std::string(HostileStore&)> make;  // what to watch; "" when it cannot be made here
    };
    const std::vector<Case> cases = {
        {"a FIFO",
         [](HostileStore& t) {
             EXPECT_EQ(::mkfifo(t.path().c_str(), 0600), 0);
             return t.path();
         }},
        {"a link to a FIFO",
         [](HostileStore& t) {
             EXPECT_EQ(::mkfifo((t.root + "/fifo").c_str(), 0600), 0);
             EXPECT_EQ(::symlink((t.root + "/fifo").c_str(), t.path().c_str()), 0);
             return t.root + "/fifo";
         }},
        {"a link to a device",
         [](HostileStore& t) {
             // A null device of our own, so that nothing else opens it meanwhile.
             if (::mknod((t.root + "/null").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) return std::string();
             EXPECT_EQ(::symlink((t.root + "/null").c_str(), t.path().c_str()), 0);
             return t.root + "/null";
         }},
    };
    int watched = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::remove(root + "/fifo");
        fs::remove(root + "/null");
        fs::create_directories(dir);
        const std::string target = c.make(*this);
        if (target.empty()) continue;  // no devices may be made here
        ++watched;
        const int in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(in, 0);
        ASSERT_GE(::inotify_add_watch(in, target.c_str(), IN_OPEN), 0);
        {
            LocalStore s(dir, "dare1");
            EXPECT_FALSE(s.hasData());
        }
        char events[4096];
        EXPECT_EQ(::read(in, events, sizeof events), -1) << "opened";
        ::close(in);
        EXPECT_TRUE(fs::exists(fs::symlink_status(path() + ".corrupt")));  // moved aside, as ever
    }
    EXPECT_GE(watched, 2);
}

// A record that is there but cannot be opened is not "no record": it is said
// once, naming the file and the reason, and never written over or removed.
TEST_F(HostileStore, AnUnreadableRecordIsLeftAloneAndNeverSavedOver) {
    // A symbolic link that points at itself cannot be opened, even by root.
    ASSERT_EQ(::symlink("dare1.json", path().c_str()), 0);
    {
        LocalStore s(dir, "dare1");
        EXPECT_FALSE(s.hasData());
        EXPECT_NE(s.unreadable(), "");
        s.set("TIMECNT", 12);
        EXPECT_FALSE(s.flush());
        EXPECT_FALSE(s.flush());
        s.clear();
    }
    EXPECT_TRUE(fs::is_symlink(path()));
    EXPECT_EQ(fs::read_symlink(path()), "dare1.json");
    EXPECT_FALSE(fs::exists(fs::symlink_status(path() + ".corrupt")));
    EXPECT_EQ(logged("store dare1:"), 1) << log;
    EXPECT_EQ(logged(path()), 1) << log;
    EXPECT_EQ(logged(std::strerror(ELOOP)), 1) << log;

    // The same where permissions forbid it (root reads anything, so only
    // when the tests run as another user).
    if (::geteuid() != 0) {
        write(R"({"latchkey-store": 1, "values": {"TIMECNT": 7}})", "dare22");
        ASSERT_EQ(::chmod(path("dare22").c_str(), 0), 0);
        LocalStore s(dir, "dare22");
        EXPECT_NE(s.unreadable(), "");
        s.set("TIMECNT", 1);
        EXPECT_FALSE(s.flush());
        ::chmod(path("dare22").c_str(), 0600);
        EXPECT_EQ(readAll(path("dare22")), R"({"latchkey-store": 1, "values": {"TIMECNT": 7}})");
    }
}

// A backend whose records are there but cannot be read (the browser's
// storage turned off between reads, a remote medium that failed).
class UnreadableBackend final : public StoreBackend {
public:
    bool read(const std::string&, std::string&) override { return false; }
    FileRead readBounded(const std::string&, size_t, std::string&, std::string& why) override {
        why = "the medium failed";
        return FileRead::Failed;
    }
    bool exists(const std::string&) override { return true; }
    bool replace(const std::string&, const std::string&, const std::string&, std::string&) override {
        ++writes;
        return true;
    }
    bool remove(const std::string&) override {
        ++writes;
        return true;
    }
    bool move(const std::string&, const std::string&, std::string&) override {
        ++writes;
        return true;
    }
    int writes = 0;
};

TEST_F(HostileStore, AnUnreadableRecordOverAnyBackendIsNotWrittenEither) {
    UnreadableBackend backend;
    setStoreBackend(&backend);
    LocalStore s("latchkey", "dare3");
    EXPECT_NE(s.unreadable(), "");
    s.set("Score", 7);
    EXPECT_FALSE(s.flush());
    s.clear();
    EXPECT_EQ(backend.writes, 0);
    EXPECT_EQ(logged("store dare3: the saved record latchkey/dare3.json is left as it is (it cannot be read: the "
                     "medium failed)"),
              1)
        << log;
}

// Only the game's own temporary names are leftovers: "." + the record's
// name + "." + six letters or digits, as mkstemp makes them. A player's
// backup or another program's file of a like name is never removed.
TEST_F(HostileStore, OnlyTheGamesOwnTemporaryNamesAreRemovedOnOpen) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {".dare1.json.Ab12cD", true},    // six of mkstemp's letters and digits
        {".dare1.json.000999", true},    // as the browser build numbers them
        {".dare1.json.bak", false},      // a player's backup
        {".dare1.json.7", false},
        {".dare1.json.abcde", false},    // five
        {".dare1.json.Ab12cDe", false},  // seven
        {".dare1.json.ab-c_d", false},   // six, but not of mkstemp's letters
        {".dare1.json.ab.12c", false},
        {".dare1.json.", false},
        {".dare1.json.corrupt1", false},
        {"dare1.json.corrupt", false},
        {"dare1.json.Ab12cD", false},    // no leading dot
        {".dare10.json.Ab12cD", false},  // another record's
        {".dare22.json.xYz123", false},
        {"notes.txt", false},
    };
    for (const Case& c : cases) std::ofstream(dir + "/" + c.name) << "{\"latchkey-store\": 1, \"val";
    fs::create_directories(dir + "/.dare1.json.folder");  // of the pattern, but not a file
    std::ofstream(root + "/elsewhere") << "keep";
    ASSERT_EQ(::symlink((root + "/elsewhere").c_str(), (dir + "/.dare1.json.Link99").c_str()), 0);
    write(R"({"latchkey-store": 1, "values": {"TIMECNT": 7}})");

    LocalStore s(dir, "dare1");
    EXPECT_TRUE(s.hasData());
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir + "/" + c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir + "/.dare1.json.folder"));
    EXPECT_TRUE(fs::is_symlink(dir + "/.dare1.json.Link99"));
    EXPECT_EQ(readAll(root + "/elsewhere"), "keep");
    EXPECT_EQ(logged("store dare1: removed 2 temporary file(s)"), 1) << log;
    // Nothing is removed a second time, and nothing is said.
    LocalStore(dir, "dare1");
    EXPECT_EQ(logged("temporary file"), 1);
    EXPECT_TRUE(FileStoreBackend::isTemporaryName(".dare3.json.zZ09aA", "dare3.json"));
    EXPECT_FALSE(FileStoreBackend::isTemporaryName(".dare3.json.zZ09aA", "dare1.json"));
}

// A disk whose syncs fail: the file's or the folder's.
class FailingSyncs final : public FileStoreBackend {
public:
    bool failFile = false, failFolder = false;
    int err = EIO;  // what the failing sync says

protected:
    bool syncFile(int fd, std::string& why) override {
        if (!failFile) return FileStoreBackend::syncFile(fd, why);
        why = std::string("sync failed: ") + std::strerror(err);
        errno = err;
        return false;
    }
    bool syncFolder(const std::string& d, std::string& why) override {
        if (!failFolder) return FileStoreBackend::syncFolder(d, why);
        why = "cannot sync folder " + d + ": " + std::strerror(err);
        errno = err;
        return false;
    }
};

TEST_F(HostileStore, AFailedSyncOfTheFileOrTheFolderIsAFailedSave) {
    struct Case {
        const char* what;
        bool file, folder;
        int err;
        const char* logged;
        bool oldKept;  // a failed file sync never replaces the record
        StoreFault fault;  // what the player is told of
    };
    const Case cases[] = {
        {"file", true, false, EIO, "sync failed: Input/output error", true, StoreFault::Failed},
        {"folder", false, true, EIO, "cannot sync folder", false, StoreFault::Failed},
        {"file, disk full", true, false, ENOSPC, "sync failed: No space left on device", true, StoreFault::DiskFull},
        {"file, over quota", true, false, EDQUOT, "sync failed: Disk quota exceeded", true, StoreFault::DiskFull},
        {"folder, read-only", false, true, EROFS, "Read-only file system", false, StoreFault::NoPermission},
        {"folder, refused", false, true, EACCES, "Permission denied", false, StoreFault::NoPermission},
    };
    FailingSyncs backend;
    setStoreBackend(&backend);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        write(R"({"latchkey-store": 1, "values": {"TIMECNT": 7}})");
        LocalStore s(dir, "dare1");
        s.set("TIMECNT", 6);
        backend.failFile = c.file;
        backend.failFolder = c.folder;
        backend.err = c.err;
        EXPECT_FALSE(s.flush("the window was closed"));
        EXPECT_EQ(s.fault(), c.fault);
        EXPECT_EQ(logged("store dare1: "), 1) << log;
        EXPECT_EQ(logged(c.logged), 1) << log;
        EXPECT_EQ(logged("(saving: the window was closed)"), 1) << log;
        if (c.oldKept) {
            EXPECT_EQ(readAll(path()), R"({"latchkey-store": 1, "values": {"TIMECNT": 7}})");
        }
        int files = 0;
        for (const auto& e : fs::directory_iterator(dir))
            files += e.path().filename() == "dare1.json" ? 1 : e.path().filename() == ".lock" ? 0 : 100;
        EXPECT_EQ(files, 1);  // no temporary file left behind
        backend.failFile = backend.failFolder = false;
        EXPECT_TRUE(s.flush());
    }
}

// A lock file that is not a file is never opened (it could be a device or a
// FIFO); the game saves all the same, unguarded, and says so. A data folder
// that cannot be made is a failed save.
TEST_F(HostileStore, ALockFileThatIsNotAFileOrAFolderThatCannotBeMade) {
    ASSERT_EQ(::mkfifo((dir + "/.lock").c_str(), 0600), 0);
    const int in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(in, 0);
    ASSERT_GE(::inotify_add_watch(in, (dir + "/.lock").c_str(), IN_OPEN), 0);
    const FolderHold shell(dir);  // as the game holds it for its life: said once
    {
        LocalStore s(dir, "dare1");
        s.set("TIMECNT", 5);
        EXPECT_TRUE(s.flush());
    }
    char events[4096];
    EXPECT_EQ(::read(in, events, sizeof events), -1) << "opened";
    ::close(in);
    EXPECT_EQ(LocalStore(dir, "dare1").get("TIMECNT")->get<int>(), 5);
    EXPECT_EQ(logged("store: " + dir + "/.lock is not a regular file (it is a FIFO, not a regular file); saving "
                     "without the folder's lock"),
              1)
        << log;

    std::ofstream(root + "/plain") << "a file where a folder should be";
    LocalStore s(root + "/plain/data", "dare1");
    s.set("TIMECNT", 5);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.fault(), StoreFault::Failed);
    EXPECT_EQ(logged("store dare1: cannot make folder " + root + "/plain/data: Not a directory; the save failed"), 1)
        << log;
}

// The data folder by the XDG base directory rules: a variable that is unset,
// empty or relative is ignored, never taken relative to the current folder.
TEST_F(HostileStore, TheDataFolderFollowsTheXdgRules) {
    const passwd* pw = ::getpwuid(::getuid());
    const std::string account = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
    const std::string fromAccount = account.empty() ? "" : account + "/.local/share/latchkey";
    struct Case {
        std::optional<std::string> xdg, home;
        std::string want;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/latchkey"},
        {"", "/home/p", "/home/p/.local/share/latchkey"},
        {"relative/data", "/home/p", "/home/p/.local/share/latchkey"},
        {std::nullopt, "/home/p", "/home/p/.local/share/latchkey"},
        {"/x/data", std::nullopt, "/x/data/latchkey"},
        {std::nullopt, std::nullopt, fromAccount},
        {std::nullopt, "", fromAccount},
        {"", "relative/home", fromAccount},
        {".", ".", fromAccount},
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::optional<std::string> keepXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> keepHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    };
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(defaultDataDir(), c.want) << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)")
                                            << " HOME=" << c.home.value_or("(unset)");
    }
    put("XDG_DATA_HOME", keepXdg);
    put("HOME", keepHome);
}

}  // namespace
}  // namespace lk
