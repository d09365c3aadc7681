// The level's state tables: their starting values and the completion check
// that decides when a zoom spot stops opening.
#include "engine/level_base.h"
#include "engine/level_state.h"

namespace lk {

// Fills the level's tables from its content and works out when a zoom spot is complete. Rooms,
// spots, items, windows and flags count from 1, so the tables they index have one entry more than
// the content lists. resetTables sets the starting state, and flag, setFlag and isTaken then read
// or change single entries, with a number out of range reading as unset and changing nothing.
// conditionValues turns pickups and flags into a list of values per spot, which ZOOM_CHECK_FUN
// counts to mark a spot complete.
bool LevelBase::flag(int n) const { return n >= 1 && n < int(progressFlags.size()) && progressFlags[size_t(n)] == 1; }

void LevelBase::setFlag(int n) {
    if (n >= 1 && n < int(progressFlags.size())) progressFlags[size_t(n)] = 1;
}

bool LevelBase::isTaken(int item) const {
    return item >= 1 && item < int(itemTaken.size()) && itemTaken[size_t(item)][1] == 1;
}

std::vector<std::vector<std::vector<int>>> conditionValues(const LevelContent& content,
                                                           const std::vector<std::array<int, 2>>& taken,
                                                           const std::vector<int>& flags) {
    // A condition whose number lies outside its table counts as 0, so its spot cannot complete.
    auto value = [&](const Cond& c) {
        const size_t n = size_t(c.n);
        if (c.kind == Cond::Item) return c.n >= 1 && n < taken.size() ? taken[n][1] : 0;
        return c.n >= 1 && n < flags.size() ? flags[n] : 0;
    };
    std::vector<std::vector<std::vector<int>>> out(size_t(content.rooms() + 1));
    for (int r = 1; r <= content.rooms(); ++r) {
        out[size_t(r)].resize(size_t(content.spotsIn(r) + 1));
        for (int k = 1; k <= content.spotsIn(r); ++k) {
            std::vector<int>& list = out[size_t(r)][size_t(k)];
            list.push_back(0);  // the placeholder
            if (const SpotDef* def = content.spot(r, k))
                for (const Cond& c : def->completes) list.push_back(value(c));
        }
    }
    return out;
}

// Works on values computed afresh, not on the stored spotConditions, so pickups and flags changed
// since the reset count. It sets the mark and never takes it back.
void LevelBase::ZOOM_CHECK_FUN(int room, int spot) {
    const auto lists = conditionValues(content_, itemTaken, progressFlags);
    if (room < 1 || room >= int(lists.size()) || room >= int(spotComplete.size())) return;
    if (spot < 1 || spot >= int(lists[size_t(room)].size()) || spot >= int(spotComplete[size_t(room)].size())) return;
    const std::vector<int>& conds = lists[size_t(room)][size_t(spot)];
    int met = 0;
    for (size_t i = 1; i < conds.size(); ++i) met += conds[i] == 1;
    const int count = int(conds.size()) - 1;
    // Values {0, 1, 0, 1} give met 2 of count 3, so nothing changes; {0, 1, 1, 1} completes the
    // spot. Without the test for 0, a spot with no conditions would complete at once, as 0 equals
    // 0.
    if (count != 0 && met == count) spotComplete[size_t(room)][size_t(spot)] = 1;
}

void LevelBase::resetTables() {
    openSpot = 0;
    openSpotDepth = 0;
    shownRoom = 1;
    inventory.clear();
    itemTotal = content_.items;
    arrowClips.clear();
    clearArmedTarget();
    armedTargetBehindWindow.reset();
    openWindow = 0;

    const int windows = int(content_.windows.size());
    windowItem.assign(size_t(windows + 1), 0);
    windowContents.assign(size_t(windows + 1), {});
    for (int w = 1; w <= windows; ++w) {
        const WindowDef& def = content_.windows[size_t(w - 1)];
        windowItem[size_t(w)] = def.item;
        // A window with nothing in it holds kind 1, which never counts as taken.
        windowContents[size_t(w)] =
            def.contents ? CloseUpContents{{0}, {std::to_string(def.contents)}} : CloseUpContents{{1}, {"0"}};
    }

    const int rooms = content_.rooms();
    roomArrowsShown.assign(size_t(rooms + 1), {0, 0, 0, 0});
    arrowTargets.assign(size_t(rooms + 1), {"", "", "", ""});
    spotComplete.assign(size_t(rooms + 1), {});
    for (int r = 1; r <= rooms; ++r) {
        // The content's rows count from 0 and the tables from 1. A room without a row keeps the
        // zeros assigned above.
        if (size_t(r - 1) < content_.arrowsShown.size()) roomArrowsShown[size_t(r)] = content_.arrowsShown[size_t(r - 1)];
        if (size_t(r - 1) < content_.arrowsLeadTo.size()) arrowTargets[size_t(r)] = content_.arrowsLeadTo[size_t(r - 1)];
        spotComplete[size_t(r)].assign(size_t(content_.spotsIn(r) + 1), 0);
    }

    itemTaken.assign(size_t(content_.items + 1), {0, 0});
    progressFlags.assign(size_t(content_.flags + 1), 0);
    // Has to come after the two assigns above, because it reads both tables.
    spotConditions = conditionValues(content_, itemTaken, progressFlags);
}

}  // namespace lk
