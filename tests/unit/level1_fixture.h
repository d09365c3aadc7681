// Level 1 (or level 2) on a small art package of its own: the shell's
// screens, the HUD, and only the zoom spots a test asks for, each drawn from
// its record in the level's tables (so the art has exactly the labels and
// children the spot's pattern binds to). The game runs as the front-ends run
// it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "frontends/headless/headless_services.h"
#include "app/main_class.h"
#include "art_fixture.h"
#include "engine/clip_ops.h"
#include "engine/steps/step_kind.h"
#include "levels/level_catalog.h"
#include "platform/services/log.h"

namespace lk::test {

using json = nlohmann::json;

// What a test goes on to use must be there: a missing clip or level fails
// the test where it was asked for, naming it, instead of crashing the run on
// a null pointer (GoogleTest reports the exception as the test's failure).
struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
};
template <typename P>
P need(P p, const std::string& what) {
    if (!p) throw Missing("missing: " + what);
    return p;
}
// A child of a clip, which must be there.
inline ClipPtr kid(const ClipPtr& c, const std::string& path) {
    return need(childAt(need(c, "the clip holding " + path), path), (c ? c->path() : "") + "/" + path);
}

// The rectangle's x and y are its top left corner, so a square at (0, 0) has its centre at (20,
// 20) by default. A symbol that must be centred on its origin passes minus half its size, as Slot
// does with (-30, -30, 60).
inline json square(double x, double y, double size = 40) {
    return {{"shape", json::array({{{"rect", {x, y, size, size}}, {"fill", "#fff"}}})}};
}

// Frames count from 1, so 0 for from or to means that the key is left out of the record.
inline json place(const std::string& symbol, const std::string& name, int from = 0, int to = 0) {
    json p = {{"clip", symbol}, {"name", name}};
    if (from) p["from"] = from;
    if (to) p["to"] = to;
    return p;
}

// The record is taken by value: the caller's copy keeps its place, and a position already set is
// overwritten in the result.
inline json at(json p, double x, double y) {
    p["x"] = x;
    p["y"] = y;
    return p;
}

// Pass nullptr for labels to leave the key out altogether. Clips stand still unless stopped is
// false, which the loader and Ins need in order to play on their own.
inline json symbol(const std::string& name, int frames, json labels, json items, bool stopped = true) {
    json s = {{"name", name}, {"frames", frames}, {"stopped", stopped}, {"items", std::move(items)}};
    if (!labels.is_null()) s["labels"] = std::move(labels);
    return s;
}

// Label a<i> falls on frame i: 3 gives a1 on 1, a2 on 2 and a3 on 3. A symbol whose labels sit
// elsewhere writes its own map.
inline json labelsUpTo(int n) {
    json l = json::object();
    for (int i = 1; i <= n; ++i) l["a" + std::to_string(i)] = i;
    return l;
}

// Where things of a spot's close view sit, in level coordinates.
struct Spots {
    // All of these are x positions except kRow, which is the y they share. They lie 100 apart, so
    // the 40 wide squares never overlap and a tap at one's centre hits that one alone.
    static constexpr double kHit = 300, kClick = 400, kClick1 = 500, kItem = 600, kRow = 300;
    // Dials and buttons count from 1: the first is at x 220, the next at 290, which leaves a gap
    // of 20 between dials 50 wide.
    static double dialX(int k) { return 150 + 70 * k; }
    static constexpr double kDialY = 380;
    static double spotX(int k) { return 100 + 60 * k; }
};

class Level1Art {
public:
    // `spots`: the (room, spot) pairs to draw, of level `level` (1 or 2).
    explicit Level1Art(std::vector<std::pair<int, int>> spots, int level = 1)
        : wanted_(std::move(spots)), level_(level), content_(&contentOf(level)) {}
    // Every spot of a table the test owns, played as level 1.
    explicit Level1Art(const LevelContent& content) : level_(1), content_(&content) {
        for (const SpotDef& d : content.spots) wanted_.push_back({d.room, d.spot});
    }

    // Any number other than 2 gets level 1's content.
    static const LevelContent& contentOf(int level) { return level == 2 ? levels::level2Content() : levels::level1Content(); }

