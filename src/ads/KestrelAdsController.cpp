/*
 * Keeps an interstitial and a rewarded placement loaded and shows them on request. Init starts the
 * SDK, and its completion callback requests the first loads. Each show gets a fresh listener from
 * ShowListener, whose callbacks pay the reward where due and then load again through LoadBoth,
 * which closes the circle.
 */
#include "ads/KestrelAdsController.h"

#include <utility>

#include "platform/core/Debug.h"

namespace TarnwickStudio {

using engine::Debug;
using engine::KestrelAdsSdk;

void KestrelAdsController::Init() {
    Debug::Log("KestrelAdsController Init() Called!");
    KestrelAdsSdk* sdk = KestrelAdsSdk::Get();
    if (!sdk) return;
    engine::KestrelInitializationListener listener;
    listener.complete = Guard([this] {
        Debug::Log("KestrelAds Initialization Completed!");
        LoadInterstitial();
        LoadRewardedVideo();
    });
    // A failed start is only logged; no load is requested from here.
    listener.failed =
        Guard([](const std::string&) { Debug::LogError("KestrelAds Initialization Failed!"); });
    sdk->Initialize(gameId, isTestMode, true, std::move(listener));
}

void KestrelAdsController::LoadInterstitial() {
    KestrelAdsSdk* sdk = KestrelAdsSdk::Get();
    // A placement that is ready is left alone, which lets LoadBoth be called after any show: if
    // only the rewarded video was used up, a ready interstitial is not requested again.
    if (sdk && !sdk->IsReady(interstitialPlacementId)) sdk->Load(interstitialPlacementId);
}

void KestrelAdsController::LoadRewardedVideo() {
    KestrelAdsSdk* sdk = KestrelAdsSdk::Get();
    if (sdk && !sdk->IsReady(rewardedVideoPlacementId)) sdk->Load(rewardedVideoPlacementId);
}

void KestrelAdsController::LoadBoth() {
    LoadInterstitial();
    LoadRewardedVideo();
}

bool KestrelAdsController::IsInterstitialLoaded() {
    KestrelAdsSdk* sdk = KestrelAdsSdk::Get();
    return sdk && sdk->IsReady(interstitialPlacementId);
}

bool KestrelAdsController::IsRewardedVideoLoaded() {
    KestrelAdsSdk* sdk = KestrelAdsSdk::Get();
    return sdk && sdk->IsReady(rewardedVideoPlacementId);
}

engine::KestrelShowListener KestrelAdsController::ShowListener() {
    engine::KestrelShowListener listener;
    listener.failure = Guard(
        [this](const std::string&, engine::KestrelShowError error, const std::string& message) {
            Debug::Log(std::string("KestrelAds Show Failure. error=") +
                       KestrelAdsSdk::ErrorName(error) + " message= " + message);
            LoadBoth();
        });
    listener.complete =
        Guard([this](const std::string& placementId, engine::KestrelShowCompletionState state) {
            // One listener serves both placements, so the id is compared first. Only the rewarded
            // placement in the Completed state pays; any other end state just leads to the reload.
            if (placementId == rewardedVideoPlacementId &&
                state == engine::KestrelShowCompletionState::Completed) {
                Debug::Log("KestrelAds RewardedAd Finished Successfully");
                // Called through a copy, so the callback may replace OnRewarded while it runs.
                if (auto rewarded = OnRewarded) rewarded();
            }
            LoadBoth();
        });
    return listener;
}

void KestrelAdsController::ShowInterstitial() {
    if (IsInterstitialLoaded())
        KestrelAdsSdk::Get()->Show(interstitialPlacementId, ShowListener());
    else
        LoadInterstitial();
}

void KestrelAdsController::ShowRewardedVideo() {
    // Unlike ShowInterstitial, a request that comes too early starts no load here.
    if (IsRewardedVideoLoaded())
        KestrelAdsSdk::Get()->Show(rewardedVideoPlacementId, ShowListener());
}

void KestrelAdsController::ShowRewardedVideo(std::function<void()> onVideoComplete) {
    // Leaving before the assignment keeps the earlier callback in place, and the one passed in is
    // dropped without being called.
    if (!IsRewardedVideoLoaded()) return;
    OnRewarded = std::move(onVideoComplete);
    KestrelAdsSdk::Get()->Show(rewardedVideoPlacementId, ShowListener());
}

}
