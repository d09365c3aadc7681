// The kept scores: the levels finished and their best scores, across runs,
// with the store's checks (damaged files aside, hostile values refused,
// nothing written while another game holds the folder).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/score_store.h"
#include "engine/level_base.h"
#include "platform/services/log.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

class Scores : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/latchkey-scores-XXXXXX";
        dir = ::mkdtemp(tmpl);
        setLogSink([this](const std::string& l) { log += l + "\n"; });
    }
    void TearDown() override {
        setLogSink({});
        fs::remove_all(dir);
    }
    void write(const std::string& values, const std::string& version = "1") const {
        std::ofstream(dir + "/scores.json")
            << R"({"latchkey-store": 1, "record-version": )" + version + R"(, "values": )" + values + "}";
    }
    std::string read(const std::string& name = "scores.json") const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir, log;
};

TEST_F(Scores, AFinishedLevelAndItsBestComeBackInTheNextRun) {
    {
        ScoreStore s(dir, 3);
        EXPECT_EQ(s.best(1), std::nullopt);
        EXPECT_EQ(s.keep(2, 294), StoreFault::None);
        EXPECT_EQ(s.keep(3, 0), StoreFault::None);  // finished with nothing scored still counts
        EXPECT_EQ(s.best(2), 294);
    }
    ScoreStore next(dir, 3);
    EXPECT_EQ(next.best(1), std::nullopt);
    EXPECT_EQ(next.best(2), 294);
    EXPECT_EQ(next.best(3), 0);
    EXPECT_EQ(next.best(0), std::nullopt);
    EXPECT_EQ(next.best(4), std::nullopt);
    // Only the file and the folder's lock: no temporary file left.
    int others = 0;
    for (const auto& e : fs::directory_iterator(dir))
        others += e.path().filename() != "scores.json" && e.path().filename() != ".lock";
    EXPECT_EQ(others, 0);
}

TEST_F(Scores, ALowerScoreKeepsTheHigherBestAndWritesNothing) {
    ScoreStore s(dir, 3);
    ASSERT_EQ(s.keep(1, 280), StoreFault::None);
    fs::remove(dir + "/scores.json");  // a write now would bring it back
    EXPECT_EQ(s.keep(1, 100), StoreFault::None);
    EXPECT_EQ(s.keep(1, 280), StoreFault::None);
    EXPECT_FALSE(fs::exists(dir + "/scores.json"));
    EXPECT_EQ(s.best(1), 280);
    EXPECT_EQ(s.keep(1, 281), StoreFault::None);
    EXPECT_EQ(ScoreStore(dir, 3).best(1), 281);
}

TEST_F(Scores, ScoresOutsideTheRangeAreHeldToIt) {
    ScoreStore s(dir, 3);
    s.keep(1, -5);
    s.keep(2, LevelBase::kMaxScore);
    EXPECT_EQ(s.best(1), 0);
    ScoreStore back(dir, 3);
    EXPECT_EQ(back.best(1), 0);
    EXPECT_EQ(back.best(2), LevelBase::kMaxScore);
    // A level the game does not have is not kept.
    EXPECT_EQ(back.keep(7, 10), StoreFault::None);
    EXPECT_EQ(back.best(7), std::nullopt);
    EXPECT_EQ(read().find("level7"), std::string::npos);
}

