// The level record in the level's local store: written whole by SAVE_FUN,
// read back by LOAD_FUN, and the starting tables by RESET_FUN.
//
// A record is checked in full before any of it is taken over: a file edited
// by hand, cut short by a full disk or left by another version must not put
// the level into a state no play can reach (a room that does not exist, an
// item held twice). Such a record is moved aside, and the start page offers
// no Continue.
#include <climits>
#include <set>

#include "app/main_class.h"
#include "engine/level_base.h"
#include "engine/level_state.h"
#include "platform/services/local_store.h"

namespace lk {

namespace {

using json = nlohmann::json;

constexpr int kMaxDepth = 100000;  // a spot's depth among its siblings

// Reads the record's keys, remembering the first thing wrong.
class Reader {
public:
    explicit Reader(const LocalStore& store) : store_(store) {}
    const std::string& why() const { return why_; }
    bool ok() const { return why_.empty(); }

    bool fail(const std::string& what) {
        if (why_.empty()) why_ = what;
        return false;
    }

    const json* key(const std::string& name) {
        const json* v = store_.get(name);
        if (!v) fail(name + " is missing");
        return v;
    }

    static std::string show(const json& v) {
        std::string s = v.dump();
        return s.size() > 40 ? s.substr(0, 37) + "..." : s;
    }

    bool integer(const json& v, long long lo, long long hi, int& out, const std::string& what) {
        if (!v.is_number_integer()) return fail(what + " is " + show(v) + ", not a whole number");
        const long long n = v.is_number_unsigned() ? (v.get<unsigned long long>() > (unsigned long long)LLONG_MAX
                                                          ? LLONG_MAX
                                                          : (long long)v.get<unsigned long long>())
                                                    : v.get<long long>();
        if (n < lo || n > hi)
            return fail(what + " is " + std::to_string(n) + ", outside " + std::to_string(lo) + ".." +
                        std::to_string(hi));
        out = int(n);
        return true;
    }

    bool integerKey(const std::string& name, long long lo, long long hi, int& out) {
        const json* v = key(name);
        return v && integer(*v, lo, hi, out, name);
    }

    // A numbered list: `size` entries after the "" placeholder at index 0.
    bool numbered(const json& v, int size, const std::string& what) {
        if (!v.is_array()) return fail(what + " is not a list");
        if (v.size() != size_t(size + 1))
            return fail(what + " holds " + std::to_string(int(v.size()) - 1) + " entries, not " + std::to_string(size));
        if (!v[0].is_string() || !v[0].get_ref<const std::string&>().empty())
            return fail(what + " lacks its placeholder at index 0");
        return true;
    }

