// The simulated ad networks: what each call leads to, in which order, and
// that nothing arrives inside the call that caused it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_fixture.h"
#include "platform/services/ads.h"

namespace lk {
namespace {

// The sizes here carry the tests' numbers. Btn is 40 by 40 and "under" sits at 380,220, so a tap
// at 400,240 hits its middle unless an overlay takes it. AdFullScreen fills the 800 by 480 stage,
// and AdBanner is 56 high, the height the banner test expects.
const char* kSymbols = R"([
  {"name": "Btn", "frames": 1, "items": [{"shape": [{"rect": [0, 0, 40, 40], "fill": "#fff"}]}]},
  {"name": "AdFullScreen", "frames": 1, "items": [
    {"shape": [{"rect": [0, 0, 800, 480], "fill": "#222"}]},
    {"text": "-", "name": "adKind", "x": 300, "y": 200, "width": 200, "height": 30},
    {"clip": "Btn", "name": "adClose", "x": 740, "y": 10}]},
  {"name": "AdBanner", "frames": 1, "items": [{"shape": [{"rect": [0, 0, 800, 56], "fill": "#eee"}]}]},
  {"name": "Root", "frames": 1, "items": [{"clip": "Btn", "name": "under", "x": 380, "y": 220}]}
])";

// Both tables are indexed by the enumerators' values, so their order must follow AdEvent's enums;
// an enumerator put in the middle would shift the names after it.
std::string name(const AdEvent& e) {
    static const char* formats[] = {"banner", "interstitial", "rewarded"};
    static const char* kinds[] = {"loaded", "failed", "opened", "closed", "left", "size", "started", "ended", "reward"};
    return std::string(formats[int(e.format)]) + " " + kinds[int(e.kind)];
}

// The ad's id and zone are added only when the event carries an ad: "filled #1 zone1", but plain
// "not filled".
std::string name(const VideoAdEvent& e) {
    static const char* kinds[] = {"filled", "not filled", "opened", "closed", "clicked", "expiring", "purchase", "left"};
    return std::string(kinds[int(e.kind)]) + (e.ad ? " #" + std::to_string(e.ad->id) + " " + e.ad->zone : "");
}

// Runs both networks on one stage and one clock. Their listeners turn events into text in
// `events`, time moves only through ms(), and take() hands over what has come since the last look.
// The networks are declared after the stage and the plan they refer to, so they are destroyed
// before them.
class SimulatedAds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stage.rt) << stage.error;
        first = std::make_unique<SimulatedFirstAdNetwork>(*stage.rt, &plan);
        second = std::make_unique<SimulatedSecondAdNetwork>(*stage.rt, &plan);
        first->setListener([this](const AdEvent& e) { events.push_back(name(e)); });
        second->setListener([this](const VideoAdEvent& e) {
            events.push_back(name(e));
            // The strings in `events` cannot be shown again, so the ad itself is kept for show().
            if (e.ad) lastAd = *e.ad;
        });
        second->configure("app", {"zone1"}, {true, "0"});
        ClipPtr under = stage.root->child("under");
        under->onTap("t", [this] { underTaps++; });
    }

    // ms(0) leaves the clock where it is but still delivers what is already due. The tests use it
    // to tell an event that comes just after a call from one that comes inside it.
    void ms(int n) { stage.rt->advanceBy(Micros(n) * 1000); }
    void tapAt(Vec2 p) {
        stage.rt->pointerDown(p);
        stage.rt->pointerUp(p);
    }
    void tapClose(const ClipPtr& full) {
        ASSERT_TRUE(full);
        tapAt(full->child("adClose")->stageBounds().centre());
    }
    // Leaves `events` empty, so the next expectation sees only newer events.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    test::Stage stage{"Root", kSymbols};
    AdFillPlan plan;
    std::unique_ptr<SimulatedFirstAdNetwork> first;
    std::unique_ptr<SimulatedSecondAdNetwork> second;
    std::vector<std::string> events;
    VideoAd lastAd;
    int underTaps = 0;
};

using Strings = std::vector<std::string>;