    json build() {
        syms_ = json::array();
        add(symbol("Sq", 1, nullptr, json::array({square(0, 0)})));
        add(symbol("Marker", 1, nullptr, json::array()));
        add(symbol("TwoFrames", 2, nullptr, json::array({square(0, 0)})));
        add(symbol("Lamp", 2, {{"dim", 1}, {"lit", 2}}, json::array({square(0, 0, 10)})));
        add(symbol("Slot", 2, nullptr, json::array({square(-30, -30, 60)})));
        for (int faces : {5, 6, 7, 8, 10}) add(symbol("Dial" + std::to_string(faces), faces, nullptr, json::array({square(0, 0, 50)})));
        add(symbol("Door", int(steps::doorSchema().labels().size()), labelsOf(steps::doorSchema().labels()),
                   json::array({square(0, 0)})));
        level();
        shell();
        return syms_;
    }

private:
    void add(json s) { syms_.push_back(std::move(s)); }

    // A symbol's labels, one frame each in the schema's order.
    static json labelsOf(const std::vector<std::string>& labels) {
        json l = json::object();
        for (size_t i = 0; i < labels.size(); ++i) l[labels[i]] = int(i + 1);
        return l;
    }
    static int frameOf(const steps::Schema& s, const std::string& label) {
        const std::vector<std::string> labels = s.labels();
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i] == label) return int(i + 1);
        return 1;
    }

    // Drawn from the spot's schema and the children its parameters ask for
    // (engine/steps/): the same declaration the engine binds to.
    void spot(const SpotDef& d) {
        const std::string id = std::to_string(d.room) + "_" + std::to_string(d.spot);
        const std::string k = std::to_string(d.spot);
        const steps::Compiled compiled = steps::compile(d);
        const steps::Schema& schema = *compiled.schema;
        const DialLock* dials = std::get_if<DialLock>(&d.pattern);
        json items = json::array();
        for (const steps::InnerChild& ch : steps::innerChildren(compiled)) {
            const int f = frameOf(schema, ch.label);
            auto child = [&](const std::string& sym, double x, double y) { items.push_back(at(place(sym, ch.name, f, f), x, y)); };
            if (ch.name.size() > 1 && ch.name[0] == 'c' && std::isdigit(static_cast<unsigned char>(ch.name[1]))) {
                const int c = std::stoi(ch.name.substr(1));
                child(dials ? "Dial" + std::to_string(dials->faces) : "TwoFrames", Spots::dialX(c), Spots::kDialY);
            } else if (ch.name == "clueMark") {
                child("Lamp", Spots::kItem, Spots::kDialY);
            } else if (!ch.labels.empty()) {
                // The echo of what the keys have sent: one frame per label.
                add(symbol("Echo" + id, int(ch.labels.size()), labelsOf(ch.labels), json::array({square(0, 0, 10)})));
                child("Echo" + id, Spots::kItem, Spots::kRow + 50);
            } else if (ch.name.rfind("obj", 0) == 0) {
                child("Sq", Spots::kItem, Spots::kRow);
            } else if (ch.name == "clickmc" || ch.name == "clickmc1") {
                child("Sq", ch.name == "clickmc" ? Spots::kClick : Spots::kClick1, Spots::kRow);
            } else {
                child("Sq", Spots::kHit, Spots::kRow);
            }
        }
        add(symbol("Inner" + id, int(schema.labels().size()), labelsOf(schema.labels()), items));

        json spotItems = json::array({json{{"shape", square(Spots::spotX(d.spot), 100)["shape"]}, {"from", 1}, {"to", 1}}});
        if (d.roomView.ownPicture && d.reveals)
            spotItems.push_back(at(place("Sq", "obj" + std::to_string(d.reveals) + "_0", 1, 1), Spots::spotX(d.spot), 110));
        if (d.roomView.flag) {
            const steps::Schema& viewSchema = steps::roomViewSchema();
            std::vector<std::string> viewLabels = {viewSchema.label("closed"), viewSchema.label("open")};
            if (d.roomView.flag3) viewLabels.push_back(viewSchema.label("done"));
            json view = json::array();
            if (d.reveals) view.push_back(at(place("Sq", "obj" + std::to_string(d.reveals) + "_0"), Spots::spotX(d.spot), 110));
            if (std::holds_alternative<ExitDoor>(d.pattern)) {
                const int open = frameOf(viewSchema, viewSchema.label("open"));
                view.push_back(at(place("Door", "door", open, open), Spots::spotX(d.spot), 100));
            }
            add(symbol("View" + id, int(viewLabels.size()), labelsOf(viewLabels), view));
            spotItems.push_back(place("View" + id, "m" + k + "_2", 1, 1));
        }
        const steps::Schema& spotSchema = steps::spotSchema();
        const int close = frameOf(spotSchema, spotSchema.label("close"));
        spotItems.push_back(place("Inner" + id, "m" + k + "_1", close, close));
        add(symbol("Spot" + id, int(spotSchema.labels().size()), labelsOf(spotSchema.labels()), spotItems));
    }

    void level() {
        const LevelContent& c = *content_;
        std::vector<json> rooms(size_t(c.rooms() + 1), json::array());
        for (auto [r, k] : wanted_) {
            const SpotDef* d = c.spot(r, k);
            if (!d) continue;
            spot(*d);
            rooms[size_t(r)].push_back(place("Spot" + std::to_string(r) + "_" + std::to_string(k), "m" + std::to_string(k)));
        }
        for (int r = 1; r <= c.rooms(); ++r) add(symbol("Room" + std::to_string(r), 1, nullptr, rooms[size_t(r)]));

        json strip = json::array();
        for (int i = 0; i < c.items; ++i) strip.push_back(at(place("Marker", "nn" + std::to_string(i)), 45, 95 + 85 * i));
        for (int n = 1; n <= c.items; ++n) strip.push_back(at(place("Slot", "md" + std::to_string(n)), 1500, 95 + 85 * (n - 1)));
        add(symbol("Strip", 1, nullptr, strip));
        add(symbol("Panel", 1, nullptr,
                   json::array({place("Strip", "CONT_MC"), at(place("Sq", "Down_Arr"), 20, 5), at(place("Sq", "Up_Arr"), 20, 430)})));
        add(symbol("Fly", c.items, nullptr, json::array({square(-20, -20)})));
        json closeUps = json::array({json{{"shape", json::array({{{"rect", {90, 0, 710, 480}}, {"fill", "#0008"}}})},
                                          {"from", 1}, {"to", 3}}});
        const int windows = int(c.windows.size());
        closeUps[0]["to"] = windows;
        for (int w = 1; w <= windows; ++w) {
            add(symbol("CloseUp" + std::to_string(w), 1, {{"a1", 1}}, json::array({square(400, 200)})));
            closeUps.push_back(place("CloseUp" + std::to_string(w), "in_" + std::to_string(w), w, w));
        }
        json windowLabels = labelsUpTo(windows);
        windowLabels["empty"] = windows + 1;
        add(symbol("InWind", windows + 1, windowLabels, closeUps));
        add(symbol("HomePanel", 1, nullptr, json::array({at(place("Sq", "hmeYesBtn"), 400, 400), at(place("Sq", "hmeNoBtn"), 500, 400)})));

        const int fin = c.rooms() + 2;
        add(symbol("RoomPreview", c.rooms(), nullptr, json::array({square(0, 0)})));
        json items = json::array({
            at(place("Sq", "play_btn", 1, 1), 100, 100), at(place("Sq", "rateBtn", 1, 1), 200, 100),
            at(place("TwoFrames", "loadbtn", 1, 1), 300, 100),
            at(place("RoomPreview", "roomPreview", 1, 1), 400, 100),
            {{"text", "-"}, {"name", "sizetxt"}, {"from", 1}, {"to", 1}},
            {{"text", "-"}, {"name", "TimeTxt"}, {"from", 2}, {"to", fin - 1}},
            {{"text", "-"}, {"name", "Scoretxt"}, {"from", 2}, {"to", fin - 1}},
        });
        for (int r = 1; r <= c.rooms(); ++r) items.push_back(place("Room" + std::to_string(r), "Clip" + std::to_string(r), r + 1, r + 1));
        items.push_back(place("InWind", "InWind", 2, fin - 1));
        items.push_back(place("Panel", "PAN_MC", 2, fin - 1));
        items.push_back(at(place("Sq", "LeftBtn", 2, fin - 1), 100, 220));
        items.push_back(at(place("Sq", "RightBtn", 2, fin - 1), 740, 220));
        items.push_back(at(place("Sq", "UpBtn", 2, fin - 1), 420, 20));
        items.push_back(at(place("Sq", "DownBtn", 2, fin - 1), 420, 430));
        json close = at(place("Sq", "CloseBtn", 2, fin - 1), 705, 56);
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
        for (int r = 1; r <= c.rooms(); ++r) labels["a" + std::to_string(r)] = r + 1;
        add(symbol("Level" + std::to_string(level_) + "Clip", fin, labels, items));
    }

    void shell() {
        add(symbol("Loader", 10, labelsUpTo(4), json::array(), true));
        // These labels replace the ones given above, as they are not one per frame. The clip plays
        // from the start and stops at frame 10.
        syms_.back()["labels"] = {{"a1", 1}, {"a2", 2}, {"a3", 5}, {"a4", 10}};
        syms_.back()["stopped"] = false;
        syms_.back()["stops"] = {10};
        add(symbol("Ins", 6, {{"a1", 1}, {"a2", 2}, {"a3", 4}, {"a4", 6}}, json::array(), false));
        syms_.back()["stops"] = {6};
        add(symbol("NMc", 2, {{"a1", 1}, {"a2", 2}}, json::array({place("Ins", "ins", 2, 2)})));
        // Fills the holder's places for the levels not under test, with the page labels of a level
        // but only a load button inside.
        add(symbol("Other", 6, {{"StartPage", 1}, {"a1", 2}, {"a2", 3}, {"a3", 4}, {"a4", 5}, {"FinalPage", 6}},
                   json::array({at(place("TwoFrames", "loadbtn", 1, 1), 300, 100)})));
        json holder = json::array();
        // Frame n holds MainGameMc<n>, the name levelPath is made from. Only the level being
        // tested gets its real clip.
        for (int n = 1; n <= 3; ++n)
            holder.push_back(place(n == level_ ? "Level" + std::to_string(n) + "Clip" : "Other", "MainGameMc" + std::to_string(n), n, n));
        add(symbol("Holder", 3, {{"a1", 1}, {"a2", 2}, {"a3", 3}}, holder));
        // One frame for each stage of the way in: loader, play button, next button, level choice,
        // game. LevelGame::launch taps through them in this order.
        add(symbol("Root", 5, labelsUpTo(5),
                   json::array({place("Loader", "mainloadmc", 1, 1), at(place("Sq", "play_btn", 2, 2), 100, 100),
                                at(place("Sq", "next_btns", 3, 3), 100, 100), at(place("TwoFrames", "L1", 4, 4), 100, 100),
                                at(place("TwoFrames", "L2", 4, 4), 200, 100),
                                place("Holder", "StartGameMc", 5, 5), place("NMc", "nMc", 5, 5)})));
    }

    std::vector<std::pair<int, int>> wanted_;
    int level_ = 1;
    const LevelContent* content_;
    json syms_;
};

