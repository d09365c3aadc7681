// What the keyboard focus and the outlines can reach: hidden, masked, covered
// and off-stage things left out, reading order, the focus following screen
// changes, and the marks drawn over the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/key_focus.h"
#include "platform/runtime/tappables.h"
#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

// Buttons 40 x 20. In tree order (back to front) they are scrambled against
// reading order. `panel` covers `covered`; `flap` covers the left 70% of
// `half` (its centre too); `holder`'s mask cuts its button away entirely.
const char* kSymbols = R"([
  {"name": "Root", "frames": 1, "items": [
     {"name": "c", "clip": "Btn", "x": 20, "y": 120},
     {"name": "a0", "clip": "Btn", "x": 500, "y": 52},
     {"name": "d", "clip": "Btn", "x": 200, "y": 100},
     {"name": "b", "clip": "Btn", "x": 300, "y": 58},
     {"name": "a", "clip": "Btn", "x": 100, "y": 50},
     {"name": "hiddenBtn", "clip": "Btn", "x": 600, "y": 300, "visible": false},
     {"name": "holder", "clip": "Holder", "mask": {"rect": [0, 0, 50, 50]}},
     {"name": "covered", "clip": "Btn", "x": 400, "y": 200},
     {"name": "panel", "shape": {"rect": [380, 180, 100, 60], "fill": "#333"}},
     {"name": "half", "clip": "Btn", "x": 600, "y": 200},
     {"name": "flap", "shape": {"rect": [600, 200, 28, 20], "fill": "#333"}},
     {"name": "plain", "clip": "Btn", "x": 700, "y": 400},
     {"name": "slot", "clip": "Btn", "x": 20, "y": 300},
     {"name": "offstage", "clip": "Btn", "x": 100, "y": -800}
  ]},
  {"name": "Btn", "frames": 1, "items": [{"shape": {"rect": [0, 0, 40, 20], "fill": "#f00"}}]},
  {"name": "Holder", "frames": 1, "items": [{"name": "inner", "clip": "Btn", "x": 600, "y": 400}]},
  {"name": "Cover", "frames": 1, "items": [
     {"shape": {"rect": [0, 0, 800, 480], "fill": "#000"}},
     {"name": "close", "clip": "Btn", "x": 700, "y": 20}
  ]}
])";

// Tests share one laid-out stage and one log. Each handler appends its clip's name to `taps`, so a
// test can compare what the list promises with what a press really sets off.
class Tappables : public ::testing::Test {
protected:
    // A fatal failure here also skips the test body, so a symbol text that did not load is
    // reported by its error and not by a crash on a missing child.
    void SetUp() override {
        ASSERT_EQ(stage.error, "");
        // The lambda copies the pointer `n`, which points at a string literal, so it stays valid
        // after the loop. `hiddenBtn`, `covered` and `offstage` get handlers too: what keeps them
        // off the list must be where they are, not a lack of anything to tap.
        for (const char* n : {"c", "a0", "d", "b", "a", "hiddenBtn", "covered", "half", "offstage"})
            button(clip(n), [this, n] { taps.push_back(n); });
        button(clip("holder")->child("inner"), [this] { taps.push_back("inner"); });
        clip("plain")->onTap("t", [this] { taps.push_back("plain"); });  // no hand cursor: not a button
        // The counterpart of `plain`: button mode with a press handler and no tap handler is
        // enough to be listed, while a tap handler without button mode is not.
        clip("slot")->setButtonMode(true);
        clip("slot")->onPress("p", [this] { taps.push_back("slot"); });  // a slot takes presses
    }
    static void button(const ClipPtr& c, Handler h) {
        c->setButtonMode(true);
        c->onTap("t", std::move(h));
    }
    Runtime& rt() { return *stage.rt; }
    ClipPtr clip(const char* n) { return stage.root->child(n); }
    // Asks for the list afresh at each call, so a test can change the stage and compare again
    // without anything to reset.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Tappable& t : tappables(rt())) out.push_back(t.clip->name());
        return out;
    }

    test::Stage stage{"Root", kSymbols};
    std::vector<std::string> taps;
};

