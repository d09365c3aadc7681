// The levels finished and the best score of each, kept across runs: the
// store "scores" beside the level records (scores.json in the data folder,
// latchkey/scores.json in the browser's localStorage). It goes through the
// same LocalStore as the records, so it is read bounded, moved aside when
// damaged, written atomically, and written only while this game holds the
// data folder. It never unlocks a level: level select only shows it.
//
//     { "latchkey-store": 1, "record-version": 1,
//       "values": { "level1": 273, "level3": 0 } }
//
// A level's key is there once it has been finished; its value is the best
// score, a whole number 0..LevelBase::kMaxScore.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/store_fault.h"

namespace lk {

class LocalStore;

class ScoreStore {
public:
    static constexpr const char* kName = "scores";
    static constexpr int kVersion = 1;

    // Reads the store in `dir` ("" keeps nothing) for levels 1..levelCount.
    // A value of the wrong type or outside its range moves the file aside
    // (the store then starts empty); a key it does not know is dropped and
    // named in the log; a file of a newer version is left as it is and not
    // written over.
    ScoreStore(const std::string& dir, int levelCount);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    static std::string keyOf(int level) { return "level" + std::to_string(level); }

    // The best score of a level finished in this run or an earlier one;
    // nullopt while it has never been finished (or the level is unknown).
    std::optional<int> best(int level) const;

    // A run of `level` ended on its level-complete page with `score`: the
    // level counts as finished and its best becomes the higher of the two.
    // Writes only when that changed something (or the last write failed);
    // None when the store holds it, else why it could not be written.
    StoreFault keep(int level, int score);

private:
    std::unique_ptr<LocalStore> store_;  // null without a data folder
    std::vector<std::optional<int>> best_;  // by level; [0] unused
    bool unsaved_ = false;                  // the last write failed
};

}  // namespace lk
