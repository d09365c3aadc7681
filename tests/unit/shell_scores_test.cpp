// The shell keeps each finished level's best score from the level-complete
// page, tells the player once when it cannot, and unlocks nothing with it.
#include "level1_fixture.h"

#include <fstream>

#include "app/score_store.h"
#include "tests/support/memory_store_backend.h"

namespace lk {
namespace {

using test::Level1Game;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The level-complete page as the level end reaches it, with the run's score.
void finish(Level1Game& g, int score) {
    g.level()->score = score;
    g.level()->REMOVE_LIST();
    g.level()->FINAL_PAGE_FUN();
}

TEST(ShellScores, TheLevelCompletePageKeepsTheBestAcrossRuns) {
    Level1Game g({}, 2);
    g.newGame();
    EXPECT_EQ(g.game->shell().scores().best(2), std::nullopt);
    finish(g, 294);
    EXPECT_EQ(g.game->shell().scores().best(2), 294);
    // The page comes on two paths; both together keep one best.
    g.level()->FINAL_PAGE_FUN();
    g.newGame();
    finish(g, 120);  // a worse run
    EXPECT_EQ(g.game->shell().scores().best(2), 294);
    const std::string file = readText(g.dataDir + "/scores.json");
    EXPECT_NE(file.find("\"level2\": 294"), std::string::npos) << file;
    EXPECT_EQ(file.find("level1"), std::string::npos) << file;
    // The next run shows the best, and level 2 is locked all the same.
    g.game.reset();
    ArtLoadResult r = g.art.load();
    ASSERT_TRUE(r.package);
    Services s;
    s.dataDir = g.dataDir;
    Game fresh(r.package, s);
    fresh.start();
    EXPECT_FALSE(fresh.shell().levelUnlocked(2));
    EXPECT_FALSE(fresh.shell().levelFinished(2));  // the run's flag: Continue is a matter of this run
    EXPECT_EQ(fresh.shell().scores().best(2), 294);
}

TEST(ShellScores, AScoreThatCannotBeKeptIsToldOncePerCause) {
    test::MemoryStoreBackend backend;
    setStoreBackend(&backend);
    {
        Level1Game g({});
        g.newGame();
        backend.failing = StoreFault::DiskFull;
        finish(g, 50);
        EXPECT_EQ(g.game->shell().toldPlayer(),
                  std::vector<std::string>{"Your progress could not be saved: the disk is full."});
        EXPECT_EQ(g.game->shellValue("STORE_TOLD"), "disk-full");
        EXPECT_EQ(g.game->shell().scores().best(1), 50);  // the run still shows it
        // A worse finish in the same run tries the write again, as the last
        // one failed; the player is not told again.
        finish(g, 10);
        EXPECT_EQ(g.game->shell().toldPlayer().size(), 1u);
        EXPECT_EQ(backend.records.count(g.dataDir + "/scores.json"), 0u);
        backend.failing = StoreFault::None;
        finish(g, 10);
        EXPECT_NE(backend.records[g.dataDir + "/scores.json"].find("\"level1\": 50"), std::string::npos);
        // A file of a newer game is left alone, and the player not told of it.
        backend.records[g.dataDir + "/scores.json"] =
            R"({"latchkey-store": 1, "record-version": 7, "values": {"level1": 3}})";
        g.game.reset();
        g.newGame();
        finish(g, 90);
        EXPECT_TRUE(g.game->shell().toldPlayer().empty());
        EXPECT_EQ(g.game->shell().scores().best(1), 90);
        EXPECT_NE(backend.records[g.dataDir + "/scores.json"].find("\"record-version\": 7"), std::string::npos);
    }
    setStoreBackend(nullptr);
}

}  // namespace
}  // namespace lk