// `a` has its top at 50 and is 20 high, so its row takes tops up to about 60: `a0` at 52 and `b`
// at 58 join it and sort by x as 100, 300, 500. `d` at 100 and `c` at 120 are 20 apart, more than
// half a height, so they are two rows and `d` comes first though `c` lies further left.
TEST_F(Tappables, OnlyWhatAPressReachesInReadingOrder) {
    // Rows by top edge (a, a0, b start within the top half of a), left to right in a row.
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "a0", "d", "c", "half", "slot"}));
}

TEST_F(Tappables, APressAtTheirPointTapsExactlyThem) {
    // The list is taken once and pressed through. That holds because the handlers only write to
    // `taps` and leave the stage as it was.
    for (const Tappable& t : tappables(rt())) {
        taps.clear();
        rt().pointerDown(t.point);
        rt().pointerUp(t.point);
        // Comparing the whole vector catches a second clip that answers the same press, as well as
        // one that does not answer.
        EXPECT_EQ(taps, std::vector<std::string>{t.clip->name()}) << "at " << t.point.x << "," << t.point.y;
    }
}

TEST_F(Tappables, PointAndBounds) {
    struct Case {
        const char* name;
        Vec2 point;  // where a press reaches it
    } cases[] = {
        {"a", {120, 60}},     // the centre
        {"half", {632, 210}}, // the centre is under the flap: the free point nearest it
    };
    for (const Case& c : cases) {
        // For `a` the centre is 100 + 20, 50 + 10. For `half` it would be 620, 210, but the flap
        // reaches to x = 628, so the point moves right to 632 at the same height.
        auto t = reachTappable(rt(), clip(c.name));
        ASSERT_TRUE(t) << c.name;
        EXPECT_DOUBLE_EQ(t->point.x, c.point.x) << c.name;
        EXPECT_DOUBLE_EQ(t->point.y, c.point.y) << c.name;
        // The bounds stay the full 40 wide even for `half`, of which only 12 units are uncovered:
        // covering moves the press point, not the outline.
        EXPECT_DOUBLE_EQ(t->bounds.w, 40) << c.name;
    }
    for (const char* gone : {"hiddenBtn", "covered", "plain", "offstage"})
        EXPECT_FALSE(reachTappable(rt(), clip(gone))) << gone;
    EXPECT_FALSE(reachTappable(rt(), clip("holder")->child("inner"))) << "masked away";
    EXPECT_FALSE(reachTappable(rt(), nullptr));
}

TEST_F(Tappables, AnOverlayOrTheInputLockLeavesOnlyWhatStillTakesPresses) {
    // The lock is set before the overlay is added, so the next list shows that an overlay's own
    // button still takes presses while the root takes none.
    rt().setInputEnabled(false);
    EXPECT_TRUE(names().empty()) << "the lock drops every press on the root";
    ClipPtr ad = rt().addOverlay("Cover");
    button(ad->child("close"), [this] { taps.push_back("close"); });
    EXPECT_EQ(names(), std::vector<std::string>{"close"});
    // With the lock off the root would take presses again, so from here only the 800 x 480 shape
    // of `Cover` keeps its buttons out of the list.
    rt().setInputEnabled(true);
    EXPECT_EQ(names(), std::vector<std::string>{"close"}) << "the overlay covers the whole stage";
    rt().removeOverlay(ad);
    // The same seven as in the reading order test: neither the lock nor the overlay leaves
    // anything behind.
    EXPECT_EQ(names().size(), 7u);
}

