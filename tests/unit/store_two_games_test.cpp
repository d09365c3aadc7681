// Two games on one data folder (a second launch from the menu, a desktop
// and a terminal): the first to hold the folder stores there; the other
// reads but changes nothing, so neither loses a save to the other.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/local_store.h"
#include "platform/services/log.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

class TwoGames : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/latchkey-two-XXXXXX";
        dir = ::mkdtemp(tmpl);
        setLogSink([this](const std::string& l) { log += l + "\n"; });
    }
    void TearDown() override {
        releaseOther();
        setLogSink({});
        fs::remove_all(dir);
    }
    // Another game's hold, as its process would take it: an open file
    // description of its own, so it is refused to this process's too.
    void holdAsOther() {
        other = ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    }
    void releaseOther() {
        if (other >= 0) ::close(other);
        other = -1;
    }
    // Whether another game could take the folder now.
    bool freeForOther() const {
        const int fd = ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        return free;
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int logged(const std::string& part) const {
        int n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    }
    std::string dir, log;
    int other = -1;
};

const std::string kGood = R"({"latchkey-store": 1, "values": {"TIMECNT": 7}})";

// While another game holds the folder, a store reads its record but saves,
// removes and moves nothing there, and says so; once the other game has
// gone, the next save takes the folder.
TEST_F(TwoGames, AStoreOnAFolderAnotherGameHoldsChangesNothingThere) {
    holdAsOther();
    write("dare1.json", kGood);
    write(".dare1.json.Ab12cD", "the other game's write under way");
    write("dare22.json", "{\"latchkey-store\": 1, \"values\": [");  // damaged
    {
        LocalStore s(dir, "dare1");
        EXPECT_TRUE(s.hasData());  // reading is safe: records are replaced whole
        EXPECT_EQ(s.get("TIMECNT")->get<int>(), 7);
        EXPECT_EQ(logged("store dare1: another game holds the data folder " + dir), 1) << log;
        s.set("TIMECNT", 3);
        EXPECT_FALSE(s.flush("the app went to the background"));
        EXPECT_EQ(s.fault(), StoreFault::OtherGame);
        EXPECT_EQ(logged("store dare1: another game holds the data folder " + dir +
                         " (saving: the app went to the background); the save failed"),
                  1)
            << log;
        s.clear();  // New game
        LocalStore damaged(dir, "dare22");
        EXPECT_FALSE(damaged.hasData());
        damaged.set("TIMECNT", 1);
        EXPECT_FALSE(damaged.flush());
        EXPECT_EQ(damaged.fault(), StoreFault::OtherGame);
    }
    EXPECT_EQ(read("dare1.json"), kGood);
    EXPECT_EQ(read(".dare1.json.Ab12cD"), "the other game's write under way");
    EXPECT_EQ(read("dare22.json"), "{\"latchkey-store\": 1, \"values\": [");
    EXPECT_FALSE(fs::exists(dir + "/dare22.json.corrupt"));

    // The other game quits: this one stores from its next save on.
    LocalStore s(dir, "dare1");
    releaseOther();
    s.set("TIMECNT", 2);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.fault(), StoreFault::None);
    EXPECT_EQ(LocalStore(dir, "dare1").get("TIMECNT")->get<int>(), 2);
    EXPECT_FALSE(fs::exists(dir + "/.dare1.json.Ab12cD"));  // now it is this game's to clear
}

// The folder is held from the first hold to the last release, close-on-exec
// so that a program the game starts does not keep it.
TEST_F(TwoGames, TheFolderIsHeldWhileAnyHoldLastsAndNotPassedToChildPrograms) {
    {
        FolderHold shell(dir);
        EXPECT_EQ(shell.claim(), StoreFault::None);
        EXPECT_FALSE(freeForOther());
        {
            LocalStore s(dir, "dare1");
            s.set("TIMECNT", 1);
            EXPECT_TRUE(s.flush());
        }
        EXPECT_FALSE(freeForOther());  // the shell still holds it
        // The same folder spelt otherwise shares the hold.
        LocalStore again(dir + "/.", "dare3");
        again.set("TIMECNT", 1);
        EXPECT_TRUE(again.flush());

        int lockFds = 0;
        DIR* fds = ::opendir("/proc/self/fd");
        ASSERT_NE(fds, nullptr);
        while (const dirent* e = ::readdir(fds)) {
            char target[4096];
            const std::string link = std::string("/proc/self/fd/") + e->d_name;
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            if (n <= 0 || std::string(target, size_t(n)) != dir + "/.lock") continue;
            ++lockFds;
            EXPECT_TRUE(::fcntl(std::atoi(e->d_name), F_GETFD) & FD_CLOEXEC);
        }
        ::closedir(fds);
        EXPECT_GE(lockFds, 1);
    }
    EXPECT_TRUE(freeForOther());
}

