// Reading the ad service's reply onto the layer's settings.

#include <gtest/gtest.h>

#include "ads/AdConfigReply.h"

namespace TarnwickStudio {
namespace {

using IN = InterstitialAdNetwork;
using RN = RewardedVideoAdNetwork;

// Authored settings: three scenes and a full set of identifiers.
AdRemoteSettings Authored() {
    // The values differ from the fallbacks the parser uses, so a test can tell a kept setting from
    // a defaulted one: RoundRobin against Priority, a Heron banner against Plover.
    AdRemoteSettings s;
    s.adShowMechanism = AdShowMechanism::RoundRobin;
    Scene scene;
    scene.bannerAd = BannerAdNetwork::Heron;
    scene.interstitialAdSequence = {IN::Kestrel};
    // Three copies of one scene: the tests only look at the count, which no reply below reproduces
    // with its own scenes.
    s.scenes = {scene, scene, scene};
    s.adIds.heronSdkKey = "authored-key";
    s.adIds.ploverAppId = "authored-app";
    s.adIds.kestrelAdsGameId = "authored-game";
    s.adIds.ploverPublisherId = "publisher";
    return s;
}

// The flag is read as an integer, or as text holding one, and whatever is not zero stops the ads,
// so -3 counts as well as 1. A reply with this key alone must leave scenes, mechanism and
// identifiers as they were.
TEST(AdConfigReplyTest, HideAdsAloneStopsAdsAndKeepsEverythingElse) {
    for (const char* reply :
         {R"({"hide_ads": 1})", R"({"hide_ads": "1"})", R"({"hide_ads": -3})"}) {
        // Fresh settings for each reply, so a flag set by one pass cannot make the next one
        // succeed.
        AdRemoteSettings s = Authored();
        std::string problem;
        ASSERT_TRUE(AdConfigReply::Apply(reply, s, &problem)) << reply << ": " << problem;
        EXPECT_TRUE(s.stopShowingAds) << reply;
        EXPECT_EQ(s.scenes.size(), 3u);
        EXPECT_EQ(s.adShowMechanism, AdShowMechanism::RoundRobin);
        EXPECT_EQ(s.adIds.heronSdkKey, "authored-key");
    }
    AdRemoteSettings s = Authored();
    // The problem pointer may be null when the caller does not want the reason.
    ASSERT_TRUE(AdConfigReply::Apply(R"({"hide_ads": "0"})", s, nullptr));
    EXPECT_FALSE(s.stopShowingAds);
}

// A "scenes" array replaces the whole list instead of merging by index: three authored scenes
// become two. Names match in any letter case, as "GAMEPLAY" and "kestrel" show.
TEST(AdConfigReplyTest, ScenesAreReplacedWholeWithFallbacksForBadNames) {
    AdRemoteSettings s = Authored();
    const char* reply = R"({
        "ad_show_mechanism": "roundrobin",
        "scenes": [
            {"name": "GAMEPLAY", "banner_ad": "Albatross", "banner_ad_size": "2",
             "banner_ad_position": 5,
             "interstitial_sequence": ["heron", "Nope", 2, "Puffin"],
             "failover_interstitial": "kestrel",
             "rewarded_sequence": [],
             "failover_rewarded": "None"},
            {}
        ]})";
    ASSERT_TRUE(AdConfigReply::Apply(reply, s, nullptr));
    // The authored value is RoundRobin too, but an unmatched name would have given Priority, so
    // this still proves that "roundrobin" was recognised.
    EXPECT_EQ(s.adShowMechanism, AdShowMechanism::RoundRobin);
    ASSERT_EQ(s.scenes.size(), 2u);
    const Scene& a = s.scenes[0];
    EXPECT_EQ(a.name, SceneName::Gameplay);
    EXPECT_EQ(a.bannerAd, BannerAdNetwork::Plover);  // names no network
    // Sizes and positions arrive as numbers, and a number written as text, "2" here, works too.
    EXPECT_EQ(a.bannerAdSize, BannerAdSize::SmartBanner);
    EXPECT_EQ(a.bannerAdPosition, BannerAdPosition::BottomRight);
    // An entry that names no network keeps its place as Plover and is not dropped: "heron" gives
    // Heron, "Nope" gives Plover, the number 2 gives Kestrel and "Puffin" gives Puffin.
    EXPECT_EQ(a.interstitialAdSequence,
              (std::vector<IN>{IN::Heron, IN::Plover, IN::Kestrel, IN::Puffin}));
    EXPECT_EQ(a.failOverInterstitialAd, IN::Kestrel);
    EXPECT_TRUE(a.rewardedVideoAdSequence.empty());
    // "None" is a value of its own, unlike a missing name, which becomes Plover in the second
    // scene.
    EXPECT_EQ(a.failOverRewardedAd, RN::None);
    // An empty object still makes a scene, filled from the defaults. Nothing comes over from the
    // authored scene at that index, whose banner was Heron.
    const Scene& b = s.scenes[1];
    EXPECT_EQ(b.name, SceneName::MainMenu);
    EXPECT_EQ(b.bannerAd, BannerAdNetwork::Plover);
    EXPECT_EQ(b.bannerAdSize, BannerAdSize::StandardBanner);
    EXPECT_EQ(b.bannerAdPosition, BannerAdPosition::Top);
    EXPECT_TRUE(b.interstitialAdSequence.empty());
    EXPECT_EQ(b.failOverInterstitialAd, IN::Plover);
    EXPECT_EQ(b.failOverRewardedAd, RN::Plover);
}

