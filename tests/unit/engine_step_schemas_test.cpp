// The spot kinds' schemas (engine/steps/) against the art: every state and
// child a kind declares is in the shipped art for every spot of that kind,
// and a package that lacks one is turned away by the start-up check with a
// message naming the symbol and what is missing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "art_fixture.h"
#include "engine/rule_art_needs.h"
#include "engine/steps/step_kind.h"
#include "level1_fixture.h"
#include "levels/level_catalog.h"

namespace lk {
namespace {

std::string num(const char* prefix, int n) { return prefix + std::to_string(n); }

// A level's needs with only spot `d` in it, under the level clip at `base`.
std::vector<ArtRequirement> spotNeeds(const LevelContent& c, const SpotDef& d, const std::string& base) {
    LevelContent one = c;
    one.spots = {d};
    const std::string spot = num("a", d.room) + ":" + num("Clip", d.room) + "/" + num("m", d.spot);
    std::vector<ArtRequirement> out;
    for (const ArtRequirement& r : levelArtNeeds(one))
        if (r.path.rfind(spot, 0) == 0) out.push_back({base + "/" + r.path, r.labels, r.kind});
    return out;
}

TEST(StepSchemas, EveryKindsStatesAndChildrenAreInTheShippedArtForEachOfItsSpots) {
    const ArtLoadResult loaded = loadArtPackage(LK_ART_DIR);
    ASSERT_TRUE(loaded.package) << loaded.error;
    std::map<std::string, int> spotsOfKind;
    for (int n = 1; n <= levels::count(); ++n) {
        if (levels::rules(n)) continue;  // a rule level's spots are its rules' (the test below)
        const LevelContent& c = levels::content(n);
        const std::string base = "a5:StartGameMc/a" + std::to_string(n) + ":" + levels::clipName(n);
        for (const SpotDef& d : c.spots) {
            const steps::Compiled k = steps::compile(d);
            const std::string kind = std::string(k.schema->kind) + "/" + std::string(k.schema->variant);
            spotsOfKind[kind] += 1;
            // The inner clip carries exactly the schema's labels, in its order.
            const std::vector<ArtRequirement> needs = spotNeeds(c, d, base);
            ASSERT_GE(needs.size(), 2u);
            EXPECT_EQ(needs[1].labels, k.schema->labels()) << kind;
            EXPECT_EQ(validateArt(*loaded.package, needs), "")
                << "level " << n << " room " << d.room << " spot " << d.spot << " (" << kind << ")";
        }
    }
    // Every kind the shipped levels 1 and 2 use is among those tried.
    for (const char* kind : {"ItemLock/plain", "ItemLock/panel", "TapTrigger/", "ViewClue/", "PickupSpot/",
                             "TwoStep/", "DialLock/panel", "PressOrder/open", "PressOrder/panel", "ExitDoor/"})
        EXPECT_GT(spotsOfKind[kind], 0) << kind;
}

// Level 3's spots use the same kinds' labels through its rules.
TEST(StepSchemas, TheRuleLevelsSpotsAreInTheShippedArtToo) {
    const ArtLoadResult loaded = loadArtPackage(LK_ART_DIR);
    ASSERT_TRUE(loaded.package) << loaded.error;
    for (int n = 1; n <= levels::count(); ++n) {
        const rules::RuleContent* r = levels::rules(n);
        if (!r) continue;
        const std::string base = "a5:StartGameMc/a" + std::to_string(n) + ":" + levels::clipName(n);
        std::vector<ArtRequirement> needs;
        for (const ArtRequirement& q : ruleArtNeeds(levels::content(n), *r)) needs.push_back({base + "/" + q.path, q.labels, q.kind});
        EXPECT_EQ(validateArt(*loaded.package, needs), "") << "level " << n;
    }
}

// Every schema names each state once and each label once, so a state's
// label is never ambiguous.
TEST(StepSchemas, NameEachStateAndLabelOnce) {
    ASSERT_FALSE(steps::allSchemas().empty());
    for (const steps::Schema* s : steps::allSchemas()) {
        std::set<std::string_view> names, labels;
        for (const steps::State& st : s->states) {
            EXPECT_TRUE(names.insert(st.name).second) << s->kind << "/" << s->variant << ": " << st.name;
            EXPECT_TRUE(labels.insert(st.label).second) << s->kind << "/" << s->variant << ": " << st.label;
        }
        EXPECT_EQ(s->label("no such state"), "");
    }
}

// A small table of the test's own: a dial lock behind a panel and a latching press order.
LevelContent ownTable() {
    LevelContent c;
    c.storeName = "schemaTest";
    c.items = 3;
    c.flags = 6;
    c.spotsPerRoom = {2};
    c.arrowsShown = {{0, 0, 0, 0}};
    c.arrowsLeadTo = {{"", "", "", ""}};
    c.windows = {{.item = 2}};
    c.spots.push_back({.room = 1, .spot = 1,
                       .pattern = DialLock{.dials = 2, .faces = 5, .solution = {2, 3}, .gate = {2}},
                       .flag = 1, .reveals = 1});
    c.spots.push_back({.room = 1, .spot = 2,
                       .pattern = PressOrder{.buttons = 2, .order = {1, 2}, .latch = true}, .flag = 3});
    return c;
}

// The art drawn from the schema passes the check; each fault the art could
// have (a state's label gone, a control renamed, the echo short of a label)
// is reported, naming the symbol and what is missing.
TEST(StepSchemas, AnArtPackageThatMissesWhatTheSchemaDeclaresIsTurnedAwayByTheStartUpCheck) {
    const LevelContent c = ownTable();
    std::vector<ArtRequirement> needs;
    for (const ArtRequirement& r : levelArtNeeds(c))
        if (r.path.rfind("a1:Clip1/m", 0) == 0) needs.push_back({"a5:StartGameMc/a1:MainGameMc1/" + r.path, r.labels, r.kind});
    const steps::Schema& dial = steps::pick(steps::dialLockSchemas(), "panel");
    struct Fault {
        const char* what;
        const char* symbol;
        std::function<void(test::json&)> spoil;
        std::string says;  // in the message
    };
    const std::vector<Fault> faults = {
        {"nothing", "", [](test::json&) {}, ""},
        {"the dials' label", "Inner1_1",
         [&](test::json& s) { s["labels"].erase(dial.label("dials")); }, "'" + dial.label("dials") + "'"},
        {"a dial", "Inner1_1",
         [](test::json& s) {
             for (auto& it : s["items"])
                 if (it.value("name", "") == "c2") it["name"] = "c9";
         },
         "c2"},
        {"an echo label", "Echo1_2", [](test::json& s) { s["labels"].erase("p12"); }, "p12"},
    };
    for (const Fault& f : faults) {
        test::json symbols = test::Level1Art(c).build();
        for (auto& s : symbols)
            if (s["name"] == f.symbol) f.spoil(s);
        test::ArtDir dir;
        dir.writePackage("Root", symbols.dump());
        const ArtLoadResult loaded = dir.load();
        ASSERT_TRUE(loaded.package) << f.what << ": " << loaded.error;
        const std::string message = validateArt(*loaded.package, needs);
        if (f.says.empty()) {
            EXPECT_EQ(message, "") << f.what;
            continue;
        }
        EXPECT_NE(message.find(f.says), std::string::npos) << f.what << ": " << message;
    }
}

// Art that passed no check (a dial of the own table's lock missing): the
// binding says which child it lacks instead of following a null pointer,
// and the rest of the lock still answers.
TEST(StepSchemas, AChildTheArtLacksIsNamedByTheBindingAndNotFollowed) {
    test::Level1Game g{test::OwnTable(ownTable())};
    test::json symbols = test::Level1Art(ownTable()).build();
    for (auto& sym : symbols)
        if (sym["name"] == "Inner1_1")
            for (auto& it : sym["items"])
                if (it.value("name", "") == "c2") it["name"] = "elsewhere";
    g.art.writePackage("Root", symbols.dump(), 10);
    g.newGame();
    g.tapClip(g.spot(1, 1));
    ClipPtr inner = g.inner(1, 1);
    g.tapClip(test::kid(inner, "clickmc"));  // the panel
    g.settle();
    EXPECT_EQ(inner->currentLabel(), steps::pick(steps::dialLockSchemas(), "panel").label("dials"));
    EXPECT_NE(g.log.find("has no child 'c2' to bind"), std::string::npos) << g.log;
    g.tapClip(test::kid(inner, "c1"));
    g.settle();
    EXPECT_EQ(test::kid(inner, "c1")->currentFrame(), 2);
    EXPECT_FALSE(g.level()->flag(1));
}

}  // namespace
}  // namespace lk
