#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdNetworkBase.h"
#include "ads/AdTypes.h"
#include "ads/RewardedListeners.h"
#include "ads/ServerCommunicator.h"
#include "platform/core/Behaviour.h"
#include "race/RaceAdsSeam.h"

namespace TarnwickStudio {

// The game's one ad-mediation object. It lives on an object of the first scene
// and survives every scene change; a second copy arriving with a later scene
// destroys itself. At start it loads its configuration from the ad service,
// makes one adapter per network the rules name, hands out the identifiers and
// initialises the adapters 0.1 s apart. Screens then ask for banners,
// interstitials and rewarded videos by scene index (0 main menu and splash,
// 1 bike selection and showroom, 2 level selection and track list, 3 gameplay,
// race pause and race end, 4 race start from the race set-up menu).
class TarnwickAds final : public engine::Behaviour, public leanline::RaceAdsSeam {
public:
    static constexpr const char* kTypeName = "TarnwickAds";
    static constexpr const char* CURRENT_VERSION = "1.0.3";
    static inline TarnwickAds* Instance = nullptr;

    std::string appName;
    std::string bundleIdentifier;
    std::string appleId;
    Platform platform = Platform::Google;
    AdShowMechanism adShowMechanism = AdShowMechanism::Priority;
    bool stopShowingAds = false;
    bool useTestAds = true;
    std::vector<Scene> scenes;
    AdIds adIds;
    RewardedListeners OnRewardedVideoComplete;
    std::vector<std::unique_ptr<AdNetworkBase>> adNetworks;
    int roundRobinInterstitialAdIndex = 0;
    int roundRobinRewardedVideoAdIndex = 0;

    static void Reflect(engine::FieldList<TarnwickAds>& f) {
        f.Field("appName", &TarnwickAds::appName);
        f.Field("bundleIdentifier", &TarnwickAds::bundleIdentifier);
        f.Field("appleId", &TarnwickAds::appleId);
        f.Field("platform", &TarnwickAds::platform);
        f.Field("adShowMechanism", &TarnwickAds::adShowMechanism);
        f.Field("stopShowingAds", &TarnwickAds::stopShowingAds);
        f.Field("useTestAds", &TarnwickAds::useTestAds);
        f.Field("scenes", &TarnwickAds::scenes);
        f.Field("adIds", &TarnwickAds::adIds);
    }

    TarnwickAds() = default;
    // A copy has no adapters of its own: they belong to the one live layer.
    TarnwickAds(const TarnwickAds& other);
    ~TarnwickAds() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowBanner(int sceneIndex);
    void HideBanner(int sceneIndex);
    void DestroyBanner(int sceneIndex);
    void ShowInterstitial(int sceneIndex) override;
    void ShowRewardedVideo(int sceneIndex, std::function<void()> onRewarded = nullptr);
    bool IsInterstitialLoaded(int sceneIndex);
    bool IsRewardedVideoLoaded(int sceneIndex);

    // Fetch and apply the service's configuration (nothing without a service),
    // waiting at most `timeOutSeconds`.
    void LoadIdsFromServer(double timeOutSeconds = ServerCommunicator::SERVER_REQUEST_TIME_OUT);
    std::string GenerateAppDataJson() const;
    std::string SyncApp();
    void CreateAdapters();
    void AssignIdsToEachNetwork();
    // The first adapter of the class the network maps to, or null.
    AdNetworkBase* FindAdapter(AdapterClass adapter) const;

private:
    engine::Routine InitializeNetworks();
    const Scene* SceneAt(int sceneIndex) const;
    // The banner network of the scene's record, with the success line ("Showing",
    // "Hiding", "Destroying") or the error line.
    void BannerRequest(int sceneIndex, const char* verb,
                       const std::function<void(AdNetworkBase&, const Scene&)>& act);
    void AddAdapter(AdapterClass adapter);
};

}
