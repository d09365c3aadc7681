// The level record over a store that misbehaves: keys it does not define,
// a score at its ceiling, a record that cannot be read or was written by a
// later version, a record of an older version, and saves that fail.
#include "level1_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/record.h"
#include "tests/support/memory_store_backend.h"
#include "platform/services/local_store.h"

namespace lk {
namespace {

using test::Level1Game;
namespace fs = std::filesystem;
using json = nlohmann::json;

json readJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int count(const std::string& log, const std::string& part) {
    int n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
    return n;
}

// A saved level 1 game in room 2 holding item 3, as the record on disk.
json savedGame(Level1Game& g) {
    g.newGame();
    g.give({3});
    g.level()->shownRoom = 2;
    EXPECT_TRUE(g.level()->SAVE_FUN());
    return readJson(g.storeFile());
}

TEST(RecordStore, UnknownKeysAreDroppedOnLoadLoggedOnceAndNeverWrittenBack) {
    Level1Game g({});
    json rec = savedGame(g);
    rec["values"]["FromAnotherGame"] = json::array({1, json::array({2, 3})});
    rec["values"]["notes"] = std::string(1000, 'n');
    writeText(g.storeFile(), rec.dump());
    g.log.clear();
    g.launch();
    // The record still continues.
    EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 1);
    EXPECT_TRUE(g.level()->isTaken(3));
    EXPECT_EQ(count(g.log, "store dare1: dropped 2 key(s) the record does not define: \"FromAnotherGame\", \"notes\""), 1)
        << g.log;
    // The start page shown again finds nothing more to drop.
    g.tapIn("loadbtn");
    g.settle();
    ASSERT_TRUE(g.level()->SAVE_FUN());
    const json back = readJson(g.storeFile());
    EXPECT_FALSE(back["values"].contains("FromAnotherGame"));
    EXPECT_FALSE(back["values"].contains("notes"));
    EXPECT_EQ(back["values"].size(), 29u);
    EXPECT_EQ(count(g.log, "dropped"), 1);
}

TEST(RecordStore, TheScoreStopsAtItsCeilingAndNeverOverflows) {
    struct Case {
        int stored;
        double seconds;
        int want;
    };
    const Case cases[] = {
        {LevelBase::kMaxScore - 3, 5, LevelBase::kMaxScore},
        {LevelBase::kMaxScore, 3, LevelBase::kMaxScore},
        {LevelBase::kMaxScore - 14, 2, LevelBase::kMaxScore},
        {LevelBase::kMaxScore - 15, 2, LevelBase::kMaxScore - 1},
    };
    Level1Game g({});
    const json good = savedGame(g);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        json rec = good;
        rec["values"]["Score"] = c.stored;
        writeText(g.storeFile(), rec.dump());
        g.launch();
        g.tapIn("loadbtn");
        g.settle();
        ASSERT_EQ(g.level()->score, c.stored);
        g.seconds(c.seconds);
        EXPECT_EQ(g.level()->score, c.want);
        EXPECT_EQ(g.inLevel("Scoretxt")->text(), std::to_string(c.want));
        // What it stores loads again.
        ASSERT_TRUE(g.level()->SAVE_FUN());
        g.launch();
        EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 1);
    }
}

