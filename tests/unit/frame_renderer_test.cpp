// The window's frame renderer redraws only what changed; what it shows must
// be what a whole redraw shows. Checked on the game's real screens (taken by
// playing the walkthroughs), on edits of them, and frame by frame through
// the loader's animation.
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/recorded_script.h"
#include "frontends/headless/script_runner.h"
#include "platform/render/cairo_rasterizer.h"
#include "tests/support/real_game.h"
#include "tests/support/screen_scripts.h"

namespace lk {
namespace {

// Off the stage's own scale, so that edges fall between pixels.
constexpr int kW = 960, kH = 576;
// A gradient fill copied from its cached image and one drawn directly round
// an antialiased edge pixel a few levels apart; a pixel left from an older
// frame is off by far more.
constexpr int kTolerance = 6;

// May be null. walkthroughScreens() then returns an empty list, which is why the tests that use
// the screens assert on gameArt() first.
std::shared_ptr<const ArtPackage> gameArt() { return test::realArt(); }

// Every screenshot of the walkthroughs made from the facts and of the
// levels' ends, in the order they are taken, and those of
// renderer_screens.lks, which the tests below name: screens reached without
// solving anything, so a changed solution leaves them as they are.
const std::vector<std::pair<std::string, DisplayList>>& walkthroughScreens() {
    static const std::vector<std::pair<std::string, DisplayList>> screens = [] {
        std::vector<std::pair<std::string, DisplayList>> out;
        if (!gameArt()) return out;
        for (const test::ScreenScript& s :
             test::screenScripts({"shell_screens", "level_start", "level1_end", "level2_end", "level3_end",
                                  "menu_panels", "lifecycle_back", "renderer_screens"}, 2)) {
            ScriptOptions o;
            o.files = {s.file};
            o.configPath = LK_SOURCE_DIR "/assets/config.json";
            if (!readScriptHeader(o.files[0]).ads) o.ads = AdsMode::None;  // as its ctest runs it
            o.captureScreenshot = [&](const std::string& file, const DisplayList& l) {
                out.emplace_back(s.name + "/" + file, l);
            };
            std::ostringstream sink;
            runScripts(gameArt(), o, sink, sink);
        }
        return out;
    }();
    return screens;
}

// Looks a screenshot up by its "stem/file" key. An unknown name records a failure without stopping
// the test and returns an empty static list, so the reference stays usable and the caller must
// check for emptiness if it goes on to edit commands.
const DisplayList& screen(const std::string& name) {
    static const DisplayList none;
    for (const auto& [n, l] : walkthroughScreens())
        if (n == name) return l;
    ADD_FAILURE() << "no screenshot " << name;
    return none;
}

// The reference picture: a new rasterizer draws the entire list into a new buffer, so nothing from
// an earlier frame can reach it. Pixels are 32 bits wide, which makes the stride 960 * 4 = 3840
// bytes.
std::vector<uint32_t> wholeRedraw(const DisplayList& list) {
    std::vector<uint32_t> px(size_t(kW) * kH);
    CairoRasterizer().draw(list, reinterpret_cast<unsigned char*>(px.data()), kW, kH, kW * 4);
    return px;
}

// The largest channel difference between the renderer's frame and a whole
// redraw, with where it is.
std::string compare(const FrameRenderer& r, const DisplayList& list, int& worst) {
    const std::vector<uint32_t> want = wholeRedraw(list);
    // Reset here so that callers can reuse one variable for several comparisons. When the frames
    // are equal it stays 0 and the place reads "0,0".
    worst = 0;
    int wx = 0, wy = 0;
    for (int y = 0; y < kH; ++y) {
        // stride() counts bytes, so the row offset is added before the cast to 32-bit pixels. The
        // reference buffer has no padding and is indexed by kW alone.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(r.pixels() + size_t(y) * r.stride());
        for (int x = 0; x < kW; ++x) {
            const uint32_t a = row[x], b = want[size_t(y) * kW + x];
            for (int s = 0; s < 32; s += 8) {
                // Each of the four bytes is compared by itself, as ints so that the difference can
                // go negative before abs. For 0xFF102030 against 0xFF142030 the result is 4, not
                // the large difference of the whole words.
                const int d = std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
                if (d > worst) worst = d, wx = x, wy = y;
            }
        }
    }
    return "worst at " + std::to_string(wx) + "," + std::to_string(wy);
}

// Index of the first command of this kind at or after from, or cmds.size() if there is none. Shape
// commands with a null shape are passed over, because some edits go on to read shape->path.
size_t firstOf(const DisplayList& l, DrawCmd::Op op, size_t from = 0) {
    for (size_t i = from; i < l.cmds.size(); ++i)
        if (l.cmds[i].op == op && (op != DrawCmd::Op::Shape || l.cmds[i].shape)) return i;
    return l.cmds.size();
}

// The clip whose content covers the fewest pixels.
size_t smallestClip(const DisplayList& l) {
    CommandBoxes boxes;
    cairo_t* scratch = makeScratchContext();
    computeBoxes(l, kW, kH, nullptr, nullptr, scratch, boxes);
    cairo_destroy(scratch);
    // cmds.size() stands for "none found yet". Clips with an empty box are skipped, since
    // otherwise they would win with area 0. Of two equal areas the earlier clip is kept.
    size_t best = l.cmds.size();
    for (size_t i = 0; i < l.cmds.size(); ++i)
        if (l.cmds[i].op == DrawCmd::Op::PushClip && !boxes.box[i].empty() &&
            (best == l.cmds.size() || boxes.box[i].area() < boxes.box[best].area()))
            best = i;
    return best;
}

// One row of the table below. The edit may be null when two different screens are named. Part and
// Whole set the bounds that the tests put on the redrawn area; Either leaves the area unchecked
// and has only the picture compared.
struct Edit {
    const char* name;
    const char* from;  // the screen drawn first
    const char* to;    // the screen edited; "" for the same as from
    void (*edit)(DisplayList&);
    enum { Part, Whole, Either } redraw;  // how much of the frame is drawn again
};

const Edit kEdits[] = {
    {"the countdown ticks", "level_start/02_room1.png", "level_start/03_room1_after_2s.png", nullptr, Edit::Part},
    {"a shape moves", "level_start/02_room1.png", "",
     [](DisplayList& l) { l.cmds[firstOf(l, DrawCmd::Op::Shape, l.cmds.size() / 2)].matrix.tx += 13.3; }, Edit::Part},
    {"a shape fades", "level_start/02_room1.png", "",
     [](DisplayList& l) { l.cmds[firstOf(l, DrawCmd::Op::Shape, l.cmds.size() / 3)].alpha *= 0.4; }, Edit::Part},
    {"a shape goes", "level_start/02_room1.png", "",
     [](DisplayList& l) { l.cmds.erase(l.cmds.begin() + long(firstOf(l, DrawCmd::Op::Shape, 200))); }, Edit::Part},
    {"a shape comes on top", "level_start/02_room1.png", "",
     [](DisplayList& l) {
         // Copied by value, since push_back may move the vector's storage. The original stays
         // where it was and the copy, 40 lower, is drawn last and so on top.
         DrawCmd c = l.cmds[firstOf(l, DrawCmd::Op::Shape, 300)];
         c.matrix.ty += 40;
         l.cmds.push_back(c);
     },
     Edit::Part},
    {"a clip comes around a shape", "level_start/02_room1.png", "",
     [](DisplayList& l) {
         const size_t i = firstOf(l, DrawCmd::Op::Shape, 120);  // outside the inventory's clip
         DrawCmd push, pop;
         push.op = DrawCmd::Op::PushClip;
         // The bounds are taken through the shape's own matrix, so the ellipse is centred on the
         // shape where it appears, not where its path is defined.
         const Rect r = transformedBounds(l.cmds[i].shape->path, l.cmds[i].matrix);
         push.clipPath.addEllipse(r.x + r.w / 2, r.y + r.h / 2, r.w / 3, r.h / 3);
         pop.op = DrawCmd::Op::PopClip;
         // The later position is filled first, so i still points at the shape for the second
         // insert. With the shape at 120 the result is push 120, shape 121, pop 122.
         l.cmds.insert(l.cmds.begin() + long(i) + 1, pop);
         l.cmds.insert(l.cmds.begin() + long(i), push);
     },
     Edit::Part},
    {"the inventory's clip narrows", "level_start/02_room1.png", "",
     [](DisplayList& l) {
         // Half as wide, from the left.
         DrawCmd& c = l.cmds.at(smallestClip(l));
         // The left edge stays fixed and each point's distance from it is halved: with the edge at
         // 100, a point at 180 moves to 140.
         const Rect r = transformedBounds(c.clipPath, {});
         for (PathCmd& p : c.clipPath.cmds)
             for (PathPoint& v : p.p) v.x = float(r.x + (v.x - r.x) * 0.5);
     },
     Edit::Either},
    {"a glow starts around a shape", "level_start/02_room1.png", "",
     [](DisplayList& l) {
         // Wraps one shape in a glow pair, inserting the end first for the same reason as with the
         // clip above.
         const size_t i = firstOf(l, DrawCmd::Op::Shape, l.cmds.size() / 2);
         DrawCmd begin, end;
         begin.op = DrawCmd::Op::BeginGlow;
         begin.glow.blurX = begin.glow.blurY = 12;
         end.op = DrawCmd::Op::EndGlow;
         l.cmds.insert(l.cmds.begin() + long(i) + 1, end);
         l.cmds.insert(l.cmds.begin() + long(i), begin);
     },
     Edit::Part},
    {"a glowing tile stops glowing", "glow", "",
     [](DisplayList& l) {
         // The end is searched from the begin onwards, so the two belong together when glows do
         // not nest. The end is erased first; erasing the begin first would shift it down by one.
         const size_t b = firstOf(l, DrawCmd::Op::BeginGlow), e = firstOf(l, DrawCmd::Op::EndGlow, b);
         l.cmds.erase(l.cmds.begin() + long(e));
         l.cmds.erase(l.cmds.begin() + long(b));
     },
     Edit::Part},
    {"the glowing tile's glow grows", "glow", "",
     [](DisplayList& l) {
         Glow& g = l.cmds[firstOf(l, DrawCmd::Op::BeginGlow)].glow;
         g.blurX *= 2;
         g.blurY *= 2;
         g.strength += 1;
     },
     Edit::Part},
    {"the background changes", "level_start/02_room1.png", "", [](DisplayList& l) { l.background.argb ^= 0x00302010u; },
     Edit::Whole},
    {"another screen", "renderer_screens/level1_room_a2.png", "renderer_screens/level3_room_a1.png", nullptr,
     Edit::Whole},
};

// Level 3's tile board with its first tapped tile glowing.
const DisplayList& glowingTile() { return screen("renderer_screens/tile_glowing.png"); }

// For each edit one renderer draws the first screen and then the edited one, so the second frame
// is built on the first. The box that render() returns shows how much changed, and the pixels are
// held against wholeRedraw().
TEST(FrameRenderer, AnEditedScreenLooksAsWhenDrawnWhole) {
    ASSERT_NE(gameArt(), nullptr);
    const DisplayList glow = glowingTile();
    ASSERT_NE(firstOf(glow, DrawCmd::Op::BeginGlow), glow.cmds.size()) << "no glow on the tile board";
    for (const Edit& e : kEdits) {
        const DisplayList& from = std::string(e.from) == "glow" ? glow : screen(e.from);
        // A copy, because the edit works in place and from must stay as it was for the comparison
        // and the first render.
        DisplayList to = *e.to ? screen(e.to) : from;
        ASSERT_FALSE(from.cmds.empty()) << e.name;
        if (e.edit) e.edit(to);
        ASSERT_FALSE(to == from) << e.name << ": the edit changed nothing";
        FrameRenderer r;
        r.render(from, kW, kH);
        const PixelBox changed = r.render(to, kW, kH);
        int worst = 0;
        const std::string where = compare(r, to, worst);
        EXPECT_LE(worst, kTolerance) << e.name << ": " << where;
        EXPECT_FALSE(changed.empty()) << e.name;
        if (e.redraw == Edit::Part) {
            // A third of the frame is 960 * 576 / 3 = 184320 pixels.
            EXPECT_LT(changed.area(), long(kW) * kH / 3) << e.name << ": redrew too much";
        } else if (e.redraw == Edit::Whole) {
            EXPECT_EQ(changed, (PixelBox{0, 0, kW, kH})) << e.name;
        }
        // Drawn once more, nothing changes.
        EXPECT_TRUE(r.render(to, kW, kH).empty()) << e.name;
    }
}

// A whole redraw (the screens kept forgotten) takes the tiles it shares
// with the frame drawn before from the tile cache: after each edit only the
// tiles it touches are drawn, and the frame is what a whole redraw shows.
TEST(FrameRenderer, AWholeRedrawOfAnEditedScreenDrawsOnlyTheTilesTheEditTouches) {
    ASSERT_NE(gameArt(), nullptr);
    const DisplayList glow = glowingTile();
    const DisplayList& unrelated = screen("shell_screens/02_play_page.png");
    const long wholeArea = long(kW) * kH;
    for (const Edit& e : kEdits) {
        const DisplayList& from = std::string(e.from) == "glow" ? glow : screen(e.from);
        DisplayList to = *e.to ? screen(e.to) : from;
        if (e.edit) e.edit(to);
        ASSERT_FALSE(to == from) << e.name << ": the edit changed nothing";
        FrameRenderer r;
        r.render(from, kW, kH);
        r.render(unrelated, kW, kH);  // the tiles outlast another screen
        // Forgets the kept screens but not the tiles, unlike dropCaches(). render() must therefore
        // report the full frame as changed, while lastRegion() lists just the boxes that were
        // really drawn.
        r.invalidate();
        EXPECT_EQ(r.render(to, kW, kH), (PixelBox{0, 0, kW, kH})) << e.name;
        long redrawn = 0;
        for (const PixelBox& b : r.lastRegion()) redrawn += b.area();
        int worst = 0;
        const std::string where = compare(r, to, worst);
        EXPECT_LE(worst, kTolerance) << e.name << ": " << where;
        if (e.redraw == Edit::Part) {
            EXPECT_GT(redrawn, 0) << e.name << ": the edited tiles were copied";
            EXPECT_LT(redrawn, wholeArea / 3) << e.name << ": the tiles kept were not used";
        } else if (e.redraw == Edit::Whole) {
            EXPECT_EQ(redrawn, wholeArea) << e.name;
        }
        // The same frame again comes from the tiles alone.
        r.invalidate();
        r.render(to, kW, kH);
        EXPECT_TRUE(r.lastRegion().empty()) << e.name;
        // The comma makes compare() fill worst before it is read. As two separate arguments, the
        // order would not be guaranteed.
        EXPECT_LE((compare(r, to, worst), worst), kTolerance) << e.name;
    }
}

// Tiles are kept per output size, and forgotten with the caches.
TEST(FrameRenderer, TilesAreNotTakenAtAnotherSizeOrAfterTheCachesAreDropped) {
    ASSERT_NE(gameArt(), nullptr);
    const DisplayList& list = screen("level_start/02_room1.png");
    const long wholeArea = long(kW) * kH;
    auto redrawn = [](const FrameRenderer& r) {
        long a = 0;
        for (const PixelBox& b : r.lastRegion()) a += b.area();
        return a;
    };
    FrameRenderer r;
    r.render(list, kW, kH);
    r.render(list, kW / 2, kH / 2);
    // Half the width and half the height is 480 * 288 = 138240 pixels, a quarter of the full area,
    // so the whole smaller frame was drawn and no tile of the larger size was taken.
    EXPECT_EQ(redrawn(r), wholeArea / 4);
    r.render(list, kW, kH);
    EXPECT_EQ(redrawn(r), wholeArea) << "tiles of the old size were lost with it";
    // Without this call the next render would be of an unchanged list at an unchanged size, with
    // nothing to draw.
    r.dropCaches();
    r.render(list, kW, kH);
    EXPECT_EQ(redrawn(r), wholeArea);
    int worst = 0;
    const std::string where = compare(r, list, worst);
    EXPECT_LE(worst, kTolerance) << where;
}

TEST(FrameRenderer, TheWalkthroughsScreensInTurnLookAsWhenDrawnWhole) {
    ASSERT_NE(gameArt(), nullptr);
    const auto& screens = walkthroughScreens();
    ASSERT_GE(screens.size(), 200u);
    FrameRenderer r;
    for (const auto& [name, list] : screens) {
        r.render(list, kW, kH);
        int worst = 0;
        const std::string where = compare(r, list, worst);
        EXPECT_LE(worst, kTolerance) << name << ": " << where;
    }
}

TEST(FrameRenderer, TheLoaderFrameByFrameLooksAsWhenDrawnWhole) {
    test::RealGame real;
    ASSERT_EQ(real.error(), "");
    Game& game = real.game();
    FrameRenderer r;
    DisplayList list;
    int partial = 0;
    for (int frame = 0; frame < 240; ++frame) {
        game.runtime().advanceFrames(1);
        game.runtime().buildDisplayList(list);
        const PixelBox changed = r.render(list, kW, kH);
        // Frames where nothing changed are not counted, so they cannot help to meet the minimum at
        // the end.
        if (!changed.empty() && changed.area() < long(kW) * kH / 2) ++partial;
        // Whole redraws are costly, so only frames 0, 8, 16 and so on to 232 are compared. The
        // frames between are still rendered, and a pixel they leave stale is caught at the next
        // comparison if it is still there.
        if (frame % 8) continue;
        int worst = 0;
        const std::string where = compare(r, list, worst);
        ASSERT_LE(worst, kTolerance) << "frame " << frame << ": " << where;
    }
    EXPECT_GT(partial, 20) << "the loader's frames were all drawn whole";
}

TEST(FrameRenderer, BackOnAScreenLeftItRedrawsOnlyWhatChangedThere) {
    ASSERT_NE(gameArt(), nullptr);
    const DisplayList& room = screen("level_start/02_room1.png");
    const DisplayList& later = screen("level_start/03_room1_after_2s.png");
    const DisplayList& other = screen("renderer_screens/level3_room_a1.png");
    const DisplayList& third = screen("shell_screens/02_play_page.png");
    const PixelBox whole{0, 0, kW, kH};
    struct Step {
        const DisplayList* list;
        bool partRedrawn;  // only part of the frame rasterized
    };
    // Room, level 3's room, the room a tick later (kept: only the text), the
    // play page, level 3's room again (kept), the room again (still kept).
    const Step steps[] = {{&room, false}, {&other, false}, {&later, true}, {&third, false},
                          {&other, true}, {&later, true}};
    FrameRenderer r;
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(r.render(*steps[i].list, kW, kH), whole) << "step " << i << ": the window needs all of it";
        long redrawn = 0;
        for (const PixelBox& b : r.lastRegion()) redrawn += b.area();
        if (steps[i].partRedrawn) {
            EXPECT_LT(redrawn, long(kW) * kH / 4) << "step " << i;
        } else {
            EXPECT_EQ(redrawn, long(kW) * kH) << "step " << i;
        }
        int worst = 0;
        const std::string where = compare(r, *steps[i].list, worst);
        EXPECT_LE(worst, kTolerance) << "step " << i << ": " << where;
    }
}

// A frame's tiles are kept from it as it was drawn, though they are copied
// only when the next render starts: after a countdown tick redrew part of
// it, the screen drawn whole again from its tiles shows the first second.
TEST(FrameRenderer, TilesKeepTheFrameAsDrawnNotAsTheNextFrameLeftIt) {
    ASSERT_NE(gameArt(), nullptr);
    const DisplayList& room = screen("level_start/02_room1.png");
    const DisplayList& later = screen("level_start/03_room1_after_2s.png");
    FrameRenderer r;
    r.render(room, kW, kH);
    const PixelBox tick = r.render(later, kW, kH);
    ASSERT_FALSE(tick.empty());
    ASSERT_LT(tick.area(), long(kW) * kH / 4) << "the tick redrew the frame whole";
    r.invalidate();
    r.render(room, kW, kH);
    long redrawn = 0;
    for (const PixelBox& b : r.lastRegion()) redrawn += b.area();
    EXPECT_EQ(redrawn, 0) << "the room's tiles were not kept";
    int worst = 0;
    const std::string where = compare(r, room, worst);
    EXPECT_LE(worst, kTolerance) << where;
}

// A screen drawn ahead in slices, while another is shown, comes without a
// pixel drawn: its tiles are copied, and they are what drawing it whole
// gives. The frame shown stays as it was; nothing is drawn ahead before a
// size is known; each slice draws no more tiles than asked.
TEST(FrameRenderer, AScreenDrawnAheadIsCopiedNotDrawnWhenItComes) {
    ASSERT_NE(gameArt(), nullptr);
    const DisplayList& shown = screen("level_start/02_room1.png");
    const DisplayList& next = screen("renderer_screens/level1_room_a2.png");
    FrameRenderer r;
    EXPECT_EQ(r.drawAhead(next, 4), -1);
    r.render(shown, kW, kH);
    const std::vector<unsigned char> before(r.pixels(), r.pixels() + size_t(r.stride()) * kH);
    const int tiles = ((kW + TileCache::kTile - 1) / TileCache::kTile) * ((kH + TileCache::kTile - 1) / TileCache::kTile);
    int left = tiles, slices = 0;
    while (left > 0 && slices < 100) {
        const int now = r.drawAhead(next, 5);
        EXPECT_GE(now, left - 5) << "slice " << slices;
        EXPECT_LT(now, left) << "slice " << slices;
        left = now;
        ++slices;
    }
    ASSERT_EQ(left, 0);
    EXPECT_LT(slices, tiles) << "the two rooms share no tile";  // they share the HUD's
    EXPECT_EQ(std::vector<unsigned char>(r.pixels(), r.pixels() + size_t(r.stride()) * kH), before)
        << "drawing ahead changed the frame shown";
    EXPECT_EQ(r.render(next, kW, kH), (PixelBox{0, 0, kW, kH}));
    long redrawn = 0;
    for (const PixelBox& b : r.lastRegion()) redrawn += b.area();
    EXPECT_EQ(redrawn, 0) << "a tile drawn ahead was drawn again";
    int worst = 0;
    const std::string where = compare(r, next, worst);
    EXPECT_LE(worst, kTolerance) << where;
    const RenderMemory used = r.memory(), budget = FrameRenderer::budgets(kW, kH);
    EXPECT_LE(used.tiles, budget.tiles);
}

// An unchanged list gives an empty box, but a new size or invalidate() makes the same list count
// as wholly changed.
TEST(FrameRenderer, ANewSizeRedrawsEverything) {
    ASSERT_NE(gameArt(), nullptr);
    const DisplayList& list = screen("shell_screens/02_play_page.png");
    FrameRenderer r;
    EXPECT_EQ(r.render(list, 400, 240), (PixelBox{0, 0, 400, 240}));
    EXPECT_TRUE(r.render(list, 400, 240).empty());
    EXPECT_EQ(r.render(list, kW, kH), (PixelBox{0, 0, kW, kH}));
    r.invalidate();
    EXPECT_EQ(r.render(list, kW, kH), (PixelBox{0, 0, kW, kH}));
    int worst = 0;
    const std::string where = compare(r, list, worst);
    EXPECT_LE(worst, kTolerance) << where;
}

}  // namespace
}  // namespace lk
