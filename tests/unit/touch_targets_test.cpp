// Every control a finger can tap is at least 44 x 44 CSS pixels on a phone
// held sideways (844 x 390: the 800 x 480 stage fit to its height, so a CSS
// pixel is 480 / 390 stage units and 44 of them are 54.2). Measured where a
// press lands, through the hit test, on the screens the walkthroughs show:
// a control's reach may extend beyond what it draws (a pad that shows
// nothing), and it stops where a neighbour's begins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/recorded_script.h"
#include "frontends/headless/script_runner.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/tappables.h"
#include "tests/support/real_game.h"
#include "tests/support/screen_scripts.h"

namespace lk {
namespace {

constexpr double kPhoneHeightCss = 390, kMinCss = 44;
constexpr double kStep = 0.25;   // stage units between the points tried
constexpr double kReach = 120;   // how far from the press point a control is followed

double minStage(const Runtime& rt) { return kMinCss * rt.art().stageHeight / kPhoneHeightCss; }

// The ad networks' own layers (a banner, a full-screen ad) are not the
// game's, and a phone in the browser shows none: they are set aside while
// the game's controls are measured.
class WithoutOverlays {
public:
    explicit WithoutOverlays(const Runtime& rt) : rt_(rt) {
        for (const ClipPtr& o : rt.overlays()) {
            shown_.push_back(o->visible());
            o->setVisible(false);
        }
    }
    ~WithoutOverlays() {
        for (size_t i = 0; i < rt_.overlays().size() && i < shown_.size(); ++i)
            rt_.overlays()[i]->setVisible(shown_[i]);
    }
    WithoutOverlays(const WithoutOverlays&) = delete;
    WithoutOverlays& operator=(const WithoutOverlays&) = delete;

private:
    const Runtime& rt_;
    std::vector<bool> shown_;
};

// How far a press still reaches the clip from p, along (dx, dy), on the stage.
double runFrom(const Runtime& rt, const Clip* c, Vec2 p, double dx, double dy) {
    double d = 0;
    while (d + kStep <= kReach) {
        const Vec2 q{p.x + dx * (d + kStep), p.y + dy * (d + kStep)};
        if (q.x < 0 || q.y < 0 || q.x > rt.art().stageWidth || q.y > rt.art().stageHeight) break;
        if (rt.hitTest(q).get() != c) break;
        d += kStep;
    }
    return d;
}

struct Reach {
    double w, h;
};

// The widest and tallest run of points that reach the clip through its press
// point (the one a key press uses).
Reach reachOf(const Runtime& rt, const Tappable& t) {
    const Clip* c = t.clip.get();
    return {runFrom(rt, c, t.point, -1, 0) + runFrom(rt, c, t.point, 1, 0),
            runFrom(rt, c, t.point, 0, -1) + runFrom(rt, c, t.point, 0, 1)};
}

// Controls let through while their art is being redrawn with a pad (the
// `lk:hit-only` shapes of the SVG sources); none today. One that grows
// fails until it is taken off.
const std::set<std::string> kKnownSmall = {};

TEST(TouchTargets, EveryControlOnTheWalkthroughsScreensIsAFingerWide) {
    auto art = test::realArt();
    ASSERT_NE(art, nullptr);
    std::map<std::string, std::string> small;  // control -> its reach and where, the first time
    int screens = 0, controls = 0;
    for (const test::ScreenScript& script :
         test::screenScripts({"shell_screens", "level_start", "level1_end", "level2_end", "level3_end", "menu_panels",
                              "menu_home", "lifecycle_back", "ads_unlock", "card_records", "clue_marks", "level3_edges",
                              "level1_screens", "level1_edges", "level2_edges", "hints_video", "keys_focus",
                              "menu_connectivity"}, 2)) {
        const char* stem = script.name.c_str();
        ScriptOptions o;
        o.files = {script.file};
        o.configPath = LK_SOURCE_DIR "/assets/config.json";
        if (!readScriptHeader(o.files[0]).ads) o.ads = AdsMode::None;
        o.captureScreenshot = [](const std::string&, const DisplayList&) {};
        o.inspectScreen = [&](const std::string& file, const Runtime& rt) {
            ++screens;
            const WithoutOverlays bare(rt);
            for (const Tappable& t : tappables(rt)) {
                ++controls;
                const Reach r = reachOf(rt, t);
                const double need = minStage(rt) - kStep;
                if (r.w >= need && r.h >= need) continue;
                char line[256];
                std::snprintf(line, sizeof line, "%.1f x %.1f stage (%.0f x %.0f CSS px) on %s/%s", r.w, r.h,
                              r.w * kPhoneHeightCss / rt.art().stageHeight,
                              r.h * kPhoneHeightCss / rt.art().stageHeight, stem, file.c_str());
                small.emplace(t.clip->path(), line);
            }
        };
        std::ostringstream sink;
        EXPECT_EQ(runScripts(art, o, sink, sink), 0) << stem << ": " << sink.str();
    }
    EXPECT_GT(screens, 40);
    EXPECT_GT(controls, 250);
    for (const auto& [path, what] : small)
        if (!kKnownSmall.count(path)) ADD_FAILURE() << path << ": " << what;
    for (const std::string& path : kKnownSmall)
        EXPECT_TRUE(small.count(path)) << path << " is a finger wide now: take it off kKnownSmall";
}

}  // namespace
}  // namespace lk