// A game on a small art package, with a data folder of its own, walked to
// one level's start page. The level fixtures below build on it.
class LevelGame {
public:
    // Only prepares the art, the data folder and the log; there is no game until launch() or
    // newGame() is called.
    LevelGame(const std::string& symbols, int level)
        : number(level), levelPath("StartGameMc/MainGameMc" + std::to_string(level)) {
        art.writePackage("Root", symbols, 10);
        char tmpl[] = "/tmp/latchkey-data-XXXXXX";
        dataDir = ::mkdtemp(tmpl);
        // The sink holds this object's address, so the destructor has to take it out again, and
        // the object cannot be copied.
        setLogSink([this](const std::string& l) { log += l + "\n"; });
    }
    virtual ~LevelGame() {
        // The game goes first, while the sound, log and data folder it was given still exist. The
        // folder is removed last.
        game.reset();
        setLogSink({});
        std::filesystem::remove_all(dataDir);
    }
    LevelGame(const LevelGame&) = delete;
    LevelGame& operator=(const LevelGame&) = delete;

    // Launches the app (again) and walks to the level's start page; a locked
    // level is unlocked as its prompt's Yes would.
    void launch() {
        game.reset();
        ArtLoadResult r = art.load();
        ASSERT_TRUE(r.package) << r.error;
        Services s;
        s.dataDir = dataDir;
        s.sound = &sound;
        game = std::make_unique<Game>(r.package, s);
        game->start();
        if (opener) game->shell().levelOpener = opener;
        seconds(3);
        tap("play_btn");
        tap("next_btns");
        if (number >= 2) game->shell().setLevelUnlocked(number, true);
        tap("L" + std::to_string(number));
        ASSERT_TRUE(base());
    }
    void newGame() {
        launch();
        tap(levelPath + "/play_btn");
        settle();
    }

