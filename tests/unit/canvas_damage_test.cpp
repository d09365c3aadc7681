// The browser's redraw plan: each command's box must hold every pixel the
// command can touch (checked against the desktop renderer's own boxes on the
// game's real screens), and a plan redraws what changed and sends what
// reaches it, a glow group whole.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/headless/recorded_script.h"
#include "frontends/headless/script_runner.h"
#include "frontends/web/canvas_damage.h"
#include "platform/render/cairo_rasterizer.h"
#include "platform/render/cairo_replay.h"
#include "tests/support/screen_scripts.h"

namespace lk::web {
namespace {

// Runs the redraw planner on screens captured by playing scripts through the headless runner, and
// on small hand-made scenes of ten-unit squares. The captured screens test general claims against
// Cairo, first its per-command boxes and then its finished pixels; the hand-made scenes pin down
// exact plans. CanvasDamage compares a list with the one planned before it, so a test of a partial
// plan first feeds it a base list and then the edited one. The art package is loaded once and
// shared, and without it no screens come back, which fails the tests that count them.
std::shared_ptr<const ArtPackage> gameArt() {
    static const std::shared_ptr<const ArtPackage> art = loadArtPackage(LK_ART_DIR).package;
    return art;
}

std::vector<std::pair<std::string, DisplayList>> screens() {
    std::vector<std::pair<std::string, DisplayList>> out;
    if (!gameArt()) return out;
    for (const test::ScreenScript& s : test::screenScripts(
             {"shell_screens", "level1_end", "level2_end", "level3_end", "menu_panels", "feedback_level1"}, 1)) {
        ScriptOptions o;
        o.files = {s.file};
        o.configPath = LK_SOURCE_DIR "/assets/config.json";
        // A script whose header does not ask for ads runs with none; otherwise the options'
        // default mode stands.
        if (!readScriptHeader(o.files[0]).ads) o.ads = AdsMode::None;
        // The callback holds s and out by reference, which works because runScripts is called
        // before this turn of the loop ends.
        o.captureScreenshot = [&](const std::string& file, const DisplayList& l) {
            out.emplace_back(s.name + "/" + file, l);
        };
        std::ostringstream sink;
        runScripts(gameArt(), o, sink, sink);
    }
    return out;
}

TEST(CanvasDamage, EveryCommandsBoxHoldsWhatItDraws) {
    const auto all = screens();
    ASSERT_GT(all.size(), 20u);
    // One pixel is enough, as this context is only handed to computeBoxes and its picture is never
    // looked at.
    cairo_t* scratch = cairo_create(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    constexpr int kW = 1600, kH = 960;  // two pixels a stage unit
    size_t checked = 0;
    for (const auto& [name, list] : all) {
        CommandBoxes drawn;
        computeBoxes(list, kW, kH, nullptr, nullptr, scratch, drawn);
        const std::vector<StageBox> boxes = commandBoxes(list);
        // Both box lists are indexed by command below, so a box list of another length must stop
        // the test here.
        ASSERT_EQ(boxes.size(), list.cmds.size());
        for (size_t i = 0; i < list.cmds.size(); ++i) {
            const DrawCmd& c = list.cmds[i];
            if (c.op != DrawCmd::Op::Shape && c.op != DrawCmd::Op::Text) continue;
            const PixelBox& d = drawn.box[i];
            // A command that touches no pixel is held by whatever box it has, so it is neither
            // compared nor counted.
            if (d.empty()) continue;
            // Stage units are doubled to compare with pixels. A box starting at 10.5 is pixel 21:
            // drawing that starts at pixel 20 passes (21 <= 20 + 1), while drawing that starts at
            // 19 fails.
            const StageBox& b = boxes[i];
            // Cairo's box is whole pixels round the geometry: a pixel of slack.
            const bool inside = b.x0 * 2 <= d.x0 + 1 && b.y0 * 2 <= d.y0 + 1 && b.x1 * 2 >= d.x1 - 1 && b.y1 * 2 >= d.y1 - 1;
            EXPECT_TRUE(inside) << name << " command " << i << (c.op == DrawCmd::Op::Text ? " text '" + c.text + "'" : " shape")
                                << ": box " << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << ", draws in "
                                << d.x0 / 2.0 << "," << d.y0 / 2.0 << " - " << d.x1 / 2.0 << "," << d.y1 / 2.0;
            ++checked;
            // One failure a screen is enough to find the fault; the remaining commands of that
            // list are skipped.
            if (!inside) break;
        }
    }
    // A floor on the count, so that the test cannot pass because the screens came back nearly
    // empty or everything was skipped.
    EXPECT_GT(checked, 10000u);
    // The context holds its own reference to the surface. This call gives back the one from
    // creation, while the context can still name its target; destroying the context then drops the
    // last.
    cairo_surface_destroy(cairo_get_target(scratch));
    cairo_destroy(scratch);
}

// A small scene: squares at given places, some in a glow group.
struct Scene {
    // Commands made by at() point to this member rather than copy it, so the scene must outlive
    // every list built from it, and recolouring the square recolours all of them.
    ShapeData square;
    Scene() {
        square.path.moveTo(0, 0);
        square.path.lineTo(10, 0);
        square.path.lineTo(10, 10);
        square.path.lineTo(0, 10);
        square.path.close();
        square.fill.kind = Paint::Kind::Solid;
    }
    DrawCmd at(double x, double y) const {
        DrawCmd c;
        c.shape = &square;
        c.matrix = Matrix::translate(x, y);
        return c;
    }
    static DrawCmd glow(bool begin, double blur = 10) {
        DrawCmd c;
        c.op = begin ? DrawCmd::Op::BeginGlow : DrawCmd::Op::EndGlow;
        c.glow.blurX = c.glow.blurY = blur;
        return c;
    }
};

// One single box must hold all of b, shared edges included; two boxes that cover it only between
// them do not count.
bool covers(const std::vector<StageBox>& boxes, const StageBox& b) {
    for (const StageBox& d : boxes)
        if (d.x0 <= b.x0 && d.y0 <= b.y0 && d.x1 >= b.x1 && d.y1 >= b.y1) return true;
    return false;
}

TEST(CanvasDamage, PlansWhatChangedAndWhatReachesIt) {
    const Scene s;
    DisplayList base;
    // The glow group is commands 2 to 5, far from the two loose squares, so an edit to command 0
    // or 1 leaves it out of reach and an edit to command 3 must send all four.
    base.cmds = {s.at(10, 10), s.at(300, 300), Scene::glow(true), s.at(500, 100), s.at(700, 100), Scene::glow(false)};
    struct Case {
        const char* name;
        std::function<void(DisplayList&)> edit;
        // An unchanged list is reported as whole too, so code that looks at whole alone would
        // redraw for nothing.
        bool whole, unchanged;
        std::vector<StageBox> covered;  // each inside one box
        std::vector<bool> send;         // per command of the edited list, when not whole
    };
    const std::vector<Case> cases = {
        {"the same list", [](DisplayList&) {}, true, true, {}, {}},
        {"a square moved: where it was and where it is; the far glow group not sent",
         [&](DisplayList& l) { l.cmds[0] = s.at(40, 10); }, false, false, {{10, 10, 20, 20}, {40, 10, 50, 20}},
         {true, false, false, false, false, false}},
        {"a glow appearing round a square: its whole halo",
         [&](DisplayList& l) {
             // The end goes in first: inserting the begin at index 1 before it would shift the
             // square to index 2 and put the end ahead of it. The result is begin, square, end at
             // 1 to 3, and the blur of 20 must widen the box by at least 10 on each side.
             l.cmds.insert(l.cmds.begin() + 2, Scene::glow(false));
             l.cmds.insert(l.cmds.begin() + 1, Scene::glow(true, 20));
         },
         false, false, {{290, 290, 320, 320}}, {false, true, true, true, false, false, false, false}},
        {"a change inside a glow group: all of the group, for its halo",
         [&](DisplayList& l) { l.cmds[3] = s.at(505, 100); }, false, false, {{500, 100, 515, 110}},
         {false, false, true, true, true, true}},
        {"another background: whole", [](DisplayList& l) { l.background = Color{0xFF102030u}; }, true, false, {}, {}},
        {"most of the stage changed: whole",
         [&](DisplayList& l) {
             DrawCmd c = s.at(0, 0);
             c.shape = &s.square;
             // The ten-unit square becomes 700 x 400, which is 280000 of the stage's 384000 square
             // units, or about 73 percent.
             c.matrix = Matrix{70, 0, 0, 40, 0, 0};
             l.cmds.push_back(c);
         },
         true, false, {}, {}},
    };
    for (const Case& c : cases) {
        // A new planner for each case, or the edited list of the case before would be what this
        // one is compared with.
        CanvasDamage damage;
        ASSERT_TRUE(damage.plan(base, false).whole) << "the first list is drawn whole";
        DisplayList edited = base;
        c.edit(edited);
        const RedrawPlan p = damage.plan(edited, false);
        EXPECT_EQ(p.unchanged, c.unchanged) << c.name;
        EXPECT_EQ(p.whole, c.whole) << c.name;
        for (const StageBox& b : c.covered) EXPECT_TRUE(covers(p.boxes, b)) << c.name << ": " << b.x0 << "," << b.y0;
        if (!c.whole) {
            EXPECT_EQ(p.send, c.send) << c.name;
        }
        double area = 0;
        // Overlapping boxes are counted twice, so the sum is never below the area really redrawn.
        // The limit is 38400 square units, a tenth of the stage.
        for (const StageBox& b : p.boxes) area += b.area();
        if (!p.whole) {
            EXPECT_LT(area, 0.1 * 800 * 480) << c.name << ": no more than what changed";
        }
    }
}

TEST(CanvasDamage, AStaleCanvasIsDrawnWhole) {
    const Scene s;
    DisplayList l;
    l.cmds = {s.at(10, 10)};
    CanvasDamage damage;
    damage.plan(l, false);
    EXPECT_TRUE(damage.plan(l, false).unchanged);
    // The same list as a moment ago, but the stale flag outweighs the match: the plan may not
    // claim that nothing needs drawing.
    const RedrawPlan p = damage.plan(l, true);
    EXPECT_TRUE(p.whole);
    EXPECT_FALSE(p.unchanged);
}


// What lies under opaque upright rectangles drawn after it is left out, by
// the canvas pixels each covers whole; on a canvas of 1600 x 960 (two
// pixels a stage unit) unless a case says otherwise.
TEST(CanvasDamage, LeavesOutWhatOpaqueRectanglesHide) {
    Scene s;
    s.square.fill.color = Color{0xFF336699u};
    // Declared out here because commands keep a pointer to it, just as they do to the scene's
    // square.
    ShapeData glass = s.square;  // translucent
    glass.fill.color = Color{0x80336699u};
    auto rect = [&](double x0, double y0, double x1, double y1, const ShapeData* shape = nullptr) {
        DrawCmd c = s.at(x0, y0);
        if (shape) c.shape = shape;
        // Stretches the ten-unit square to the given corners. For x from 0 to 400.25 the scale is
        // 40.025, and the right edge falls on pixel 800.5, in the middle of a pixel; an edge at
        // 400 falls exactly on pixel 800.
        c.matrix = Matrix{(x1 - x0) / 10, 0, 0, (y1 - y0) / 10, x0, y0};
        return c;
    };
    const DrawCmd stage = rect(0, 0, 800, 480);
    DrawCmd turned = stage;
    turned.matrix = Matrix::translate(400, 240) * Matrix::rotateDegrees(30) * Matrix::scale(200, 200);
    DrawCmd faded = stage;
    // The fill is still opaque, so this case shows that the command's own alpha counts as well as
    // the paint's.
    faded.alpha = 0.99;
    DrawCmd clip;
    // The clip spans the full stage and cuts nothing off the backdrop, so the case turns on the
    // cover being inside a clip at all.
    clip.op = DrawCmd::Op::PushClip;
    clip.clipPath.moveTo(0, 0);
    clip.clipPath.lineTo(800, 0);
    clip.clipPath.lineTo(800, 480);
    clip.clipPath.lineTo(0, 480);
    clip.clipPath.close();
    DrawCmd pop;
    pop.op = DrawCmd::Op::PopClip;
    struct Case {
        const char* name;
        std::vector<DrawCmd> cmds;
        std::vector<bool> hidden;
        int w = 1600, h = 960;
    };
    const std::vector<Case> cases = {
        {"a square under a full-stage backdrop", {s.at(100, 100), stage}, {true, false}},
        {"the backdrop drawn first", {stage, s.at(100, 100)}, {false, false}},
        {"a translucent backdrop", {s.at(100, 100), rect(0, 0, 800, 480, &glass)}, {false, false}},
        {"a faded backdrop", {s.at(100, 100), faded}, {false, false}},
        {"a turned backdrop", {s.at(395, 235), turned}, {false, false}},
        {"two strips meeting on a pixel's edge", {s.at(395, 100), rect(0, 0, 400, 480), rect(400, 0, 800, 480)},
         {true, false, false}},
        {"two strips meeting inside a pixel",
         {s.at(395, 100), rect(0, 0, 400.25, 480), rect(400.25, 0, 800, 480)}, {false, false, false}},
        {"a square whose edge pixels the cover's edge cuts", {s.at(89, 100), rect(0, 0, 100, 480)}, {false, false}},
        {"a square well inside the cover", {s.at(80, 100), rect(0, 0, 100, 480)}, {true, false}},
        {"a glow group under a backdrop: all of it", {Scene::glow(true), s.at(300, 200), Scene::glow(false), stage},
         {true, true, true, false}},
        {"a glow group whose halo reaches past the cover",
         {Scene::glow(true), s.at(150, 200), Scene::glow(false), rect(0, 0, 170, 480)}, {false, false, false, false}},
        {"a cover inside a clip hides nothing", {s.at(100, 100), clip, stage, pop}, {false, false, false, false}},
        {"a canvas of unknown size: nothing left out", {s.at(100, 100), stage}, {false, false}, 0, 0},
        {"off the canvas's edge: the cover reaches the edge", {s.at(795, 475), stage}, {true, false}},
    };
    for (const Case& c : cases) {
        DisplayList l;
        l.cmds = c.cmds;
        // Asked directly and then through a planner's first plan, which is whole, so the two must
        // agree on every case.
        EXPECT_EQ(hiddenCommands(l, commandBoxes(l), c.w, c.h), c.hidden) << c.name;
        CanvasDamage damage;
        EXPECT_EQ(damage.plan(l, false, c.w, c.h).hidden, c.hidden) << c.name << ", in a whole plan";
    }
}

// On the game's real screens, at two pixels a stage unit and at a scale
// that puts the stage's units between pixels, the picture without the
// commands left out is the picture with them, pixel for pixel; and most new
// screens leave something out.
TEST(CanvasDamage, WhatIsLeftOutNeverShows) {
    const auto all = screens();
    ASSERT_GT(all.size(), 20u);
    size_t left = 0, screensLeaving = 0;
    for (const auto& [name, list] : all) {
        // 1519 x 911 is about 1.9 pixels a stage unit, so edges on whole units mostly fall inside
        // pixels, where a cover's blended edge would let hidden things show.
        for (const auto [w, h] : {std::pair{1600, 960}, std::pair{1519, 911}}) {
            const std::vector<bool> hidden = hiddenCommands(list, commandBoxes(list), w, h);
            // Copied whole and then emptied of commands, so that the background and stage size
            // stay the same in both pictures.
            DisplayList kept = list;
            kept.cmds.clear();
            for (size_t i = 0; i < list.cmds.size(); ++i)
                if (!hidden[i]) kept.cmds.push_back(list.cmds[i]);
            // With nothing left out both lists are equal, and drawing them would prove nothing.
            if (kept.cmds.size() == list.cmds.size()) continue;
            left += list.cmds.size() - kept.cmds.size();
            ++screensLeaving;
            std::vector<unsigned char> a(size_t(w) * h * 4), b(a.size());
            // Fresh rasterizers: a fill drawn again comes from a cache.
            CairoRasterizer().draw(list, a.data(), w, h, w * 4);
            CairoRasterizer().draw(kept, b.data(), w, h, w * 4);
            size_t off = 0;
            // Counts differing bytes, so one wrong pixel can add up to four.
            for (size_t k = 0; k < a.size(); ++k) off += a[k] != b[k];
            EXPECT_EQ(off, 0u) << name << " at " << w << "x" << h << ": " << list.cmds.size() - kept.cmds.size()
                               << " commands left out";
        }
    }
    // The count rises once for each size of a screen. These floors keep the test from passing when
    // the planner hides next to nothing.
    EXPECT_GT(screensLeaving, 10u);
    EXPECT_GT(left, 100u);
}

}  // namespace
}  // namespace lk::web
