// The level-end sequence opens the level's own way out: level 3's round
// vault door, levels 1 and 2 an arched door in the colour of their exit.
// Played on the real art from the level's start, the level end begun the way
// the final puzzle begins it, and checked by the stage's pixels with the door
// still shut and once it has swung open.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/clip_ops.h"
#include "platform/render/cairo_rasterizer.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

struct Rgb {
    int r, g, b;
    int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

struct Probe {
    int x, y;              // the centre of a 5 x 5 patch, in stage pixels
    const char* expected;  // what a player should see there
    std::function<bool(const Rgb&)> holds;
};

struct Case {
    int level;
    std::vector<Probe> shut;    // the sequence's frame 14: the door in, still shut
    std::vector<Probe> opened;  // its frame 40: the leaf swung back to its hinge
};

void PrintTo(const Case& c, std::ostream* os) { *os << "level " << c.level; }

// The vault door's leaf: blue-grey steel, lit, with little colour.
bool steel(const Rgb& c) {
    return c.luma() > 70 && c.luma() < 210 && c.b >= c.r && c.b - c.r < 50 && std::abs(c.r - c.g) < 20;
}
bool nightSky(const Rgb& c) { return c.luma() < 70; }  // the sequence's dark backdrop
bool light(const Rgb& c) { return c.luma() > 200 && c.r >= c.b; }  // the warm light beyond a door
bool plum(const Rgb& c) { return c.r > c.g + 25 && c.b > c.g + 15; }  // level 1's library door
bool green(const Rgb& c) { return c.g > c.r + 15 && c.g > c.b + 15; }  // level 2's yard door

std::vector<Case> cases() {
    return {
        {1,
         {{400, 300, "the arched door's leaf in the library door's plum", plum},
          {300, 262, "the night beside the narrow door, no round door", nightSky},
          {500, 262, "the night beside the narrow door, no round door", nightSky}},
         {{400, 300, "the light through the open doorway", light}}},
        {2,
         {{400, 300, "the arched door's leaf in the yard door's green", green},
          {300, 262, "the night beside the narrow door, no round door", nightSky},
          {500, 262, "the night beside the narrow door, no round door", nightSky}},
         {{400, 300, "the light through the open doorway", light}}},
        {3,
         {{300, 262, "the round steel leaf's left side", steel},
          {500, 262, "the round steel leaf's right side", steel},
          {400, 170, "the round steel leaf's top", steel},
          {400, 300, "the round steel leaf, not a wooden one", steel}},
         {{440, 262, "the daylight through the open round doorway", light},
          {500, 262, "the daylight where the leaf stood", light}}},
    };
}

class LevelEndDoor : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        real = std::make_unique<test::RealGame>();
        ASSERT_EQ(real->error(), "");
    }

    MainClass& m() { return real->shell(); }
    Runtime& rt() { return real->rt(); }
    ClipPtr at(const std::string& path) { return real->at(path); }
    void tapClip(const ClipPtr& c) { real->tap(c); }

    // The level in play, then the level end as its exit starts it.
    void startLevelEnd(int level) {
        rt().advanceBy(4'000'000);
        m().setLevelUnlocked(2, true), m().setLevelUnlocked(3, true);  // unlocked, as after their videos
        tapClip(at("play_btn"));
        tapClip(at("next_btns"));
        tapClip(at("L" + std::to_string(level)));
        tapClip(at("StartGameMc/MainGameMc" + std::to_string(level) + "/play_btn"));
        ASSERT_TRUE(m().playing());
        rt().dispatch([&] {
            m().levelEnding = true;
            m().Main_DisabledFunc();
            setVisible(m().levelEndCurtain, true);
            showLabel(m().levelEndCurtain, "a2");
            ASSERT_TRUE(m().levelEndSequence);
            m().levelEndSequence->gotoAndPlay("a2");
        });
    }

    // The sequence played on to its frame `frame`, the stage drawn and probed.
    void expectAt(int frame, const std::vector<Probe>& probes) {
        ClipPtr ins = m().levelEndSequence;
        ASSERT_TRUE(ins);
        ASSERT_LE(ins->currentFrame(), frame);
        rt().advanceFrames(frame - ins->currentFrame());
        ASSERT_EQ(ins->currentFrame(), frame);
        DisplayList dl;
        rt().buildDisplayList(dl);
        std::vector<uint32_t> px(800 * 480);
        CairoRasterizer().draw(dl, reinterpret_cast<unsigned char*>(px.data()), 800, 480, 800 * 4);
        for (const Probe& p : probes) {
            Rgb sum{0, 0, 0};
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const uint32_t v = px[size_t(p.y + dy) * 800 + size_t(p.x + dx)];
                    sum.r += int((v >> 16) & 0xFF), sum.g += int((v >> 8) & 0xFF), sum.b += int(v & 0xFF);
                }
            const Rgb c{sum.r / 25, sum.g / 25, sum.b / 25};
            EXPECT_TRUE(p.holds(c)) << "level " << GetParam().level << ", frame " << frame << ", at (" << p.x << ", "
                                    << p.y << "): expected " << p.expected << ", found rgb(" << c.r << ", " << c.g
                                    << ", " << c.b << ")";
        }
    }

    std::unique_ptr<test::RealGame> real;
};

TEST_P(LevelEndDoor, OpensTheLevelsOwnWayOut) {
    const Case& c = GetParam();
    startLevelEnd(c.level);
    expectAt(14, c.shut);
    expectAt(40, c.opened);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelEndDoor, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace lk