// A record that is there but cannot be read: no Continue, said once, and no
// moment of storing writes over it; the other levels play as usual.
TEST(RecordStore, AnUnreadableRecordOffersNoContinueAndIsNeverStoredOver) {
    Level1Game g({});
    // A link to itself cannot be opened, whoever runs the test.
    fs::create_directories(g.dataDir);
    ASSERT_EQ(::symlink("dare1.json", g.storeFile().c_str()), 0);
    g.log.clear();
    g.launch();
    EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 2);
    EXPECT_FALSE(g.inLevel("loadbtn")->hasTap());
    EXPECT_TRUE(g.level()->storeUnreadable());
    EXPECT_EQ(count(g.log, "store dare1: the saved record " + g.storeFile() + " is left as it is"), 1) << g.log;
    EXPECT_EQ(g.game->storeState("dare1"), "unreadable");

    // New game, then every moment that stores the level.
    g.tapIn("play_btn");
    g.settle();
    EXPECT_FALSE(g.level()->SAVE_FUN());
    EXPECT_FALSE(g.game->shell().storeLevelRecords(StoreMoment::Deactivated));
    g.game->deactivate();
    g.game->resume();
    // Nor does a refused save leave a Continue behind in memory.
    EXPECT_FALSE(g.level()->storeHasData());
    g.level()->HOME_YES_FUN();  // the small art has no Home panel
    EXPECT_TRUE(fs::is_symlink(g.storeFile()));
    EXPECT_EQ(fs::read_symlink(g.storeFile()), "dare1.json");
    EXPECT_FALSE(fs::exists(fs::symlink_status(g.storeFile() + ".corrupt")));
    EXPECT_EQ(count(g.log, "store dare1:"), 2) << g.log;  // once per opening of the level

    // Another level's unreadable record leaves this one alone.
    fs::remove(g.storeFile());
    ASSERT_EQ(::symlink("dare22.json", (g.dataDir + "/dare22.json").c_str()), 0);
    savedGame(g);
    g.launch();
    EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 1);
}

TEST(RecordStore, ARecordOfALaterVersionIsLeftAsItIs) {
    Level1Game g({});
    json rec = savedGame(g);
    EXPECT_EQ(rec["record-version"], kRecordVersion);  // today's records say which they are
    rec["record-version"] = kRecordVersion + 1;
    rec["values"]["SomethingNew"] = 1;
    const std::string text = rec.dump();
    writeText(g.storeFile(), text);
    g.log.clear();
    g.launch();
    EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 2);
    EXPECT_NE(g.log.find("it is record version 2, newer than this game's 1"), std::string::npos) << g.log;
    // The player hears why the level starts afresh, once, on its start page.
    const std::vector<std::string> told = {MainClass::storeFaultMessage(StoreFault::NewerRecord)};
    EXPECT_EQ(g.game->shell().toldPlayer(), told);
    EXPECT_EQ(g.game->shellValue("STORE_TOLD"), "newer-record");
    g.tapIn("play_btn");
    EXPECT_FALSE(g.level()->SAVE_FUN());
    EXPECT_FALSE(g.game->shell().storeLevelRecords(StoreMoment::Deactivated));
    g.game->deactivate();
    g.game->resume();
    EXPECT_EQ(g.game->shell().toldPlayer(), told);
    EXPECT_EQ(readText(g.storeFile()), text);
    EXPECT_FALSE(fs::exists(g.storeFile() + ".corrupt"));
}

TEST(RecordStore, RecordsStoredBeforeTheVersionWasWrittenStillContinue) {
    Level1Game g({});
    json rec = savedGame(g);
    rec.erase("record-version");
    writeText(g.storeFile(), rec.dump(1));
    g.launch();
    EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 1);
    EXPECT_TRUE(g.level()->isTaken(3));
}

// A made-up history: version 1 kept the score as "Points" and the countdown
// in milliseconds; version 2 is today's record.
bool pointsToScore(LocalStore& s, const LevelContent&, std::string& why) {
    const StoreValue* points = s.get("Points");
    const StoreValue* ms = s.get("TIMEMS");
    if (!points || !ms || !ms->is_number_integer()) {
        why = "Points or TIMEMS is missing";
        return false;
    }
    s.set("Score", *points);
    s.set("TIMECNT", ms->get<long long>() / 1000);
    s.erase("Points");
    s.erase("TIMEMS");
    return true;
}

