/*
 * Keeps the best scores in memory and writes them through a LocalStore. The constructor loads them
 * once, checking each value before any is taken over. From then on best() answers from memory
 * alone, while keep() updates memory first and then flushes, remembering a failed write so that a
 * later call tries again.
 */
#include "app/score_store.h"

#include <algorithm>
#include <climits>

#include "engine/level_base.h"
#include "platform/services/local_store.h"
#include "platform/services/log.h"

namespace lk {

namespace {

// The result is at most 40 characters, 37 plus the dots, so a long stored value cannot flood a log
// line. The replace handler keeps invalid UTF-8 from making dump throw.
std::string show(const StoreValue& v) {
    std::string s = v.dump(-1, ' ', false, StoreValue::error_handler_t::replace);
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// A best score as stored: a whole number 0..kMaxScore, refused before it
// is narrowed (a huge one never wraps into range).
bool scoreOf(const StoreValue& v, int& out, std::string& why) {
    // A float such as 3.0 is refused too, although its value is whole.
    if (!v.is_number_integer()) {
        why = "is " + show(v) + ", not a whole number";
        return false;
    }
    // An unsigned value above LLONG_MAX is capped there, so the range check below still refuses
    // it. Without that check before int(n), 4294967297 would become a score of 1.
    const long long n = v.is_number_unsigned()
                            ? (v.get<unsigned long long>() > (unsigned long long)LLONG_MAX
                                   ? LLONG_MAX
                                   : (long long)v.get<unsigned long long>())
                            : v.get<long long>();
    if (n < 0 || n > LevelBase::kMaxScore) {
        why = "is " + std::to_string(n) + ", outside 0.." + std::to_string(LevelBase::kMaxScore);
        return false;
    }
    out = int(n);
    return true;
}

}  // namespace

// One slot more than there are levels lets a level number index directly: 3 levels give slots 0 to
// 3. A negative count leaves only slot 0.
ScoreStore::ScoreStore(const std::string& dir, int levelCount) : best_(size_t(std::max(levelCount, 0) + 1)) {
    if (dir.empty()) return;
    store_ = std::make_unique<LocalStore>(dir, kName);
    LocalStore& s = *store_;
    if (!s.unreadable().empty() || !s.hasData()) return;
    if (s.recordVersion() > kVersion) {
        s.leaveAlone("it is version " + std::to_string(s.recordVersion()) + ", newer than this game's " +
                         std::to_string(kVersion),
                     StoreFault::NewerRecord);
        return;
    }
    // Scores gather here first, so a bad value found halfway leaves best_ wholly empty instead of
    // partly filled.
    std::vector<std::optional<int>> read(best_.size());
    std::vector<std::string> unknown;
    for (const std::string& key : s.keys()) {
        int level = 0;
        // The key must match in full: "level01" or a level above the count is unknown.
        for (int n = 1; n < int(read.size()); ++n)
            if (key == keyOf(n)) level = n;
        if (!level) {
            unknown.push_back(key);
            continue;
        }
        int score = 0;
        std::string why;
        if (!scoreOf(*s.get(key), score, why)) {
            s.quarantine(key + " " + why);
            return;
        }
        read[size_t(level)] = score;
    }
    if (!unknown.empty()) {
        std::string names;
        for (const std::string& key : unknown) {
            s.erase(key);
            names += (names.empty() ? "" : ", ") + show(StoreValue(key));
        }
        logLine("store " + std::string(kName) + ": dropped keys it does not know: " + names);
    }
    best_ = std::move(read);
}

ScoreStore::~ScoreStore() = default;

std::optional<int> ScoreStore::best(int level) const {
    if (level < 1 || level >= int(best_.size())) return std::nullopt;
    return best_[size_t(level)];
}

StoreFault ScoreStore::keep(int level, int score) {
    if (level < 1 || level >= int(best_.size())) return StoreFault::None;
    score = std::clamp(score, 0, LevelBase::kMaxScore);
    std::optional<int>& best = best_[size_t(level)];
    // A first finish counts even with score 0, because an empty best differs from a best of 0.
    const bool better = !best || score > *best;
    if (better) best = score;
    // With a best of 273, a score of 250 writes nothing unless the last flush failed.
    if (!store_ || (!better && !unsaved_)) return StoreFault::None;
    store_->setRecordVersion(kVersion);
    for (int n = 1; n < int(best_.size()); ++n)
        if (best_[size_t(n)]) store_->set(keyOf(n), *best_[size_t(n)]);
    unsaved_ = !store_->flush("a level was finished");
    return unsaved_ ? store_->fault() : StoreFault::None;
}

}  // namespace lk
