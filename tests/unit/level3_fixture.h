// Level 3 on a small art package of its own, drawn from level 3's rule
// records: every clip gets one frame per label of its records, and every
// child a record reaches (targets, tap areas, dials, tiles, buttons, signs,
// item pictures) sits on the frame of the first label that reaches it, up to
// the last. The shell's screens come from the level 1 fixture.
#pragma once

#include <algorithm>
#include <map>
#include <set>

#include "level1_fixture.h"
#include "engine/rule_level.h"
#include "levels/level_catalog.h"

namespace lk::test {

// Builds the symbols of a level 3 game as JSON and runs a game on them. Level3Art reads the rule
// records: collect() gathers what a program's steps reach into a Children, placeAll() turns that
// into placed items, and add() appends each finished symbol to syms_, the one list all the
// builders share. level() works up from spots and clips to rooms, the panel, the close-up windows
// and Level3Clip, and shell() then wraps Level3Clip in Holder and Root. Each symbol is added
// before the ones that place it, so keep that order when adding more. Level3Game passes the dumped
// list to LevelGame and gives tests short calls to tap, set flags, select items and move time.
class Level3Art {
public:
    // Starts from an empty list, so a second call doesn't append to the first result. The small
    // shared symbols come first because level() and shell() place them by name.
    json build() {
        syms_ = json::array();
        add(symbol("Sq", 1, nullptr, json::array({square(0, 0)})));
        add(symbol("Marker", 1, nullptr, json::array()));
        add(symbol("TwoFrames", 2, nullptr, json::array({square(0, 0)})));
        add(symbol("Lamp", 2, {{"dim", 1}, {"lit", 2}}, json::array({square(0, 0, 10)})));
        add(symbol("HiddenSq", 1, nullptr, json::array({square(0, 0)})));
        add(symbol("Tile", 3, nullptr, json::array({square(0, 0, 50)})));
        add(symbol("Slot", 2, nullptr, json::array({square(-30, -30, 60)})));
        // Makes Dial2 and Dial8, the two names collect() chooses between; a new dial size has to
        // be added in both places.
        for (int faces : {2, 8}) add(symbol("Dial" + std::to_string(faces), faces, nullptr, json::array({square(0, 0, 40)})));
        level();
        shell();
        return syms_;
    }

    // Where a child of a clip sits: a row of 10, from the top left of the close view.
    static Vec2 slotAt(int i) { return {110.0 + (i % 10) * 62, 250.0 + (i / 10) * 60}; }

private:
    // from and to are frame numbers counted from 1, and both ends are included: from 2, to 2 means
    // frame 2 alone.
    struct Child {
        std::string symbol;
        int from = 0, to = 0;
        bool hidden = false;
        json extra;  // a clip of its own (a room-view clip, a door)
    };
    // Children by name, in the order first reached.
    struct Children {
        // The map sorts by name, so this list keeps the order that decides the positions in
        // placeAll(). Only reach() fills the two, which keeps every name here present in byName.
        std::vector<std::string> order;
        std::map<std::string, Child> byName;
        // The first call for a name fixes its symbol and hidden flag; later calls only widen the
        // frame range. Reached on frame 2 and then on frame 4, a child spans 2 to 4, frame 3
        // included, even if no step on frame 3 names it.
        void reach(const std::string& name, const std::string& sym, int frame, bool hidden = false) {
            auto [it, fresh] = byName.try_emplace(name, Child{sym, frame, frame, hidden, nullptr});
            if (fresh) order.push_back(name);
            it->second.from = std::min(it->second.from, frame);
            it->second.to = std::max(it->second.to, frame);
        }
    };

    void add(json s) { syms_.push_back(std::move(s)); }

    // Drops the first character and reads the rest as a number, so "a3" gives 3. A label with no
    // number after its first character makes std::stoi throw.
    static int frameOf(const std::string& label) { return std::stoi(label.substr(1)); }
    static int framesOf(const rules::Program& p) {
        // Starting at 1 gives a program with no labels a clip of one frame. Otherwise the highest
        // label number counts, not how many labels there are: a1 and a4 alone give 4 frames.
        int n = 1;
        for (const auto& l : p) n = std::max(n, frameOf(l.label));
        return n;
    }

