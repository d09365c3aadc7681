// The level record: a saved game comes back whole, and a record that cannot
// be used is moved aside instead of being loaded.
#include "level1_fixture.h"

#include <nlohmann/json.hpp>

#include "platform/services/local_store.h"

namespace lk {
namespace {

using test::Level1Game;
namespace fs = std::filesystem;
using json = nlohmann::json;

// Parsing runs with exceptions off, so a missing or broken file gives a discarded value instead of
// a throw; callers assert is_object() before they index into it.
json readFile(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// launch reads it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Plays room 4 into a mixed state, with one spot finished and another open, then saves, relaunches
// and compares each part after Continue.
TEST(EngineRecord, ContinueRestoresRoomOpenSpotPanelAndFinishedSpots) {
    Level1Game g({{4, 8}, {4, 4}});
    g.newGame();
    g.goRoom(4);
    // a4 m8 finished: item 1 taken, the spot closed.
    g.tapClip(g.spot(4, 8));
    // The first tap opens the way to the item, the second takes it; each settles before the next.
    g.tapClip(g.inner(4, 8)->child("clickmc"));
    g.settle();
    g.tapClip(g.inner(4, 8)->child("obj1_0"));
    g.settle();
    g.tapIn("DownBtn");
    // Newer items go to the front of the inventory: taking 1, then 3, then 2 gives the {2, 3, 1}
    // expected after loading.
    g.give({3, 2});
    g.tapClip(g.spot(4, 4));  // a4 m4 open
    // Lets the clock run first, so the restored countdown and score are not merely compared with
    // starting values.
    g.seconds(4);
    LevelBase& L = *g.level();
    const int time = L.secondsLeft, score = L.score;
    ASSERT_EQ(L.spotComplete[4][8], 1);
    L.SAVE_FUN();

    // The record holds the level's 29 keys, with the placeholders.
    const json rec = readFile(g.storeFile());
    ASSERT_TRUE(rec.is_object());
    EXPECT_EQ(rec["values"].size(), 29u);
    // Index 0 of the row is a placeholder, so the 1 at index 1 is the taken mark left by picking
    // up item 1.
    EXPECT_EQ(rec["values"]["OBJECTTAKE_ARR"][1], json::array({"", 1}));
    EXPECT_EQ(rec["values"]["Btn_Nav_Array"][1], json::array({0, "a2", 0, 0}));
    EXPECT_EQ(rec["values"]["GME_IN_WIN_OBJ_ARR"][1], json::array({json::array({1}), json::array({0})}));

    g.launch();  // a new run of the app
    ClipPtr load = g.inLevel("loadbtn");
    // Frame 1 of loadbtn means Continue is offered; frame 2, as in the tests below, means it is
    // not.
    EXPECT_EQ(load->currentFrame(), 1);
    g.tapClip(load);
    g.settle();
    LevelBase& back = *g.level();
    EXPECT_EQ(g.clip(g.levelPath)->currentLabel(), "a4");
    // Spots are numbered within their room, so 4 here together with label "a4" means spot (4, 4).
    EXPECT_EQ(back.openSpot, 4);
    EXPECT_EQ(g.spot(4, 4)->currentFrame(), 2);
    EXPECT_EQ(g.inner(4, 4)->currentLabel(), "a1");
    EXPECT_EQ(back.armedItem, 2);  // its waiting state armed again
    EXPECT_TRUE(g.inLevel("DownBtn")->visible());
    // The side arrow stays hidden while a spot is open; DownBtn closes the spot and brings it
    // back, as checked further down.
    EXPECT_FALSE(g.inLevel("LeftBtn")->visible());
    EXPECT_EQ(back.inventory, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(back.secondsLeft, time);
    EXPECT_EQ(back.score, score);
    g.tapIn("DownBtn");
    EXPECT_TRUE(g.inLevel("LeftBtn")->visible());
    // A finished spot must come back finished: it takes no tap and its picture stands on its later
    // label.
    EXPECT_FALSE(g.spot(4, 8)->hasTap());
    EXPECT_EQ(g.spot(4, 8)->child("m8_2")->currentLabel(), "a2");
}

TEST(EngineRecord, NewGameClearsTheStoreAndStartsFromTheStartingTables) {
    Level1Game g({});
    g.newGame();
    g.give({3});
    g.level()->setFlag(5);
    g.level()->SAVE_FUN();
    ASSERT_TRUE(fs::exists(g.storeFile()));
    g.launch();
    // The record is already loaded before any button is tapped, so New game has to undo it in
    // memory as well as delete the file.
    EXPECT_TRUE(g.level()->isTaken(3));  // loaded at the start page
    g.tapIn("play_btn");
    EXPECT_FALSE(fs::exists(g.storeFile()));
    EXPECT_FALSE(g.level()->isTaken(3));
    EXPECT_FALSE(g.level()->flag(5));
    EXPECT_TRUE(g.level()->inventory.empty());
}

TEST(EngineRecord, RecordFromALevelNeverStartedOffersNoContinue) {
    Level1Game g({});
    g.launch();
    // A file is written here although no room was entered, so the file's existence alone must not
    // be enough to offer Continue.
    g.level()->SAVE_FUN();  // the app went to the background on the start page
    ASSERT_TRUE(fs::exists(g.storeFile()));
    g.launch();
    EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 2);
    EXPECT_FALSE(g.inLevel("loadbtn")->hasTap());
}

TEST(EngineRecord, TheStartPagePicturesTheRoomContinueGoesOnIn) {
    Level1Game g({});
    g.launch();
    EXPECT_EQ(g.inLevel("roomPreview")->currentFrame(), 1);  // nothing stored: the first room
    g.level()->SAVE_FUN();                                     // stored on the start page: room 0
    g.launch();
    // The stored room 0 has no picture of its own and falls back to frame 1, the same as with no
    // record at all.
    EXPECT_EQ(g.inLevel("roomPreview")->currentFrame(), 1);
    g.newGame();
    g.goRoom(3);
    g.level()->SAVE_FUN();
    g.launch();
    ASSERT_EQ(g.inLevel("loadbtn")->currentFrame(), 1);
    EXPECT_EQ(g.inLevel("roomPreview")->currentFrame(), 3);
    g.tapIn("loadbtn");
    g.settle();
    EXPECT_EQ(g.clip(g.levelPath)->currentLabel(), "a3");  // where the picture said
}

TEST(EngineRecord, DoorStoredBetweenKeyAndArmingStillOpens) {
    Level1Game g({{2, 8}});
    g.newGame();
    LevelBase& L = *g.level();
    // Only flag 41 is stored; 42 and 43 have to be set by loading, and they are checked before
    // settle() lets the level move on to "FinalPage".
    L.setFlag(41);  // the key used, the door not yet armed
    // Needed for Continue to be offered, since a record with room 0 offers none.
    L.shownRoom = 2;
    L.SAVE_FUN();
    g.launch();
    g.tapIn("loadbtn");
    EXPECT_TRUE(g.level()->flag(42));
    EXPECT_TRUE(g.level()->flag(43));
    g.settle();
    EXPECT_EQ(g.clip(g.levelPath)->currentLabel(), "FinalPage");
}

// Each case edits one key of a good record.
struct Damage {
    const char* what;
    // Receives the record's "values" object, not the whole document, and changes it in place.
    std::function<void(json&)> edit;
    // Matched as a substring of the log, so a bare key name is enough where the exact wording does
    // not matter.
    const char* logged;  // part of the reason the log gives
};

// List lengths in the reasons leave out the placeholder at index 0: HIT_ARR runs to index 43, and
// erasing that entry leaves "42 entries, not 43". The room 4294967297 is 2^32 + 1, which would
// become the valid room 1 if it were cut to 32 bits before the range check.
TEST(EngineRecord, DamagedRecordsAreMovedAsideAndOfferNoContinue) {
    const std::vector<Damage> cases = {
        {"room out of range", [](json& v) { v["CFRAME"] = 5; }, "CFRAME is 5, outside 0..4"},
        {"negative room", [](json& v) { v["CFRAME"] = -1; }, "CFRAME"},
        {"room as text", [](json& v) { v["CFRAME"] = "a2"; }, "CFRAME is \"a2\", not a whole number"},
        {"open spot beyond the room", [](json& v) { v["GME_TOPCOUNT"] = 10; }, "GME_TOPCOUNT is 10, outside 0..9"},
        {"key missing", [](json& v) { v.erase("HIT_ARR"); }, "HIT_ARR is missing"},
        {"item out of range", [](json& v) { v["GAME_Arr"] = json::array({29}); }, "GAME_Arr[0] is 29"},
        {"item zero", [](json& v) { v["GAME_Arr"] = json::array({0}); }, "GAME_Arr[0] is 0"},
        {"item held twice", [](json& v) { v["GAME_Arr"] = json::array({3, 3}); }, "held twice"},
        {"item held never taken", [](json& v) { v["GAME_Arr"] = json::array({4}); }, "never picked up"},
        {"inventory not a list", [](json& v) { v["GAME_Arr"] = 3; }, "GAME_Arr is not a list"},
        {"flags too short", [](json& v) { v["HIT_ARR"].erase(43); }, "HIT_ARR holds 42 entries, not 43"},
        {"flag not 0 or 1", [](json& v) { v["HIT_ARR"][5] = 2; }, "HIT_ARR[5] is 2"},
        {"flag as float", [](json& v) { v["HIT_ARR"][5] = 0.5; }, "HIT_ARR[5]"},
        {"placeholder lost", [](json& v) { v["HIT_ARR"][0] = 0; }, "placeholder"},
        {"room table too long", [](json& v) { v["COMPLETE_ARR2"].push_back(0); }, "COMPLETE_ARR2 holds 10"},
        {"copy row malformed", [](json& v) { v["OBJECTTAKE_ARR"][3] = 1; }, "OBJECTTAKE_ARR[3] is not a list"},
        {"wrong item count", [](json& v) { v["GAME_Total"] = 24; }, "GAME_Total is 24"},
        {"countdown zero", [](json& v) { v["TIMECNT"] = 0; }, "TIMECNT is 0"},
        {"negative score", [](json& v) { v["Score"] = -7; }, "Score is -7"},
        {"score too big", [](json& v) { v["Score"] = 4294967296LL; }, "Score"},
        {"score beyond its ceiling", [](json& v) { v["Score"] = 2147483647; }, "Score is 2147483647, outside 0..999999999"},
        {"room beyond int that wraps to 1", [](json& v) { v["CFRAME"] = 4294967297LL; }, "CFRAME is 4294967297"},
        {"arrow to nowhere", [](json& v) { v["Btn_Nav_Array"][1][1] = "a9"; }, "Btn_Nav_Array[1] leads to \"a9\""},
        {"arrow row short", [](json& v) { v["BTN_Array"][2] = json::array({1, 1}); }, "BTN_Array[2] is not four arrows"},
        {"close-up item out of range", [](json& v) { v["GME_IN_WIN_ARR"][1] = 99; }, "GME_IN_WIN_ARR[1] is 99"},
        {"close-up lists unequal", [](json& v) { v["GME_IN_WIN_OBJ_ARR"][2][0].push_back(0); }, "equal length"},
        {"captured lists not lists", [](json& v) { v["ZOOM_COMPLETE_ARR3"][4] = 0; }, "ZOOM_COMPLETE_ARR3[4]"},
        {"reserved key missing", [](json& v) { v.erase("HIT_CLIP"); }, "HIT_CLIP is missing"},
    };
    Level1Game g({});
    g.newGame();
    // Item 3 is the only one taken, which the cases rely on: {3, 3} fails as held twice, while {4}
    // fails as never picked up.
    g.give({3});
    // With a room stored, the undamaged record does offer Continue, so its absence below comes
    // from the damage.
    g.level()->shownRoom = 2;
    g.level()->SAVE_FUN();
    const json good = readFile(g.storeFile());
    ASSERT_TRUE(good.is_object());

    // Counts the records moved aside so far, because earlier ones stay on disk: the first is kept
    // as ".corrupt", the second as ".corrupt.1", the third as ".corrupt.2".
    int aside = 0;
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so damage never adds up and the logged reason belongs to one
        // edit.
        json rec = good;
        c.edit(rec["values"]);
        writeFile(g.storeFile(), rec.dump());
        // Emptied so that the reason found below can only come from this launch.
        g.log.clear();
        g.launch();
        EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 2);
        // The record is moved, not copied, so nothing is left under its own name for the next
        // launch to load.
        EXPECT_FALSE(fs::exists(g.storeFile()));
        const std::string kept = g.storeFile() + (aside ? ".corrupt." + std::to_string(aside) : ".corrupt");
        EXPECT_TRUE(fs::exists(kept)) << kept;
        ++aside;
        EXPECT_NE(g.log.find("store dare1"), std::string::npos) << g.log;
        EXPECT_NE(g.log.find(c.logged), std::string::npos) << g.log;
        // The level starts from its starting tables, not half of the record.
        EXPECT_FALSE(g.level()->isTaken(3));
        EXPECT_EQ(g.level()->shownRoom, 0);
    }

    // Cut short on disk: the store itself moves it aside.
    const std::string text = good.dump();
    // Half of the JSON text no longer parses, so this fails before any single key could be
    // checked.
    writeFile(g.storeFile(), text.substr(0, text.size() / 2));
    g.log.clear();
    g.launch();
    EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 2);
    EXPECT_NE(g.log.find("store dare1"), std::string::npos);

    // The good record still continues.
    writeFile(g.storeFile(), good.dump());
    // Run last, with the aside files still in the folder: they must not keep a good record from
    // loading, and the unedited text shows that the edits caused the refusals.
    g.launch();
    EXPECT_EQ(g.inLevel("loadbtn")->currentFrame(), 1);
}

}  // namespace
}  // namespace lk
