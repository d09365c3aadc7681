// The screens one tap away (platform/runtime/screens_ahead.h): the list of a
// screen built ahead is the one the tap then shows, building it moves
// nothing on stage, and a room drawn ahead from it comes from the tile
// cache when its arrow is tapped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "art_fixture.h"
#include "frontends/desktop/draw_ahead.h"
#include "platform/render/cairo_rasterizer.h"
#include "platform/render/tile_cache.h"
#include "platform/runtime/screens_ahead.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

// What a tap can move, to check that building ahead moved none of it.
struct TreeState {
    std::vector<std::tuple<const Clip*, int, bool, double, double, double, bool, size_t>> clips;
    uint64_t changes;
    bool input;
    bool operator==(const TreeState&) const = default;
};

void walk(const Clip& c, TreeState& s) {
    s.clips.emplace_back(&c, c.currentFrame(), c.isPlaying(), c.x(), c.y(), c.alpha(), c.visible(), c.children().size());
    for (const ClipPtr& k : c.children()) walk(*k, s);
}

TreeState stateOf(const Runtime& rt) {
    TreeState s{{}, rt.changes(), rt.inputEnabled()};
    if (rt.root()) walk(*rt.root(), s);
    return s;
}

DisplayList listOf(const Runtime& rt) {
    DisplayList dl;
    rt.buildDisplayList(dl);
    return dl;
}

// Screens: "a" on frame 1 and "b" on frame 3. Across them a thing that code
// moves and whose keyframe moves it too, a thing that leaves after frame 1,
// the button; on "b" a new backdrop and a door clip made fresh, its own
// child at its first frame (not its second) and a masked, half-seen pane.
const std::string kSymbols = R"([
  {"name": "Root", "frames": 1, "items": [{"clip": "Screens", "name": "s"}]},
  {"name": "Screens", "frames": 3, "labels": {"a": 1, "b": 3}, "items": [
    {"shape": [{"rect": [0, 0, 800, 480], "fill": "#123"}], "to": 1},
    {"shape": [{"rect": [0, 0, 800, 480], "fill": "#321"}], "from": 2, "to": 3},
    {"clip": "Thing", "name": "moved", "x": 10, "y": 10, "from": 1, "to": 3, "keys": [{"frame": 3, "x": 300, "y": 200, "alpha": 0.5}]},
    {"clip": "Thing", "name": "gone", "x": 100, "y": 100, "from": 1, "to": 1},
    {"clip": "Door", "name": "door", "x": 400, "y": 40, "from": 3, "to": 3},
    {"clip": "Thing", "name": "btn", "x": 700, "y": 400, "from": 1, "to": 3}]},
  {"name": "Thing", "frames": 1, "items": [{"shape": [{"rect": [0, 0, 40, 40], "fill": "#f00"}]}]},
  {"name": "Door", "frames": 2, "stopped": true, "items": [
    {"shape": [{"rect": [0, 0, 100, 200], "fill": "#0f0"}], "to": 1},
    {"shape": [{"rect": [0, 0, 100, 200], "fill": "#00f"}], "from": 2, "to": 2},
    {"clip": "Thing", "name": "pane", "x": 80, "y": 20, "alpha": 0.5, "mask": {"rect": [0, 0, 100, 200]}},
    {"text": "DOOR", "name": "sign", "y": 5, "size": 12, "width": 60, "height": 20}]}
])";

