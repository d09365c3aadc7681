// The level record in the level's local store: written whole by SAVE_FUN,
// read back by LOAD_FUN, and the starting tables by RESET_FUN.
//
// A record is checked in full before any of it is taken over: a file edited
// by hand, cut short by a full disk or left by another version must not put
// the level into a state no play can reach (a room that does not exist, an
// item held twice). Such a record is moved aside, and the start page offers
// no Continue. Every number is checked against its range before it is
// narrowed, and the values that grow in play (the score) have a ceiling that
// the record's range shares, so no arithmetic on a loaded value overflows.
#include "engine/record.h"

#include <climits>
#include <map>
#include <set>

#include "engine/level_base.h"
#include "engine/level_state.h"
#include "platform/services/local_store.h"
#include "platform/services/log.h"

namespace lk {

namespace {

using json = nlohmann::json;

// Bounds GME_ID on loading: a stored depth of 100000 passes and 100001 fails the record.
constexpr int kMaxDepth = 100000;  // a spot's depth among its siblings

// What the record holds, checked, before it replaces the level's tables.
struct Record {
    // The zeros are only a starting state. LOAD_FUN takes values over after every check has
    // passed, so a default never stands in for a stored value that was missing or wrong.
    int openSpot = 0, openSpotDepth = 0, shownRoom = 0, itemTotal = 0, secondsLeft = 0, score = 0;
    std::vector<int> inventory;
    // Here and in the tables below, index 0 is the placeholder's place, so room, item, spot and
    // flag numbers index directly, without subtracting one.
    std::vector<std::array<int, 4>> roomArrowsShown;
    // An empty string means that the arrow leads nowhere; the store writes it as the number 0.
    std::vector<std::array<std::string, 4>> arrowTargets;
    // Indexed by room, then by spot. readRecord sizes the outer list, because the rooms arrive one
    // key at a time.
    std::vector<std::vector<int>> spotComplete;
    std::vector<int> windowItem;
    std::vector<LevelBase::CloseUpContents> windowContents;
    // Only element [1] of each pair carries anything: 1 once the item has been picked up.
    std::vector<std::array<int, 2>> itemTaken;
    std::vector<int> progressFlags;
    // Indexed by room, spot and position in the spot's list; the innermost lists may differ in
    // length.
    std::vector<std::vector<std::vector<int>>> spotConditions;
};

// Makes a stored value fit for a log line. The replace handler keeps dump from throwing on invalid
// UTF-8, which a damaged file may hold; a dump of 41 bytes or more is cut to 37 and three dots.
std::string show(const json& v) {
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Checks stored values against the level's content, remembering the first
// thing wrong.
class Reader {
public:
    explicit Reader(const LevelContent& c)
        : c(c), rooms(c.rooms()), items(c.items), windows(int(c.windows.size())) {}

    // Held by reference, so the content must outlive the Reader.
    const LevelContent& c;
    const int rooms, items, windows;
    // Filled as the checks go, so it is half complete after a failure. Use it only while ok()
    // holds.
    Record rec;

    const std::string& why() const { return why_; }
    // An empty reason is what success means here, so a message given to fail must never be empty.
    bool ok() const { return why_.empty(); }

    // Later messages are dropped, since they may only follow from the first. It returns false so
    // that a check can report and give up in one statement.
    bool fail(const std::string& what) {
        if (why_.empty()) why_ = what;
        return false;
    }

    // A whole number in lo..hi. A wider one is refused before it is narrowed.
    bool integer(const json& v, long long lo, long long hi, int& out, const std::string& what) {
        // A value written with a fraction, even 3.0, is a floating-point number to the JSON
        // library and is refused.
        if (!v.is_number_integer()) return fail(what + " is " + show(v) + ", not a whole number");
        // The library keeps large positive numbers as unsigned. Cast directly,
        // 18446744073709551615 would become -1 and pass a range that allows negatives; clamped to
        // LLONG_MAX it lies above every upper bound used here.
        const long long n = v.is_number_unsigned() ? (v.get<unsigned long long>() > (unsigned long long)LLONG_MAX
                                                          ? LLONG_MAX
                                                          : (long long)v.get<unsigned long long>())
                                                    : v.get<long long>();
        if (n < lo || n > hi)
            return fail(what + " is " + std::to_string(n) + ", outside " + std::to_string(lo) + ".." +
                        std::to_string(hi));
        // The callers' bounds all fit an int, so nothing is lost. On failure out keeps the value
        // it had.
        out = int(n);
        return true;
    }

    // A numbered list: `size` entries after the "" placeholder at index 0.
    bool numbered(const json& v, int size, const std::string& what) {
        if (!v.is_array()) return fail(what + " is not a list");
        // The length is tested before v[0] is read, because indexing a const JSON array does not
        // check its bounds. For size 3 the list must have 4 elements; an empty one is reported as
        // -1 entries.
        if (v.size() != size_t(size + 1))
            return fail(what + " holds " + std::to_string(int(v.size()) - 1) + " entries, not " + std::to_string(size));
        if (!v[0].is_string() || !v[0].get_ref<const std::string&>().empty())
            return fail(what + " lacks its placeholder at index 0");
        return true;
    }

    bool flags(const json& v, int size, std::vector<int>& out, const std::string& what) {
        if (!numbered(v, size, what)) return false;
        // Sized only once the shape is known to be right; index 0 stays 0 and stands for the
        // placeholder.
        out.assign(size_t(size + 1), 0);
        for (int i = 1; i <= size; ++i)
            if (!integer(v[size_t(i)], 0, 1, out[size_t(i)], what + "[" + std::to_string(i) + "]")) return false;
        return true;
    }

    // Looks at the type alone; what the list holds is left to the caller.
    bool list(const json& v, const std::string& what) { return v.is_array() || fail(what + " is not a list"); }

private:
    std::string why_;
};

// Compares whole labels. With three rooms a1, a2 and a3 pass, while a4, a01 and the empty string
// do not.
bool isRoomLabel(const std::string& s, int rooms) {
    for (int r = 1; r <= rooms; ++r)
        if (s == "a" + std::to_string(r)) return true;
    return false;
}

// Puts the placeholder where v[0] was, so {0, 1, 0} is stored as ["", 1, 0]. An empty table also
// gives [""], the form that numbered accepts for size 0.
json numberedJson(const std::vector<int>& v) {
    json out = json::array({""});
    for (size_t i = 1; i < v.size(); ++i) out.push_back(v[i]);
    return out;
}

// Stores an item made of digits as a number and anything else as text; checkCloseUpContents turns
// the numbers back into strings, so "12" is stored as 12 and read as "12".
json itemJson(const std::string& s) {
    // At most nine digits, so the largest value is 999999999 and std::stoi cannot overflow an int.
    bool digits = !s.empty() && s.size() < 10;
    for (char ch : s) digits = digits && ch >= '0' && ch <= '9';
    return digits ? json(std::stoi(s)) : json(s);
}

// --- the checks, one per kind of value ---------------------------------------

void checkGameArr(Reader& in, const json& v, const std::string& key, int) {
    if (!in.list(v, key)) return;
    std::set<int> seen;
    for (size_t i = 0; i < v.size() && in.ok(); ++i) {
        int n = 0;
        // The range check also guards the lookup in itemTaken below, which checkTaken has already
        // sized to items + 1 because its key comes earlier in kFields.
        if (!in.integer(v[i], 1, in.items, n, key + "[" + std::to_string(i) + "]")) return;
        if (!seen.insert(n).second) in.fail("item " + std::to_string(n) + " is held twice in " + key);
        else if (in.rec.itemTaken[size_t(n)][1] != 1)
            in.fail("item " + std::to_string(n) + " is held but was never picked up");
        // The stored order is kept. A number that has just failed is added too, but then the loop
        // ends and the whole record is discarded.
        in.rec.inventory.push_back(n);
    }
}

void checkTaken(Reader& in, const json& v, const std::string& key, int) {
    in.rec.itemTaken.assign(size_t(in.items + 1), {0, 0});
    if (!in.numbered(v, in.items, key)) return;
    for (int n = 1; n <= in.items && in.ok(); ++n) {
        const json& row = v[size_t(n)];
        const std::string what = key + "[" + std::to_string(n) + "]";
        // Each row is itself a numbered list of one entry: ["", 1] for an item picked up, ["", 0]
        // for one that was not.
        if (in.numbered(row, 1, what)) in.integer(row[1], 0, 1, in.rec.itemTaken[size_t(n)][1], what + "[1]");
    }
}

void checkArrowsShown(Reader& in, const json& v, const std::string& key, int) {
    if (!in.numbered(v, in.rooms, key)) return;
    in.rec.roomArrowsShown.assign(size_t(in.rooms + 1), {0, 0, 0, 0});
    for (int r = 1; r <= in.rooms && in.ok(); ++r) {
        const json& row = v[size_t(r)];
        const std::string what = key + "[" + std::to_string(r) + "]";
        if (!row.is_array() || row.size() != 4) {
            in.fail(what + " is not four arrows");
            return;
        }
        // The loop need not stop at a bad arrow: fail keeps the first message, and the entry stays
        // 0.
        for (size_t i = 0; i < 4; ++i) in.integer(row[i], 0, 1, in.rec.roomArrowsShown[size_t(r)][i], what);
    }
}

void checkArrowsLead(Reader& in, const json& v, const std::string& key, int) {
    if (!in.numbered(v, in.rooms, key)) return;
    in.rec.arrowTargets.assign(size_t(in.rooms + 1), {"", "", "", ""});
    for (int r = 1; r <= in.rooms && in.ok(); ++r) {
        const json& row = v[size_t(r)];
        const std::string what = key + "[" + std::to_string(r) + "]";
        if (!row.is_array() || row.size() != 4) {
            in.fail(what + " is not four arrows");
            return;
        }
        for (size_t i = 0; i < 4; ++i) {
            const json& to = row[i];
            // Two forms pass: a room label, which is copied, and the number 0, which leaves the
            // entry empty. An empty string is refused, as writeArrowsLead never stores one.
            if (to.is_string() && isRoomLabel(to.get_ref<const std::string&>(), in.rooms))
                in.rec.arrowTargets[size_t(r)][i] = to.get<std::string>();
            else if (!(to.is_number_integer() && to.get<long long>() == 0))
                in.fail(what + " leads to " + show(to) + ", not a room");
        }
    }
}

void checkComplete(Reader& in, const json& v, const std::string& key, int room) {
    // The number of spots comes from the content, so a table with one entry too many or too few
    // fails the record.
    in.flags(v, in.c.spotsIn(room), in.rec.spotComplete[size_t(room)], key);
}

void checkCaptured(Reader& in, const json& v, const std::string& key, int room) {
    const int spotCount = in.c.spotsIn(room);
    if (!in.numbered(v, spotCount, key)) return;
    auto& spots = in.rec.spotConditions[size_t(room)];
    spots.assign(size_t(spotCount + 1), {});
    for (int k = 1; k <= spotCount && in.ok(); ++k) {
        const json& list = v[size_t(k)];
        const std::string what = key + "[" + std::to_string(k) + "]";
        // The list is measured against its own length, so any length of at least one passes and
        // only the placeholder is really tested. The empty() test must come first: an empty list
        // would ask numbered for size -1, which matches, and v[0] would then be read from nothing.
        if (!list.is_array() || list.empty() || !in.numbered(list, int(list.size()) - 1, what)) {
            in.fail(what + " is not a numbered list");
            return;
        }
        spots[size_t(k)].assign(list.size(), 0);
        // The content sets no narrower range for these values, so the only demand is that they fit
        // an int.
        for (size_t i = 1; i < list.size(); ++i) in.integer(list[i], INT_MIN, INT_MAX, spots[size_t(k)][i], what);
    }
}

void checkCloseUpItems(Reader& in, const json& v, const std::string& key, int) {
    if (!in.numbered(v, in.windows, key)) return;
    in.rec.windowItem.assign(size_t(in.windows + 1), 0);
    // Zero is not allowed: every close-up must name an existing item.
    for (int w = 1; w <= in.windows; ++w)
        in.integer(v[size_t(w)], 1, in.items, in.rec.windowItem[size_t(w)], key + "[" + std::to_string(w) + "]");
}

void checkCloseUpContents(Reader& in, const json& v, const std::string& key, int) {
    if (!in.numbered(v, in.windows, key)) return;
    in.rec.windowContents.assign(size_t(in.windows + 1), {});
    for (int w = 1; w <= in.windows && in.ok(); ++w) {
        const json& pair = v[size_t(w)];
        const std::string what = key + "[" + std::to_string(w) + "]";
        // The two lists run side by side, kinds first and items second: [[1, 2], [7, "x"]] is two
        // entries, kind 1 with item 7 and kind 2 with item "x". Equal lengths let one index serve
        // both.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_array() || !pair[1].is_array() ||
            pair[0].size() != pair[1].size()) {
            in.fail(what + " is not two lists of equal length");
            return;
        }
        LevelBase::CloseUpContents& out = in.rec.windowContents[size_t(w)];
        for (size_t i = 0; i < pair[0].size() && in.ok(); ++i) {
            int kind = 0;
            if (!in.integer(pair[0][i], INT_MIN, INT_MAX, kind, what + " kind")) return;
            const json& item = pair[1][i];
            if (item.is_number_integer()) {
                int n = 0;
                if (!in.integer(item, INT_MIN, INT_MAX, n, what + " item")) return;
                // Items are kept as strings in play, whichever form the store used.
                out.items.push_back(std::to_string(n));
            } else if (item.is_string()) {
                out.items.push_back(item.get<std::string>());
            } else {
                in.fail(what + " holds " + show(item) + ", not an item");
            }
            out.kinds.push_back(kind);
        }
    }
}

void checkList(Reader& in, const json& v, const std::string& key, int) { in.list(v, key); }

// Fractions pass as well, because the value is not taken over.
void checkNumber(Reader& in, const json& v, const std::string& key, int) {
    if (!v.is_number()) in.fail(key + " is not a number");
}

// Any value will do, but the key must still be present, since readRecord fails on a missing one.
void checkAnything(Reader&, const json&, const std::string&, int) {}

// --- the writes ---------------------------------------------------------------

json writeArrowNames(const LevelBase& l, int) {
    json arrows = json::array();
    // This list has no placeholder, and a missing clip is stored as null. The names are not read
    // back into the level: the field has no take function.
    for (const ClipPtr& a : l.arrowClips) arrows.push_back(a ? json(a->name()) : json(nullptr));
    return arrows;
}

json writeArrowsShown(const LevelBase& l, int) {
    json shown = json::array({""});
    for (size_t r = 1; r < l.roomArrowsShown.size(); ++r) shown.push_back(l.roomArrowsShown[r]);
    return shown;
}

json writeArrowsLead(const LevelBase& l, int) {
    json leads = json::array({""});
    for (size_t r = 1; r < l.arrowTargets.size(); ++r) {
        json row = json::array();
        // The counterpart of checkArrowsLead: an arrow without a target becomes 0, as an empty
        // string would be refused on loading.
        for (const std::string& to : l.arrowTargets[r]) row.push_back(to.empty() ? json(0) : json(to));
        leads.push_back(row);
    }
    return leads;
}

// A room without a table is stored as [""]. That loads again only if the content gives the room no
// spots.
json roomTable(const std::vector<int>* table) { return table ? numberedJson(*table) : json::array({""}); }

json writeComplete(const LevelBase& l, int room) {
    return roomTable(size_t(room) < l.spotComplete.size() ? &l.spotComplete[size_t(room)] : nullptr);
}

json writeCaptured(const LevelBase& l, int room) {
    json spots = json::array({""});
    if (size_t(room) >= l.spotConditions.size()) return spots;
    const auto& table = l.spotConditions[size_t(room)];
    for (size_t k = 1; k < table.size(); ++k) spots.push_back(numberedJson(table[k]));
    return spots;
}

json writeCloseUpContents(const LevelBase& l, int) {
    json contents = json::array({""});
    for (size_t w = 1; w < l.windowContents.size(); ++w) {
        json items = json::array();
        for (const std::string& it : l.windowContents[w].items) items.push_back(itemJson(it));
        contents.push_back(json::array({l.windowContents[w].kinds, items}));
    }
    return contents;
}

json writeTaken(const LevelBase& l, int) {
    json taken = json::array({""});
    // The leading "" is the row's own placeholder, which checkTaken requires.
    for (size_t n = 1; n < l.itemTaken.size(); ++n) taken.push_back(json::array({"", l.itemTaken[n][1]}));
    return taken;
}

json writeZero(const LevelBase&, int) { return 0; }
json writeNull(const LevelBase&, int) { return nullptr; }
json writePlaceholderOnly(const LevelBase&, int) { return json::array({""}); }

// A scalar member stored as it is.
template <int LevelBase::*Member>
json writeInt(const LevelBase& l, int) {
    // The member is a template argument, so each use is a plain function whose address can stand
    // in the constexpr table.
    return l.*Member;
}

// A checked value taken over as a whole.
template <auto LevelMember, auto RecordMember>
void take(LevelBase& l, Record& r) {
    // Moving empties the record's copy, so each record member may be taken only once and the
    // Reader is spent afterwards.
    l.*LevelMember = std::move(r.*RecordMember);
}

// A scalar in lo..hi, where the bounds may depend on the content and on
// what was read before.
template <int Record::*Member, int (*Lo)(const Reader&), int (*Hi)(const Reader&)>
void checkInt(Reader& in, const json& v, const std::string& key, int) {
    // The bounds are computed when the key is checked, not when the table is built, so they can
    // use what earlier keys put into the record.
    in.integer(v, Lo(in), Hi(in), in.rec.*Member, key);
}

int zero(const Reader&) { return 0; }
// A countdown of 0 is therefore refused: a record cannot resume a level whose time has run out.
int one(const Reader&) { return 1; }
int roomCount(const Reader& in) { return in.rooms; }
// Relies on CFRAME having been read. If the stored room has 5 spots, the open spot may be 0 to 5.
int spotsOfRoom(const Reader& in) { return in.c.spotsIn(in.rec.shownRoom); }
int maxDepth(const Reader&) { return kMaxDepth; }
// GAME_Total uses this as both bounds, so only an exact match passes: with 12 items in the
// content, 11 and 13 both fail.
int itemCount(const Reader& in) { return in.items; }
int countdownStart(const Reader&) { return LevelBase::kCountdownStart; }
int maxScore(const Reader&) { return LevelBase::kMaxScore; }

// --- the table -------------------------------------------------------------------

enum class Levels { All, Reserved, Unreserved };  // Reserved: the levels that store the reserved keys

// One row describes a key for every use: readRecord checks by it, SAVE_FUN writes by it, LOAD_FUN
// takes over by it and recordKeys lists it. A key added here is thereby required on loading, so
// records saved before it existed need a migration step that supplies it.
struct Field {
    const char* key;
    bool perRoom;  // key1..keyR, one per room
    Levels levels;
    // Checks the stored value; what passes goes into the Reader's record.
    void (*check)(Reader&, const json&, const std::string& key, int room);
    // The stored value, from the level's member.
    json (*write)(const LevelBase&, int room);
    // Takes the checked value over into the member; null for keys whose
    // value is never used.
    void (*take)(LevelBase&, Record&);
};

// In the order of checking: a key whose range depends on another comes
// after it (the open spot after the room, the inventory after the pickups).
constexpr Field kFields[] = {
    {"CFRAME", false, Levels::All, checkInt<&Record::shownRoom, zero, roomCount>, writeInt<&LevelBase::shownRoom>,
     take<&LevelBase::shownRoom, &Record::shownRoom>},
    {"GME_TOPCOUNT", false, Levels::All, checkInt<&Record::openSpot, zero, spotsOfRoom>,
     writeInt<&LevelBase::openSpot>, take<&LevelBase::openSpot, &Record::openSpot>},
    {"GME_ID", false, Levels::All, checkInt<&Record::openSpotDepth, zero, maxDepth>, writeInt<&LevelBase::openSpotDepth>,
     take<&LevelBase::openSpotDepth, &Record::openSpotDepth>},
    {"GAME_Total", false, Levels::All, checkInt<&Record::itemTotal, itemCount, itemCount>,
     writeInt<&LevelBase::itemTotal>, take<&LevelBase::itemTotal, &Record::itemTotal>},
    {"TIMECNT", false, Levels::All, checkInt<&Record::secondsLeft, one, countdownStart>, writeInt<&LevelBase::secondsLeft>,
     take<&LevelBase::secondsLeft, &Record::secondsLeft>},
    {"Score", false, Levels::All, checkInt<&Record::score, zero, maxScore>, writeInt<&LevelBase::score>,
     take<&LevelBase::score, &Record::score>},
    {"OBJECTTAKE_ARR", false, Levels::All, checkTaken, writeTaken,
     take<&LevelBase::itemTaken, &Record::itemTaken>},
    {"HIT_ARR", false, Levels::All,
     [](Reader& in, const json& v, const std::string& key, int) { in.flags(v, in.c.flags, in.rec.progressFlags, key); },
     [](const LevelBase& l, int) { return numberedJson(l.progressFlags); }, take<&LevelBase::progressFlags, &Record::progressFlags>},
    {"GAME_Arr", false, Levels::All, checkGameArr, [](const LevelBase& l, int) { return json(l.inventory); },
     take<&LevelBase::inventory, &Record::inventory>},
    {"ARROW_BTN_ARRAY", false, Levels::All, checkList, writeArrowNames, nullptr},
    {"BTN_Array", false, Levels::All, checkArrowsShown, writeArrowsShown, take<&LevelBase::roomArrowsShown, &Record::roomArrowsShown>},
    {"Btn_Nav_Array", false, Levels::All, checkArrowsLead, writeArrowsLead,
     take<&LevelBase::arrowTargets, &Record::arrowTargets>},
    {"COMPLETE_ARR", true, Levels::All, checkComplete, writeComplete,
     take<&LevelBase::spotComplete, &Record::spotComplete>},
    {"ZOOM_COMPLETE_ARR", true, Levels::All, checkCaptured, writeCaptured,
     take<&LevelBase::spotConditions, &Record::spotConditions>},
    {"GME_IN_WIN_ARR", false, Levels::All, checkCloseUpItems,
     [](const LevelBase& l, int) { return numberedJson(l.windowItem); },
     take<&LevelBase::windowItem, &Record::windowItem>},
    {"GME_IN_WIN_OBJ_ARR", false, Levels::All, checkCloseUpContents, writeCloseUpContents,
     take<&LevelBase::windowContents, &Record::windowContents>},
    // Reserved keys: stored with fixed values, their values never used.
    {"Folwercount", false, Levels::Reserved, checkNumber, writeZero, nullptr},
    {"HITCOUNT", false, Levels::Reserved, checkNumber, writeZero, nullptr},
    {"HIT_CLIP", false, Levels::Reserved, checkAnything, writeNull, nullptr},
    {"SAMEOBJHITVALArr", false, Levels::Reserved, checkList, writePlaceholderOnly, nullptr},
    {"MHitArr", false, Levels::Reserved, checkList, writePlaceholderOnly, nullptr},
    {"pot_CLICK_ARR", false, Levels::Reserved, checkList, writePlaceholderOnly, nullptr},
    {"OBJ_HIT_ARR", false, Levels::Reserved, checkList, writePlaceholderOnly, nullptr},
    {"MULOBJHITVALArr", false, Levels::Unreserved, checkList, writePlaceholderOnly, nullptr},
};

bool stores(const Field& f, const LevelContent& c) {
    // With reservedKeys set, the Reserved rows are stored and the Unreserved ones are not; without
    // it, the other way round. Rows marked All are stored either way.
    return f.levels == Levels::All || (f.levels == Levels::Reserved) == c.reservedKeys;
}

// Each key of a field with the room it stands for (0: not a room's).
template <class Visit>
void forEachKey(const Field& f, const LevelContent& c, Visit visit) {
    if (!f.perRoom) return visit(std::string(f.key), 0);
    // COMPLETE_ARR with three rooms visits COMPLETE_ARR1, COMPLETE_ARR2 and COMPLETE_ARR3, with
    // rooms 1 to 3.
    for (int r = 1; r <= c.rooms(); ++r) visit(f.key + std::to_string(r), r);
}

bool readRecord(const LocalStore& store, Reader& in) {
    // Both per-room tables get their outer size here, before the checks for single rooms index
    // into them.
    in.rec.spotComplete.assign(size_t(in.rooms + 1), {});
    in.rec.spotConditions.assign(size_t(in.rooms + 1), {});
    for (const Field& f : kFields) {
        if (!stores(f, in.c)) continue;
        forEachKey(f, in.c, [&](const std::string& key, int room) {
            // This leaves only the current visit; the remaining rooms are visited too, but each
            // returns here at once.
            if (!in.ok()) return;
            const json* v = store.get(key);
            if (!v) in.fail(key + " is missing");
            else f.check(in, *v, key, room);
        });
        // Stops before the next field, whose range may rest on the value that has just failed.
        if (!in.ok()) return false;
    }
    return true;
}

}  // namespace

// With no steps, the newest version migrateRecord knows is 1. kRecordVersion, which SAVE_FUN
// stamps on records, must stay one more than the number of steps, or saved records would not load.
std::span<const RecordMigration> recordMigrations() { return {}; }

bool migrateRecord(LocalStore& values, const LevelContent& content, int version,
                   std::span<const RecordMigration> steps, std::string& why) {
    const int latest = int(steps.size()) + 1;
    if (version > latest) {
        why = "it is record version " + std::to_string(version) + ", newer than this game's " +
              std::to_string(latest);
        return false;
    }
    // Step v - 1 lifts version v to v + 1: with two steps, a version 1 record passes through
    // steps[0] and steps[1] and ends as version 3. The version must be at least 1; LOAD_FUN sees
    // to a stored 0.
    for (int v = version; v < latest; ++v) {
        std::string stepWhy;
        if (!steps[size_t(v - 1)](values, content, stepWhy)) {
            why = "it cannot be brought from record version " + std::to_string(v) + " to " + std::to_string(v + 1) +
                  ": " + stepWhy;
            return false;
        }
    }
    // Set only after the last step. If a step fails, the values may already be partly changed
    // while the version still reads as before, so the caller must not go on using them.
    values.setRecordVersion(latest);
    return true;
}

std::vector<std::string> recordKeys(const LevelContent& content) {
    std::vector<std::string> keys;
    for (const Field& f : kFields)
        if (stores(f, content)) forEachKey(f, content, [&](const std::string& key, int) { keys.push_back(key); });
    return keys;
}

int dropUnknownKeys(LocalStore& values, const LevelContent& content) {
    const std::vector<std::string> known = recordKeys(content);
    const std::set<std::string> knownSet(known.begin(), known.end());
    // The keys are collected first and erased afterwards, so the store does not change while its
    // keys are being walked.
    std::vector<std::string> unknown;
    for (const std::string& key : values.keys())
        if (!knownSet.count(key)) unknown.push_back(key);
    if (unknown.empty()) return 0;
    std::string names;
    for (size_t i = 0; i < unknown.size() && i < 5; ++i) {
        // Only the first five are named, quoted and shortened by show, so a badly damaged file
        // cannot flood the log. Seven unknown keys give five names and "and 2 more".
        names += (i ? ", " : "") + show(json(unknown[i]));
        values.erase(unknown[i]);
    }
    for (size_t i = 5; i < unknown.size(); ++i) values.erase(unknown[i]);
    if (unknown.size() > 5) names += " and " + std::to_string(unknown.size() - 5) + " more";
    logLine("store " + values.name() + ": dropped " + std::to_string(unknown.size()) +
            " key(s) the record does not define: " + names);
    return int(unknown.size());
}

// A dry run of the checks: the store is const and no level is touched. It neither migrates nor
// drops keys, so the values must already be in the newest form. On success why is left empty.
bool checkRecord(const LocalStore& values, const LevelContent& content, std::string& why) {
    Reader in(content);
    const bool ok = readRecord(values, in);
    why = in.why();
    return ok;
}

bool LevelBase::storeHasData() const { return store_ && store_->hasData(); }

bool LevelBase::storeUnreadable() const { return store_ && !store_->unreadable().empty(); }

void LevelBase::clearStore() {
    if (store_) store_->clear();
}

void LevelBase::RESET_FUN() {
    shell_.preloadInterstitial();
    resetTables();
}

// Returns true only when the flush succeeds; a level without a store fails quietly, the other
// failures are reported to the shell.
bool LevelBase::SAVE_FUN(std::string_view occasion) {
    // An unreadable record is not saved over, nor does a refused save leave
    // a record in memory for the start page to offer.
    if (!store_) return false;
    if (storeUnreadable()) {
        shell_.reportStoreFault(store_->fault());
        return false;
    }
    // The record is built in full before the store is touched, then replaces its values in one
    // call.
    std::map<std::string, json> values;
    for (const Field& f : kFields)
        if (stores(f, content_))
            forEachKey(f, content_, [&](const std::string& key, int room) { values[key] = f.write(*this, room); });
    store_->setAll(std::move(values));
    store_->setRecordVersion(kRecordVersion);
    if (store_->flush(occasion)) return true;
    shell_.reportStoreFault(store_->fault());
    return false;
}

// The order matters: migrate, drop unknown keys, check everything, and only then change the level.
// Any earlier return of false leaves the level's tables as they were.
bool LevelBase::LOAD_FUN() {
    if (!store_ || !store_->hasData()) return false;
    LocalStore& s = *store_;
    std::string why;
    // A store that gives no version, read as 0, counts as version 1, the lowest that migrateRecord
    // can start from.
    const int version = s.recordVersion() ? s.recordVersion() : 1;
    if (!migrateRecord(s, content_, version, recordMigrations(), why)) {
        // Perhaps a later version of the game wrote it: not ours to throw
        // away, nor to save over; the player hears why the level starts afresh.
        if (version > kRecordVersion) {
            s.leaveAlone(why, StoreFault::NewerRecord);
            shell_.reportStoreFault(StoreFault::NewerRecord);
        } else {
            s.quarantine(why);
        }
        return false;
    }
    // Comes after the migration, since a step may still need keys that the newest form no longer
    // has.
    dropUnknownKeys(s, content_);
    Reader in(content_);
    if (!readRecord(s, in)) {
        s.quarantine(in.why());
        return false;
    }
    // Past this point nothing can be refused, so the level never ends up with a mixture of old and
    // loaded tables. Keys without a take function were checked for form only.
    for (const Field& f : kFields)
        if (f.take && stores(f, content_)) f.take(*this, in.rec);
    return true;
}

}  // namespace lk
