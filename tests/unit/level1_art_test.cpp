// Level 1's art as a first player sees it, checked by its pixels: the faults
// that player met, each looked for where it showed.
//
// The screens a player reaches quickly are played to by
// tests/scripts/level1_screens.lks, whose screenshots are read back here.
// The states late in the chain are drawn by putting a spot's close view on
// the stage as an overlay at the frame in question: what is checked is how
// the art draws them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/script_runner.h"
#include "platform/render/cairo_rasterizer.h"
#include "platform/runtime/runtime.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

struct Pixel {
    int r = 0, g = 0, b = 0;
    int luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

// An 800 x 480 picture of the stage.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    Pixel at(int x, int y) const {
        const uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }
    Pixel mean(int x, int y, int r = 1) const {  // over a (2r+1)^2 square
        Pixel m;
        int n = 0;
        for (int j = y - r; j <= y + r; ++j)
            for (int i = x - r; i <= x + r; ++i, ++n) {
                const Pixel p = at(i, j);
                m.r += p.r, m.g += p.g, m.b += p.b;
            }
        return {m.r / n, m.g / n, m.b / n};
    }
};

Image loadPng(const std::string& path) {
    Image img;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        img.w = cairo_image_surface_get_width(s);
        img.h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        img.px.resize(size_t(img.w) * size_t(img.h));
        for (int y = 0; y < img.h; ++y)
            std::copy_n(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)), img.w,
                        img.px.begin() + ptrdiff_t(y) * img.w);
    }
    cairo_surface_destroy(s);
    return img;
}

// --- what the checks look for ------------------------------------------------

// Along a row of clue numbers: the runs of columns holding ink, told apart
// into figures and separator dots. Every dot keeps a clear gap from the
// figures on both sides, and there is one dot between each two numbers.
std::string dotsStandApart(const Image& img, int x0, int x1, int y0, int y1, int numbers) {
    // The rows of the figures: where the darkest ink is.
    int top = y1, bottom = y0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (img.at(x, y).luma() < 60) top = std::min(top, y), bottom = std::max(bottom, y);
    if (bottom - top < 10) return "no row of figures found";
    struct Run {
        int from, to, most;
    };
    std::vector<Run> runs;
    for (int x = x0; x <= x1; ++x) {
        int ink = 0;
        for (int y = top; y <= bottom; ++y) ink += img.at(x, y).luma() < 170;
        if (!ink) continue;
        if (!runs.empty() && runs.back().to == x - 1) {
            runs.back().to = x;
            runs.back().most = std::max(runs.back().most, ink);
        } else {
            runs.push_back({x, x, ink});
        }
    }
    const int figureHeight = bottom - top + 1;
    int dots = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        if (r.most > figureHeight / 4 || r.to - r.from > 9) continue;  // a figure
        ++dots;
        const int before = i ? r.from - runs[i - 1].to - 1 : 99;
        const int after = i + 1 < runs.size() ? runs[i + 1].from - r.to - 1 : 99;
        if (std::min(before, after) < 5) {
            std::ostringstream os;
            os << "the dot at x " << r.from << " stands " << std::min(before, after) << " px from a figure";
            return os.str();
        }
    }
    if (dots != numbers - 1) {
        std::ostringstream os;
        os << dots << " separate dots between " << numbers << " numbers";
        return os.str();
    }
    return "";
}

// --- the screens the script plays to -----------------------------------------

class Level1Screens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/latchkey-level1-art-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::string error;
        const std::shared_ptr<const ArtPackage> art = test::realArt(&error);
        ASSERT_TRUE(art) << error;
        ScriptOptions o;
        o.files = {std::string(LK_SOURCE_DIR) + "/tests/scripts/level1_screens.lks"};
        o.screenshotDir = dir_;
        std::ostringstream out, err;
        ASSERT_EQ(runScripts(art, o, out, err), 0) << err.str();
        Runtime rt(art);
        ClipPtr banner = rt.addOverlay("AdBanner");
        ASSERT_NE(banner, nullptr);
        bannerTop_ = 480 - int(banner->stageBounds().h + 0.5);  // the script saw it at the bottom edge
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    Image shot(const std::string& name) {
        Image img = loadPng(dir_ + "/" + name);
        EXPECT_EQ(img.w, 800) << name;
        return img;
    }

    static std::string dir_;
    static int bannerTop_;
};
std::string Level1Screens::dir_;
int Level1Screens::bannerTop_ = 0;