TEST_F(SimulatedAds, InterstitialLoadsShowsAndClosesInOrderNeverInsideTheCall) {
    first->setUpInterstitial("unit");
    first->requestInterstitial();
    EXPECT_TRUE(take().empty());
    ms(SimulatedAdBase::kAnswerMs);
    EXPECT_EQ(take(), Strings{"interstitial loaded"});

    first->showInterstitial();
    EXPECT_TRUE(take().empty()) << "opened must come after the call";
    // The state changes inside the call although the event has yet to come.
    EXPECT_EQ(first->showing(), ShownAd::Interstitial);
    ASSERT_TRUE(first->fullScreen());
    EXPECT_EQ(first->fullScreen()->child("adKind")->text(), "Interstitial");
    ms(0);
    EXPECT_EQ(take(), Strings{"interstitial opened"});

    // It takes every press, even with the app's input locked.
    tapAt({400, 240});
    EXPECT_EQ(underTaps, 0);
    // The close button has to work while the app's input is off, or the player could not leave the
    // ad.
    stage.rt->setInputEnabled(false);
    tapClose(first->fullScreen());
    EXPECT_TRUE(take().empty());
    // As with opening, the ad is off the screen at once and only the closed event waits for the
    // next step.
    EXPECT_EQ(first->showing(), ShownAd::None);
    EXPECT_TRUE(stage.rt->overlays().empty());
    ms(0);
    EXPECT_EQ(take(), Strings{"interstitial closed"});
    stage.rt->setInputEnabled(true);
    tapAt({400, 240});
    EXPECT_EQ(underTaps, 1) << "the game takes presses again once the ad is gone";

    // The ad was used up: a second show has nothing to show.
    first->showInterstitial();
    // Long enough for a late event to show up if the refused show had queued one.
    ms(100);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(first->showing(), ShownAd::None);
}

TEST_F(SimulatedAds, InterstitialAnswersFollowThePlanAndStaleAnswersAreDropped) {
    // The networks hold a pointer to the plan, so a change made here counts for requests made
    // after the set-up in SetUp.
    plan.interstitial = false;
    first->setUpInterstitial("unit");
    first->requestInterstitial();
    ms(SimulatedAdBase::kAnswerMs);
    EXPECT_EQ(take(), Strings{"interstitial failed"});
    first->showInterstitial();
    EXPECT_FALSE(first->fullScreen()) << "nothing loaded, nothing shown";

    plan.interstitial = true;
    // Disposed or set up again before the answer: that answer never comes.
    first->requestInterstitial();
    first->disposeInterstitial();
    first->requestInterstitial();  // not set up: ignored
    ms(SimulatedAdBase::kAnswerMs);
    EXPECT_TRUE(take().empty());
    first->setUpInterstitial("unit");
    first->requestInterstitial();
    first->setUpInterstitial("unit");
    // Two requests are now waiting and their time passes in a single step. One "loaded" instead of
    // two shows that the second set-up dropped the first request's answer.
    first->requestInterstitial();
    ms(SimulatedAdBase::kAnswerMs);
    EXPECT_EQ(take(), Strings{"interstitial loaded"});

    // An ad on screen outlives a dispose; its close still comes.
    first->showInterstitial();
    // The dispose comes before the opened event is delivered, so both that event and the later
    // close have to survive it.
    first->disposeInterstitial();
    ms(0);
    tapClose(first->fullScreen());
    ms(0);
    EXPECT_EQ(take(), (Strings{"interstitial opened", "interstitial closed"}));
}

TEST_F(SimulatedAds, BannerMeasuresItsHeightBeforeItLoads) {
    first->requestBanner();  // no banner view yet
    ms(100);
    EXPECT_TRUE(take().empty());

    first->setUpBanner("unit", BannerSize::Adaptive);
    first->requestBanner();
    // The height is 0 until the answer brings the size, so the banner can be placed only after
    // that.
    EXPECT_EQ(first->bannerHeight(), 0);
    ms(SimulatedAdBase::kAnswerMs);
    EXPECT_EQ(take(), (Strings{"banner size", "banner loaded"}));
    EXPECT_EQ(first->bannerHeight(), 56);
    ASSERT_TRUE(first->banner());
    first->placeBanner(0, 480 - first->bannerHeight());
    // 480 - 56 = 424, which puts the strip on the stage's bottom edge.
    EXPECT_EQ(first->banner()->y(), 424);
    // It covers only its strip.
    tapAt({400, 240});
    // The strip covers y 424 to 480, so a tap at y 240 goes through to the button.
    EXPECT_EQ(underTaps, 1);

    first->disposeBanner();
    EXPECT_FALSE(first->banner());
    EXPECT_TRUE(stage.rt->overlays().empty());
    first->requestBanner();  // disposed: needs a new set-up
    ms(100);
    EXPECT_TRUE(take().empty());

    plan.banner = false;
    first->setUpBanner("unit", BannerSize::Adaptive);
    first->requestBanner();
    ms(SimulatedAdBase::kAnswerMs);
    EXPECT_EQ(take(), Strings{"banner failed"});
    EXPECT_FALSE(first->banner());
}

