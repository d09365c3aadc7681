// The two advertising networks the game talks to, behind interfaces of our
// own. The first serves a banner, an interstitial and a rewarded video; the
// second serves interstitial videos in zones (the hint videos).
//
// Events are never delivered inside the call that caused them: an
// implementation answers later, on the one event thread, as a device SDK does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/clip.h"

namespace lk {

class Runtime;

// --- the first network --------------------------------------------------------

enum class AdFormat { Banner, Interstitial, Rewarded };

enum class AdEventKind {
    Loaded,
    Failed,
    Opened,
    Closed,
    LeftApp,
    SizeMeasured,     // banner: its height is known (bannerHeight())
    VideoStarted,     // rewarded video
    VideoEnded,       // rewarded video played to its end
    RewardDelivered,  // rewarded video
};

struct AdEvent {
    AdFormat format = AdFormat::Interstitial;
    AdEventKind kind = AdEventKind::Loaded;
};

enum class BannerSize { Adaptive };

class FirstAdNetwork {
public:
    using Listener = std::function<void(const AdEvent&)>;
    virtual ~FirstAdNetwork() = default;

    // False where the network does not exist on this platform; then every
    // other call does nothing and no event ever comes.
    virtual bool available() const = 0;
    virtual void start(const std::string& applicationId) = 0;
    virtual void setListener(Listener listener) = 0;

    // The banner: set up a view for a unit, request an ad into it, move it.
    // Disposing removes the view; a new one has to be set up before the next
    // request.
    virtual void setUpBanner(const std::string& unitId, BannerSize size) = 0;
    virtual void requestBanner() = 0;
    virtual void placeBanner(double x, double y) = 0;
    virtual double bannerHeight() const = 0;  // stage pixels; 0 until measured
    virtual void disposeBanner() = 0;

    // The interstitial: setting up makes a new ad object for the unit (any
    // ad loaded before is dropped); showing needs a loaded ad, else nothing
    // happens. Disposing drops what is loaded or loading; an ad already on
    // screen stays until the player closes it.
    virtual void setUpInterstitial(const std::string& unitId) = 0;
    virtual void requestInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual void disposeInterstitial() = 0;

    virtual void requestRewarded(const std::string& unitId) = 0;
    virtual void showRewarded() = 0;
};

// --- the second network ---------------------------------------------------------

struct VideoAd {
    uint64_t id = 0;
    std::string zone;
};

enum class VideoAdEventKind {
    RequestFilled,
    RequestNotFilled,
    Opened,
    Closed,
    Clicked,
    Expiring,
    Purchase,
    LeftApp,
};

struct VideoAdEvent {
    VideoAdEventKind kind = VideoAdEventKind::RequestFilled;
    std::optional<VideoAd> ad;  // the ad the event is about, when there is one
};

// Data-protection consent as the network takes it.
struct VideoAdOptions {
    bool gdprRequired = false;
    std::string gdprConsent;
};

class SecondAdNetwork {
public:
    using Listener = std::function<void(const VideoAdEvent&)>;
    virtual ~SecondAdNetwork() = default;

    virtual bool available() const = 0;
    virtual void configure(const std::string& applicationId, const std::vector<std::string>& zones,
                           const VideoAdOptions& options) = 0;
    virtual void setListener(Listener listener) = 0;
    virtual void requestInterstitial(const std::string& zone) = 0;
    // Shows a delivered ad. False when it cannot be shown: unknown, already
    // shown, or expired.
    virtual bool show(const VideoAd& ad) = 0;
};

// --- choosing the implementation -------------------------------------------------

enum class AdsMode {
    None,       // no ad network on this platform (the desktop)
    Simulated,  // placeholder ads drawn over the stage, for tests and play-testing
};

std::optional<AdsMode> parseAdsMode(std::string_view word);  // "none" | "simulated"

// Which requests a simulated network answers with an ad (read when it
// answers); the rest fail: a failed event, or not filled for the video.
struct AdFillPlan {
    bool banner = true;
    bool interstitial = true;
    bool rewarded = true;
    bool video = true;
};

class SimulatedFirstAdNetwork;
class SimulatedSecondAdNetwork;

struct AdNetworks {
    std::unique_ptr<FirstAdNetwork> first;
    std::unique_ptr<SecondAdNetwork> second;
    // Set in the simulated mode, for the script runner and tests.
    SimulatedFirstAdNetwork* simulatedFirst = nullptr;
    SimulatedSecondAdNetwork* simulatedSecond = nullptr;
};

// plan may be null (every request filled); it is read at each request, so
// its owner may change it while the game runs.
AdNetworks makeAdNetworks(AdsMode mode, Runtime& rt, const AdFillPlan* plan);

// --- the networks that are not there ---------------------------------------------

class NoFirstAdNetwork final : public FirstAdNetwork {
public:
    bool available() const override { return false; }
    void start(const std::string&) override {}
    void setListener(Listener) override {}
    void setUpBanner(const std::string&, BannerSize) override {}
    void requestBanner() override {}
    void placeBanner(double, double) override {}
    double bannerHeight() const override { return 0; }
    void disposeBanner() override {}
    void setUpInterstitial(const std::string&) override {}
    void requestInterstitial() override {}
    void showInterstitial() override {}
    void disposeInterstitial() override {}
    void requestRewarded(const std::string&) override {}
    void showRewarded() override {}
};

class NoSecondAdNetwork final : public SecondAdNetwork {
public:
    bool available() const override { return false; }
    void configure(const std::string&, const std::vector<std::string>&, const VideoAdOptions&) override {}
    void setListener(Listener) override {}
    void requestInterstitial(const std::string&) override {}
    bool show(const VideoAd&) override { return false; }
};

// --- simulated networks ----------------------------------------------------------
// The ads are runtime overlays of their own art symbols: a full-screen
// advertisement ("AdFullScreen", with the close control `adClose` and the
// text field `adKind`) that takes every pointer press while it shows, and the
// banner strip ("AdBanner"). Answers to requests come kAnswerMs later, other
// events on a 0 ms timer.

// What a simulated network has on screen in full.
enum class ShownAd { None, Interstitial, Rewarded, Video };

// The overlays and the delayed events both networks use.
class SimulatedAdBase {
public:
    static constexpr int kAnswerMs = 50;  // a request's answer
    static constexpr const char* kFullScreenSymbol = "AdFullScreen";
    static constexpr const char* kBannerSymbol = "AdBanner";