    bool flags(const json& v, int size, std::vector<int>& out, const std::string& what) {
        if (!numbered(v, size, what)) return false;
        out.assign(size_t(size + 1), 0);
        for (int i = 1; i <= size; ++i)
            if (!integer(v[size_t(i)], 0, 1, out[size_t(i)], what + "[" + std::to_string(i) + "]")) return false;
        return true;
    }

private:
    const LocalStore& store_;
    std::string why_;
};

// What the record holds, checked, before it replaces the level's tables.
struct Record {
    int GME_TOPCOUNT = 0, GME_ID = 0, CFRAME = 0, GAME_Total = 0, TIMECNT = 0, Score = 0;
    std::vector<int> GAME_Arr;
    std::vector<std::array<int, 4>> BTN_Array;
    std::vector<std::array<std::string, 4>> Btn_Nav_Array;
    std::vector<std::vector<int>> COMPLETE_ARR;
    std::vector<int> GME_IN_WIN_ARR;
    std::vector<LevelBase::CloseUpContents> GME_IN_WIN_OBJ_ARR;
    std::vector<std::array<int, 2>> OBJECTTAKE_ARR;
    std::vector<int> HIT_ARR;
    std::vector<std::vector<std::vector<int>>> ZOOM_COMPLETE_ARR;
};

std::string roomKey(const char* table, int room) { return table + std::to_string(room); }

bool isRoomLabel(const std::string& s, int rooms) {
    for (int r = 1; r <= rooms; ++r)
        if (s == "a" + std::to_string(r)) return true;
    return false;
}

bool readRecord(const LocalStore& store, const LevelContent& c, Record& rec, std::string& why) {
    Reader in(store);
    const int rooms = c.rooms(), items = c.items, windows = int(c.windows.size());

    in.integerKey("CFRAME", 0, rooms, rec.CFRAME);
    in.integerKey("GME_TOPCOUNT", 0, c.spotsIn(rec.CFRAME), rec.GME_TOPCOUNT);
    in.integerKey("GME_ID", 0, kMaxDepth, rec.GME_ID);
    in.integerKey("GAME_Total", items, items, rec.GAME_Total);
    in.integerKey("TIMECNT", 1, LevelBase::kCountdownStart, rec.TIMECNT);
    in.integerKey("Score", 0, INT_MAX, rec.Score);

    if (const json* v = in.key("OBJECTTAKE_ARR"); v && in.numbered(*v, items, "OBJECTTAKE_ARR")) {
        rec.OBJECTTAKE_ARR.assign(size_t(items + 1), {0, 0});
        for (int n = 1; n <= items && in.ok(); ++n) {
            const json& row = (*v)[size_t(n)];
            const std::string what = "OBJECTTAKE_ARR[" + std::to_string(n) + "]";
            if (in.numbered(row, 1, what)) in.integer(row[1], 0, 1, rec.OBJECTTAKE_ARR[size_t(n)][1], what + "[1]");
        }
    }
    if (const json* v = in.key("HIT_ARR")) in.flags(*v, c.flags, rec.HIT_ARR, "HIT_ARR");

    if (const json* v = in.key("GAME_Arr"); v && in.ok()) {
        if (!v->is_array()) {
            in.fail("GAME_Arr is not a list");
        } else {
            std::set<int> seen;
            for (size_t i = 0; i < v->size() && in.ok(); ++i) {
                int n = 0;
                const std::string what = "GAME_Arr[" + std::to_string(i) + "]";
                if (!in.integer((*v)[i], 1, items, n, what)) break;
                if (!seen.insert(n).second) in.fail("item " + std::to_string(n) + " is held twice in GAME_Arr");
                else if (rec.OBJECTTAKE_ARR[size_t(n)][1] != 1)
                    in.fail("item " + std::to_string(n) + " is held but was never picked up");
                rec.GAME_Arr.push_back(n);
            }
        }
    }

    if (const json* v = in.key("ARROW_BTN_ARRAY"); v && !v->is_array()) in.fail("ARROW_BTN_ARRAY is not a list");

    if (const json* v = in.key("BTN_Array"); v && in.numbered(*v, rooms, "BTN_Array")) {
        rec.BTN_Array.assign(size_t(rooms + 1), {0, 0, 0, 0});
        for (int r = 1; r <= rooms && in.ok(); ++r) {
            const json& row = (*v)[size_t(r)];
            const std::string what = "BTN_Array[" + std::to_string(r) + "]";
            if (!row.is_array() || row.size() != 4) {
                in.fail(what + " is not four arrows");
                break;
            }
            for (size_t i = 0; i < 4; ++i) in.integer(row[i], 0, 1, rec.BTN_Array[size_t(r)][i], what);
        }
    }

    if (const json* v = in.key("Btn_Nav_Array"); v && in.numbered(*v, rooms, "Btn_Nav_Array")) {
        rec.Btn_Nav_Array.assign(size_t(rooms + 1), {"", "", "", ""});
        for (int r = 1; r <= rooms && in.ok(); ++r) {
            const json& row = (*v)[size_t(r)];
            const std::string what = "Btn_Nav_Array[" + std::to_string(r) + "]";
            if (!row.is_array() || row.size() != 4) {
                in.fail(what + " is not four arrows");
                break;
            }
            for (size_t i = 0; i < 4; ++i) {
                const json& to = row[i];
                if (to.is_string() && isRoomLabel(to.get_ref<const std::string&>(), rooms))
                    rec.Btn_Nav_Array[size_t(r)][i] = to.get<std::string>();
                else if (!(to.is_number_integer() && to.get<long long>() == 0))
                    in.fail(what + " leads to " + Reader::show(to) + ", not a room");
            }
        }
    }

    rec.COMPLETE_ARR.assign(size_t(rooms + 1), {});
    rec.ZOOM_COMPLETE_ARR.assign(size_t(rooms + 1), {});
    for (int r = 1; r <= rooms; ++r) {
        const std::string done = roomKey("COMPLETE_ARR", r), captured = roomKey("ZOOM_COMPLETE_ARR", r);
        if (const json* v = in.key(done)) in.flags(*v, c.spotsIn(r), rec.COMPLETE_ARR[size_t(r)], done);
        const json* v = in.key(captured);
        if (!v || !in.numbered(*v, c.spotsIn(r), captured)) continue;
        auto& spots = rec.ZOOM_COMPLETE_ARR[size_t(r)];
        spots.assign(size_t(c.spotsIn(r) + 1), {});
        for (int k = 1; k <= c.spotsIn(r) && in.ok(); ++k) {
            const json& list = (*v)[size_t(k)];
            const std::string what = captured + "[" + std::to_string(k) + "]";
            if (!list.is_array() || list.empty() || !in.numbered(list, int(list.size()) - 1, what)) {
                in.fail(what + " is not a numbered list");
                break;
            }
            spots[size_t(k)].assign(list.size(), 0);
            for (size_t i = 1; i < list.size(); ++i) in.integer(list[i], INT_MIN, INT_MAX, spots[size_t(k)][i], what);
        }
    }

    if (const json* v = in.key("GME_IN_WIN_ARR"); v && in.numbered(*v, windows, "GME_IN_WIN_ARR")) {
        rec.GME_IN_WIN_ARR.assign(size_t(windows + 1), 0);
        for (int w = 1; w <= windows; ++w)
            in.integer((*v)[size_t(w)], 1, items, rec.GME_IN_WIN_ARR[size_t(w)],
                       "GME_IN_WIN_ARR[" + std::to_string(w) + "]");
    }

    if (const json* v = in.key("GME_IN_WIN_OBJ_ARR"); v && in.numbered(*v, windows, "GME_IN_WIN_OBJ_ARR")) {
        rec.GME_IN_WIN_OBJ_ARR.assign(size_t(windows + 1), {});
        for (int w = 1; w <= windows && in.ok(); ++w) {
            const json& pair = (*v)[size_t(w)];
            const std::string what = "GME_IN_WIN_OBJ_ARR[" + std::to_string(w) + "]";
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_array() || !pair[1].is_array() ||
                pair[0].size() != pair[1].size()) {
                in.fail(what + " is not two lists of equal length");
                break;
            }
            LevelBase::CloseUpContents& out = rec.GME_IN_WIN_OBJ_ARR[size_t(w)];
            for (size_t i = 0; i < pair[0].size() && in.ok(); ++i) {
                int kind = 0;
                if (!in.integer(pair[0][i], INT_MIN, INT_MAX, kind, what + " kind")) break;
                const json& item = pair[1][i];
                if (item.is_number_integer()) out.items.push_back(std::to_string(item.get<long long>()));
                else if (item.is_string()) out.items.push_back(item.get<std::string>());
                else in.fail(what + " holds " + Reader::show(item) + ", not an item");
                out.kinds.push_back(kind);
            }
        }
    }

