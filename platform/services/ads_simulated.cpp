/*
 * Plays two advertisement networks inside the process, or installs empty ones when ads are off. A
 * request starts a timer; when it fires, the fill plan decides whether the slot is filled, and the
 * listener is told. Showing a filled ad puts an overlay on the stage, and a tap on its close
 * control removes it and reports the close. The first network drops stale answers by comparing
 * generation counters, while the second matches ads by id. The second takes requests only for
 * zones configured beforehand.
 */
#include <algorithm>

#include "platform/runtime/runtime.h"
#include "platform/services/ads.h"
#include "platform/services/log.h"

namespace lk {

std::optional<AdsMode> parseAdsMode(std::string_view word) {
    if (word == "none") return AdsMode::None;
    if (word == "simulated") return AdsMode::Simulated;
    return std::nullopt;
}

// The plain pointers are taken before the moves, because a moved-from unique_ptr is null. They
// only observe: first and second own the objects.
AdNetworks makeAdNetworks(AdsMode mode, Runtime& rt, const AdFillPlan* plan) {
    AdNetworks n;
    if (mode == AdsMode::Simulated) {
        auto first = std::make_unique<SimulatedFirstAdNetwork>(rt, plan);
        auto second = std::make_unique<SimulatedSecondAdNetwork>(rt, plan);
        n.simulatedFirst = first.get();
        n.simulatedSecond = second.get();
        n.first = std::move(first);
        n.second = std::move(second);
    } else {
        n.first = std::make_unique<NoFirstAdNetwork>();
        n.second = std::make_unique<NoSecondAdNetwork>();
    }
    return n;
}

namespace {
const AdFillPlan kFillAll;
}  // namespace

// --- overlays and delayed events ---------------------------------------------------

SimulatedAdBase::SimulatedAdBase(Runtime& rt) : rt_(rt) {}

SimulatedAdBase::~SimulatedAdBase() {
    // The handlers capture the network by its address, so a timer left running would call into a
    // destroyed object.
    for (uint64_t id : timers_) rt_.stopTimer(id);
    removeFullScreen();
}

void SimulatedAdBase::later(int ms, Handler h) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](uint64_t id) { return !rt_.timerRunning(id); }),
                  timers_.end());
    timers_.push_back(rt_.startTimer(ms, false, std::move(h)));
}

void SimulatedAdBase::showFullScreen(const std::string& caption, Handler onClose) {
    removeFullScreen();
    full_ = rt_.addOverlay(kFullScreenSymbol);
    if (!full_) {
        logLine(std::string("the art has no ") + kFullScreenSymbol + ": the advertisement is not drawn");
        return;
    }
    if (ClipPtr kind = full_->child("adKind")) kind->setText(caption);
    if (ClipPtr close = full_->child("adClose")) {
        close->setButtonMode(true);
        close->onTap("close", std::move(onClose));
    }
}

void SimulatedAdBase::removeFullScreen() {
    if (!full_) return;
    rt_.removeOverlay(full_);
    full_.reset();
}

// --- the first network ----------------------------------------------------------

SimulatedFirstAdNetwork::SimulatedFirstAdNetwork(Runtime& rt, const AdFillPlan* plan)
    : SimulatedAdBase(rt), plan_(plan ? plan : &kFillAll) {}

SimulatedFirstAdNetwork::~SimulatedFirstAdNetwork() {
    listener_ = nullptr;
    if (banner_) rt_.removeOverlay(banner_);
}

// The event goes through a timer even with a delay of 0, so the listener is not called from here;
// it is looked up when the timer fires.
void SimulatedFirstAdNetwork::emit(AdFormat f, AdEventKind k) {
    later(0, [this, f, k] {
        if (listener_) listener_(AdEvent{f, k});
    });
}

void SimulatedFirstAdNetwork::start(const std::string& applicationId) { applicationId_ = applicationId; }