TEST(ScreensAhead, TheListBuiltAheadIsTheOneTheTapShows) {
    test::Stage st("Root", kSymbols);
    ASSERT_TRUE(st.rt) << st.error;
    ClipPtr s = st.root->child("s");
    ASSERT_TRUE(s);
    // Nothing takes a tap: nothing is one tap away.
    EXPECT_TRUE(screensAhead(*st.rt, 8).empty());
    ClipPtr btn = s->child("btn");
    btn->onTap("go", [s] { s->gotoAndStop("b"); });
    s->child("moved")->setX(55);  // code's: kept on "b"; its y follows the art
    ClipPtr gone = s->child("gone");
    gone->setAlpha(0.25);

    const TreeState before = stateOf(*st.rt);
    const DisplayList shown = listOf(*st.rt);
    const std::vector<ScreenAhead> ahead = screensAhead(*st.rt, 8);
    ASSERT_FALSE(ahead.empty());
    EXPECT_EQ(ahead[0].clip.lock(), s);
    EXPECT_EQ(ahead[0].frame, 3) << "the labelled frame comes first";
    EXPECT_EQ(screensAhead(*st.rt, 1).size(), 1u);
    DisplayList predicted;
    ASSERT_TRUE(buildScreenAhead(*st.rt, ahead[0], predicted));
    EXPECT_EQ(stateOf(*st.rt), before) << "building ahead moved something on stage";
    EXPECT_EQ(listOf(*st.rt), shown) << "building ahead changed the picture";
    EXPECT_NE(predicted, shown);

    btn->fireTap();
    ASSERT_EQ(s->currentFrame(), 3);
    EXPECT_EQ(predicted, listOf(*st.rt)) << "the screen built ahead is not the one the tap showed";
    EXPECT_NEAR(s->child("moved")->x(), 55, 1e-9);

    // Building the frame shown is the frame shown; a clip gone builds nothing.
    EXPECT_TRUE(buildScreenAhead(*st.rt, {s, 3}, predicted));
    EXPECT_EQ(predicted, listOf(*st.rt));
    EXPECT_FALSE(buildScreenAhead(*st.rt, {gone, 1}, predicted));
    EXPECT_TRUE(predicted.cmds.empty());
}

// The screen a code-hidden thing stays hidden on, and a spot's next frame.
TEST(ScreensAhead, HiddenStaysHiddenAndASpotsNextFrameFollows) {
    test::Stage st("Root", kSymbols);
    ASSERT_TRUE(st.rt) << st.error;
    ClipPtr s = st.root->child("s");
    s->gotoAndStop(3);
    s->child("moved")->setVisible(false);
    ClipPtr door = s->child("door");
    ASSERT_TRUE(door);
    door->onTap("open", [door] { door->nextFrame(); });
    const std::vector<ScreenAhead> ahead = screensAhead(*st.rt, 8);
    // s's other labelled frame, then the door's next frame.
    ASSERT_EQ(ahead.size(), 2u);
    EXPECT_EQ(ahead[0].clip.lock(), s);
    EXPECT_EQ(ahead[0].frame, 1);
    EXPECT_EQ(ahead[1].clip.lock(), door);
    EXPECT_EQ(ahead[1].frame, 2);
    DisplayList back, open;
    ASSERT_TRUE(buildScreenAhead(*st.rt, ahead[0], back));
    ASSERT_TRUE(buildScreenAhead(*st.rt, ahead[1], open));
    door->fireTap();
    EXPECT_EQ(open, listOf(*st.rt));
    s->gotoAndStop(1);
    DisplayList want = listOf(*st.rt);
    // The door left with frame 3: gone on "a" both ways.
    EXPECT_EQ(back, want);
}

// Off the stage's scale, as the renderer's own tests draw.
constexpr int kW = 960, kH = 576;
constexpr int kTolerance = 6;  // the renderer's tile tests'

int worstAgainstWholeRedraw(const FrameRenderer& r, const DisplayList& list) {
    std::vector<uint32_t> want(size_t(kW) * kH);
    CairoRasterizer().draw(list, reinterpret_cast<unsigned char*>(want.data()), kW, kH, kW * 4);
    int worst = 0;
    for (int y = 0; y < kH; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(r.pixels() + size_t(y) * r.stride());
        for (int x = 0; x < kW; ++x)
            for (int b = 0; b < 32; b += 8)
                worst = std::max(worst, std::abs(int((row[x] >> b) & 0xFF) - int((want[size_t(y) * kW + x] >> b) & 0xFF)));
    }
    return worst;
}

long redrawnPixels(const FrameRenderer& r) {
    long n = 0;
    for (const PixelBox& b : r.lastRegion()) n += b.area();
    return n;
}

