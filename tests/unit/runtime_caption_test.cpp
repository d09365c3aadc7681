// The caption channel: words on a dark panel over everything the stage draws,
// for a little over a second, faded in and out by the virtual clock; it takes
// no input and leaves every timer, tween and clip alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/cairo_rasterizer.h"
#include "platform/runtime/caption.h"
#include "tests/unit/art_fixture.h"

namespace lk {
namespace {

// A white stage with a tap target over all of it, and an overlay beside it.
const char* kSymbols = R"([
  {"name": "Root", "frames": 1,
   "items": [{"name": "pad", "clip": "Pad"}]},
  {"name": "Pad", "frames": 1,
   "items": [{"name": "fill", "shape": {"rect": [0, 0, 800, 480], "fill": "#ffffff"}}]},
  {"name": "Ad", "frames": 1,
   "items": [{"name": "bar", "shape": {"rect": [0, 0, 50, 50], "fill": "#00ff00"}}]}
])";

class Caption : public ::testing::Test {
protected:
    test::Stage stage{"Root", kSymbols};  // 10 frames a second
    Runtime& rt() { return *stage.rt; }

    const DrawCmd* textOf(const DisplayList& l) {
        for (const DrawCmd& c : l.cmds)
            if (c.op == DrawCmd::Op::Text) return &c;
        return nullptr;
    }
    // The frame as pixels, 0xAARRGGBB.
    std::vector<uint32_t> pixels() {
        DisplayList l;
        rt().buildDisplayList(l);
        std::vector<uint32_t> px(800 * 480);
        CairoRasterizer().draw(l, reinterpret_cast<unsigned char*>(px.data()), 800, 480, 800 * 4);
        return px;
    }
};

TEST_F(Caption, ShowsOverEverythingForAboutASecondAndFades) {
    ASSERT_EQ(stage.error, "");
    rt().addOverlay("Ad");
    DisplayList before;
    rt().buildDisplayList(before);
    rt().say("Not yet.");
    EXPECT_EQ(rt().captionShowing(), "Not yet.");

    rt().advanceBy(700'000);
    DisplayList l;
    rt().buildDisplayList(l);
    // The stage and its overlays first, as before; the panel and its words after them.
    ASSERT_GT(l.cmds.size(), before.cmds.size());
    EXPECT_TRUE(std::equal(before.cmds.begin(), before.cmds.end(), l.cmds.begin()));
    ASSERT_TRUE(textOf(l));
    EXPECT_EQ(textOf(l)->text, "Not yet.");
    EXPECT_EQ(&l.cmds.back(), textOf(l));
    EXPECT_DOUBLE_EQ(textOf(l)->alpha, 1);
    EXPECT_GE(textOf(l)->textStyle->size, 18);

    // In the frame: a dark panel low in the middle of the white stage, with
    // white letters on it.
    const std::vector<uint32_t> px = pixels();
    int dark = 0, white = 0;
    for (int y = 360; y < 480; ++y)
        for (int x = 250; x < 550; ++x) {
            const uint32_t p = px[size_t(y * 800 + x)] & 0xFFFFFF;
            dark += (p & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40;
            white += p == 0xFFFFFF;
        }
    EXPECT_GT(dark, 120 * 40);  // a panel of one short line
    EXPECT_GT(white, 100);  // the letters (and the stage round the panel)
    EXPECT_EQ(px[size_t(100 * 800 + 400)] & 0xFFFFFF, 0xFFFFFFu);  // the rest untouched

    // Fading out, then gone.
    rt().advanceBy(caption::kFadeOutStartUs + 100'000 - 700'000);
    rt().buildDisplayList(l);
    ASSERT_TRUE(textOf(l));
    EXPECT_GT(textOf(l)->alpha, 0);
    EXPECT_LT(textOf(l)->alpha, 1);
    rt().advanceBy(caption::kShownUs);
    rt().buildDisplayList(l);
    EXPECT_EQ(l, before);
    EXPECT_EQ(rt().captionShowing(), "");
}

TEST_F(Caption, TakesNoInputAndMovesNoTimerOrTween) {
    ASSERT_EQ(stage.error, "");
    ClipPtr pad = stage.root->child("pad");
    int taps = 0;
    pad->setButtonMode(true);
    pad->onTap("t", [&] { ++taps; });
    const auto timer = rt().startTimer(500, false, [] {});
    rt().tween(pad, {.x = 0}, 300, Ease::Default);
    const auto due = rt().nextTimedTime();

    rt().say("Doesn't fit here.");
    EXPECT_EQ(rt().nextTimedTime(), due);
    EXPECT_TRUE(rt().oneShotPending());
    EXPECT_TRUE(rt().timerRunning(timer));
    // A tap on the panel reaches what lies under it.
    rt().advanceBy(500'000);
    EXPECT_EQ(rt().hitTest({400, 430}), pad);
    rt().pointerDown({400, 430});
    rt().pointerUp({400, 430});
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(rt().timerRunning(timer));
    EXPECT_FALSE(rt().tweening());
}

TEST_F(Caption, KeepsTheWindowDrawingWhileShownAndRemembersWhatWasSaid) {
    ASSERT_EQ(stage.error, "");
    EXPECT_FALSE(rt().animating());
    rt().say("Locked.");
    rt().say("Not yet.");  // the newer one replaces it on the panel
    EXPECT_EQ(rt().captionShowing(), "Not yet.");
    EXPECT_TRUE(rt().animating());
    uint64_t before = rt().changes();
    rt().advanceFrames(3);
    EXPECT_EQ(rt().changes(), before + 3);
    rt().advanceBy(caption::kShownUs);
    EXPECT_FALSE(rt().animating());
    // The frame after it has gone counted; the next ones do not.
    before = rt().changes();
    rt().advanceFrames(3);
    EXPECT_EQ(rt().changes(), before);

    ASSERT_EQ(rt().said().size(), 2u);
    EXPECT_EQ(rt().said()[0].text, "Locked.");
    EXPECT_EQ(rt().said()[1].text, "Not yet.");
    EXPECT_LT(rt().said()[0].serial, rt().said()[1].serial);
    for (int i = 0; i < int(Runtime::kSaidKept) + 5; ++i) rt().say("x" + std::to_string(i));
    EXPECT_EQ(rt().said().size(), Runtime::kSaidKept);
    EXPECT_EQ(rt().said().back().text, "x" + std::to_string(Runtime::kSaidKept + 4));
}

TEST(CaptionWords, LongWordsWrapIntoAtMostThreeLines) {
    struct Case {
        std::string text;
        int lines;
    };
    const Case cases[] = {
        {"Not yet.", 1},
        {"Your progress could not be saved: the disk is full. Try again later.", 2},
        {std::string(50, 'a') + " " + std::string(50, 'b') + " " + std::string(50, 'c'), 3},
    };
    for (const Case& c : cases) {
        const std::string w = caption::wrap(c.text);
        EXPECT_EQ(int(std::count(w.begin(), w.end(), '\n')) + 1, c.lines) << c.text;
    }
    EXPECT_EQ(caption::wrap("Not yet."), "Not yet.");
    const std::string four = caption::wrap(std::string(50, 'a') + " " + std::string(50, 'b') + " " +
                                           std::string(50, 'c') + " " + std::string(50, 'd'));
    EXPECT_EQ(std::count(four.begin(), four.end(), '\n'), 2);
    EXPECT_TRUE(four.ends_with(std::string(50, 'c') + "..."));
}

}  // namespace
}  // namespace lk