void SimulatedFirstAdNetwork::setUpBanner(const std::string& unitId, BannerSize) {
    // A new banner view replaces the old one.
    if (banner_) rt_.removeOverlay(banner_);
    banner_.reset();
    bannerHeight_ = 0;
    bannerUnit_ = unitId;
    // An answer still on its way to the old banner carries the old number and is dropped when it
    // arrives.
    ++bannerGen_;
}

void SimulatedFirstAdNetwork::requestBanner() {
    if (bannerUnit_.empty()) return;  // disposed, not set up again
    const uint64_t gen = bannerGen_;
    later(kAnswerMs, [this, gen] {
        if (gen != bannerGen_) return;
        // The plan is read when the answer falls due, so a change made between request and answer
        // still counts.
        const bool fill = plan_->banner;
        if (!fill) {
            if (listener_) listener_({AdFormat::Banner, AdEventKind::Failed});
            return;
        }
        if (!banner_) {
            banner_ = rt_.addOverlay(kBannerSymbol);
            if (!banner_) logLine(std::string("the art has no ") + kBannerSymbol + ": the banner is not drawn");
        }
        bannerHeight_ = banner_ ? banner_->stageBounds().h : 0;
        if (listener_) listener_({AdFormat::Banner, AdEventKind::SizeMeasured});
        // The listener may dispose of the banner while hearing SizeMeasured. If gen is 3,
        // disposeBanner makes bannerGen_ 4, and Loaded is then not sent for a banner that is gone.
        if (gen == bannerGen_ && listener_) listener_({AdFormat::Banner, AdEventKind::Loaded});
    });
}

void SimulatedFirstAdNetwork::placeBanner(double x, double y) {
    if (banner_) banner_->setPosition(x, y);
}

void SimulatedFirstAdNetwork::disposeBanner() {
    if (banner_) rt_.removeOverlay(banner_);
    banner_.reset();
    bannerHeight_ = 0;
    bannerUnit_.clear();
    ++bannerGen_;
}

void SimulatedFirstAdNetwork::setUpInterstitial(const std::string& unitId) {
    interstitialUnit_ = unitId;
    interstitial_ = Slot::Empty;
    ++interstitialGen_;
}

void SimulatedFirstAdNetwork::requestInterstitial() {
    if (interstitialUnit_.empty()) return;
    interstitial_ = Slot::Loading;
    const uint64_t gen = interstitialGen_;
    later(kAnswerMs, [this, gen] {
        if (gen != interstitialGen_) return;
        const bool fill = plan_->interstitial;
        interstitial_ = fill ? Slot::Loaded : Slot::Empty;
        if (listener_) listener_({AdFormat::Interstitial, fill ? AdEventKind::Loaded : AdEventKind::Failed});
    });
}

void SimulatedFirstAdNetwork::showInterstitial() {
    if (interstitial_ != Slot::Loaded || showing_ != ShownAd::None) return;
    // A fill is good for one showing: the slot is emptied here, and another request must fill it
    // before the next. showing_ is shared with rewarded ads, so the two formats never overlap.
    interstitial_ = Slot::Empty;
    showing_ = ShownAd::Interstitial;
    showFullScreen("Interstitial", [this] { closeFullScreen(); });
    emit(AdFormat::Interstitial, AdEventKind::Opened);
}

void SimulatedFirstAdNetwork::disposeInterstitial() {
    interstitialUnit_.clear();
    interstitial_ = Slot::Empty;
    ++interstitialGen_;
}

void SimulatedFirstAdNetwork::requestRewarded(const std::string& unitId) {
    rewardedUnit_ = unitId;
    rewarded_ = Slot::Loading;
    // There is no separate set-up for this format, so each request takes its own number and the
    // newest wins: with requests 1 and 2 pending, the answer to 1 finds 2 in rewardedGen_ and is
    // ignored.
    const uint64_t gen = ++rewardedGen_;
    later(kAnswerMs, [this, gen] {
        if (gen != rewardedGen_) return;
        const bool fill = plan_->rewarded;
        rewarded_ = fill ? Slot::Loaded : Slot::Empty;
        if (listener_) listener_({AdFormat::Rewarded, fill ? AdEventKind::Loaded : AdEventKind::Failed});
    });
}