    if (c.reservedKeys) {
        for (const char* name : {"Folwercount", "HITCOUNT"})
            if (const json* v = in.key(name); v && !v->is_number()) in.fail(std::string(name) + " is not a number");
        in.key("HIT_CLIP");
        for (const char* name : {"SAMEOBJHITVALArr", "MHitArr", "pot_CLICK_ARR", "OBJ_HIT_ARR"})
            if (const json* v = in.key(name); v && !v->is_array()) in.fail(std::string(name) + " is not a list");
    } else if (const json* v = in.key("MULOBJHITVALArr"); v && !v->is_array()) {
        in.fail("MULOBJHITVALArr is not a list");
    }

    why = in.why();
    return in.ok();
}

json numberedJson(const std::vector<int>& v) {
    json out = json::array({""});
    for (size_t i = 1; i < v.size(); ++i) out.push_back(v[i]);
    return out;
}

json itemJson(const std::string& s) {
    bool digits = !s.empty() && s.size() < 10;
    for (char ch : s) digits = digits && ch >= '0' && ch <= '9';
    return digits ? json(std::stoi(s)) : json(s);
}

}  // namespace

bool LevelBase::storeHasData() const { return store_ && store_->hasData(); }

void LevelBase::clearStore() {
    if (store_) store_->clear();
}

void LevelBase::RESET_FUN() {
    MAIN.preloadInterstitialAd();
    resetTables();
}