TEST(AdConfigReplyTest, AnUnknownMechanismIsPriority) {
    AdRemoteSettings s = Authored();
    ASSERT_TRUE(AdConfigReply::Apply(R"({"ad_show_mechanism": "Sometimes"})", s, nullptr));
    // The authored RoundRobin is overwritten: a key that is present but unknown means the
    // fallback, while a missing key means no change.
    EXPECT_EQ(s.adShowMechanism, AdShowMechanism::Priority);
}

TEST(AdConfigReplyTest, IdsOfANetworkPresentAreAllAssignedOthersStay) {
    AdRemoteSettings s = Authored();
    const char* reply = R"({"ids": {
        "Heron": {},
        "Plover": {"app_id": "p-app", "ad_unit_banner": "p-banner"},
        "Kestrel": {"app_id": 4000001, "ad_unit_rewarded": "K_Rewarded"}}})";
    ASSERT_TRUE(AdConfigReply::Apply(reply, s, nullptr));
    EXPECT_EQ(s.adIds.heronSdkKey, "");  // "Heron" without "sdk_key" clears it
    EXPECT_EQ(s.adIds.ploverAppId, "p-app");
    EXPECT_EQ(s.adIds.ploverBannerId, "p-banner");
    EXPECT_EQ(s.adIds.ploverInterstitialId, "");
    EXPECT_EQ(s.adIds.ploverPublisherId, "publisher");  // never from the service
    // An identifier sent as a JSON number is stored as its text.
    EXPECT_EQ(s.adIds.kestrelAdsGameId, "4000001");
    EXPECT_EQ(s.adIds.kestrelAdsRewardedPlacementId, "K_Rewarded");
    EXPECT_EQ(s.scenes.size(), 3u);
}

// A reply is applied whole or not at all. The case with a valid "hide_ads" of 1 before a malformed
// "scenes" shows it: the flag must stay false although it could be read.
TEST(AdConfigReplyTest, ARefusedReplyChangesNothing) {
    struct Case {
        const char* reply;
        const char* problem;
    };
    // The messages go from the outside in: text that does not parse, then a root that is not an
    // object, then the field at fault with its path.
    const Case cases[] = {
        {"not json at all", "the reply is not JSON"},
        {"{\"hide_ads\": 1", "the reply is not JSON"},
        {"[1, 2]", "the reply is not a JSON object"},
        {R"({"hide_ads": "yes"})", "\"hide_ads\" is not an integer"},
        {R"({"hide_ads": 1.5})", "\"hide_ads\" is not an integer"},
        {R"({"hide_ads": true})", "\"hide_ads\" is not an integer"},
        {R"({"hide_ads": 1, "scenes": {"name": "MainMenu"}})", "\"scenes\" is not an array"},
        {R"({"scenes": [3]})", "an element of \"scenes\" is not an object"},
        {R"({"scenes": [{"interstitial_sequence": "Plover"}]})",
         "\"interstitial_sequence\" is not an array"},
        {R"({"ids": []})", "\"ids\" is not an object"},
        {R"({"ids": {"Heron": "key"}})", "\"ids\".\"Heron\" is not an object"},
        {R"({"ids": {"Heron": {"sdk_key": ["k"]}}})",
         "\"ids\".\"Heron\".\"sdk_key\" is not a text"},
    };
    for (const Case& c : cases) {
        AdRemoteSettings s = Authored();
        std::string problem;
        EXPECT_FALSE(AdConfigReply::Apply(c.reply, s, &problem)) << c.reply;
        EXPECT_EQ(problem, c.problem) << c.reply;
        EXPECT_FALSE(s.stopShowingAds) << c.reply;
        EXPECT_EQ(s.scenes.size(), 3u) << c.reply;
        EXPECT_EQ(s.adIds.heronSdkKey, "authored-key") << c.reply;
        EXPECT_EQ(s.adShowMechanism, AdShowMechanism::RoundRobin) << c.reply;
    }
}

TEST(AdConfigReplyTest, AnEmptyObjectChangesNothing) {
    AdRemoteSettings s = Authored();
    // An object without known keys is accepted, unlike the refused replies above, though both
    // leave the settings alone.
    ASSERT_TRUE(AdConfigReply::Apply("{}", s, nullptr));
    EXPECT_EQ(s.scenes.size(), 3u);
    EXPECT_EQ(s.adIds.heronSdkKey, "authored-key");
}

}
}
