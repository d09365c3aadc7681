// Naming clips in scripts: absolute and tail paths, the visible-wins rule,
// and errors that name the candidates.
#include <gtest/gtest.h>

#include <string>

#include "frontends/headless/target.h"
#include "tests/unit/art_fixture.h"

namespace lk::script {
namespace {

// /panel/btn, /level/panel/btn, /level/box (hidden) holding btn,
// two "dup" of which one is hidden, two hidden "ghost".
const char* kTree = R"([
  {"name": "Root", "frames": 1, "items": [
     {"name": "panel", "clip": "Panel"},
     {"name": "level", "clip": "Level"},
     {"name": "dup", "clip": "Box", "visible": false},
     {"name": "dup", "clip": "Box", "x": 300},
     {"name": "ghost", "clip": "Box", "visible": false},
     {"name": "ghost", "clip": "Box", "visible": false}
  ]},
  {"name": "Level", "frames": 1, "items": [
     {"name": "panel", "clip": "Panel"},
     {"name": "box", "clip": "Panel", "visible": false}
  ]},
  {"name": "Panel", "frames": 1, "items": [{"name": "btn", "clip": "Box"}]},
  {"name": "Box", "frames": 1, "items": [{"shape": {"rect": [0, 0, 10, 10], "fill": "#fff"}}]}
])";

class Targets : public ::testing::Test {
protected:
    test::Stage stage{"Root", kTree};

    Resolution resolve(const std::string& text) {
        auto p = parseTarget(text);
        EXPECT_TRUE(p) << text;
        return p ? resolveTarget(*stage.root, *p, text) : Resolution{};
    }
};

TEST_F(Targets, ResolvesOneClipOrNamesTheCandidates) {
    ASSERT_EQ(stage.error, "");
    struct Case {
        const char* target;
        const char* path;   // the clip chosen; "" when an error is expected
        const char* error;  // text the error must hold
    } cases[] = {
        {"/panel/btn", "/panel/btn", ""},
        {"/level/panel/btn", "/level/panel/btn", ""},
        {"level/panel/btn", "/level/panel/btn", ""},
        {"box/btn", "/level/box/btn", ""},          // hidden, but the only match
        {"/level/panel", "/level/panel", ""},
        {"dup", "/dup", ""},                        // the visible one of two
        {"panel/btn", "", "/panel/btn, /level/panel/btn"},  // both visible
        {"btn", "", "/panel/btn, /level/panel/btn"},        // the hidden third is left out
        {"ghost", "", "none is visible"},
        {"/btn", "", "no clip matches /btn"},       // absolute starts at the root's children
        {"level/btn", "", "no clip matches"},       // names must be consecutive
        {"anel/btn", "", "no clip matches"},        // whole names, not endings
        {"/level/box/btn/x", "", "no clip matches"},
    };
    for (const Case& c : cases) {
        Resolution r = resolve(c.target);
        if (*c.path) {
            ASSERT_TRUE(r.clip) << c.target << ": " << r.error;
            EXPECT_EQ(r.clip->path(), c.path) << c.target;
        } else {
            EXPECT_FALSE(r.clip) << c.target << " gave " << r.clip->path();
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.target << ": " << r.error;
        }
    }
}

TEST_F(Targets, FindsEveryMatchForPresenceChecks) {
    auto p = parseTarget("btn");
    ASSERT_TRUE(p);
    EXPECT_EQ(findClips(*stage.root, *p).size(), 3u);
    p = parseTarget("ghost");
    EXPECT_EQ(findClips(*stage.root, *p).size(), 2u);
}

TEST_F(Targets, HidingAClipChangesWhichOneIsMeant) {
    stage.root->child("panel")->setVisible(false);
    Resolution r = resolve("panel/btn");
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.clip->path(), "/level/panel/btn");
}

TEST(TargetSyntax, RejectsEmptyNames) {
    for (const char* bad : {"", "/", "a//b", "a/", "//a"}) {
        std::string err;
        EXPECT_FALSE(parseTarget(bad, &err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
    }
    auto p = parseTarget("/PAN_MC/CONT_MC/md3");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->absolute);
    EXPECT_EQ(p->names, (std::vector<std::string>{"PAN_MC", "CONT_MC", "md3"}));
}

}  // namespace
}  // namespace lk::script