TEST_F(Level1Screens, TheSunCardsDotsStandBetweenItsNumbers) {
    const Image card = shot("sun_card.png");
    ASSERT_EQ(card.w, 800);
    EXPECT_EQ(dotsStandApart(card, 370, 592, 76, 160, 3), "");
}

TEST_F(Level1Screens, TheLampShowsAGreenStarAndDarkFiguresOnALightCard) {
    const Image lamp = shot("lamp_clue.png");
    ASSERT_EQ(lamp.w, 800);
    const Pixel star = lamp.mean(378, 333, 2);
    EXPECT_GT(star.g, star.r + 40);  // green, the colour it stands for, not gold
    EXPECT_GT(star.g, star.b + 40);
    // "= 2": the figures' darkest ink against the card under them
    int darkest = 255, ground = 0;
    for (int y = 311; y <= 355; ++y)
        for (int x = 404; x <= 504; ++x) darkest = std::min(darkest, lamp.at(x, y).luma());
    ground = lamp.mean(500, 351, 1).luma();
    EXPECT_LT(darkest, 70);
    EXPECT_GT(ground - darkest, 120);
}

TEST_F(Level1Screens, TheStrongboxSaysThreeDialsBelowItsDialPlate) {
    const Image box = shot("strongbox.png");
    ASSERT_EQ(box.w, 800);
    // a line of letters: many dark strokes along one row (the plate's rim
    // crosses a row at most twice)
    int most = 0;
    for (int y = 308; y <= 322; ++y) {
        int strokes = 0;
        bool dark = false;
        for (int x = 400; x <= 490; ++x) {
            const bool d = box.at(x, y).luma() < 80;
            strokes += d && !dark;
            dark = d;
        }
        most = std::max(most, strokes);
    }
    EXPECT_GE(most, 5);
}

TEST_F(Level1Screens, TheHatBoxLidStaysClearOfTheMenuButtons) {
    const Image shut = shot("hatbox_shut.png");
    ASSERT_EQ(shut.w, 800);
    for (const char* name : {"hatbox_lifting.png", "hatbox_open.png"}) {
        const Image open = shot(name);
        ASSERT_EQ(open.w, 800);
        // right of the time plaque, the top of the stage looks as it did
        int differ = 0;
        for (int y = 0; y < 66; ++y)
            for (int x = 340; x < 800; ++x) {
                const Pixel a = shut.at(x, y), b = open.at(x, y);
                differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
            }
        EXPECT_EQ(differ, 0) << name;
    }
}

TEST_F(Level1Screens, TheInventorysLowerArrowEndsAboveTheBanner) {
    const Image room = shot("room_a1_banner.png");
    ASSERT_EQ(room.w, 800);
    // down the panel beside the arrow's chevron: just above the banner the
    // arrow's dark rim or the panel shows, not the arrow's brass running on
    // under the banner
    ASSERT_GT(bannerTop_, 380);
    ASSERT_LT(bannerTop_, 470);
    const Pixel strip = room.at(20, bannerTop_ + 8);
    EXPECT_GT(strip.luma(), 200);  // the banner is there
    int darkest = 255;
    for (int y = bannerTop_ - 6; y < bannerTop_; ++y) darkest = std::min(darkest, room.at(20, y).luma());
    EXPECT_LT(darkest, 80);
}

TEST_F(Level1Screens, NoStarStandsBeforeTheLevelSelectLine) {
    const Image sel = shot("level_select.png");
    ASSERT_EQ(sel.w, 800);
    // the line "Each level is ...": its first column of light ink as tall as
    // a capital's stem (a star is a few pixels across)
    int first = 0;
    for (int x = 60; x < 400 && !first; ++x) {
        int light = 0;
        for (int y = 80; y <= 100; ++y) light += sel.at(x, y).luma() > 150;
        if (light >= 7) first = x;
    }
    ASSERT_GT(first, 60);
    int brightest = 0;
    for (int x = first - 26; x < first - 2; ++x)
        for (int y = 84; y <= 101; ++y) brightest = std::max(brightest, sel.at(x, y).luma());
    EXPECT_LT(brightest, 110);
}

