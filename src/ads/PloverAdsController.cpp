/*
 * Manages three SDK ad objects, each held as an integer handle where 0 means none. Init starts the
 * SDK, and its callback loads the interstitial and the rewarded video; the banner is first made
 * when it is asked for. Each load method releases the old object, creates a new one, attaches
 * handlers and only then loads. Those handlers keep the cycle going: closing or a reward leads to
 * the next load, and a failure goes to RetryOnFailure, which has a separate counter for each kind.
 */
#include "ads/PloverAdsController.h"

#include <utility>

#include "platform/core/Debug.h"

namespace TarnwickStudio {

using engine::Debug;
using engine::PloverAdKind;
using engine::PloverAdsSdk;

engine::PloverAdSize PloverAdsController::SdkSize(BannerAdSize size) {
    switch (size) {
        case BannerAdSize::StandardBanner:
            return engine::PloverAdSize::Banner;
        // The large banner of the game is the SDK's medium rectangle.
        case BannerAdSize::LargeBanner:
            return engine::PloverAdSize::MediumRectangle;
        case BannerAdSize::SmartBanner:
            return engine::PloverAdSize::SmartBanner;
    }
    // Reached only by a value outside the enum, which then gets the standard size.
    return engine::PloverAdSize::Banner;
}

engine::PloverAdPosition PloverAdsController::SdkPosition(BannerAdPosition position) {
    switch (position) {
        case BannerAdPosition::Top:
            return engine::PloverAdPosition::Top;
        case BannerAdPosition::TopLeft:
            return engine::PloverAdPosition::TopLeft;
        case BannerAdPosition::TopRight:
            return engine::PloverAdPosition::TopRight;
        case BannerAdPosition::Bottom:
            return engine::PloverAdPosition::Bottom;
        case BannerAdPosition::BottomLeft:
            return engine::PloverAdPosition::BottomLeft;
        case BannerAdPosition::BottomRight:
            return engine::PloverAdPosition::BottomRight;
    }
    // As in SdkSize, this catches values outside the enum.
    return engine::PloverAdPosition::Top;
}

void PloverAdsController::Init() {
    Debug::Log("PloverAdsController Init() Called!");
    // Test mode overwrites the configured unit ids, so this has to come before the callback below
    // creates the first ads from them.
    if (isTestMode) {
        bannerId = PloverAdsSdk::kTestBannerUnit;
        interstitialId = PloverAdsSdk::kTestInterstitialUnit;
        rewardedVideoId = PloverAdsSdk::kTestRewardedUnit;
    }
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    if (!sdk) return;
    sdk->SetRequestConfiguration(false, true);
    // The first loads wait for this callback.
    sdk->Initialize(Guard([this] {
        Debug::Log("PLOVER INITIALIZATION SUCCESS...");
        LoadInterstitial();
        LoadRewardedVideo();
    }));
}

std::function<void(const std::string&)> PloverAdsController::RetryOnFailure(
    const char* what, int& counter, void (PloverAdsController::*reload)()) {
    // The counter is captured by reference and has to outlive the handler, which is why the
    // callers pass members of the adapter. With the counter at 0, 1 and 2 the reload runs; at 3
    // the error is only logged. Reloads after closing or a reward do not count.
    return Guard([this, what, &counter, reload](const std::string& error) {
        Debug::Log(what + error);
        // Never reset: each kind is retried at most three times in a run.
        if (counter <= 2) {
            (this->*reload)();
            ++counter;
        }
    });
}

void PloverAdsController::Release(int& ad) {
    if (ad == 0) return;
    if (PloverAdsSdk* sdk = PloverAdsSdk::Get()) {
        // Handlers go first, so that nothing the old object still reports can start another load.
        // Without the SDK the handle is simply forgotten.
        sdk->SetHandlers(ad, {});
        sdk->Destroy(ad);
    }
    ad = 0;
}

void PloverAdsController::RequestBanner() {
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    if (!sdk) return;
    // The old view is given up before the new handle overwrites it; otherwise it could no longer
    // be hidden or destroyed.
    Release(bannerView);
    bannerView = sdk->Create(PloverAdKind::Banner, bannerId, adSize, adPosition);
    engine::PloverAdHandlers handlers;
    handlers.loaded = Guard([] { Debug::Log("Banner Loaded event received."); });
    handlers.failedToLoad = RetryOnFailure("Banner Failed to load: ", bannerRecheckCounter,
                                           &PloverAdsController::RequestBanner);
    handlers.closed = Guard([] { Debug::Log("Banner Closed event received."); });
    // Attached before Load, so that an early result is not missed.
    sdk->SetHandlers(bannerView, std::move(handlers));
    sdk->Load(bannerView);
}

void PloverAdsController::ShowBanner() {
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    // A view that exists is shown again as it is. Otherwise a new one is created and loaded with
    // the current size and position.
    if (sdk && bannerView != 0)
        sdk->Show(bannerView);
    else
        RequestBanner();
}

void PloverAdsController::ShowBanner(BannerAdSize size, BannerAdPosition position) {
    // Takes effect for the next banner made; a banner already made shows unchanged.
    adSize = SdkSize(size);
    adPosition = SdkPosition(position);
    ShowBanner();
}

void PloverAdsController::HideBanner() {
    // The handle is kept, so ShowBanner can bring the same view back without a new load.
    if (PloverAdsSdk* sdk = PloverAdsSdk::Get(); sdk && bannerView != 0) sdk->Hide(bannerView);
}

void PloverAdsController::DestroyBanner() {
    if (PloverAdsSdk* sdk = PloverAdsSdk::Get(); sdk && bannerView != 0) sdk->Destroy(bannerView);
    // Back to 0, so the next ShowBanner requests a new view instead of using a dead handle.
    bannerView = 0;
}

void PloverAdsController::LoadInterstitial() {
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    if (!sdk) return;
    // Any interstitial held is discarded, even one that is loaded and not yet shown.
    Release(interstitial);
    interstitial = sdk->Create(PloverAdKind::Interstitial, interstitialId);
    engine::PloverAdHandlers handlers;
    handlers.failedToLoad = RetryOnFailure("Interstitial Failed to load: ", interRecheckCounter,
                                           &PloverAdsController::LoadInterstitial);
    handlers.closed = Guard([this] {
        Debug::Log("Interstitial Closed event received.");
        // A closed interstitial is spent, so its successor is fetched right away for the next
        // show.
        LoadInterstitial();
    });
    sdk->SetHandlers(interstitial, std::move(handlers));
    sdk->Load(interstitial);
}

bool PloverAdsController::IsInterstitialLoaded() {
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    return sdk && interstitial != 0 && sdk->IsLoaded(interstitial);
}

void PloverAdsController::ShowInterstitial() {
    // When nothing is ready, the request only starts a load and shows nothing later by itself. A
    // load still under way is dropped and begun again.
    if (IsInterstitialLoaded())
        PloverAdsSdk::Get()->Show(interstitial);
    else
        LoadInterstitial();
}

void PloverAdsController::LoadRewardedVideo() {
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    if (!sdk) return;
    Release(rewarded);
    rewarded = sdk->Create(PloverAdKind::Rewarded, rewardedVideoId);
    engine::PloverAdHandlers handlers;
    handlers.earnedReward = Guard([this] {
        if (OnRewarded) OnRewarded();
        // This reload detaches the handlers of the ad just watched, so its closing does not load a
        // second time. An ad closed without a reward reloads through the closed handler instead.
        LoadRewardedVideo();
    });
    handlers.closed = Guard([this] { LoadRewardedVideo(); });
    handlers.failedToLoad = RetryOnFailure("Rewarded Ad Failed to load: ", rewardedRecheckCounter,
                                           &PloverAdsController::LoadRewardedVideo);
    sdk->SetHandlers(rewarded, std::move(handlers));
    sdk->Load(rewarded);
}

bool PloverAdsController::IsRewardedVideoLoaded() {
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    return sdk && rewarded != 0 && sdk->IsLoaded(rewarded);
}

void PloverAdsController::ShowRewardedVideo() {
    if (IsRewardedVideoLoaded())
        PloverAdsSdk::Get()->Show(rewarded);
    else
        LoadRewardedVideo();
}

void PloverAdsController::ShowRewardedVideo(std::function<void()> onVideoComplete) {
    if (!IsRewardedVideoLoaded()) {
        // The callback is not stored on this path, so the caller hears nothing and has to ask
        // again once the video is loaded.
        LoadRewardedVideo();
        return;
    }
    OnRewarded = std::move(onVideoComplete);
    PloverAdsSdk::Get()->Show(rewarded);
}

}
