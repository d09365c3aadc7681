// The local store: exact round trips, atomic replacement, and damaged files
// kept aside rather than lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/local_store.h"
#include "platform/services/log.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

// Checks LocalStore on real files in a fresh temporary folder. What one store flushes is read back
// through a second store of the same name, so the checks see the disk and not the first store's
// memory. Damaged text goes straight to the record's path, past the store, before a store opens
// it. The log sink gathers messages for the test that looks for them.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/latchkey-store-XXXXXX";
        // The two lower folders are not made here, so the first flush has to create them.
        dir = std::string(::mkdtemp(tmpl)) + "/nested/data";
        setLogSink([this](const std::string& l) { log += l + "\n"; });
    }
    void TearDown() override {
        setLogSink({});
        // Two steps up from nested/data lead to the folder mkdtemp made. The number of steps must
        // match the suffix added in SetUp: one too many would remove /tmp itself.
        fs::remove_all(fs::path(dir).parent_path().parent_path());
    }
    void writeRaw(const std::string& name, const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir + "/" + name + ".json") << text;
    }
    std::string dir, log;
};

TEST_F(Store, ValuesReadBackExactlyAfterAFlush) {
    const StoreValue table = StoreValue::array({"", StoreValue::array({"", 1}), StoreValue::array({"", 0})});
    const StoreValue mixed = StoreValue::array({"", StoreValue::array({"a2", 0, "a4", 0}), 2.5, -7});
    {
        LocalStore s(dir, "dare1");
        EXPECT_FALSE(s.hasData());
        s.set("OBJECTTAKE_ARR", table);
        s.set("Btn_Nav_Array", mixed);
        s.set("HIT_CLIP", nullptr);
        s.set("TIMECNT", 479);
        s.set("GAME_Arr", StoreValue::array());
        ASSERT_TRUE(s.flush());
    }
    LocalStore back(dir, "dare1");
    ASSERT_TRUE(back.hasData());
    EXPECT_EQ(*back.get("OBJECTTAKE_ARR"), table);
    EXPECT_EQ(*back.get("Btn_Nav_Array"), mixed);
    // A stored null comes back as a pointer to a null value, while a key never set gives a null
    // pointer.
    EXPECT_TRUE(back.get("HIT_CLIP")->is_null());
    EXPECT_TRUE(back.get("TIMECNT")->is_number_integer());
    EXPECT_EQ(back.get("TIMECNT")->get<int>(), 479);
    EXPECT_TRUE(back.get("GAME_Arr")->is_array());
    EXPECT_EQ(back.get("missing"), nullptr);
    // nothing but the record is left in the folder: no temporary files
    int files = 0;
    // The record counts 1, the lock file 0 and anything else 100, so one stray file would give
    // 101.
    for (const auto& e : fs::directory_iterator(dir))
        files += e.path().filename() == "dare1.json" ? 1 : e.path().filename() == ".lock" ? 0 : 100;
    EXPECT_EQ(files, 1);
}

TEST_F(Store, UnflushedChangesAreNotOnDiskAndClearRemovesTheFile) {
    LocalStore s(dir, "dare22");
    s.set("Score", 7);
    EXPECT_FALSE(LocalStore(dir, "dare22").hasData());
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(LocalStore(dir, "dare22").hasData());
    s.clear();
    EXPECT_FALSE(s.hasData());
    EXPECT_FALSE(fs::exists(s.filePath()));
    EXPECT_FALSE(LocalStore(dir, "dare22").hasData());
}

TEST_F(Store, DamagedFilesAreMovedAsideNumberedAndTheStoreStartsEmpty) {
    // Cut-off JSON, valid JSON that is not an object, and an object with format 9.
    const char* damaged[] = {"{\"latchkey-store\": 1, \"values\": {\"Sco", "[1, 2, 3]", "{\"latchkey-store\": 9, \"values\": {}}"};
    int n = 0;
    for (const char* text : damaged) {
        writeRaw("dare3", text);
        LocalStore s(dir, "dare3");
        EXPECT_FALSE(s.hasData()) << text;
        EXPECT_FALSE(fs::exists(s.filePath()));
        // The files set aside pile up over the rounds: .corrupt, then .corrupt.1, then .corrupt.2.
        const std::string aside = s.filePath() + (n == 0 ? ".corrupt" : ".corrupt." + std::to_string(n));
        ASSERT_TRUE(fs::exists(aside)) << aside;
        std::ifstream in(aside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);  // kept as it was
        ++n;
    }
    EXPECT_NE(log.find("store dare3: the saved record cannot be used"), std::string::npos);
}

}  // namespace
}  // namespace lk