// Level 1's room a1, as the desktop shows it: the room behind its right
// arrow drawn ahead by the window's idle slices, then the arrow tapped.
TEST(ScreensAheadLevel1, TheRoomBehindTheArrowIsCopiedWhenTapped) {
    test::RealGame real;
    ASSERT_EQ(real.error(), "");
    real.rt().advanceBy(4'000'000);
    real.tap(real.at("play_btn"));
    real.tap(real.at("next_btns"));
    real.tap(real.at("L1"));
    real.tap(real.at("StartGameMc/MainGameMc1/play_btn"));
    real.seconds(2);
    ClipPtr level = real.at("StartGameMc/MainGameMc1");
    ASSERT_EQ(level->currentLabel(), "a1");

    FrameRenderer r;
    DrawAhead ahead;
    EXPECT_FALSE(ahead.wants(true, 1000)) << "nothing named before a frame is drawn";
    const DisplayList shown = listOf(real.rt());
    r.render(shown, kW, kH);
    const TreeState before = stateOf(real.rt());
    ahead.drawn(real.rt(), kW, kH);
    // The cache holds one screen beside the one shown: the next room.
    ASSERT_EQ(ahead.screens().size(), 1u);
    EXPECT_EQ(ahead.screens()[0].clip.lock(), level);
    EXPECT_EQ(ahead.screens()[0].frame, level->frameOfLabel("a2")) << "the next room comes first";
    // Never while hidden, nor in less idle time than a slice may take.
    EXPECT_FALSE(ahead.wants(false, 1000));
    EXPECT_FALSE(ahead.wants(true, DrawAhead::kIdleMs - 1));
    ahead.timed(10);
    EXPECT_FALSE(ahead.wants(true, 19));
    EXPECT_TRUE(ahead.wants(true, 20));
    ahead.timed(0);

    const std::vector<unsigned char> frame(r.pixels(), r.pixels() + size_t(r.stride()) * kH);
    const int tiles = ((kW + TileCache::kTile - 1) / TileCache::kTile) * ((kH + TileCache::kTile - 1) / TileCache::kTile);
    const size_t tileBytes = size_t(TileCache::kTile) * TileCache::kTile * 4;
    // The shown frame's own tiles go into the cache when drawing next starts.
    EXPECT_EQ(r.drawAhead(shown, 0), 0);
    int slices = 0;
    for (size_t kept = r.memory().tiles; ahead.wants(true, 1000) && slices <= tiles; ++slices) {
        ASSERT_TRUE(ahead.slice(real.rt(), r));
        EXPECT_LE(r.memory().tiles, kept + DrawAhead::kTiles * tileBytes) << "slice " << slices;
        kept = r.memory().tiles;
    }
    EXPECT_EQ(ahead.done(), 1u) << "the slices did not end";
    EXPECT_FALSE(ahead.slice(real.rt(), r));
    EXPECT_GT(slices, 1);
    EXPECT_EQ(stateOf(real.rt()), before) << "drawing ahead moved something on stage";
    EXPECT_EQ(listOf(real.rt()), shown);
    EXPECT_EQ(std::vector<unsigned char>(r.pixels(), r.pixels() + size_t(r.stride()) * kH), frame);

    real.tap(real.at("StartGameMc/MainGameMc1/RightBtn"));
    real.seconds(2);
    ASSERT_EQ(level->currentLabel(), "a2");
    const DisplayList room = listOf(real.rt());
    r.render(room, kW, kH);
    // The tap's own code (the arrows shown, the countdown) and the room's
    // entry touch a few tiles; the rest are copies.
    const long drawn = redrawnPixels(r);
    EXPECT_LT(drawn, long(kW) * kH / 5) << "of " << long(kW) * kH;
    EXPECT_LE(worstAgainstWholeRedraw(r, room), kTolerance);

    // Without drawing ahead the same change draws most of the frame.
    FrameRenderer cold;
    cold.render(shown, kW, kH);
    cold.render(room, kW, kH);
    EXPECT_GT(redrawnPixels(cold), 3 * drawn);
}

}  // namespace
}  // namespace lk