    // Reads what the steps of a program reach in the clip they are bound on.
    void collect(const rules::Program& p, Children& out, const std::string& id) {
        using namespace rules;
        for (const LabelRule& l : p) {
            const int f = frameOf(l.label);
            for (const rules::Step& s : l.steps) {
                if (auto* t = std::get_if<ItemTarget>(&s)) out.reach(t->area, "Sq", f);
                if (auto* t = std::get_if<TapArea>(&s)) out.reach(t->area, "Sq", f);
                if (auto* t = std::get_if<MultiTarget>(&s)) out.reach(t->area, "TwoFrames", f);
                // Reveal and HideTaken build the same obj name, so an item named by both steps
                // becomes one child whose frames cover both labels.
                if (auto* t = std::get_if<Reveal>(&s))
                    for (int n : t->items) out.reach("obj" + std::to_string(n) + "_0", "Sq", f);
                if (auto* t = std::get_if<HideTaken>(&s))
                    for (int n : t->items) out.reach("obj" + std::to_string(n) + "_0", "Sq", f);
                if (auto* t = std::get_if<Signs>(&s))
                    for (const auto& [name, flag] : t->signs) out.reach(name, "TwoFrames", f);
                // A Visible step adds a child only when its path lies in this clip; one marked
                // inRoom, or with an empty path, adds nothing here.
                if (auto* t = std::get_if<Visible>(&s); t && !t->inRoom && !t->path.empty()) out.reach(t->path, "Sq", f);
                if (auto* t = std::get_if<Dials>(&s)) {
                    // The largest value of the solution sets the symbol for the whole group: with
                    // 1, 2, 1 every dial is a Dial2, while 1, 3 makes them all Dial8.
                    const int most = *std::max_element(t->solution.begin(), t->solution.end());
                    for (int k = 1; k <= t->count; ++k) out.reach("c" + std::to_string(k), most <= 2 ? "Dial2" : "Dial8", f);
                    if (!t->button.empty()) out.reach(t->button, "TwoFrames", f);
                    if (!t->gate.empty()) out.reach("clueMark", "Lamp", f);
                }
                if (auto* t = std::get_if<Tiles>(&s))
                    for (size_t k = 1; k <= t->start.size(); ++k) out.reach("m" + std::to_string(k), "Tile", f);
                if (auto* t = std::get_if<Wheel>(&s)) {
                    out.reach(t->wheel, "Sq", f);
                    for (size_t k = 1; k <= t->turn.size(); ++k) out.reach("c" + std::to_string(k), "TwoFrames", f);
                    if (!t->gate.empty()) out.reach("clueMark", "Lamp", f);
                }
                if (auto* t = std::get_if<ChildView>(&s)) {
                    const std::string view = "View" + id;
                    json viewItems = json::array();
                    // The door takes its frame count and labels from its program, but collect()
                    // isn't run on that program, so the things its steps name get no children.
                    if (t->program) {
                        add(symbol("Door" + id, framesOf(*t->program), labelsUpTo(framesOf(*t->program)),
                                   json::array({square(0, 0)})));
                        // The door stands on one frame of the two-frame view, the one the step's
                        // label names: with a2 it is there on frame 2 only.
                        viewItems.push_back(at(place("Door" + id, t->bind, frameOf(t->label), frameOf(t->label)), 0, 0));
                    }
                    add(symbol(view, 2, labelsUpTo(2), viewItems));
                    out.reach(t->path, view, f);
                }
            }
        }
    }

    // In a row, base is ignored and slotAt() gives the places. Otherwise each child is shifted 4
    // right and 4 down from the one before: from base 110, 40 the third lands on 118, 48.
    json placeAll(const Children& c, Vec2 base, bool row) {
        json items = json::array();
        int i = 0;
        for (const std::string& name : c.order) {
            const Child& ch = c.byName.at(name);
            // Out of a row, children lie over their clip, which takes the taps between them.
            const Vec2 p = row ? slotAt(i) : Vec2{base.x + 4.0 * i, base.y + 4.0 * i};
            json item = at(place(ch.symbol, name, ch.from, ch.to), p.x, p.y);
            if (ch.hidden) item["visible"] = false;
            items.push_back(item);
            ++i;
        }
        return items;
    }

    // A clip whose labels are a program's: one frame per label.
    void programClip(const std::string& sym, const rules::Program& p, const std::string& id, json items,
                     Children extra = {}) {
        // The extra children are already in the order list when collect() runs, so they take the
        // first places of the row. With one extra and one reached child, the extra is at 110, 250
        // and the other at 172, 250.
        Children c = std::move(extra);
        collect(p, c, id);
        json all = std::move(items);
        for (json& it : placeAll(c, {0, 0}, true)) all.push_back(it);
        add(symbol(sym, framesOf(p), labelsUpTo(framesOf(p)), all));
    }