void LevelBase::SAVE_FUN() {
    if (!store_) return;
    LocalStore& s = *store_;
    s.set("GME_TOPCOUNT", GME_TOPCOUNT);
    s.set("GME_ID", GME_ID);
    s.set("CFRAME", CFRAME);
    s.set("GAME_Arr", GAME_Arr);
    s.set("GAME_Total", GAME_Total);
    json arrows = json::array();
    for (const ClipPtr& a : ARROW_BTN_ARRAY) arrows.push_back(a ? json(a->name()) : json(nullptr));
    s.set("ARROW_BTN_ARRAY", arrows);
    json shown = json::array({""}), leads = json::array({""});
    for (size_t r = 1; r < BTN_Array.size(); ++r) shown.push_back(BTN_Array[r]);
    for (size_t r = 1; r < Btn_Nav_Array.size(); ++r) {
        json row = json::array();
        for (const std::string& to : Btn_Nav_Array[r]) row.push_back(to.empty() ? json(0) : json(to));
        leads.push_back(row);
    }
    s.set("BTN_Array", shown);
    s.set("Btn_Nav_Array", leads);
    for (size_t r = 1; r < COMPLETE_ARR.size(); ++r) s.set(roomKey("COMPLETE_ARR", int(r)), numberedJson(COMPLETE_ARR[r]));
    s.set("GME_IN_WIN_ARR", numberedJson(GME_IN_WIN_ARR));
    json contents = json::array({""});
    for (size_t w = 1; w < GME_IN_WIN_OBJ_ARR.size(); ++w) {
        json items = json::array();
        for (const std::string& it : GME_IN_WIN_OBJ_ARR[w].items) items.push_back(itemJson(it));
        contents.push_back(json::array({GME_IN_WIN_OBJ_ARR[w].kinds, items}));
    }
    s.set("GME_IN_WIN_OBJ_ARR", contents);
    json taken = json::array({""});
    for (size_t n = 1; n < OBJECTTAKE_ARR.size(); ++n) taken.push_back(json::array({"", OBJECTTAKE_ARR[n][1]}));
    s.set("OBJECTTAKE_ARR", taken);
    s.set("HIT_ARR", numberedJson(HIT_ARR));
    for (size_t r = 1; r < ZOOM_COMPLETE_ARR.size(); ++r) {
        json spots = json::array({""});
        for (size_t k = 1; k < ZOOM_COMPLETE_ARR[r].size(); ++k) spots.push_back(numberedJson(ZOOM_COMPLETE_ARR[r][k]));
        s.set(roomKey("ZOOM_COMPLETE_ARR", int(r)), spots);
    }
    s.set("TIMECNT", TIMECNT);
    s.set("Score", Score);
    const json placeholderOnly = json::array({""});
    if (content_.reservedKeys) {
        s.set("Folwercount", 0);
        s.set("HITCOUNT", 0);
        s.set("HIT_CLIP", nullptr);
        for (const char* name : {"SAMEOBJHITVALArr", "MHitArr", "pot_CLICK_ARR", "OBJ_HIT_ARR"}) s.set(name, placeholderOnly);
    } else {
        s.set("MULOBJHITVALArr", placeholderOnly);
    }
    s.flush();
}

bool LevelBase::LOAD_FUN() {
    if (!store_ || !store_->hasData()) return false;
    Record rec;
    std::string why;
    if (!readRecord(*store_, content_, rec, why)) {
        store_->quarantine(why);
        return false;
    }
    GME_TOPCOUNT = rec.GME_TOPCOUNT;
    GME_ID = rec.GME_ID;
    CFRAME = rec.CFRAME;
    GAME_Arr = std::move(rec.GAME_Arr);
    GAME_Total = rec.GAME_Total;
    BTN_Array = std::move(rec.BTN_Array);
    Btn_Nav_Array = std::move(rec.Btn_Nav_Array);
    COMPLETE_ARR = std::move(rec.COMPLETE_ARR);
    GME_IN_WIN_ARR = std::move(rec.GME_IN_WIN_ARR);
    GME_IN_WIN_OBJ_ARR = std::move(rec.GME_IN_WIN_OBJ_ARR);
    OBJECTTAKE_ARR = std::move(rec.OBJECTTAKE_ARR);
    HIT_ARR = std::move(rec.HIT_ARR);
    ZOOM_COMPLETE_ARR = std::move(rec.ZOOM_COMPLETE_ARR);
    TIMECNT = rec.TIMECNT;
    Score = rec.Score;
    return true;
}

}  // namespace lk