TEST_F(Level1Screens, TheStartPagePicturesTheRoomContinueGoesOnIn) {
    const Image fresh = shot("start_new.png"), resumed = shot("start_continue.png");
    ASSERT_EQ(fresh.w, 800);
    ASSERT_EQ(resumed.w, 800);
    int differ = 0;
    for (int y = 80; y < 320; y += 2)
        for (int x = 400; x < 760; x += 2) differ += fresh.at(x, y).luma() != resumed.at(x, y).luma();
    EXPECT_GT(differ, 2000);  // another room in the frame
}

// --- close views late in the chain, drawn directly -----------------------------

class Level1CloseViews : public ::testing::Test {
protected:
    void SetUp() override {
        real = std::make_unique<test::RealGame>();
        ASSERT_EQ(real->error(), "");
        game = &real->game();
        game->runtime().advanceBy(8'000'000);  // through the loader
    }

    // The close view of spot L1R<room>S<k> with its inner clip on a frame
    // (0: the last), as the stage shows it; change may alter the inner clip.
    Image closeView(int room, int k, int frame, const std::function<void(Clip&)>& change = {}) {
        Runtime& rt = game->runtime();
        for (const ClipPtr& o : std::vector<ClipPtr>(rt.overlays())) rt.removeOverlay(o);
        const std::string name = "L1R" + std::to_string(room) + "S" + std::to_string(k);
        ClipPtr spot = rt.addOverlay(name);
        Image img;
        if (!spot) return img;
        spot->gotoAndStop(2);
        ClipPtr inner = spot->child("m" + std::to_string(k) + "_1");
        if (!inner) return img;
        inner->gotoAndStop(frame ? frame : inner->totalFrames());
        if (change) change(*inner);
        DisplayList dl;
        rt.buildDisplayList(dl);
        img.w = 800, img.h = 480;
        img.px.resize(800 * 480);
        CairoRasterizer().draw(dl, reinterpret_cast<unsigned char*>(img.px.data()), 800, 480, 800 * 4);
        return img;
    }
    int innerFrames(int room, int k) {
        ClipPtr spot = game->runtime().instantiate("L1R" + std::to_string(room) + "S" + std::to_string(k));
        if (!spot) return 0;
        spot->gotoAndStop(2);
        ClipPtr inner = spot->child("m" + std::to_string(k) + "_1");
        return inner ? inner->totalFrames() : 0;
    }

    std::unique_ptr<test::RealGame> real;
    Game* game = nullptr;
};

TEST_F(Level1CloseViews, TheCrownCardsDotsStandBetweenItsNumbers) {
    const Image card = closeView(3, 6, 0);  // the heart cabinet open
    ASSERT_EQ(card.w, 800);
    EXPECT_EQ(dotsStandApart(card, 372, 590, 190, 260, 4), "");  // 2 · 10 · 9 · 3
}

TEST_F(Level1CloseViews, ItemsPutInPlaceAreDrawnThereOnceTheThingIsOpen) {
    struct Case {
        const char* what;
        int room, spot, x, y;                     // where the item was put
        std::function<bool(const Pixel&)> shows;  // its colour there
    } cases[] = {
        {"the knight on the chessboard", 1, 1, 509, 148,
         [](const Pixel& p) { return p.luma() > 215 && std::abs(p.r - p.b) < 22; }},  // white, not a board square
        {"the candle in the lantern", 4, 9, 445, 188, [](const Pixel& p) { return p.luma() > 215; }},
        {"the planet in the map tube", 3, 9, 445, 266, [](const Pixel& p) { return p.r > 200; }},
        {"the ruby in its box", 2, 9, 445, 262, [](const Pixel& p) { return p.r > 150 && p.r > p.g + 70; }},
        {"the sapphire on the globe", 3, 4, 445, 76, [](const Pixel& p) { return p.b > p.r + 60; }},
    };
    for (const Case& c : cases) {
        const Image open = closeView(c.room, c.spot, 0);
        ASSERT_EQ(open.w, 800) << c.what;
        const Pixel p = open.mean(c.x, c.y, 1);
        EXPECT_TRUE(c.shows(p)) << c.what << ": found " << p.r << "," << p.g << "," << p.b;
    }
}