    void level() {
        const LevelContent& c = levels::level3Content();
        const rules::RuleContent& r = levels::level3Rules();
        // Indexed by room number from 1, hence the one entry more. The lists fill up from spots,
        // in-room clips and room items, and must be complete before the loop that adds the Room
        // symbols copies them.
        std::vector<json> rooms(size_t(c.rooms() + 1), json::array());
        for (const rules::SpotRules& s : r.spots) {
            const std::string id = std::to_string(s.room) + "_" + std::to_string(s.spot);
            const std::string k = std::to_string(s.spot);
            // Names carry room and spot. For spot 2 of room 1, Inner1_2 sits as m2_1 inside
            // Spot1_2, which sits as m2 in Room1.
            programClip("Inner" + id, s.inner, id, json::array());
            // The spot: its room views on frames 1 and 3, the close view on 2.
            const Vec2 at0{110.0 + 60 * (s.spot - 1), 40};
            Children view;
            collect(s.view, view, id);
            // Runs after collect(), so the hidden flag counts only if the view's rules haven't
            // already reached leaf; if they have, this call just stretches its frames to include
            // 1.
            if (s.room == 2 && s.spot == 2) view.reach("leaf", "Sq", 1, true);
            // The close view needs frame 2 even when the view program stops at a1, so a spot never
            // has fewer than two frames.
            const int frames = std::max(2, framesOf(s.view));
            json items = json::array({json{{"shape", square(at0.x, at0.y)["shape"]}, {"from", 1}, {"to", 1}}});
            if (frames >= 3) items.push_back(json{{"shape", square(at0.x, at0.y)["shape"]}, {"from", 3}, {"to", 3}});
            for (json& it : placeAll(view, {at0.x, at0.y}, false)) items.push_back(it);
            items.push_back(place("Inner" + id, "m" + k + "_1", 2, 2));
            json labels = {{"a1", 1}, {"a2", 2}};
            if (frames >= 3) labels["a3"] = 3;
            add(symbol("Spot" + id, frames, labels, items));
            rooms[size_t(s.room)].push_back(place("Spot" + id, "m" + k));
        }
        int j = 0;
        for (const rules::ClipRules& in : r.inRoom) {
            const std::string id = std::to_string(in.room) + "_" + std::to_string(in.clip);
            Children kids;
            collect(in.labels, kids, id);
            json items = json::array({square(0, 0, 44)});
            for (json& it : placeAll(kids, {0, 0}, false)) items.push_back(it);
            // Targets on the clip itself, item pictures below it.
            int i = 0;
            // Replaces the staggered places from placeAll(). Items without a name are skipped and
            // stay put. The counter i moves on only for names starting with obj, so the pictures
            // stand at y 50, 95, 140 without gaps, whatever targets lie between them in the list.
            for (json& it : items) {
                if (!it.contains("name")) continue;
                const std::string n = it["name"];
                it["x"] = n.rfind("obj", 0) == 0 ? 0 : 2;
                it["y"] = n.rfind("obj", 0) == 0 ? 50.0 + 45 * i++ : 2;
            }
            add(symbol("InRoom" + id, framesOf(in.labels), labelsUpTo(framesOf(in.labels)), items));
            // j counts clips over all rooms and isn't reset per room, so a clip's x depends on its
            // place in the records; the eleventh is back at 110.
            rooms[size_t(in.room)].push_back(at(place("InRoom" + id, "m" + std::to_string(in.clip)), 110.0 + 60 * (j % 10), 130));
            ++j;
        }
        for (const rules::RoomItems& ri : r.roomItems)
            for (size_t i = 0; i < ri.items.size(); ++i)
                rooms[size_t(ri.room)].push_back(at(place("Sq", "obj" + std::to_string(ri.items[i]) + "_0"), 560.0 + 50 * i, 420));
        for (int room = 1; room <= c.rooms(); ++room) add(symbol("Room" + std::to_string(room), 1, nullptr, rooms[size_t(room)]));

        json strip = json::array();
        // Markers count from 0 and slots from 1, yet share their heights: nn0 and md1 are both at
        // y 95, nn1 and md2 both at 180.
        for (int i = 0; i < c.items; ++i) strip.push_back(at(place("Marker", "nn" + std::to_string(i)), 45, 95 + 85 * i));
        for (int n = 1; n <= c.items; ++n) strip.push_back(at(place("Slot", "md" + std::to_string(n)), 1500, 95 + 85 * (n - 1)));
        add(symbol("Strip", 1, nullptr, strip));
        add(symbol("Panel", 1, nullptr,
                   json::array({place("Strip", "CONT_MC"), at(place("Sq", "Down_Arr"), 20, 5), at(place("Sq", "Up_Arr"), 20, 430)})));
        add(symbol("Fly", c.items, nullptr, json::array({square(-20, -20)})));
        const int windows = int(r.windows.size());
        json closeUps = json::array();
        for (const rules::ClipRules& w : r.windows) {
            const std::string id = "W" + std::to_string(w.clip);
            // Each item a close-up reveals has the cue beside it that says it can be taken.
            Children cues;
            // The cues have to be gathered before programClip() runs, since it takes them as its
            // starting children. A cue uses the frame of the label that reveals its item.
            for (const rules::LabelRule& l : w.labels)
                for (const rules::Step& st : l.steps)
                    if (auto* rv = std::get_if<rules::Reveal>(&st))
                        for (int n : rv->items) cues.reach("obj" + std::to_string(n) + "_0_cue", "Sq", frameOf(l.label));
            programClip("CloseUp" + id, w.labels, id, json::array(), cues);
            // A close-up sits on the frame of its own clip number, so the numbers must run from 1
            // to the count of windows. With 5 windows, a clip numbered 6 would land on the empty
            // frame.
            closeUps.push_back(place("CloseUp" + id, "in_" + std::to_string(w.clip), w.clip, w.clip));
        }
        json inWindLabels = labelsUpTo(windows);
        inWindLabels["empty"] = windows + 1;
        add(symbol("InWind", windows + 1, inWindLabels, closeUps));
        add(symbol("HomePanel", 1, nullptr, json::array({at(place("Sq", "hmeYesBtn"), 400, 400), at(place("Sq", "hmeNoBtn"), 500, 400)})));

        // Frame 1 is the start page, room n is on frame n + 1, and the final page follows. With 4
        // rooms, fin is 6 and the rooms take frames 2 to 5, so anything shared by the rooms spans
        // 2 to fin - 1.
        const int fin = c.rooms() + 2;
        json items = json::array({
            at(place("Sq", "play_btn", 1, 1), 100, 100), at(place("Sq", "rateBtn", 1, 1), 200, 100),
            at(place("TwoFrames", "loadbtn", 1, 1), 300, 100),
            {{"text", "-"}, {"name", "sizetxt"}, {"from", 1}, {"to", 1}},
            {{"text", "-"}, {"name", "TimeTxt"}, {"from", 2}, {"to", fin - 1}},
            {{"text", "-"}, {"name", "Scoretxt"}, {"from", 2}, {"to", fin - 1}},
        });
        for (int room = 1; room <= c.rooms(); ++room)
            items.push_back(place("Room" + std::to_string(room), "Clip" + std::to_string(room), room + 1, room + 1));
        items.push_back(place("InWind", "InWind", 2, fin - 1));
        items.push_back(place("Panel", "PAN_MC", 2, fin - 1));
        items.push_back(at(place("Sq", "LeftBtn", 2, fin - 1), 40, 200));
        items.push_back(at(place("Sq", "RightBtn", 2, fin - 1), 740, 200));
        items.push_back(at(place("Sq", "UpBtn", 2, fin - 1), 420, 0));
        items.push_back(at(place("Sq", "DownBtn", 2, fin - 1), 740, 430));
        json close = at(place("Sq", "CloseBtn", 2, fin - 1), 740, 60);
        close["visible"] = false;
        items.push_back(close);
        items.push_back(at(place("Fly", "called", 2, fin - 1), 1000, 800));
        items.push_back({{"text", "-"}, {"name", "total_txt"}, {"from", fin}, {"to", fin}});
        items.push_back(at(place("Sq", "again_btn", fin, fin), 100, 300));
        items.push_back(at(place("Sq", "NextLevel", fin, fin), 200, 300));
        items.push_back(at(place("Sq", "HOME_BTN", fin, fin), 300, 300));
        json home = place("HomePanel", "HomeMc", fin, fin);
        home["visible"] = false;
        items.push_back(home);
        json labels = {{"StartPage", 1}, {"FinalPage", fin}};
        for (int room = 1; room <= c.rooms(); ++room) labels["a" + std::to_string(room)] = room + 1;
        add(symbol("Level3Clip", fin, labels, items));
    }

