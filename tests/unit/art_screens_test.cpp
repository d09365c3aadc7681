// Screens of levels 2 and 3 drawn from the real art, each put into a known
// state by its labels alone (no play), and checked by their pixels where an
// art fault once showed: a preview spilling out of its frame, furniture under
// an arrow, a fitted part not drawn, a lid over a close-up's border, a knob
// off its dome, a torch in two pieces, slats floating off the stage, a
// pendulum hidden behind a drawer, a hint over a parcel's edge, a clue's mark
// run into its boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/clip_ops.h"
#include "platform/render/cairo_rasterizer.h"
#include "platform/runtime/runtime.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

struct Rgb {
    double r, g, b;
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// One step into the level clip: the clip at `path` (from the level clip)
// shows `label` (a label, or a frame number as text).
struct Step {
    std::string path;
    std::string label;
};

struct Probe {
    double x, y;           // the centre of a 9 x 9 patch, in stage pixels
    const char* expected;  // what a player should see there
    std::function<bool(const Rgb&)> holds;
};

struct Screen {
    const char* name;
    std::string levelClip;
    std::vector<Step> steps;
    std::vector<Probe> probes;
};

bool brassFrame(const Rgb& c) { return c.luma() > 120 && c.r > c.b + 40; }
bool nightSky(const Rgb& c) { return c.luma() < 60 && c.b > c.r + 20; }  // dark blue, not grey stone
bool notCopper(const Rgb& c) { return c.r < c.b + 25; }
bool fittedPart(const Rgb& c) { return c.luma() > 70; }  // not the dark empty slot
bool paper(const Rgb& c) { return c.luma() > 190; }
bool notRed(const Rgb& c) { return c.r < c.g + 50; }
bool notWood(const Rgb& c) { return c.r < c.b + 20; }  // the vault's blue-grey stone, not pale wood
bool polishedMetal(const Rgb& c) { return c.luma() > 140; }  // not the dark wall through the glass
bool unlit(const Rgb& c) { return c.luma() < 60; }  // none of the clue's glowing paint

std::vector<Screen> screens() {
    return {
        {"L2PreviewStaysInItsFrame", "Level2Clip", {{"", "StartPage"}},
         {{770, 200, "the preview's brass frame", brassFrame}}},
        {"L3PreviewFloorStaysInItsFrame", "Level3Clip", {{"", "StartPage"}},
         {{795, 308, "the night sky right of the frame", nightSky}}},
        {"L2BoilerRoomKeepsItsLeftArrowClear", "Level2Clip", {{"", "a2"}, {"InWind", "empty"}},
         {{118, 190, "the steel wall above the left arrow, no boiler", notCopper},
          {118, 320, "the steel wall below the left arrow, no boiler", notCopper}}},
        {"L3TickerDrawsTheGearOnceItIsIn", "Level3Clip",
         {{"", "a2"}, {"InWind", "empty"}, {"Clip2/m4", "a2"}, {"Clip2/m4/m4_1", "a1"}, {"Clip2/m4/m4_1/s1", "2"}},
         {{322, 282, "the gear in its socket", fittedPart}}},
        {"L3CigarBoxLidLeavesTheCloseUpsBorder", "Level3Clip",
         {{"", "a1"}, {"InWind", "a2"}, {"InWind/in_2", "a3"}},
         {{445, 106, "the close-up's paper under its top border", paper}}},
        {"L3DeadTorchIsOneThing", "Level3Clip", {{"", "a2"}, {"InWind", "empty"}},
         {{427, 410, "the floor under the torch, no loose red block", notRed}}},
        {"L3CrateSlatsLandBesideTheCrate", "Level3Clip",
         {{"", "a4"}, {"InWind", "empty"}, {"Clip4/m2", "a2"}, {"Clip4/m2/m2_1", "a3"}},
         {{785, 200, "the wall at the room's right edge, no slat in the air", notWood}}},
        {"L3DomeKnobSitsOnTheDome", "Level3Clip",
         {{"", "a3"}, {"InWind", "empty"}, {"Clip3/m4", "a2"}, {"Clip3/m4/m4_1", "a1"}},
         {{445, 128, "the brass knob on the dome's crown", polishedMetal}}},
        {"L2HungPendulumSwingsAboveTheDrawer", "Level2Clip",
         {{"", "a1"}, {"InWind", "empty"}, {"Clip1/m7", "a2"}, {"Clip1/m7/m7_1", "a3"}},
         {{450, 328, "the pendulum's brass bob, swinging above the drawer", polishedMetal}}},
        {"L3ParcelHintStaysOnThePaper", "Level3Clip",
         {{"", "a3"}, {"InWind", "a4"}, {"InWind/in_4", "a1"}},
         {{380, 366, "the paper left of the hint, not the parcel's bottom edge", paper},
          {510, 366, "the paper right of the hint, not the parcel's bottom edge", paper}}},
        {"L3WellCluesStarKeepsClearOfItsBoxes", "Level3Clip",
         {{"", "a3"}, {"InWind", "empty"}, {"Clip3/m1", "a2"}, {"Clip3/m1/m1_1", "a3"}},
         {{372, 210, "the dark well between the star and its first box", unlit}}},
    };
}

class ArtScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(ArtScreens, ShowWhatAPlayerShouldSee) {
    const Screen& s = GetParam();
    std::string error;
    const std::shared_ptr<const ArtPackage> art = test::realArt(&error);
    ASSERT_NE(art, nullptr) << error;
    Runtime rt(art);
    rt.createRoot();
    // The level clip drawn over everything, as the game shows it inside the shell.
    ClipPtr level = rt.addOverlay(s.levelClip);
    ASSERT_NE(level, nullptr);
    for (const Step& st : s.steps) {
        ClipPtr c = st.path.empty() ? level : childAt(level, st.path);
        ASSERT_NE(c, nullptr) << st.path;
        // An opened spot comes to the front of its room, as a tap on it brings it.
        if (Clip* parent = c->parent(); parent && parent->name().rfind("Clip", 0) == 0) parent->bringToFront(c.get());
        const bool frame = st.label[0] >= '0' && st.label[0] <= '9';
        if (frame) {
            c->gotoAndStop(std::stoi(st.label));
            ASSERT_EQ(c->currentFrame(), std::stoi(st.label)) << st.path;
        } else {
            c->gotoAndStop(st.label);
            ASSERT_EQ(c->currentLabel(), st.label) << st.path;
        }
    }
    DisplayList dl;
    rt.buildDisplayList(dl);
    // To look at a screen: LK_ART_SCREENS=DIR writes each one there.
    if (const char* dir = std::getenv("LK_ART_SCREENS")) writePng(dl, std::string(dir) + "/" + s.name + ".png", 800, 480, nullptr);
    std::vector<uint32_t> buf(800 * 480);
    CairoRasterizer().draw(dl, reinterpret_cast<unsigned char*>(buf.data()), 800, 480, 800 * 4);
    for (const Probe& p : s.probes) {
        Rgb sum{0, 0, 0};
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const uint32_t px = buf[size_t(int(p.y) + dy) * 800 + size_t(int(p.x) + dx)];
                sum.r += (px >> 16) & 0xFF;
                sum.g += (px >> 8) & 0xFF;
                sum.b += px & 0xFF;
            }
        const Rgb c{sum.r / 81, sum.g / 81, sum.b / 81};
        EXPECT_TRUE(p.holds(c)) << s.name << " at (" << p.x << ", " << p.y << "): expected " << p.expected
                                << ", found rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(LevelsTwoAndThree, ArtScreens, ::testing::ValuesIn(screens()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lk
