// The local store against what a damaged disk or a hostile folder holds:
// nothing crashes, blocks or is lost, nothing unreadable is written over,
// and every save that might not last is reported as failed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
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

TEST_F(HostileStore, TemporaryFilesOfAnInterruptedWriteAreRemovedOnOpen) {
    const std::vector<std::string> stale = {".dare1.json.Ab12cD", ".dare1.json.7", ".dare1.json.999"};
    const std::vector<std::string> others = {".dare10.json.Ab12cD", ".dare1.json.corrupt1", "dare1.json.corrupt",
                                             ".dare1.json.", "notes.txt", ".dare22.json.xYz123"};
    for (const std::string& n : stale) std::ofstream(dir + "/" + n) << "{\"latchkey-store\": 1, \"val";
    for (const std::string& n : others) std::ofstream(dir + "/" + n) << "keep";
    fs::create_directories(dir + "/.dare1.json.folder");  // not a file: left alone
    write(R"({"latchkey-store": 1, "values": {"TIMECNT": 7}})");

    LocalStore s(dir, "dare1");
    EXPECT_TRUE(s.hasData());
    for (const std::string& n : stale) EXPECT_FALSE(fs::exists(dir + "/" + n)) << n;
    for (const std::string& n : others) EXPECT_TRUE(fs::exists(dir + "/" + n)) << n;
    EXPECT_TRUE(fs::is_directory(dir + "/.dare1.json.folder"));
    EXPECT_EQ(logged("store dare1: removed 3 temporary file(s)"), 1) << log;
    // Nothing is removed a second time, and nothing is said.
    LocalStore(dir, "dare1");
    EXPECT_EQ(logged("temporary file"), 1);
}

// A disk whose syncs fail: the file's or the folder's.
class FailingSyncs final : public FileStoreBackend {
public:
    bool failFile = false, failFolder = false;

protected:
    bool syncFile(int fd, std::string& why) override {
        if (!failFile) return FileStoreBackend::syncFile(fd, why);
        why = "sync failed: Input/output error";
        return false;
    }
    bool syncFolder(const std::string& d, std::string& why) override {
        if (!failFolder) return FileStoreBackend::syncFolder(d, why);
        why = "cannot sync folder " + d + ": Input/output error";
        return false;
    }
};

TEST_F(HostileStore, AFailedSyncOfTheFileOrTheFolderIsAFailedSave) {
    struct Case {
        const char* what;
        bool file, folder;
        const char* logged;
        bool oldKept;  // a failed file sync never replaces the record
    };
    const Case cases[] = {
        {"file", true, false, "sync failed: Input/output error", true},
        {"folder", false, true, "cannot sync folder", false},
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
        EXPECT_FALSE(s.flush("the window was closed"));
        EXPECT_EQ(logged("store dare1: "), 1) << log;
        EXPECT_EQ(logged(c.logged), 1) << log;
        EXPECT_EQ(logged("(saving: the window was closed)"), 1) << log;
        if (c.oldKept) {
            EXPECT_EQ(readAll(path()), R"({"latchkey-store": 1, "values": {"TIMECNT": 7}})");
        }
        int files = 0;
        for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename() == "dare1.json" ? 1 : 100;
        EXPECT_EQ(files, 1);  // no temporary file left behind
        backend.failFile = backend.failFolder = false;
        EXPECT_TRUE(s.flush());
    }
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