    void shell() {
        add(symbol("Loader", 10, labelsUpTo(4), json::array(), true));
        // Replaces the labels given to add(), as the four labels are spread over ten frames.
        // syms_.back() is the symbol just added, so these lines must directly follow its add().
        syms_.back()["labels"] = {{"a1", 1}, {"a2", 2}, {"a3", 5}, {"a4", 10}};
        syms_.back()["stopped"] = false;
        syms_.back()["stops"] = {10};
        add(symbol("Ins", 6, {{"a1", 1}, {"a2", 2}, {"a3", 4}, {"a4", 6}}, json::array(), false));
        syms_.back()["stops"] = {6};
        add(symbol("NMc", 2, {{"a1", 1}, {"a2", 2}}, json::array({place("Ins", "ins", 2, 2)})));
        add(symbol("Other", 6, {{"StartPage", 1}, {"a1", 2}, {"a2", 3}, {"a3", 4}, {"a4", 5}, {"FinalPage", 6}},
                   json::array({at(place("TwoFrames", "loadbtn", 1, 1), 300, 100)})));
        // Only the third frame holds the real Level3Clip; the first two hold Other, which has a
        // start page, a final page and a loadbtn but no rooms.
        add(symbol("Holder", 3, {{"a1", 1}, {"a2", 2}, {"a3", 3}},
                   json::array({place("Other", "MainGameMc1", 1, 1), place("Other", "MainGameMc2", 2, 2),
                                place("Level3Clip", "MainGameMc3", 3, 3)})));
        // The outer path to the level: the Holder is on frame 5 as StartGameMc, and the level is
        // MainGameMc3 inside it.
        add(symbol("Root", 5, labelsUpTo(5),
                   json::array({place("Loader", "mainloadmc", 1, 1), at(place("Sq", "play_btn", 2, 2), 100, 100),
                                at(place("Sq", "next_btns", 3, 3), 100, 100), at(place("TwoFrames", "L3", 4, 4), 300, 100),
                                place("Holder", "StartGameMc", 5, 5), place("NMc", "nMc", 5, 5)})));
    }