void SimulatedFirstAdNetwork::showRewarded() {
    if (rewarded_ != Slot::Loaded || showing_ != ShownAd::None) return;
    rewarded_ = Slot::Empty;
    showing_ = ShownAd::Rewarded;
    showFullScreen("Rewarded video", [this] { closeFullScreen(); });
    emit(AdFormat::Rewarded, AdEventKind::Opened);
    emit(AdFormat::Rewarded, AdEventKind::VideoStarted);
    const uint64_t run = ++videoRun_;
    later(kRewardedVideoMs, [this, run] {
        // The reward follows the end of the video, not the close. Closing raises videoRun_, so a
        // timer from an abandoned showing cannot pay out during a later one.
        if (run != videoRun_ || showing_ != ShownAd::Rewarded) return;
        if (listener_) listener_({AdFormat::Rewarded, AdEventKind::VideoEnded});
        if (listener_) listener_({AdFormat::Rewarded, AdEventKind::RewardDelivered});
    });
}

void SimulatedFirstAdNetwork::closeFullScreen() {
    const ShownAd was = showing_;
    if (was == ShownAd::None) return;
    // Cleared before the overlay goes, so a second call returns early and Closed is emitted once
    // per showing; was keeps the format for that event.
    showing_ = ShownAd::None;
    ++videoRun_;  // a video closed early never ends
    removeFullScreen();
    emit(was == ShownAd::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial, AdEventKind::Closed);
}

// --- the second network -----------------------------------------------------------

SimulatedSecondAdNetwork::SimulatedSecondAdNetwork(Runtime& rt, const AdFillPlan* plan)
    : SimulatedAdBase(rt), plan_(plan ? plan : &kFillAll) {}

SimulatedSecondAdNetwork::~SimulatedSecondAdNetwork() { listener_ = nullptr; }

void SimulatedSecondAdNetwork::emit(VideoAdEventKind k, std::optional<VideoAd> ad) {
    later(0, [this, k, ad = std::move(ad)] {
        if (listener_) listener_(VideoAdEvent{k, ad});
    });
}

void SimulatedSecondAdNetwork::configure(const std::string& applicationId, const std::vector<std::string>& zones,
                                         const VideoAdOptions& options) {
    applicationId_ = applicationId;
    zones_ = zones;
    options_ = options;
}

void SimulatedSecondAdNetwork::requestInterstitial(const std::string& zone) {
    // No event answers a zone that was not configured; the caller hears nothing.
    if (std::find(zones_.begin(), zones_.end(), zone) == zones_.end()) return;  // not configured
    ++requests_;
    later(kAnswerMs, [this, zone] {
        const bool fill = plan_->video;
        if (!fill) {
            if (listener_) listener_({VideoAdEventKind::RequestNotFilled, std::nullopt});
            return;
        }
        // A new fill replaces whatever was ready. If ad 4 was ready and this one gets id 5, show
        // with ad 4 returns false from then on.
        ready_ = VideoAd{nextId_++, zone};
        readyExpired_ = false;
        if (listener_) listener_({VideoAdEventKind::RequestFilled, ready_});
    });
}

bool SimulatedSecondAdNetwork::show(const VideoAd& ad) {
    if (!ready_ || ready_->id != ad.id || readyExpired_ || showing_) return false;
    const VideoAd shown = *ready_;
    ready_.reset();
    showing_ = true;
    showFullScreen("Video", [this, shown] {
        if (!showing_) return;
        showing_ = false;
        removeFullScreen();
        emit(VideoAdEventKind::Closed, shown);
    });
    emit(VideoAdEventKind::Opened, shown);
    return true;
}

// The ad stays in ready_ but show refuses it from now on. The flag also makes a second call return
// false, so an ad is reported as expiring once.
bool SimulatedSecondAdNetwork::expireReady() {
    if (!ready_ || readyExpired_) return false;
    readyExpired_ = true;
    emit(VideoAdEventKind::Expiring, ready_);
    return true;
}

}  // namespace lk