TEST_F(Level1CloseViews, WhatOpensStaysBelowTheTopOfTheStage) {
    // The top of the stage over the room looks as it did while shut, on
    // every frame of the opening: nothing rises out of the picture.
    const struct {
        const char* what;
        int room, spot;
    } cases[] = {{"the globe", 3, 4}, {"the map tube", 3, 9}, {"the hat box", 4, 8}, {"the music box", 1, 2}};
    for (const auto& c : cases) {
        const Image shut = closeView(c.room, c.spot, 1);
        ASSERT_EQ(shut.w, 800) << c.what;
        const int frames = innerFrames(c.room, c.spot);
        ASSERT_GT(frames, 2) << c.what;
        for (int f = 2; f <= frames; ++f) {
            const Image now = closeView(c.room, c.spot, f);
            int differ = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 90; x < 800; ++x) {
                    const Pixel a = shut.at(x, y), b = now.at(x, y);
                    differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
                }
            EXPECT_EQ(differ, 0) << c.what << " frame " << f;
        }
    }
}

TEST_F(Level1CloseViews, TheLecternsPadlockHasNoGoldFrameAroundIt) {
    const Image lectern = closeView(2, 3, 1);
    ASSERT_EQ(lectern.w, 800);
    // around the padlock (x 421..469, y 176..232), outside it
    int gold = 0;
    for (int y = 148; y <= 248; ++y)
        for (int x = 380; x <= 510; ++x) {
            if (x >= 413 && x <= 477 && y >= 160 && y <= 240) continue;
            const Pixel p = lectern.at(x, y);
            gold += p.r > 190 && p.g > 140 && p.b < 130 && p.r - p.b > 80;
        }
    EXPECT_EQ(gold, 0);
}

TEST_F(Level1CloseViews, TheBatteryLiesClearOfTheFootlockersHasp) {
    const Image open = closeView(4, 3, 0);
    const Image taken = closeView(4, 3, 0, [](Clip& inner) {
        if (ClipPtr battery = inner.child("obj7_0")) battery->setVisible(false);
    });
    ASSERT_EQ(open.w, 800);
    ASSERT_EQ(taken.w, 800);
    // the hasp (x 425..465, y 194..234) looks the same with the battery there
    // and once it is taken; the battery itself shows somewhere
    int onHasp = 0, anywhere = 0;
    for (int y = 120; y < 300; ++y)
        for (int x = 300; x < 600; ++x) {
            const Pixel a = open.at(x, y), b = taken.at(x, y);
            const bool differ = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
            anywhere += differ;
            onHasp += differ && x >= 425 && x <= 465 && y >= 194 && y <= 234;
        }
    EXPECT_GT(anywhere, 300);
    EXPECT_EQ(onHasp, 0);
}

TEST_F(Level1CloseViews, NothingOfACloseViewLiesUnderTheHudOnAnyFrame) {
    // What the HUD keeps on screen over a close view: the inventory, the
    // time and score plaque, the menu buttons and the back arrow (a little
    // inside their edges, for anti-aliasing). There a close view shows its
    // backdrop alone, or that backdrop under the dim of a dial's panel.
    const struct {
        const char* what;
        int x0, y0, x1, y1;
    } hud[] = {{"the inventory", 0, 0, 88, 479},
               {"the clock plate", 104, 10, 332, 52},
               {"the menu buttons", 637, 9, 791, 58},
               {"the back arrow", 719, 347, 785, 413}};
    const auto near = [](const Pixel& a, int r, int g, int b) {
        return std::abs(a.r - r) + std::abs(a.g - g) + std::abs(a.b - b) <= 24;
    };
    const double dim = 0x8c / 255.0;  // the panel's dim, #05070c8c
    int spots = 0;
    for (int room = 1; room <= 4; ++room)
        for (int k = 1; const int frames = innerFrames(room, k); ++k, ++spots) {
            const Image bare = closeView(room, k, 1, [](Clip& inner) { inner.setVisible(false); });
            ASSERT_EQ(bare.w, 800);
            for (int f = 1; f <= frames; ++f) {
                const Image view = closeView(room, k, f);
                for (const auto& z : hud) {
                    int drawn = 0;
                    for (int y = z.y0; y <= z.y1; ++y)
                        for (int x = z.x0; x <= z.x1; ++x) {
                            const Pixel p = view.at(x, y), b = bare.at(x, y);
                            drawn += !near(p, b.r, b.g, b.b) &&
                                     !near(p, int(b.r * (1 - dim) + 5 * dim), int(b.g * (1 - dim) + 7 * dim),
                                           int(b.b * (1 - dim) + 12 * dim));
                        }
                    EXPECT_EQ(drawn, 0) << "L1R" << room << "S" << k << " frame " << f << " under " << z.what;
                }
            }
        }
    EXPECT_EQ(spots, 36);
}

}  // namespace
}  // namespace lk