    json syms_;
};

// A game on that art, with a data folder of its own, on level 3 unlocked.
class Level3Game : public LevelGame {
public:
    Level3Game() : LevelGame(Level3Art().build().dump(), 3) {}

    void continueGame() {
        launch();
        // The art has loadbtn on frame 1 of the level clip only, so this tap has to come while the
        // start page is still shown.
        tap(levelPath + "/loadbtn");
        settle();
    }

    // Level 3 is run by its rules: its object is a RuleLevel.
    RuleLevel* level() { return static_cast<RuleLevel*>(need(base(), "level 3 open")); }
    ClipPtr room(int r) { return inLevel("Clip" + std::to_string(r)); }
    ClipPtr window(int w) { return inLevel("InWind/in_" + std::to_string(w)); }

    void tapKid(const ClipPtr& parent, const std::string& path) {
        // ASSERT_TRUE returns from this helper only: a null parent is recorded as a failure and
        // nothing is tapped, but the calling test runs on.
        ASSERT_TRUE(parent);
        tapClip(childAt(parent, path));
    }
    void back() { tapIn("DownBtn"); }
    // Selects an item through the level, even while its slot is hidden.
    void select(int item) {
        // An item that is already selected is left alone, so the click isn't sent a second time.
        if (level()->selectedItem() != item)
            game->runtime().dispatch([this, item] { level()->pannalscontentclicks(item); });
    }
    void flags(std::initializer_list<int> fs) {
        // Sets the flags directly, outside dispatch and without a room entry; refresh() is the
        // call that runs one.
        for (int f : fs) level()->setFlag(f);
    }
    // The spot refresh of the room shown, as after a close.
    void refresh() {
        game->runtime().dispatch([this] { level()->runRoomEntry(level()->shownRoom); });
    }
    // Takes milliseconds: ms(250) advances the clock by 250000 microseconds.
    void ms(int n) { game->runtime().advanceBy(Micros(n) * 1000); }
    // Returns a copy, so a list kept by a test doesn't follow later changes; call it again after
    // each step.
    std::vector<int> inventory() { return level()->inventory; }
};

}  // namespace lk::test