    LevelBase* base() {
        if (!game) return nullptr;
        LevelBase* open = game->shell().openLevel();
        return open && open->levelNumber() == number ? open : nullptr;
    }
    // These must be there (need()); base() may say that no level is open.
    ClipPtr clip(const std::string& path) {
        return need(childAt(need(game.get(), "the game")->runtime().root(), path), path);
    }
    ClipPtr inLevel(const std::string& path) { return clip(levelPath + "/" + path); }
    // A spot of the room shown, and the open spot's inner clip.
    ClipPtr spot(int room, int k) { return inLevel("Clip" + std::to_string(room) + "/m" + std::to_string(k)); }
    ClipPtr inner(int room, int k) { return kid(spot(room, k), "m" + std::to_string(k) + "_1"); }

    void tapAt(Vec2 p) {
        game->pointerDown(p);
        game->pointerUp(p);
    }
    void tapClip(const ClipPtr& c) {
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->visibleOnStage()) << c->path();
        tapAt(c->stageBounds().centre());
    }
    void tap(const std::string& path) {
        ClipPtr c = clip(path);
        ASSERT_TRUE(c) << path;
        tapClip(c);
    }
    void tapIn(const std::string& path) { tap(levelPath + "/" + path); }
    // Presses the slot of an item held in the panel.
    void press(int item) {
        ClipPtr s = need(base(), "the open level")->slot(item);
        ASSERT_TRUE(s) << "no slot for item " << item;
        tapAt(s->stageBounds().centre());
    }
    // Puts items into the panel as if picked up, oldest first.
    void give(std::initializer_list<int> items) {
        need(base(), "the open level");
        for (int n : items) {
            base()->itemTaken[size_t(n)][1] = 1;
            base()->inventory.insert(base()->inventory.begin(), n);
        }
        base()->OBJ_ARRANGE_FUN();
    }
    // Enters a room as its arrow would.
    void goRoom(int room) {
        showLabel(clip(levelPath), "a" + std::to_string(room));
        game->runtime().flush();
    }
    void seconds(double s) { game->runtime().advanceBy(Micros(s * 1e6)); }
    void settle() {
        Runtime& rt = game->runtime();
        for (int i = 0; i < 600 && (!rt.inputEnabled() || rt.tweening() || rt.oneShotPending() || i < 2); ++i)
            rt.advanceFrames(1);
    }
    bool locked() { return !game->runtime().inputEnabled(); }

    const int number;  // the level played
    const std::string levelPath;
    // Set before launch: how the shell makes the level object (unset: the
    // shipped level), and the table it plays, which outlives the game.
    MainClass::LevelOpener opener;
    std::shared_ptr<const LevelContent> ownContent;
    ArtDir art;
    std::string dataDir;
    std::string log;
    RecordingSound sound;  // what the game played, by name
    // Declared after the sound it points to, so it is also destroyed before it.
    std::unique_ptr<Game> game;
};