TEST_F(SimulatedAds, RewardedVideoEndsAndRewardsOnlyWhenWatchedToTheEnd) {
    first->requestRewarded("unit");
    ms(SimulatedAdBase::kAnswerMs);
    first->showRewarded();
    ms(0);
    // The first event came during the wait above and was left unread; the other two came after the
    // show.
    EXPECT_EQ(take(), (Strings{"rewarded loaded", "rewarded opened", "rewarded started"}));
    ms(SimulatedFirstAdNetwork::kRewardedVideoMs);
    EXPECT_EQ(take(), (Strings{"rewarded ended", "rewarded reward"}));
    tapClose(first->fullScreen());
    ms(0);
    EXPECT_EQ(take(), Strings{"rewarded closed"});

    // Closed early: no end, no reward, even once the video's time is over.
    first->requestRewarded("unit");
    ms(SimulatedAdBase::kAnswerMs);
    first->showRewarded();
    ms(100);
    tapClose(first->fullScreen());
    // Runs past the moment when the reward would have been due, so its absence from the list shows
    // that closing early cancelled it.
    ms(SimulatedFirstAdNetwork::kRewardedVideoMs);
    EXPECT_EQ(take(), (Strings{"rewarded loaded", "rewarded opened", "rewarded started", "rewarded closed"}));

    plan.rewarded = false;
    first->requestRewarded("unit");
    ms(SimulatedAdBase::kAnswerMs);
    EXPECT_EQ(take(), Strings{"rewarded failed"});
}

TEST_F(SimulatedAds, VideoZoneFillsShowsOnceAndAnExpiredVideoIsNotShown) {
    EXPECT_TRUE(second->options().gdprRequired);
    second->requestInterstitial("other");  // not a configured zone
    ms(100);
    EXPECT_TRUE(take().empty());

    second->requestInterstitial("zone1");
    EXPECT_TRUE(take().empty());
    ms(SimulatedAdBase::kAnswerMs);
    EXPECT_EQ(take(), Strings{"filled #1 zone1"});
    // A copy, because the next fill overwrites lastAd.
    const VideoAd ad = lastAd;
    EXPECT_TRUE(second->show(ad));
    EXPECT_FALSE(second->show(ad)) << "an ad shows once";
    EXPECT_TRUE(take().empty());
    ms(0);
    EXPECT_EQ(take(), Strings{"opened #1 zone1"});
    tapAt({400, 240});
    EXPECT_EQ(underTaps, 0);
    tapClose(second->fullScreen());
    ms(0);
    EXPECT_EQ(take(), Strings{"closed #1 zone1"});

    second->requestInterstitial("zone1");
    ms(SimulatedAdBase::kAnswerMs);
    // The first call uses up the one ready video, so the second finds none and returns false.
    EXPECT_TRUE(second->expireReady());
    EXPECT_FALSE(second->expireReady());
    ms(0);
    EXPECT_EQ(take(), (Strings{"filled #2 zone1", "expiring #2 zone1"}));
    // lastAd is ad #2 by now, the one that has just expired.
    EXPECT_FALSE(second->show(lastAd));
    EXPECT_FALSE(second->fullScreen());

    plan.video = false;
    second->requestInterstitial("zone1");
    ms(SimulatedAdBase::kAnswerMs);
    EXPECT_EQ(take(), Strings{"not filled"});
}

TEST_F(SimulatedAds, ANetworkThatGoesTakesItsOverlaysAndPendingEventsWithIt) {
    first->setUpBanner("unit", BannerSize::Adaptive);
    first->requestBanner();
    first->requestRewarded("unit");
    ms(SimulatedAdBase::kAnswerMs);
    first->showRewarded();
    // Drops the loaded events. The opened event is still pending, as no step has run since the
    // show, so the network goes with an event and a running video outstanding.
    take();
    // The banner and the full-screen ad.
    EXPECT_EQ(stage.rt->overlays().size(), 2u);
    first.reset();
    EXPECT_TRUE(stage.rt->overlays().empty());
    ms(SimulatedFirstAdNetwork::kRewardedVideoMs);
    EXPECT_TRUE(take().empty());
    // A timer left behind would later call into a network that no longer exists.
    EXPECT_FALSE(stage.rt->oneShotPending());
}

TEST(AdsMode, ParsesTheTwoModesOnly) {
    EXPECT_EQ(parseAdsMode("none"), AdsMode::None);
    EXPECT_EQ(parseAdsMode("simulated"), AdsMode::Simulated);
    // The match is case-sensitive, and neither this nor the empty text falls back to a mode.
    EXPECT_FALSE(parseAdsMode("Simulated"));
    EXPECT_FALSE(parseAdsMode(""));
}

}  // namespace
}  // namespace lk