// A value of the wrong type or outside 0..kMaxScore is a damaged file: moved
// aside whole (never wrapped into range), and the store starts empty.
TEST_F(Scores, HostileValuesMoveTheFileAside) {
    const struct {
        const char* values;
        const char* logged;
    } cases[] = {
        {R"({"level1": -1})", "level1 is -1, outside 0..999999999"},
        {R"({"level1": 1000000000})", "level1 is 1000000000, outside"},
        {R"({"level2": 4294967573})", "level2 is 4294967573, outside"},        // 2^32 + 277: would wrap to 277
        {R"({"level2": 18446744073709551615})", "outside 0..999999999"},       // the largest unsigned
        {R"({"level1": 1e300})", "level1 is 1e+300, not a whole number"},
        {R"({"level1": 27.5})", "not a whole number"},
        {R"({"level1": "273"})", "level1 is \"273\", not a whole number"},
        {R"({"level3": true})", "level3 is true, not a whole number"},
        {R"({"level3": null})", "not a whole number"},
        {R"({"level1": [273]})", "not a whole number"},
        {R"({"level1": {"best": 273}})", "not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        log.clear();
        fs::remove_all(dir);
        fs::create_directories(dir);
        write(std::string(R"({"level3": 50, )") + (c.values + 1));
        const std::string damaged = read();
        ScoreStore s(dir, 3);
        EXPECT_EQ(s.best(1), std::nullopt);
        EXPECT_EQ(s.best(2), std::nullopt);
        EXPECT_EQ(s.best(3), std::nullopt);  // nothing of a damaged file is taken
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(dir + "/scores.json"));
        EXPECT_EQ(read("scores.json.corrupt"), damaged);
        // The next finish writes a fresh file.
        EXPECT_EQ(s.keep(1, 12), StoreFault::None);
        EXPECT_EQ(ScoreStore(dir, 3).best(1), 12);
    }
}

TEST_F(Scores, DamagedFilesAreMovedAsideAndNeverLost) {
    const char* damaged[] = {"{\"latchkey-store\": 1, \"values\": {\"lev", "[1, 2]", "{\"latchkey-store\": 2, \"values\": {}}",
                             "{\"latchkey-store\": 1, \"values\": [1]}"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir + "/scores.json") << text;
        ScoreStore s(dir, 3);
        EXPECT_EQ(s.best(1), std::nullopt);
        EXPECT_EQ(read("scores.json.corrupt"), text);
    }
    // A folder where the file should be: moved aside too, not opened.
    fs::remove_all(dir);
    fs::create_directories(dir + "/scores.json");
    ScoreStore s(dir, 3);
    EXPECT_TRUE(fs::is_directory(dir + "/scores.json.corrupt"));
    EXPECT_EQ(s.keep(2, 9), StoreFault::None);
    EXPECT_EQ(ScoreStore(dir, 3).best(2), 9);
}

TEST_F(Scores, UnknownKeysAreDroppedAndTheRestKept) {
    write(R"({"level1": 40, "level9": 5, "level": 1, "Level2": 3})");
    ScoreStore s(dir, 3);
    EXPECT_EQ(s.best(1), 40);
    EXPECT_EQ(s.best(2), std::nullopt);
    EXPECT_NE(log.find("dropped keys it does not know: \"Level2\", \"level\", \"level9\""), std::string::npos) << log;
    s.keep(2, 1);
    const std::string now = read();
    EXPECT_EQ(now.find("level9"), std::string::npos);
    EXPECT_NE(now.find("\"level1\": 40"), std::string::npos);
}

TEST_F(Scores, AFileOfANewerGameIsLeftAsItIs) {
    write(R"({"level1": 40, "stars1": 3})", "2");
    const std::string newer = read();
    ScoreStore s(dir, 3);
    EXPECT_EQ(s.best(1), std::nullopt);
    EXPECT_EQ(s.keep(1, 500), StoreFault::NewerRecord);
    EXPECT_EQ(s.best(1), 500);  // shown for this run all the same
    EXPECT_EQ(read(), newer);
    EXPECT_FALSE(fs::exists(dir + "/scores.json.corrupt"));
}

TEST_F(Scores, NothingIsWrittenWhileAnotherGameHoldsTheFolder) {
    const int other = ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    write(R"({"level1": 40})");
    const std::string theirs = read();
    {
        ScoreStore s(dir, 3);
        EXPECT_EQ(s.best(1), 40);  // reading is safe: the file is replaced whole
        EXPECT_EQ(s.keep(1, 90), StoreFault::OtherGame);
        EXPECT_EQ(read(), theirs);
        ::close(other);
        // Once the other game has gone, the next finish writes what this run holds.
        EXPECT_EQ(s.keep(1, 60), StoreFault::None);
    }
    EXPECT_EQ(ScoreStore(dir, 3).best(1), 90);
}

TEST_F(Scores, WithoutADataFolderTheRunStillShowsItsFinishes) {
    ScoreStore s("", 3);
    EXPECT_EQ(s.keep(1, 70), StoreFault::None);
    EXPECT_EQ(s.best(1), 70);
}

}  // namespace
}  // namespace lk
