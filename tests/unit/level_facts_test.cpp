// The levels' facts export: the tables come out as they are, and the
// walkthrough read from them reaches the exit with every step's needs met by
// the steps before it, on small tables made for the case and on the three
// levels themselves.
#include <gtest/gtest.h>

#include <set>

#include "app/game.h"
#include "engine/rule_art_needs.h"
#include "levels/level_catalog.h"
#include "tools/level_facts/facts_json.h"
#include "tools/level_facts/walk_steps.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lk {
namespace {

using facts::Action;

// Plays a walk on the facts alone: each step needs its room reachable, its
// items picked up and its flags set by the steps before it.
std::string unmetNeed(const facts::LevelWalk& w, const std::vector<size_t>& order) {
    std::set<int> flags, items;
    for (size_t k = 0; k < order.size(); ++k) {
        const Action& a = w.actions[order[k]];
        std::vector<Cond> needs = a.needs;
        if (a.place.room) {
            const auto& r = w.roomNeeds.at(a.place.room);
            needs.insert(needs.end(), r.begin(), r.end());
        }
        for (int n : a.items) needs.push_back(taken(n));
        for (const Cond& c : needs)
            if (!(c.kind == Cond::Flag ? flags : items).count(c.n))
                return "step " + std::to_string(k + 1) + " needs " + (c.kind == Cond::Flag ? "flag " : "item ") +
                       std::to_string(c.n);
        flags.insert(a.sets.begin(), a.sets.end());
        items.insert(a.reveals.begin(), a.reveals.end());
    }
    return "";
}

// A small level of one room: a tap gives item 1, item 1 opens a box with
// item 2, a clue (flag 3) gates a dial lock that gives the key, item 3, and
// the key opens the exit. A decoy spot feeds nothing. Listed out of order.
LevelContent smallLevel() {
    LevelContent c;
    c.items = 3;
    c.flags = 9;
    c.spotsPerRoom = {6};
    c.arrowsShown = {{0, 0, 0, 0}};
    c.arrowsLeadTo = {{"", "", "", ""}};
    c.spots = {
        {.room = 1, .spot = 5, .pattern = ExitDoor{.key = 3, .armed = 7, .opened = 8}, .flag = 6},
        {.room = 1, .spot = 4, .pattern = DialLock{.dials = 2, .faces = 4, .solution = {2, 3}, .gate = {3}},
         .flag = 4, .reveals = 3},
        {.room = 1, .spot = 2, .pattern = ItemLock{.item = 1}, .flag = 2, .reveals = 2},
        {.room = 1, .spot = 3, .pattern = ViewClue{}, .flag = 3},
        {.room = 1, .spot = 6, .pattern = ViewClue{}, .flag = 9},
        {.room = 1, .spot = 1, .pattern = TapTrigger{}, .flag = 1, .reveals = 1},
    };
    return c;
}

std::vector<int> spotsOf(const facts::LevelWalk& w, const std::vector<size_t>& order) {
    std::vector<int> out;
    for (size_t i : order) out.push_back(w.actions[i].place.k);
    return out;
}

TEST(LevelFacts, TheWalkFollowsTheNeedsBackFromTheExit) {
    const LevelContent c = smallLevel();
    const facts::LevelWalk w = facts::levelWalk(c, nullptr);
    std::string problem;
    const std::vector<size_t> order = facts::walkOrder(w, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(unmetNeed(w, order), "");
    // The clue comes just before the lock it gates; the decoy (and item 2,
    // which nothing needs) are left out; the exit comes last.
    EXPECT_EQ(spotsOf(w, order), (std::vector<int>{3, 4, 5}));
}

TEST(LevelFacts, WhatNothingGivesIsReported) {
    struct Case {
        const char* what;
        std::function<void(LevelContent&)> change;
        const char* problem;
    };
    const Case cases[] = {
        {"a key that no spot gives", [](LevelContent& c) { c.spots[1].reveals = 0; }, "item 3 is given by no action"},
        {"a gate no spot sets", [](LevelContent& c) { std::get<DialLock>(c.spots[1].pattern).gate = {5}; },
         "flag 5 is given by no action"},
        {"no exit", [](LevelContent& c) { c.spots.erase(c.spots.begin()); }, "no action ends the level"},
        {"a lock that needs what it gives",
         [](LevelContent& c) { std::get<DialLock>(c.spots[1].pattern).gate = {4}; }, "run in a circle"},
    };
    for (const Case& k : cases) {
        LevelContent c = smallLevel();
        k.change(c);
        std::string problem;
        facts::walkOrder(facts::levelWalk(c, nullptr), problem);
        EXPECT_NE(problem.find(k.problem), std::string::npos) << k.what << ": " << problem;
    }
}

TEST(LevelFacts, EveryLevelIsWalkedToItsExit) {
    struct Level {
        int n;
        const LevelContent& content;
        const rules::RuleContent* rules;
    };
    const Level levels[] = {{1, levels::level1Content(), nullptr},
                            {2, levels::level2Content(), nullptr},
                            {3, levels::level3Content(), &levels::level3Rules()}};
    for (const Level& l : levels) {
        const facts::LevelWalk w = facts::levelWalk(l.content, l.rules);
        std::string problem;
        const std::vector<size_t> order = facts::walkOrder(w, problem);
        EXPECT_EQ(problem, "") << "level " << l.n;
        ASSERT_FALSE(order.empty()) << "level " << l.n;
        EXPECT_EQ(unmetNeed(w, order), "") << "level " << l.n;
        EXPECT_TRUE(w.actions[order.back()].exit) << "level " << l.n;
    }
}

TEST(LevelFacts, TilesAreSolvedBySwapsOfNeighbours) {
    struct Case {
        rules::Tiles t;
        size_t fewest;  // the fewest swaps; 0 with start == solution
        bool solvable;
    };
    const std::vector<std::vector<int>> row3 = {{2}, {1, 3}, {2}};
    const Case cases[] = {
        {{.start = {1, 2, 3}, .solution = {1, 2, 3}, .neighbours = row3}, 0, true},
        {{.start = {2, 1, 3}, .solution = {1, 2, 3}, .neighbours = row3}, 1, true},
        {{.start = {3, 2, 1}, .solution = {1, 2, 3}, .neighbours = row3}, 3, true},
        {{.start = {1, 1, 3}, .solution = {1, 2, 3}, .neighbours = row3}, 0, false},
        {levels::level3Rules().spot(1, 6) ? std::get<rules::Tiles>(levels::level3Rules().spot(1, 6)->inner[1].steps.back())
                                    : rules::Tiles{},
         6, true},
    };
    for (const Case& c : cases) {
        const auto swaps = facts::solveTiles(c.t);
        std::vector<int> board = c.t.start;
        for (const auto& [a, b] : swaps) {
            const auto& next = c.t.neighbours[size_t(a - 1)];
            EXPECT_NE(std::find(next.begin(), next.end(), b), next.end()) << a << " and " << b << " are not neighbours";
            std::swap(board[size_t(a - 1)], board[size_t(b - 1)]);
        }
        if (c.solvable) {
            EXPECT_EQ(board, c.t.solution);
            EXPECT_EQ(swaps.size(), c.fewest);
        } else {
            EXPECT_TRUE(swaps.empty());
        }
    }
}

TEST(LevelFacts, TheJsonCarriesTheTablesAsTheyAre) {
    const LevelContent& c = levels::level1Content();
    const facts::Json doc = facts::levelJson(1, c, nullptr);
    EXPECT_EQ(doc["items"], c.items);
    EXPECT_EQ(doc["flags"], c.flags);
    ASSERT_EQ(doc["spots"].size(), c.spots.size());
    for (size_t i = 0; i < c.spots.size(); ++i) {
        const SpotDef& d = c.spots[i];
        const facts::Json& s = doc["spots"][i];
        EXPECT_EQ(s["room"], d.room);
        EXPECT_EQ(s["spot"], d.spot);
        EXPECT_EQ(s["flag"], d.flag);
        EXPECT_EQ(s["reveals"], d.reveals);
        if (const DialLock* p = std::get_if<DialLock>(&d.pattern)) {
            EXPECT_EQ(s["pattern"]["kind"], "DialLock");
            EXPECT_EQ(s["pattern"]["solution"], facts::Json(p->solution));
            EXPECT_EQ(s["pattern"]["gate"], facts::Json(p->gate));
        }
    }
    EXPECT_TRUE(doc["rules"].is_null());
    const facts::Json doc3 = facts::levelJson(3, levels::level3Content(), &levels::level3Rules());
    EXPECT_EQ(doc3["rules"]["spots"].size(), levels::level3Rules().spots.size());
    EXPECT_FALSE(doc3["artNeeds"].empty());
}

// Each spot's share of the level's art needs is the needs under its clip and
// no others: not the level's own, not those of spot 10 beside spot 1.
TEST(LevelFacts, EachSpotCarriesItsShareOfTheArtNeeds) {
    LevelContent c = smallLevel();
    c.spotsPerRoom = {10};
    c.spots.push_back({.room = 1, .spot = 10, .pattern = ItemLock{.item = 2}, .flag = 5, .reveals = 0});
    const facts::Json doc = facts::levelJson(1, c, nullptr);
    std::multiset<std::string> shared;
    for (const facts::Json& s : doc["spots"]) {
        const std::string clip = "a1:Clip1/m" + std::to_string(s["spot"].get<int>());
        ASSERT_FALSE(s["artNeeds"].empty());
        EXPECT_EQ(s["artNeeds"][0]["path"], "");
        EXPECT_EQ(s["artNeeds"][0]["labels"], facts::Json({"a1", "a2"}));
        for (const facts::Json& r : s["artNeeds"]) {
            const std::string rel = r["path"];
            shared.insert(rel.empty() ? clip : clip + "/" + rel);
        }
    }
    std::multiset<std::string> underSpots;
    for (const ArtRequirement& r : levelArtNeeds(c))
        if (r.path.rfind("a1:Clip1/m", 0) == 0) underSpots.insert(r.path);
    EXPECT_EQ(shared, underSpots);
    // the dial lock: its dials and, as it waits on a clue, the clue's lamp
    const facts::Json& dial = doc["spots"][1];
    ASSERT_EQ(dial["spot"], 4);
    std::set<std::string> paths;
    for (const facts::Json& r : dial["artNeeds"]) paths.insert(r["path"].get<std::string>());
    for (const char* p : {"a2:m4_1", "a2:m4_1/a1:clickmc", "a2:m4_1/a2:c1", "a2:m4_1/a2:c2", "a2:m4_1/a2:clueMark",
                          "a2:m4_1/a4:obj3_0"})
        EXPECT_TRUE(paths.count(p)) << p;
}

TEST(LevelFacts, TheGameFactsListTheStartUpNeedsAndWhereEachLevelLies) {
    const facts::Json doc = facts::gameJson(3);
    const std::vector<ArtRequirement> needs = gameArtRequirements();
    ASSERT_EQ(doc["artNeeds"].size(), needs.size());
    for (size_t i = 0; i < needs.size(); ++i) {
        EXPECT_EQ(doc["artNeeds"][i]["path"], needs[i].path);
        EXPECT_EQ(doc["artNeeds"][i]["labels"], facts::Json(needs[i].labels));
    }
    ASSERT_EQ(doc["levels"].size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const std::string path = doc["levels"][size_t(n - 1)]["path"];
        EXPECT_EQ(path, "a5:StartGameMc/a" + std::to_string(n) + ":MainGameMc" + std::to_string(n));
    }
}

}  // namespace
}  // namespace lk
