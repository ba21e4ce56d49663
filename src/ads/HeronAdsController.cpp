/*
 * Drives the ads SDK through direct calls and learns the outcome from event texts. Init creates a
 * scene object that receives those texts and forwards them to HandleEvent, which starts the next
 * load or pays out the reward. The show methods therefore start no loads themselves. Every method
 * that talks to the SDK fetches it anew and does nothing, or answers false, when there is none.
 */
#include "ads/HeronAdsController.h"

#include <utility>

#include "ads/HeronAdsEventListener.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/services/HeronAdsSdk.h"

namespace TarnwickStudio {

using engine::Debug;
using engine::HeronAdsSdk;

namespace {
bool Holds(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}

HeronAdsController::~HeronAdsController() {
    // The listener object is kept across scene loads and can outlive this adapter. Its handler
    // captures this, so it has to be cleared here or a late event would call into a destroyed
    // object.
    if (engine::GameObject* go = listenerObject_.get())
        if (auto* listener = go->GetComponent<HeronAdsEventListener>()) listener->handler = nullptr;
}

void HeronAdsController::PositionCodes(BannerAdPosition position, float& x, float& y) {
    // Centred at the top is the starting point, and each case changes only the axis that differs.
    // BottomLeft sets both, Bottom only y. A value outside the enum stays centred at the top.
    x = HeronAdsSdk::kCentre;
    y = HeronAdsSdk::kTop;
    switch (position) {
        case BannerAdPosition::Top:
            break;
        case BannerAdPosition::TopLeft:
            x = HeronAdsSdk::kLeft;
            break;
        case BannerAdPosition::TopRight:
            x = HeronAdsSdk::kRight;
            break;
        case BannerAdPosition::Bottom:
            y = HeronAdsSdk::kBottom;
            break;
        case BannerAdPosition::BottomLeft:
            x = HeronAdsSdk::kLeft;
            y = HeronAdsSdk::kBottom;
            break;
        case BannerAdPosition::BottomRight:
            x = HeronAdsSdk::kRight;
            y = HeronAdsSdk::kBottom;
            break;
    }
}

void HeronAdsController::Init() {
    Debug::Log("HeronAdsController Init() Called!");
    if (engine::World* world = engine::World::current()) {
        // The object's name is also what SetEventReceiver gets below, so both have to use the same
        // constant. Without a current world no listener is made.
        engine::GameObject* go = engine::GameObject::Create(HeronAdsEventListener::kObjectName);
        world->DontDestroyOnLoad(*go);
        go->AddComponent<HeronAdsEventListener>()->handler =
            Guard([this](const std::string& message) { HandleEvent(message); });
        listenerObject_ = go;
    }
    HeronAdsSdk* sdk = HeronAdsSdk::Get();
    if (!sdk) return;
    sdk->SetSdkKey(SDK_KEY);
    sdk->Initialize();
    sdk->SetTestAds(isTestMode ? "true" : "false");
    // Named before the two loads, so that their events already have a receiver.
    sdk->SetEventReceiver(HeronAdsEventListener::kObjectName);
    sdk->PreloadInterstitial();
    sdk->LoadRewardedVideo();
}

void HeronAdsController::HandleEvent(const std::string& message) {
    HeronAdsSdk* sdk = HeronAdsSdk::Get();
    // Matching is by substring, so a text may carry more around the keyword. The first branch that
    // fits wins, and a text with none of these words is ignored.
    if (Holds(message, "LOADINTERFAILED") || Holds(message, "HIDDENINTER")) {
        if (sdk) sdk->PreloadInterstitial();
    } else if (Holds(message, "LOADREWARDEDFAILED") || Holds(message, "HIDDENREWARDED")) {
        if (sdk) sdk->LoadRewardedVideo();
    } else if (Holds(message, "REWARDAPPROVED")) {
        // The copy keeps the running function alive if the callback itself replaces OnRewarded.
        if (auto rewarded = OnRewarded) rewarded();
    }
}

void HeronAdsController::ShowBanner() {
    if (HeronAdsSdk* sdk = HeronAdsSdk::Get()) sdk->ShowBanner(bannerPosX, bannerPosY);
}

void HeronAdsController::ShowBanner(BannerAdSize, BannerAdPosition position) {
    // The codes are stored in the members, so a later ShowBanner without arguments uses the same
    // place again.
    PositionCodes(position, bannerPosX, bannerPosY);
    ShowBanner();
}

void HeronAdsController::HideBanner() {
    if (HeronAdsSdk* sdk = HeronAdsSdk::Get()) sdk->HideBanner();
}

void HeronAdsController::DestroyBanner() {
    // This adapter holds no banner object that could be destroyed, so hiding is all that happens,
    // and ShowBanner can follow as usual.
    HideBanner();
}

bool HeronAdsController::IsInterstitialLoaded() {
    HeronAdsSdk* sdk = HeronAdsSdk::Get();
    return sdk && sdk->HasPreloadedInterstitial();
}

void HeronAdsController::ShowInterstitial() {
    if (IsInterstitialLoaded()) HeronAdsSdk::Get()->ShowInterstitial();
}

bool HeronAdsController::IsRewardedVideoLoaded() {
    HeronAdsSdk* sdk = HeronAdsSdk::Get();
    return sdk && sdk->IsRewardedVideoReady();
}

void HeronAdsController::ShowRewardedVideo() {
    if (IsRewardedVideoLoaded()) HeronAdsSdk::Get()->ShowRewardedVideo();
}

void HeronAdsController::ShowRewardedVideo(std::function<void()> onVideoComplete) {
    // Stored before the show, so that a reward event finds the new callback.
    OnRewarded = std::move(onVideoComplete);
    // Without a readiness check, as the SDK expects for this call.
    if (HeronAdsSdk* sdk = HeronAdsSdk::Get()) sdk->ShowRewardedVideo();
}

}