// What each game of the harness did: saves that held, saves refused because
// the other game holds the folder, saves that failed otherwise.
struct Tally {
    int saved = 0, refused = 0, failed = 0;
};

// One game's saves: `rounds` of them, opening the store afresh each round
// when `reopen` (each opening is when stale temporary files are removed).
Tally saveLoop(const std::string& dir, int id, int rounds, bool reopen) {
    Tally t;
    auto save = [&](LocalStore& s, int round) {
        s.set("Score", id * 1000 + round);
        if (s.flush()) ++t.saved;
        else if (s.fault() == StoreFault::OtherGame) ++t.refused;
        else ++t.failed;
    };
    LocalStore kept(dir, "dare1");
    for (int round = 0; round < rounds; ++round) {
        if (!reopen) {
            save(kept, round);
            continue;
        }
        LocalStore s(dir, "dare1");
        save(s, round);
    }
    return t;
}

// A game in a process of its own: told to start, it holds the folder for
// its life as the shell does and says so; told to go, it saves, sends its
// tally back on the same pipe and stays until told to go again.
struct Game {
    pid_t pid = -1;
    int start = -1, go = -1, out = -1;
};

bool nudge(int fd) { return ::write(fd, "x", 1) == 1; }
bool await(int fd) {
    char c;
    return ::read(fd, &c, 1) == 1;
}

Game forkGame(const std::string& dir, int id, int rounds, bool reopen) {
    int s[2], g[2], o[2];
    if (::pipe(s) != 0 || ::pipe(g) != 0 || ::pipe(o) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        setLogSink([](const std::string&) {});
        if (!await(s[0])) ::_exit(2);
        FolderHold shell(dir);
        if (!nudge(o[1]) || !await(g[0])) ::_exit(2);
        const Tally t = saveLoop(dir, id, rounds, reopen);
        if (::write(o[1], &t, sizeof t) != ssize_t(sizeof t)) ::_exit(3);
        // Still open until told to quit: the holder must outlast the other's saves.
        ::_exit(await(g[0]) ? 0 : 2);
    }
    ::close(s[0]);
    ::close(g[0]);
    ::close(o[1]);
    return {pid, s[1], g[1], o[0]};
}

Tally tally(const Game& game) {
    Tally t{-1, -1, -1};
    EXPECT_EQ(::read(game.out, &t, sizeof t), ssize_t(sizeof t));
    return t;
}

void quit(const Game& game) {
    EXPECT_TRUE(nudge(game.go));
    for (int fd : {game.start, game.go, game.out}) ::close(fd);
    int status = 0;
    EXPECT_EQ(::waitpid(game.pid, &status, 0), game.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Two processes on one folder under a save loop. However their steps fall,
// one game holds the folder and every one of its saves holds; every save of
// the other is refused as such, and the record is the holder's last.
TEST_F(TwoGames, TwoProcessesSavingInOneFolderLoseNoSave) {
    struct Case {
        const char* what;
        bool firstHoldsFirst;  // the first game holds the folder before the second starts
        bool reopen;           // the games open the store afresh for each save
    };
    const Case cases[] = {
        {"two save loops started together", false, false},
        {"a game opening the store each round beside one saving", true, true},
        {"both opening the store each round", false, true},
    };
    constexpr int kRounds = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const Game a = forkGame(dir, 1, kRounds, c.reopen);
        const Game b = forkGame(dir, 2, kRounds, c.reopen);
        ASSERT_GT(a.pid, 0);
        ASSERT_GT(b.pid, 0);
        if (c.firstHoldsFirst) {
            ASSERT_TRUE(nudge(a.start) && await(a.out));
            ASSERT_TRUE(nudge(b.start) && await(b.out));
        } else {
            ASSERT_TRUE(nudge(a.start) && nudge(b.start));
            ASSERT_TRUE(await(a.out) && await(b.out));
        }
        ASSERT_TRUE(nudge(a.go) && nudge(b.go));
        const Tally ta = tally(a), tb = tally(b);
        quit(a);
        quit(b);
        EXPECT_EQ(ta.failed, 0);
        EXPECT_EQ(tb.failed, 0);
        // One game saved every time, the other never.
        const bool aHeld = ta.saved == kRounds;
        EXPECT_TRUE((aHeld && tb.refused == kRounds) || (tb.saved == kRounds && ta.refused == kRounds))
            << "A saved " << ta.saved << ", refused " << ta.refused << "; B saved " << tb.saved << ", refused "
            << tb.refused;
        if (c.firstHoldsFirst) {
            EXPECT_TRUE(aHeld);
        }
        const LocalStore record(dir, "dare1");
        ASSERT_NE(record.get("Score"), nullptr);
        EXPECT_EQ(record.get("Score")->get<int>(), (aHeld ? 1000 : 2000) + kRounds - 1);
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename();
            EXPECT_TRUE(name == "dare1.json" || name == ".lock") << name;  // nothing left half-written
        }
    }
}

}  // namespace
}  // namespace lk