// A table a test owns, for Level1Game to play.
struct OwnTable {
    explicit OwnTable(const LevelContent& c) : content(c) {}
    const LevelContent& content;
};

// A game on level 1's (or level 2's) art made from its own spot records.
class Level1Game : public LevelGame {
public:
    explicit Level1Game(std::vector<std::pair<int, int>> spots, int level = 1)
        : LevelGame(Level1Art(std::move(spots), level).build().dump(), level) {}
    // A table the test owns, played as level 1 on art drawn from it, every
    // spot of it: the test's taps follow its own solutions, not the shipped
    // level's.
    explicit Level1Game(OwnTable own) : LevelGame(Level1Art(own.content).build().dump(), 1) {
        ownContent = std::make_shared<const LevelContent>(own.content);
        opener = [c = ownContent](int number, ShellPort& shell, ClipPtr clip) {
            auto level = std::make_unique<LevelBase>(shell, number, std::move(clip), *c);
            level->bindToClip();
            return level;
        };
    }

    LevelBase* level() { return need(base(), "level " + std::to_string(number) + " open"); }
    const LevelContent& content() const { return ownContent ? *ownContent : Level1Art::contentOf(number); }
    std::string storeFile() const { return dataDir + "/" + content().storeName + ".json"; }
};

}  // namespace lk::test