// The first tappable thing, found with few hit tests, is the first of the
// whole list in every state.
TEST_F(Tappables, TheFirstIsTheHeadOfTheList) {
    // Each case hides its clips on the full stage. With `a` gone the highest is `a0` at 52, yet
    // `b` at 58 is still in its row and further left, so `b` is first: taking the topmost clip
    // alone would give the wrong answer.
    struct Case {
        const char* what;
        std::vector<const char*> hide;
        const char* first;  // "" = none
    } cases[] = {
        {"as laid out", {}, "a"},
        {"the top row's first gone", {"a"}, "b"},
        {"the top row gone", {"a", "b", "a0"}, "d"},
        {"a row of one", {"a", "b", "a0", "d"}, "c"},
        {"all gone", {"a", "b", "a0", "d", "c", "half", "slot"}, ""},
    };
    for (const Case& c : cases) {
        for (const char* n : c.hide) clip(n)->setVisible(false);
        const std::vector<Tappable> all = tappables(rt());
        const std::optional<Tappable> first = firstTappable(rt());
        EXPECT_EQ(first ? first->clip->name() : "", c.first) << c.what;
        EXPECT_EQ(all.empty() ? "" : all.front().clip->name(), c.first) << c.what;
        // The points are compared only when both searches found something. If just one did, the
        // name checks above have already failed, and reading the other would be undefined.
        if (first && !all.empty()) {
            EXPECT_DOUBLE_EQ(first->point.x, all.front().point.x) << c.what;
            EXPECT_DOUBLE_EQ(first->point.y, all.front().point.y) << c.what;
        }
        // Shown again so that the next case starts from the full stage; the hidden sets do not add
        // up from case to case.
        for (const char* n : c.hide) clip(n)->setVisible(true);
    }
}

TEST_F(Tappables, FocusMovesRoundAndFollowsTheScreen) {
    KeyFocus focus;
    // Reads the focus through `current`, which works out the answer for the stage as it is now.
    // The same focus can therefore give different names as clips come and go.
    auto focused = [&] {
        auto t = focus.current(rt());
        return t ? t->clip->name() : std::string("none");
    };
    EXPECT_EQ(focused(), "a") << "the first tappable thing before any key";
    struct Step {
        int move;
        // The ring is a, b, a0, d, c, half, slot. The fifth step goes back from `a` and wraps to
        // `slot`, and the sixth goes forward from `slot` and wraps to `a`.
        const char* expect;
    } steps[] = {{1, "b"}, {1, "a0"}, {-1, "b"}, {-1, "a"}, {-1, "slot"}, {1, "a"}};
    for (const Step& s : steps) {
        focus.move(rt(), s.move);
        EXPECT_EQ(focused(), s.expect) << "after a move of " << s.move;
    }

    focus.focus(clip("d"));
    EXPECT_EQ(focused(), "d");
    clip("d")->setVisible(false);
    EXPECT_EQ(focused(), "a") << "gone: the first tappable thing";
    // The focus was put on `d`, which is hidden, and `a` is shown in its place. The move counts
    // from `a` and so lands on `b`; counted from `d` it would have gone to `c`.
    focus.move(rt(), 1);
    EXPECT_EQ(focused(), "b") << "moves on from what it shows";
    // The focus is set while `d` is still hidden, and has to be kept until `d` can be tapped.
    focus.focus(clip("d"));
    clip("d")->setVisible(true);
    rt().setInputEnabled(false);
    EXPECT_EQ(focused(), "none") << "nothing can be tapped";
    // Being asked while nothing could be tapped must not clear the focus, or this would fall back
    // to `a`.
    rt().setInputEnabled(true);
    EXPECT_EQ(focused(), "d") << "tappable again: back on it";
}

// The union of the rectangles of shape commands from `from` on.
Rect unionOf(const DisplayList& dl, size_t from, size_t to) {
    // Starts empty, and an empty rectangle must add nothing to the union: if it counted as a point
    // at 0, 0, the ring's left edge could not come out at 194.
    Rect r;
    for (size_t i = from; i < to; ++i) {
        // Reads each command as a unit square scaled by `a` and `d` and moved to `tx`, `ty`. That
        // fits upright bars only; a turned or skewed shape would give a wrong rectangle.
        const Matrix& m = dl.cmds[i].matrix;
        r = r.united(Rect{m.tx, m.ty, m.a, m.d});
    }
    return r;
}

