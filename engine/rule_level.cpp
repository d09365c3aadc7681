// Level 3's rules: the room entry that binds every clip's rule records; the
// rule engine (engine/program.cpp) runs their steps.
#include "engine/rule_level.h"

#include "engine/clip_ops.h"
#include "engine/clue_mark.h"
#include "engine/feedback.h"

namespace lk {

using namespace rules;

namespace {
// Child names are built this way throughout: num("m", 3) gives "m3", and with "_1" appended it
// names a spot's inner clip, "m3_1".
std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }
}  // namespace

// Only a reference to `r` is kept, and handlers hold pointers into its records, so the content
// must outlive the level and its vectors must not change after this.
RuleLevel::RuleLevel(ShellPort& shell, int levelNumber, ClipPtr levelClip, const LevelContent& content,
                     const RuleContent& r)
    : LevelBase(shell, levelNumber, std::move(levelClip), content), rules_(r) {}

// --- room entry ---------------------------------------------------------------------

void RuleLevel::roomEntry(int room) {
    enterRoom(room);
    recordArrows();
    NAVIGATION_FUN();
    ClipPtr clip = roomClip(room);
    const int spots = content_.spotsIn(room);
    reopenOrEnableSpots(clip, spots);
    for (const RoomItems& ri : rules_.roomItems)
        if (ri.room == room && !ri.afterBinding) SINGLE_OBJECT_PROC_FUN(clip, ri.items);

    // Binding the label a clip shows runs its handler once, after this entry:
    // every spot draws its room view (a reopened one its close view), and an
    // in-room clip whose start flag has just been set starts its animation.
    if (room >= 0) {
        // The table is indexed by room, then by spot number with entry 0 unused: room 2 with 3
        // spots needs at least 3 rows, and row 2 gets 4 entries. Assigning also drops the clips of
        // an earlier entry. The guard matters because a negative room cast to size_t would become
        // a huge index.
        if (spotClips_.size() <= size_t(room)) spotClips_.resize(size_t(room + 1));
        spotClips_[size_t(room)].assign(size_t(spots + 1), nullptr);
    }
    if (clip) {
        for (int k = 1; k <= spots; ++k) {
            ClipPtr spot = clip->child(num("m", k));
            if (room >= 0) spotClips_[size_t(room)][size_t(k)] = spot;
            const SpotRules* r = rules_.spot(room, k);
            if (spot && r) bindSpot(*r, spot);
        }
        for (const ClipRules& c : rules_.inRoom) {
            if (c.room != room) continue;
            if (ClipPtr in = clip->child(num("m", c.clip))) bindProgram(in.get(), c.labels);
        }
    }
    for (const RoomItems& ri : rules_.roomItems)
        if (ri.room == room && ri.afterBinding) SINGLE_OBJECT_PROC_FUN(clip, ri.items);
    for (int r : rules_.menuRooms)
        if (r == room) HINT_HOME_FUN();
}

// The first record for `w` wins and later ones are ignored; false tells the caller that no rules
// exist for this close-up. `contents` must not be null, since binding goes straight through the
// pointer.
bool RuleLevel::bindWindowContents(int w, const ClipPtr& contents) {
    for (const ClipRules& c : rules_.windows) {
        if (c.clip != w) continue;
        bindProgram(contents.get(), c.labels);
        return true;
    }
    return false;
}

// --- the usual shapes --------------------------------------------------------------------------

namespace rules {

// Setting `own` goes ahead of the caller's "a2" steps, so an animation cut short counts as played
// and the next entry shows "a4". A caller that passes its own `a3` replaces the default unlock and
// must include one.
Program flagStarted(int start, int own, std::vector<rules::Step> final, std::vector<rules::Step> a2, std::vector<rules::Step> a3) {
    a2.insert(a2.begin(), {Set{own}, Lock{true}});
    final.insert(final.begin(), Show{"a4"});
    return {
        {"a1", {Skip{flagSet(own), "a4"}, Skip{flagSet(start), "a2", true}, Show{"a1"}}},
        {"a2", std::move(a2)},
        {"a3", std::move(a3)},
        {"a4", std::move(final)},
    };
}

}  // namespace rules

}  // namespace lk
