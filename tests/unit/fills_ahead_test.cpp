// The browser's fills drawn ahead (frontends/web/fills_ahead.h): what it
// names for the screens one tap away is what those screens then draw, and
// naming them changes nothing on stage.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "art_fixture.h"
#include "frontends/web/fills_ahead.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

using Fill = std::tuple<const ShapeData*, std::vector<double>, double>;

Fill fillOf(const ShapeData* s, const Matrix& m, double a) { return {s, {m.a, m.b, m.c, m.d, m.tx, m.ty}, a}; }

std::set<Fill> gradientFills(const DisplayList& dl) {
    std::set<Fill> out;
    for (const DrawCmd& c : dl.cmds)
        if (c.op == DrawCmd::Op::Shape && c.shape &&
            (c.shape->fill.kind == Paint::Kind::Linear || c.shape->fill.kind == Paint::Kind::Radial))
            out.insert(fillOf(c.shape, c.matrix, c.alpha));
    return out;
}

class FillsAheadLevel1 : public ::testing::Test {
protected:
    void SetUp() override {
        real = std::make_unique<test::RealGame>();
        ASSERT_EQ(real->error(), "");
        real->rt().advanceBy(4'000'000);
        real->tap(real->at("play_btn"));
        real->tap(real->at("next_btns"));
        real->tap(real->at("L1"));
        real->tap(real->at("StartGameMc/MainGameMc1/play_btn"));
        real->seconds(2);
    }
    DisplayList list() {
        DisplayList dl;
        real->rt().buildDisplayList(dl);
        return dl;
    }
    std::unique_ptr<test::RealGame> real;

    // The fills named from room a1, after checking that naming them
    // changed nothing on stage.
    std::set<Fill> namedFromHere() {
        const DisplayList a1 = list();
        before = gradientFills(a1);
        std::set<Fill> named;
        for (const web::AheadFill& f : web::fillsAhead(real->rt(), a1, 1.0 / 16, 1000))
            named.insert(fillOf(f.shape, f.matrix, f.alpha));
        for (const Fill& f : before) EXPECT_FALSE(named.count(f)) << "a fill on show now is named";
        EXPECT_EQ(list(), a1) << "naming the screens ahead changed the picture";
        return named;
    }
    // The big gradient fills of the stage now that room a1 did not have.
    std::set<Fill> bigNewFills() {
        std::set<Fill> out;
        for (const Fill& f : gradientFills(list())) {
            const Rect r = transformedBounds(std::get<0>(f)->path, Matrix{});
            const std::vector<double>& m = std::get<1>(f);
            if (!before.count(f) && std::abs(m[0] * m[3]) * r.w * r.h >= 800 * 480 / 16.0) out.insert(f);
        }
        return out;
    }
    std::set<Fill> before;
};

TEST_F(FillsAheadLevel1, NamesTheRoomBehindTheArrow) {
    const std::set<Fill> named = namedFromHere();
    real->tap(real->at("StartGameMc/MainGameMc1/RightBtn"));
    real->seconds(2);
    ASSERT_EQ(real->at("StartGameMc/MainGameMc1")->currentLabel(), "a2");
    const std::set<Fill> room = bigNewFills();
    EXPECT_FALSE(room.empty());
    for (const Fill& f : room) EXPECT_TRUE(named.count(f)) << "a fill of room a2 is not named";
}

TEST_F(FillsAheadLevel1, NamesASpotsCloseView) {
    const std::set<Fill> named = namedFromHere();
    real->tap(real->at("StartGameMc/MainGameMc1/Clip1/m2"));
    real->seconds(2);
    ASSERT_EQ(real->at("StartGameMc/MainGameMc1/Clip1/m2")->currentFrame(), 2);
    const std::set<Fill> view = bigNewFills();
    EXPECT_FALSE(view.empty());
    for (const Fill& f : view) EXPECT_TRUE(named.count(f)) << "a fill of the close view is not named";
}

TEST(FillsAhead, OwnContent) {
    // Screens: frame 2 a full-stage gradient and a small one; the label "b"
    // on frame 3 a full one under a child clip, moved and half seen; a
    // button on every frame.
    const std::string grad = R"({"linear": [0, 0, 0, 480], "stops": [[0, "#000"], [1, "#fff"]]})";
    const std::string symbols = R"([
      {"name": "Root", "frames": 1, "items": [{"clip": "Screens", "name": "s"}]},
      {"name": "Screens", "frames": 3, "labels": {"a": 1, "b": 3}, "items": [
        {"shape": [{"rect": [0, 0, 800, 480], "fill": "#123"}], "to": 1},
        {"shape": [{"rect": [0, 0, 800, 480], "fill": )" + grad + R"(}], "from": 2, "to": 2},
        {"shape": [{"rect": [0, 0, 10, 10], "fill": )" + grad + R"(}], "from": 2, "to": 2},
        {"clip": "Back", "x": 5, "y": 7, "alpha": 0.5, "from": 3, "to": 3},
        {"clip": "Button", "name": "btn", "from": 1, "to": 3}]},
      {"name": "Back", "frames": 1, "items": [{"shape": [{"rect": [0, 0, 800, 480], "fill": )" + grad + R"(}]}]},
      {"name": "Button", "frames": 1, "items": [{"shape": [{"rect": [0, 0, 20, 20], "fill": "#f00"}]}]}
    ])";
    test::Stage st("Root", symbols);
    ASSERT_TRUE(st.rt) << st.error;
    DisplayList now;
    st.rt->buildDisplayList(now);
    ClipPtr s = st.root->child("s");
    ASSERT_TRUE(s && s->child("btn"));
    // Nothing takes a tap: nothing is one tap away.
    EXPECT_TRUE(web::fillsAhead(*st.rt, now, 1.0 / 16, 10).empty());
    // The button does: its parent's labelled frame "b", the child at its place.
    s->child("btn")->onTap("t", [] {});
    std::vector<web::AheadFill> ahead = web::fillsAhead(*st.rt, now, 1.0 / 16, 10);
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(ahead[0].frame, 3);
    EXPECT_DOUBLE_EQ(ahead[0].matrix.tx, 5);
    EXPECT_DOUBLE_EQ(ahead[0].matrix.ty, 7);
    EXPECT_DOUBLE_EQ(ahead[0].alpha, 0.5);
    // Screens takes a tap too: its next frame after the labelled one; the
    // small gradient is left out; the limit holds.
    s->onTap("t", [] {});
    ahead = web::fillsAhead(*st.rt, now, 1.0 / 16, 10);
    ASSERT_EQ(ahead.size(), 2u);
    EXPECT_EQ(ahead[0].frame, 3);
    EXPECT_EQ(ahead[1].frame, 2);
    EXPECT_EQ(web::fillsAhead(*st.rt, now, 1.0 / 16, 1).size(), 1u);
    // On frame 2, its fill is on show: not named again.
    s->gotoAndStop(2);
    st.rt->buildDisplayList(now);
    ahead = web::fillsAhead(*st.rt, now, 1.0 / 16, 10);
    ASSERT_FALSE(ahead.empty());
    for (const web::AheadFill& f : ahead) EXPECT_NE(f.frame, 2);
    // Hidden, a clip names nothing.
    s->setVisible(false);
    EXPECT_TRUE(web::fillsAhead(*st.rt, now, 1.0 / 16, 10).empty());
}

}  // namespace
}  // namespace lk