TEST_F(Tappables, MarksAreDrawnOverTheStageOnlyWhenAsked) {
    KeyFocus focus;
    DisplayList plain;
    rt().buildDisplayList(plain);
    // The marks are appended after the stage's own commands, so this count is also the index of
    // the first mark in the lists built below.
    const size_t stageCmds = plain.cmds.size();
    focus.appendMarks(rt(), plain);
    EXPECT_EQ(plain.cmds.size(), stageCmds) << "no ring before a key, no outlines unless held";

    focus.focus(clip("d"));
    focus.showRing();
    DisplayList ring;
    rt().buildDisplayList(ring);
    focus.appendMarks(rt(), ring);
    ASSERT_EQ(ring.cmds.size(), stageCmds + 8);  // a dark frame and a bright one, four bars each
    const Rect outer = unionOf(ring, stageCmds, ring.cmds.size());
    // `d` is 40 x 20 at 200, 100 and the outer frame stands 6 units off on each side: it starts at
    // 194, 94 and measures 52 x 32.
    EXPECT_DOUBLE_EQ(outer.x, 200 - 6);
    EXPECT_DOUBLE_EQ(outer.y, 100 - 6);
    EXPECT_DOUBLE_EQ(outer.w, 40 + 12);
    EXPECT_DOUBLE_EQ(outer.h, 20 + 12);
    for (size_t i = stageCmds; i < ring.cmds.size(); ++i) {
        EXPECT_EQ(ring.cmds[i].op, DrawCmd::Op::Shape);
        ASSERT_NE(ring.cmds[i].shape, nullptr);
    }

    // The ring goes off first, or its 8 bars would be added to the outlines counted next.
    focus.hideRing();
    focus.showOutlines(true);
    DisplayList outlines;
    rt().buildDisplayList(outlines);
    focus.appendMarks(rt(), outlines);
    // One tint and two frames of four bars make 9 commands for each of the 7 clips, 63 in all.
    EXPECT_EQ(outlines.cmds.size(), stageCmds + 7 * 9) << "a tint and two frames per tappable thing";
    // The same shapes every frame: a back end that sends each shape once
    // (the browser's) sends these once too.
    DisplayList again;
    // No stage is built into this list, so its marks start at index 0 and are matched with those
    // of `outlines` by adding `stageCmds`.
    focus.appendMarks(rt(), again);
    ASSERT_EQ(again.cmds.size(), 7u * 9);
    for (size_t i = 0; i < again.cmds.size(); ++i) EXPECT_EQ(again.cmds[i].shape, outlines.cmds[stageCmds + i].shape);
}

}  // namespace
}  // namespace lk

namespace lk {
namespace {

// A view the game names: a room in front of a HUD above and below it.
const char* kViewSymbols = R"([
  {"name": "Root", "frames": 1, "items": [
     {"name": "top", "clip": "Btn", "x": 10, "y": 10},
     {"name": "room", "clip": "Room"},
     {"name": "bottom", "clip": "Btn", "x": 10, "y": 400}
  ]},
  {"name": "Btn", "frames": 1, "items": [{"shape": {"rect": [0, 0, 40, 20], "fill": "#f00"}}]},
  {"name": "Room", "frames": 1, "items": [
     {"name": "r1", "clip": "Btn", "x": 300, "y": 200},
     {"name": "r2", "clip": "Btn", "x": 100, "y": 300}
  ]}
])";

