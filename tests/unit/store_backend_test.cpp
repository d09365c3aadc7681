// Stores over a backend of the front-end's choosing (the browser keeps them
// in localStorage): the same records, the same checks and damaged records
// kept aside under names that hold none yet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>

#include "tests/support/memory_store_backend.h"
#include "platform/services/local_store.h"
#include "platform/services/log.h"

namespace lk {
namespace {

// Runs LocalStore against records held in memory and checks what it leaves there. SetUp installs
// the backend and a log sink through free functions, so a store made later in the test picks them
// up without being passed either. Tests seed or inspect backend.records directly, under keys such
// as latchkey/dare1.json, and search the gathered log for the reason a load or save failed. The
// last test takes the backend out and repeats the round trip in a real temporary folder.
class StoreOverBackend : public ::testing::Test {
protected:
    void SetUp() override {
        setStoreBackend(&backend);
        setLogSink([this](const std::string& l) { log += l + "\n"; });
    }
    void TearDown() override {
        // The sink writes to this fixture's log and the backend is its member, so both are
        // unhooked before the fixture is destroyed.
        setLogSink({});
        setStoreBackend(nullptr);
    }
    test::MemoryStoreBackend backend;
    std::string log;
};

TEST_F(StoreOverBackend, WritesTheSameRecordAsAFileUnderTheFilesPath) {
    LocalStore s("latchkey", "dare1");
    EXPECT_EQ(s.filePath(), "latchkey/dare1.json");
    s.set("TIMECNT", 477);
    s.set("GAME_Arr", StoreValue::array({3, 1}));
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(backend.lastDir, "latchkey");
    ASSERT_EQ(backend.records.size(), 1u);
    const StoreValue doc = StoreValue::parse(backend.records.at("latchkey/dare1.json"));
    EXPECT_EQ(doc["latchkey-store"], 1);
    EXPECT_EQ(doc["values"]["TIMECNT"], 477);
    EXPECT_EQ(doc["values"]["GAME_Arr"], StoreValue::array({3, 1}));

    LocalStore back("latchkey", "dare1");
    ASSERT_TRUE(back.hasData());
    EXPECT_EQ(back.get("TIMECNT")->get<int>(), 477);
    // clear() takes the record out of the backend at once, with no flush after it.
    back.clear();
    EXPECT_TRUE(backend.records.empty());
    EXPECT_FALSE(LocalStore("latchkey", "dare1").hasData());
}

TEST_F(StoreOverBackend, ADamagedRecordIsKeptAsideNotLost) {
    backend.records["latchkey/dare22.json"] = "{\"latchkey-store\": 1, \"values\": [";
    // The first name for damaged records is already taken, so the new one has to go to .corrupt.1
    // and leave this text untouched.
    backend.records["latchkey/dare22.json.corrupt"] = "an older damaged one";
    LocalStore s("latchkey", "dare22");
    EXPECT_FALSE(s.hasData());
    EXPECT_EQ(backend.records.count("latchkey/dare22.json"), 0u);
    EXPECT_EQ(backend.records.at("latchkey/dare22.json.corrupt"), "an older damaged one");
    EXPECT_EQ(backend.records.at("latchkey/dare22.json.corrupt.1"), "{\"latchkey-store\": 1, \"values\": [");
    EXPECT_NE(log.find("store dare22: the saved record cannot be used (it is not valid JSON); kept as "
                       "latchkey/dare22.json.corrupt.1"),
              std::string::npos);
}

TEST_F(StoreOverBackend, ARecordOfAnotherFormatIsKeptAsideToo) {
    // This is valid JSON, so only the format number 2 can get it refused.
    backend.records["latchkey/dare3.json"] = R"({"latchkey-store": 2, "values": {"TIMECNT": 5}})";
    EXPECT_FALSE(LocalStore("latchkey", "dare3").hasData());
    EXPECT_EQ(backend.records.at("latchkey/dare3.json.corrupt"), R"({"latchkey-store": 2, "values": {"TIMECNT": 5}})");
    EXPECT_NE(log.find("its format is not 1"), std::string::npos);
}

TEST_F(StoreOverBackend, AFailedWriteIsReportedAndLeavesTheOldRecord) {
    LocalStore s("latchkey", "dare1");
    s.set("TIMECNT", 10);
    ASSERT_TRUE(s.flush());
    // The saved text with TIMECNT 10 is copied here, because the failed save of 9 must leave it
    // exactly as it was.
    const std::string old = backend.records.at("latchkey/dare1.json");
    backend.full = true;
    s.set("TIMECNT", 9);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(backend.records.at("latchkey/dare1.json"), old);
    EXPECT_NE(log.find("store dare1: no space left"), std::string::npos);
}

TEST_F(StoreOverBackend, SettingNoBackendGoesBackToFiles) {
    setStoreBackend(nullptr);
    char tmpl[] = "/tmp/latchkey-backend-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    {
        LocalStore s(dir, "dare1");
        s.set("TIMECNT", 1);
        ASSERT_TRUE(s.flush());
    }
    EXPECT_TRUE(backend.records.empty());
    EXPECT_TRUE(LocalStore(dir, "dare1").hasData());
    LocalStore(dir, "dare1").clear();
    // The record and the folder's lock file were the only things there.
    EXPECT_EQ(::unlink((dir + "/.lock").c_str()), 0);
    // rmdir succeeds only on an empty folder, so this also fails if a temporary file was left
    // behind.
    EXPECT_EQ(::rmdir(dir.c_str()), 0);
}

}  // namespace
}  // namespace lk