TEST(RecordStore, AnOlderRecordIsBroughtForwardStepByStep) {
    Level1Game g({});
    const json today = savedGame(g);
    json old = today["values"];
    old["Points"] = old["Score"];
    old["TIMEMS"] = old["TIMECNT"].get<int>() * 1000 + 400;
    old.erase("Score");
    old.erase("TIMECNT");

    const RecordMigration steps[] = {pointsToScore};
    std::string why;
    {
        json doc = {{"latchkey-store", 1}, {"record-version", 1}, {"values", old}};
        writeText(g.storeFile(), doc.dump());
        LocalStore s(g.dataDir, "dare1");
        ASSERT_EQ(s.recordVersion(), 1);
        EXPECT_FALSE(checkRecord(s, levels::level1Content(), why));
        EXPECT_EQ(why, "TIMECNT is missing");
        ASSERT_TRUE(migrateRecord(s, levels::level1Content(), 1, steps, why)) << why;
        EXPECT_EQ(s.recordVersion(), 2);
        EXPECT_TRUE(checkRecord(s, levels::level1Content(), why)) << why;
        EXPECT_EQ(*s.get("Score"), today["values"]["Score"]);
        EXPECT_EQ(*s.get("TIMECNT"), today["values"]["TIMECNT"]);
        EXPECT_EQ(s.get("Points"), nullptr);
    }
    {
        // Already at the latest version: no step runs.
        LocalStore s(g.dataDir, "dare1");
        ASSERT_TRUE(migrateRecord(s, levels::level1Content(), 2, steps, why));
        EXPECT_EQ(s.get("Score"), nullptr);
    }
    {
        // A step that cannot do its work stops the record.
        json broken = old;
        broken.erase("TIMEMS");
        writeText(g.storeFile(), json({{"latchkey-store", 1}, {"record-version", 1}, {"values", broken}}).dump());
        LocalStore s(g.dataDir, "dare1");
        EXPECT_FALSE(migrateRecord(s, levels::level1Content(), 1, steps, why));
        EXPECT_EQ(why, "it cannot be brought from record version 1 to 2: Points or TIMEMS is missing");
        EXPECT_FALSE(migrateRecord(s, levels::level1Content(), 3, steps, why));
        EXPECT_EQ(why, "it is record version 3, newer than this game's 2");
    }
}

TEST(RecordStore, EveryLevelStoresExactlyTheKeysItReads) {
    const std::vector<std::pair<const LevelContent*, size_t>> levels = {
        {&levels::level1Content(), 29}, {&levels::level2Content(), 31}, {&levels::level3Content(), 23}};
    for (const auto& [content, keys] : levels) {
        SCOPED_TRACE(content->storeName);
        const std::vector<std::string> names = recordKeys(*content);
        EXPECT_EQ(names.size(), keys);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), keys);  // no key twice
    }
}

// Each moment that stores the level goes through the shell's one
// operation: a failed write is logged once with the moment, keeps the old
// record and does not count as stored.
TEST(RecordStore, AFailedSaveIsLoggedOnceWithItsMomentAndKeepsTheOldRecord) {
    test::MemoryStoreBackend backend;
    setStoreBackend(&backend);
    struct Case {
        const char* moment;
        std::function<void(Level1Game&)> store;
    };
    const std::vector<Case> cases = {
        {"Home, Yes", [](Level1Game& g) { g.level()->HOME_YES_FUN(); }},  // the small art has no Home panel
        {"no connection, OK", [](Level1Game& g) { g.level()->okBtnFun(); }},
        {"the app went to the background", [](Level1Game& g) { g.game->deactivate(); }},
        {"the exit dialog opened", [](Level1Game& g) { g.game->key(DeviceKey::Back); }},
        {"the window was closed", [](Level1Game& g) { g.game->quit(); }},
        {"the exit was confirmed", [](Level1Game& g) { g.game->shell().ETween2(); }},  // the dialog's Yes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        Level1Game g({});
        backend.full = false;
        backend.records.clear();
        savedGame(g);
        const std::string path = g.storeFile();
        ASSERT_EQ(backend.records.count(path), 1u);
        const std::string old = backend.records.at(path);
        g.give({5});
        backend.full = true;
        g.log.clear();
        c.store(g);
        g.settle();
        EXPECT_EQ(count(g.log, "store dare1:"), 1) << g.log;
        EXPECT_EQ(count(g.log, "store dare1: no space left (saving: " + std::string(c.moment) + "); the save failed"), 1)
            << g.log;
        EXPECT_EQ(backend.records.at(path), old);
    }
    setStoreBackend(nullptr);
}

