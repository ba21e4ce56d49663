/*
 * Defines the vocabulary of the ad layer: the enumerations, the rules of a scene and the network
 * identifiers. Each enumeration is paired with a table of names and numbers, which the reply
 * parser searches to turn text into a value. Scene and AdIds list their fields for reflection, and
 * the AdapterFor overloads lead from a configured network to the adapter class behind it.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflect.h"

namespace TarnwickStudio {

// The enumerations of the ad layer. Their names are also the wire values of the
// remote ad configuration, so they are written exactly as they stand.
enum class Platform : int { Google = 0, Apple = 1 };
// The table repeats the enumerators by hand, so a new or renumbered one must be changed in both
// places.
LEANLINE_REFLECT_ENUM(Platform, {"Google", 0}, {"Apple", 1})

enum class AdShowMechanism : int { Priority = 0, RoundRobin = 1 };
LEANLINE_REFLECT_ENUM(AdShowMechanism, {"Priority", 0}, {"RoundRobin", 1})

enum class SceneName : int {
    MainMenu = 0,
    LevelSelection = 1,
    PlayerSelection = 2,
    Gameplay = 3,
    Loading = 4,
    ExtraScene1 = 5,
    ExtraScene2 = 6,
    ExtraScene3 = 7
};
// An enumerator missing from this table could not be parsed from a reply, neither by name nor by
// number, and would take the fallback.
LEANLINE_REFLECT_ENUM(SceneName, {"MainMenu", 0}, {"LevelSelection", 1}, {"PlayerSelection", 2},
                      {"Gameplay", 3}, {"Loading", 4}, {"ExtraScene1", 5}, {"ExtraScene2", 6},
                      {"ExtraScene3", 7})

enum class BannerAdNetwork : int { None = 0, Plover = 1, Heron = 2, Osprey = 3 };
// Numbers are not shared between the network enumerations: 2 is Heron here but Kestrel for
// interstitial and rewarded ads. Convert by name, not by casting.
LEANLINE_REFLECT_ENUM(BannerAdNetwork, {"None", 0}, {"Plover", 1}, {"Heron", 2}, {"Osprey", 3})

enum class BannerAdSize : int { StandardBanner = 0, LargeBanner = 1, SmartBanner = 2 };
LEANLINE_REFLECT_ENUM(BannerAdSize, {"StandardBanner", 0}, {"LargeBanner", 1}, {"SmartBanner", 2})

enum class BannerAdPosition : int {
    Top = 0,
    TopLeft = 1,
    TopRight = 2,
    Bottom = 3,
    BottomLeft = 4,
    BottomRight = 5
};
// In a reply, "bottomleft", "BottomLeft" and 4 all select the same position.
LEANLINE_REFLECT_ENUM(BannerAdPosition, {"Top", 0}, {"TopLeft", 1}, {"TopRight", 2}, {"Bottom", 3},
                      {"BottomLeft", 4}, {"BottomRight", 5})

enum class InterstitialAdNetwork : int {
    None = 0,
    Plover = 1,
    Kestrel = 2,
    Puffin = 3,
    Heron = 4,
    Osprey = 5
};
// Plover has to stay 1 here and in RewardedVideoAdNetwork, because the reply parser fills unusable
// sequence elements with the value 1.
LEANLINE_REFLECT_ENUM(InterstitialAdNetwork, {"None", 0}, {"Plover", 1}, {"Kestrel", 2},
                      {"Puffin", 3}, {"Heron", 4}, {"Osprey", 5})

enum class RewardedVideoAdNetwork : int {
    None = 0,
    Plover = 1,
    Kestrel = 2,
    Puffin = 3,
    Heron = 4,
    Osprey = 5
};
LEANLINE_REFLECT_ENUM(RewardedVideoAdNetwork, {"None", 0}, {"Plover", 1}, {"Kestrel", 2},
                      {"Puffin", 3}, {"Heron", 4}, {"Osprey", 5})

// The adapter classes a network value maps to; None for networks without one.
enum class AdapterClass { None, Plover, Kestrel, Heron };
// The parameter's type picks the overload, so a bare number has to be cast to the right
// enumeration first.
AdapterClass AdapterFor(BannerAdNetwork network);
AdapterClass AdapterFor(InterstitialAdNetwork network);
AdapterClass AdapterFor(RewardedVideoAdNetwork network);

// The ad rules of one screen, selected by its position in the layer's list.
struct Scene {
    SceneName name = SceneName::MainMenu;
    // A scene built in code starts without a banner, whereas one read from a reply that omits the
    // network gets Plover.
    BannerAdNetwork bannerAd = BannerAdNetwork::None;
    BannerAdSize bannerAdSize = BannerAdSize::StandardBanner;
    BannerAdPosition bannerAdPosition = BannerAdPosition::Top;
    std::vector<InterstitialAdNetwork> interstitialAdSequence;
    // The failover networks also start as None but fall back to Plover when a reply's scene omits
    // them.
    InterstitialAdNetwork failOverInterstitialAd = InterstitialAdNetwork::None;
    std::vector<RewardedVideoAdNetwork> rewardedVideoAdSequence;
    RewardedVideoAdNetwork failOverRewardedAd = RewardedVideoAdNetwork::None;

    // These names are camel case, unlike the snake-case members of the service's reply, which the
    // parser maps separately. A new field needs a line here and, if the service may set it, one in
    // ReadScenes.
    static void Reflect(engine::FieldList<Scene>& f) {
        f.Field("name", &Scene::name);
        f.Field("bannerAd", &Scene::bannerAd);
        f.Field("bannerAdSize", &Scene::bannerAdSize);
        f.Field("bannerAdPosition", &Scene::bannerAdPosition);
        f.Field("interstitialAdSequence", &Scene::interstitialAdSequence);
        f.Field("failOverInterstitialAd", &Scene::failOverInterstitialAd);
        f.Field("rewardedVideoAdSequence", &Scene::rewardedVideoAdSequence);
        f.Field("failOverRewardedAd", &Scene::failOverRewardedAd);
    }
};

// The identifiers of every network. Never logged in full.
struct AdIds {
    // The reply has no member for this identifier, so it keeps its value when the other Plover ids
    // are replaced.
    std::string ploverPublisherId;
    std::string ploverAppId;
    std::string ploverBannerId;
    std::string ploverInterstitialId;
    std::string ploverRewardedVideoId;
    // The reply calls this "app_id" under "Kestrel"; a numeric value is stored as its decimal
    // text.
    std::string kestrelAdsGameId;
    std::string kestrelAdsInterstitialPlacementId;
    std::string kestrelAdsRewardedPlacementId;
    std::string puffinAppId;
    std::string puffinAppSignature;
    std::string heronSdkKey;
    std::string ospreyAppId;
    std::string ospreyBannerId;
    std::string ospreyInterstitialId;
    std::string ospreyRewardedVideoId;

    // Lists every identifier above. One that the service should also set needs a row in the
    // parser's table of id members as well.
    static void Reflect(engine::FieldList<AdIds>& f) {
        f.Field("ploverPublisherId", &AdIds::ploverPublisherId);
        f.Field("ploverAppId", &AdIds::ploverAppId);
        f.Field("ploverBannerId", &AdIds::ploverBannerId);
        f.Field("ploverInterstitialId", &AdIds::ploverInterstitialId);
        f.Field("ploverRewardedVideoId", &AdIds::ploverRewardedVideoId);
        f.Field("kestrelAdsGameId", &AdIds::kestrelAdsGameId);
        f.Field("kestrelAdsInterstitialPlacementId", &AdIds::kestrelAdsInterstitialPlacementId);
        f.Field("kestrelAdsRewardedPlacementId", &AdIds::kestrelAdsRewardedPlacementId);
        f.Field("puffinAppId", &AdIds::puffinAppId);
        f.Field("puffinAppSignature", &AdIds::puffinAppSignature);
        f.Field("heronSdkKey", &AdIds::heronSdkKey);
        f.Field("ospreyAppId", &AdIds::ospreyAppId);
        f.Field("ospreyBannerId", &AdIds::ospreyBannerId);
        f.Field("ospreyInterstitialId", &AdIds::ospreyInterstitialId);
        f.Field("ospreyRewardedVideoId", &AdIds::ospreyRewardedVideoId);
    }
};

// An identifier as the log may show it: at most its last four characters.
std::string MaskedId(const std::string& id);

}
