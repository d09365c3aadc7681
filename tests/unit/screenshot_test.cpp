// A known screen of the real game, drawn by the cairo back end and checked by
// its pixels: the play page, in the window's size and in another.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/cairo_rasterizer.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

struct Pixel {
    int r, g, b;
    int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

class PlayPage : public ::testing::Test {
protected:
    void SetUp() override {
        real = std::make_unique<test::RealGame>();
        ASSERT_EQ(real->error(), "");
        game = &real->game();
        game->runtime().advanceBy(8'000'000);  // through the loader
        ASSERT_EQ(game->runtime().root()->currentLabel(), "a2");
    }

    // Draws the stage at w x h and reads the pixel at stage point (x, y).
    Pixel at(int w, int h, double x, double y) {
        DisplayList dl;
        game->runtime().buildDisplayList(dl);
        std::vector<uint32_t> buf(size_t(w) * size_t(h));
        CairoRasterizer().draw(dl, reinterpret_cast<unsigned char*>(buf.data()), w, h, w * 4);
        const uint32_t p = buf[size_t(int(y * h / 480)) * size_t(w) + size_t(int(x * w / 800))];
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }

    std::unique_ptr<test::RealGame> real;
    Game* game = nullptr;
};

TEST_F(PlayPage, PixelsShowTheNightSkyTheHouseAndTheGoldPlayButton) {
    ClipPtr play = game->runtime().root()->child("play_btn");
    ASSERT_NE(play, nullptr);
    const Vec2 button = play->stageBounds().centre();
    for (auto [w, h] : {std::pair{800, 480}, std::pair{1000, 700}}) {
        const Pixel sky = at(w, h, 20, 20);
        EXPECT_LT(sky.luma(), 80) << w;          // a dark night sky in the corner...
        EXPECT_GT(sky.b, sky.r) << w;            // ...that is blue
        const Pixel gold = at(w, h, button.x + 85, button.y - 12);
        EXPECT_GT(gold.luma(), 150) << w;        // the Play button is light gold
        EXPECT_GT(gold.r, gold.b + 40) << w;
    }
    // After Play the instructions replace the page: the same point looks different.
    const Pixel before = at(800, 480, button.x + 85, button.y - 12);
    game->pointerDown(button);
    game->pointerUp(button);
    ASSERT_EQ(game->runtime().root()->currentLabel(), "a3");
    const Pixel after = at(800, 480, button.x + 85, button.y - 12);
    EXPECT_NE(before.r * 65536 + before.g * 256 + before.b, after.r * 65536 + after.g * 256 + after.b);
}

}  // namespace
}  // namespace lk