// A save that fails is told to the player in the game's words, once per
// cause in a run, beside the log line each failed save has; a save that
// holds tells nothing.
TEST(RecordStore, AFailedSaveIsToldToThePlayerOncePerCause) {
    test::MemoryStoreBackend backend;
    setStoreBackend(&backend);
    struct Case {
        StoreFault fault;
        const char* name;
        const char* words;
    };
    const Case cases[] = {
        {StoreFault::DiskFull, "disk-full", "Your progress could not be saved: the disk is full."},
        {StoreFault::NoPermission, "no-permission",
         "Your progress could not be saved: the game may not write to its folder."},
        {StoreFault::OtherGame, "other-game",
         "Another copy of Latchkey is open; this one will not save your progress while it is."},
        {StoreFault::Failed, "failed", "Your progress could not be saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level1Game g({});
        backend.records.clear();
        backend.failing = StoreFault::None;
        savedGame(g);
        EXPECT_TRUE(g.game->shell().toldPlayer().empty());
        EXPECT_EQ(g.game->shellValue("STORE_TOLD"), "none");
        g.log.clear();
        backend.failing = c.fault;
        g.game->deactivate();  // the first failed save
        g.game->resume();
        g.game->key(DeviceKey::Back);  // and another
        g.settle();
        EXPECT_FALSE(g.level()->SAVE_FUN());
        EXPECT_EQ(g.game->shell().toldPlayer(), std::vector<std::string>{c.words});
        EXPECT_EQ(g.game->runtime().captionShowing(), c.words);  // on the stage, in the player's view
        EXPECT_EQ(g.game->shellValue("STORE_TOLD"), c.name);
        EXPECT_EQ(count(g.log, "told the player: " + std::string(c.words)), 1) << g.log;
        EXPECT_EQ(count(g.log, "the save failed"), 3) << g.log;
        // Another cause is told too; the first is not told again.
        backend.failing = c.fault == StoreFault::Failed ? StoreFault::DiskFull : StoreFault::Failed;
        EXPECT_FALSE(g.level()->SAVE_FUN());
        backend.failing = c.fault;
        EXPECT_FALSE(g.level()->SAVE_FUN());
        EXPECT_EQ(g.game->shell().toldPlayer().size(), 2u);
        // A save that holds tells nothing.
        backend.failing = StoreFault::None;
        EXPECT_TRUE(g.level()->SAVE_FUN());
        EXPECT_EQ(g.game->shell().toldPlayer().size(), 2u);
    }
    setStoreBackend(nullptr);
}

// A second game on the data folder says so once, as it starts, and plays
// without storing; it stores once the first game has gone.
TEST(RecordStore, ASecondGameOnTheDataFolderSaysSoAndDoesNotStore) {
    Level1Game g({});
    savedGame(g);  // holding item 3
    g.game.reset();
    const int other = ::open((g.dataDir + "/.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const std::string text = readText(g.storeFile());
    g.launch();
    const std::vector<std::string> told = {MainClass::storeFaultMessage(StoreFault::OtherGame)};
    EXPECT_EQ(g.game->shell().toldPlayer(), told);
    EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 1);  // its record still continues
    g.tapIn("play_btn");  // New game: the record is not removed either
    g.settle();
    g.give({5});
    EXPECT_FALSE(g.game->shell().storeLevelRecords(StoreMoment::Deactivated));
    EXPECT_FALSE(g.level()->SAVE_FUN());
    EXPECT_EQ(g.game->shell().toldPlayer(), told);
    EXPECT_EQ(readText(g.storeFile()), text);
    ::close(other);
    EXPECT_TRUE(g.level()->SAVE_FUN());
    EXPECT_EQ(readJson(g.storeFile())["values"]["GAME_Arr"], json::array({5}));
}

}  // namespace
}  // namespace lk
