// The level-end sequence against the background, the exit dialog and the
// interstitial, on the real art. A script cannot start the level end without
// solving the level, so these tests start it the way the final puzzle does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/clip_ops.h"
#include "tests/support/real_game.h"

namespace lk {
namespace {

// Plays a real game up to the last step of level 1, in both ad modes, and checks how the level end
// copes with being interrupted. Each test calls startLevelEnd() first, which leaves the clip from
// ins() running, then moves time on with frames() or seconds() and reads clip labels and frame
// numbers. SetUp() has to build the game before that, because the helpers go through `real` or
// `game`.
class LevelEnd : public ::testing::TestWithParam<AdsMode> {
protected:
    void SetUp() override {
        real = std::make_unique<test::RealGame>(test::RealGameOptions{.ads = GetParam(), .network = true});
        ASSERT_EQ(real->error(), "");
        game = &real->game();
    }

    MainClass& m() { return real->shell(); }
    Runtime& rt() { return real->rt(); }
    ClipPtr at(const std::string& path) { return real->at(path); }
    void tapClip(const ClipPtr& c) { real->tap(c); }
    void closeAd() {
        // Does nothing when there is no simulated network or no full-screen ad is up, so tests can
        // call it in either mode.
        if (SimulatedFirstAdNetwork* ads = game->simulatedFirstAds())
            if (ClipPtr full = ads->fullScreen()) tapClip(full->child("adClose"));
    }
    void seconds(double s) { real->seconds(s); }
    void frames(int n) { real->frames(n); }
    ClipPtr ins() { return m().levelEndSequence; }

    // Level 1 in play, then its final puzzle's last step.
    void startLevelEnd() {
        seconds(4);
        closeAd();
        seconds(0.1);  // its close event comes later
        tapClip(at("play_btn"));
        tapClip(at("next_btns"));
        tapClip(at("L1"));
        tapClip(at("StartGameMc/MainGameMc1/play_btn"));
        ASSERT_TRUE(m().playing());
        // Sets by hand the state the final puzzle would leave. levelEndAdDue is not among it, yet
        // must be true once dispatch returns.
        rt().dispatch([&] {
            m().levelEnding = true;
            m().Main_DisabledFunc();
            setVisible(m().levelEndCurtain, true);
            showLabel(m().levelEndCurtain, "a2");
            ASSERT_TRUE(ins());
            ins()->gotoAndPlay("a2");
        });
        ASSERT_TRUE(m().levelEndAdDue);
        // Ten frames in, the clip must still be running, so the frame a test notes next is one in
        // mid-play.
        frames(10);
        ASSERT_TRUE(ins()->isPlaying());
    }
    std::string levelLabel() { return at("StartGameMc/MainGameMc1")->currentLabel(); }

    std::unique_ptr<test::RealGame> real;
    Game* game = nullptr;
};

TEST_P(LevelEnd, TheBackgroundFreezesInsAndResumePlaysItOnFromThatFrame) {
    startLevelEnd();
    const int frozenAt = ins()->currentFrame();
    game->deactivate();
    seconds(5);
    EXPECT_EQ(ins()->currentFrame(), frozenAt);
    EXPECT_EQ(at("nMc")->currentLabel(), "a2");
    EXPECT_EQ(levelLabel(), "a1");
    game->activate();
    game->resume();
    // A single frame tells a resume from a restart or a catch-up: frozen at 30, the clip must now
    // be at 31, although five seconds went by.
    frames(1);
    EXPECT_EQ(ins()->currentFrame(), frozenAt + 1);
    seconds(3);
    EXPECT_EQ(levelLabel(), "FinalPage");
    EXPECT_EQ(at("nMc")->currentLabel(), "a1");
    EXPECT_TRUE(rt().inputEnabled());
}

TEST_P(LevelEnd, TheExitDialogOpensAtOnceFreezesInsAndNoPlaysItOn) {
    startLevelEnd();
    const int frozenAt = ins()->currentFrame();
    game->key(DeviceKey::Back);
    // The dialog is open at y 0 and put away at y -800, where the No tap below must return it.
    EXPECT_EQ(at("ext_level")->y(), 0) << "no interstitial during the level end";
    EXPECT_FALSE(m().exitDialogAfterAd);
    EXPECT_TRUE(rt().inputEnabled()) << "the dialog takes taps during the locked level end";
    seconds(5);
    EXPECT_EQ(ins()->currentFrame(), frozenAt);
    tapClip(at("ext_level/exNo"));
    EXPECT_EQ(at("ext_level")->y(), -800);
    frames(1);
    EXPECT_EQ(ins()->currentFrame(), frozenAt + 1);
    seconds(3);
    EXPECT_EQ(levelLabel(), "FinalPage");
}

TEST_P(LevelEnd, TheLevelCompletePageComesWithTheAdOrAtTheEndOfIns) {
    startLevelEnd();
    // Up to ins "a3", where the interstitial is shown where there is a network.
    while (ins()->currentLabel() != "a3") frames(1);
    const bool simulated = GetParam() == AdsMode::Simulated;
    SimulatedFirstAdNetwork* ads = game->simulatedFirstAds();
    // Without a simulated network `ads` is null, so the left side is false and still matches
    // `simulated`.
    EXPECT_EQ(ads && ads->showing() == ShownAd::Interstitial, simulated);
    seconds(0.7);
    if (simulated) {
        // The follow-up 700 ms after the show: ins had not reached "a4" yet.
        EXPECT_EQ(levelLabel(), "FinalPage");
        EXPECT_FALSE(m().levelEndAdDue);
        EXPECT_EQ(at("nMc")->currentLabel(), "a1");
        EXPECT_EQ(ads->showing(), ShownAd::Interstitial) << "the ad stays until the player closes it";
    } else {
        EXPECT_EQ(levelLabel(), "a1") << "only the end of ins leads on";
        EXPECT_TRUE(m().levelEndAdDue);
        seconds(2);
        EXPECT_EQ(levelLabel(), "FinalPage");
    }
    EXPECT_TRUE(m().levelEnding);
    EXPECT_FALSE(m().playing());
    // Changes nothing without an ad. With one, closing it must not disturb the page already
    // reached: the label stays "a1" and input stays on.
    closeAd();
    seconds(1);
    EXPECT_EQ(at("nMc")->currentLabel(), "a1");
    EXPECT_TRUE(rt().inputEnabled());
}

// The lambda names every mode but None "Simulated", so a third mode needs its own name here:
// GoogleTest wants them unique within a suite.
INSTANTIATE_TEST_SUITE_P(Ads, LevelEnd, ::testing::Values(AdsMode::None, AdsMode::Simulated),
                         [](const auto& info) { return info.param == AdsMode::None ? "None" : "Simulated"; });

}  // namespace
}  // namespace lk