// Each question to the focus here carries a `FocusView`. The room's clips lie between `top` and
// `bottom` in reading order, so an order that puts the room first can only come from the view.
class FocusViews : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(stage.error, "");
        for (const char* n : {"top", "bottom", "room/r1", "room/r2"}) {
            ClipPtr c = at(n);
            c->setButtonMode(true);
            // The handler does nothing, but the clip needs one to count as tappable.
            c->onTap("t", [] {});
        }
    }
    // Splits at the first slash only, so it goes at most one level down: `room/r1` is child
    // `room`, then its child `r1`. Without a slash, `substr` up to `npos` gives the whole name.
    ClipPtr at(std::string_view path) {
        const size_t slash = path.find('/');
        ClipPtr c = stage.root->child(path.substr(0, slash));
        return slash == std::string_view::npos ? c : c->child(path.substr(slash + 1));
    }
    std::string focused(const FocusView& v) {
        auto t = focus.current(*stage.rt, v);
        return t ? t->clip->name() : "none";
    }
    std::vector<std::string> ring(const FocusView& v) {
        std::vector<std::string> out;
        for (const Tappable& t : KeyFocus::ring(*stage.rt, v)) out.push_back(t.clip->name());
        return out;
    }
    // Views made with different numbers share the same content, so only the number can tell them
    // apart.
    FocusView room(int n) {
        FocusView v;
        v.content = at("room");
        v.numbers = {n};
        return v;
    }

    test::Stage stage{"Root", kViewSymbols};
    KeyFocus focus;
};

TEST_F(FocusViews, TheViewsThingsComeFirstInTheRing) {
    EXPECT_EQ(ring({}), (std::vector<std::string>{"top", "r1", "r2", "bottom"}));
    EXPECT_EQ(ring(room(1)), (std::vector<std::string>{"r1", "r2", "top", "bottom"}));
    EXPECT_EQ(focused(room(1)), "r1");
    // The room's order is r1, r2, top, bottom, so a step back from `r1` wraps to `bottom`. In
    // plain reading order it would have been `top`.
    focus.move(*stage.rt, -1, room(1));
    EXPECT_EQ(focused(room(1)), "bottom");
    focus.move(*stage.rt, 1, room(1));
    EXPECT_EQ(focused(room(1)), "r1");
    FocusView prefer = room(1);
    // The last move left the focus on `r1`, yet the view that names `r2` as its start answers
    // `r2`.
    prefer.first = at("room/r2");
    EXPECT_EQ(focused(prefer), "r2") << "a view may say where it starts";
    at("room/r2")->setVisible(false);
    EXPECT_EQ(focused(prefer), "r1") << "while that can be tapped";
}

TEST_F(FocusViews, AnotherViewStartsTheFocusAfresh) {
    focus.focus(at("top"), room(1));
    EXPECT_EQ(focused(room(1)), "top");
    EXPECT_EQ(focused(room(2)), "r1") << "another view: its first thing";
    EXPECT_EQ(focused(room(1)), "top") << "asked only, the view came back with its focus";
    // Noting a view, unlike asking about one, drops the focus held for the view before. The second
    // call repeats the same view, as happens when it is noted every frame.
    focus.noteView(room(2));
    focus.noteView(room(2));
    EXPECT_EQ(focused(room(1)), "r1") << "seen to change, it starts afresh even when it changes back";
    focus.move(*stage.rt, 1, room(1));
    EXPECT_EQ(focused(room(1)), "r2");
    focus.noteView(room(1));
    EXPECT_EQ(focused(room(1)), "r2") << "the same view keeps its focus";

    // A clip made afresh is another view, though its place is the same.
    ClipPtr first = stage.rt->addOverlay("Btn");
    FocusView marked = room(1);
    marked.marks = {first};
    focus.focus(at("top"), marked);
    EXPECT_EQ(focused(marked), "top");
    stage.rt->removeOverlay(first);
    // The test gives up its own handle before the replacement is made, so that handle is not what
    // keeps the old clip and the new one apart.
    first.reset();
    // The new overlay comes from the same symbol and the rest of the view is unchanged, so only
    // the clip's identity can show that the view is another one. The focus leaves `top` for the
    // room's first.
    marked.marks = {stage.rt->addOverlay("Btn")};
    EXPECT_EQ(focused(marked), "r1");
}

}  // namespace
}  // namespace lk