    explicit SimulatedAdBase(Runtime& rt);
    virtual ~SimulatedAdBase();
    SimulatedAdBase(const SimulatedAdBase&) = delete;
    SimulatedAdBase& operator=(const SimulatedAdBase&) = delete;

    // The full-screen overlay on show, or null.
    ClipPtr fullScreen() const { return full_; }

protected:
    void later(int ms, Handler h);
    // Puts the full-screen ad up with its kind's caption; onClose runs (from
    // the tap) when the player closes it.
    void showFullScreen(const std::string& caption, Handler onClose);
    void removeFullScreen();
    Runtime& rt_;

private:
    std::vector<uint64_t> timers_;
    ClipPtr full_;
};

class SimulatedFirstAdNetwork final : public FirstAdNetwork, public SimulatedAdBase {
public:
    static constexpr int kRewardedVideoMs = 3000;  // how long the rewarded video plays

    SimulatedFirstAdNetwork(Runtime& rt, const AdFillPlan* plan);
    ~SimulatedFirstAdNetwork() override;

    bool available() const override { return true; }
    void start(const std::string& applicationId) override;
    void setListener(Listener listener) override { listener_ = std::move(listener); }
    void setUpBanner(const std::string& unitId, BannerSize size) override;
    void requestBanner() override;
    void placeBanner(double x, double y) override;
    double bannerHeight() const override { return bannerHeight_; }
    void disposeBanner() override;
    void setUpInterstitial(const std::string& unitId) override;
    void requestInterstitial() override;
    void showInterstitial() override;
    void disposeInterstitial() override;
    void requestRewarded(const std::string& unitId) override;
    void showRewarded() override;

    ShownAd showing() const { return showing_; }
    ClipPtr banner() const { return banner_; }
    bool interstitialLoaded() const { return interstitial_ == Slot::Loaded; }
    bool rewardedLoaded() const { return rewarded_ == Slot::Loaded; }
    const std::string& applicationId() const { return applicationId_; }
    const std::string& bannerUnit() const { return bannerUnit_; }
    const std::string& interstitialUnit() const { return interstitialUnit_; }
    const std::string& rewardedUnit() const { return rewardedUnit_; }

private:
    enum class Slot { Empty, Loading, Loaded };
    void emit(AdFormat f, AdEventKind k);
    void closeFullScreen();

    const AdFillPlan* plan_;
    Listener listener_;
    std::string applicationId_;
    std::string bannerUnit_, interstitialUnit_, rewardedUnit_;
    // A request's answer is dropped when its object was set up again or
    // disposed in the meantime.
    uint64_t bannerGen_ = 0, interstitialGen_ = 0, rewardedGen_ = 0;
    ClipPtr banner_;
    double bannerHeight_ = 0;
    Slot interstitial_ = Slot::Empty;
    Slot rewarded_ = Slot::Empty;
    ShownAd showing_ = ShownAd::None;
    uint64_t videoRun_ = 0;  // the rewarded video on show; its end is dropped once closed
};

class SimulatedSecondAdNetwork final : public SecondAdNetwork, public SimulatedAdBase {
public:
    SimulatedSecondAdNetwork(Runtime& rt, const AdFillPlan* plan);
    ~SimulatedSecondAdNetwork() override;

    bool available() const override { return true; }
    void configure(const std::string& applicationId, const std::vector<std::string>& zones,
                   const VideoAdOptions& options) override;
    void setListener(Listener listener) override { listener_ = std::move(listener); }
    void requestInterstitial(const std::string& zone) override;
    bool show(const VideoAd& ad) override;

    // The ready ad expires: the network says so with an expiring event, and
    // the ad can no longer be shown. False when no ad is ready.
    bool expireReady();

    bool showing() const { return showing_; }
    bool hasReadyAd() const { return ready_.has_value(); }
    const std::string& applicationId() const { return applicationId_; }
    const std::vector<std::string>& zones() const { return zones_; }
    const VideoAdOptions& options() const { return options_; }
    int requests() const { return requests_; }

private:
    void emit(VideoAdEventKind k, std::optional<VideoAd> ad);

    const AdFillPlan* plan_;
    Listener listener_;
    std::string applicationId_;
    std::vector<std::string> zones_;
    VideoAdOptions options_;
    std::optional<VideoAd> ready_;
    bool readyExpired_ = false;
    bool showing_ = false;
    uint64_t nextId_ = 1;
    int requests_ = 0;
};

}  // namespace lk
