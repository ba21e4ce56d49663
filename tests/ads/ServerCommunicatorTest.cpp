// The ad layer against real web servers on 127.0.0.1: the local
// ad-configuration service, and servers that misbehave. In every case the
// layer ends its start with a sound configuration.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/AdsTestSupport.h"
#include "ads/ServerCommunicator.h"
#include "platform/core/Debug.h"
#include "support/RawHttpServer.h"
#include "support/TempFolder.h"

#ifdef LEANLINE_HAVE_HTTPLIB
#include "adconfig/AdConfigServer.h"
#endif

namespace TarnwickStudio::test {
namespace {

using engine::test::RawHttpServer;
using Clock = std::chrono::steady_clock;
using IN = InterstitialAdNetwork;

// Uses a steady clock, so a change of the system time during a test cannot distort the measured
// waits.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A layer with two authored scenes and identifiers, pointed at `base`.
class ServerCommunicatorTest : public ::testing::Test {
protected:
    AdsWorld w;
    TarnwickAds& ads = *w.ads;
    engine::LogCapture log;

    // Assigns every value instead of appending, because one test calls this again between its
    // cases to get back to the authored state.
    void SetUp() override {
        ads.bundleIdentifier = "com.leanline.game";
        ads.platform = Platform::Google;
        ads.scenes = {SceneOf({IN::Plover}, IN::Kestrel), SceneOf({IN::Kestrel})};
        ads.adIds.heronSdkKey = "authored-heron-key";
        ads.adIds.ploverInterstitialId = "authored-unit";
    }
    // LINK_BASE is static and would otherwise carry one test's server address into the next.
    void TearDown() override { ServerCommunicator::LINK_BASE.clear(); }

    // The authored configuration still in force.
    void ExpectAuthored() {
        // Many of the bad replies below carry "hide_ads": 1, so this flag shows at once if part of
        // a refused reply was applied.
        EXPECT_FALSE(ads.stopShowingAds);
        EXPECT_EQ(ads.scenes.size(), 2u);
        EXPECT_EQ(ads.adIds.heronSdkKey, "authored-heron-key");
        EXPECT_EQ(ads.adIds.ploverInterstitialId, "authored-unit");
    }
    // Fetches with a short limit, then makes the adapters as start does.
    void StartWith(const std::string& base, double limit = 0.5) {
        ServerCommunicator::LINK_BASE = base;
        // The order matters: a reply may replace both the scenes and the identifiers, adapters are
        // made from the networks the scenes name, and identifiers can be handed out only once the
        // adapters exist.
        ads.LoadIdsFromServer(limit);
        ads.CreateAdapters();
        ads.AssignIdsToEachNetwork();
    }
};

// LINK_BASE is left unset here. The server exists only to count connections, and nothing tells the
// layer its address.
TEST_F(ServerCommunicatorTest, WithoutAServiceNothingIsRequested) {
    RawHttpServer server(RawHttpServer::Mode::NeverAnswer);
    ads.LoadIdsFromServer();
    EXPECT_EQ(server.connections(), 0);
    ExpectAuthored();
}

// Nothing listens on the port, so the fetch fails by itself within its 4 s limit. Two adapters
// still follow from the authored scenes: Plover, and Kestrel once although it is named twice.
TEST_F(ServerCommunicatorTest, NoServerGivesTheAuthoredConfiguration) {
    auto start = Clock::now();
    StartWith("http://127.0.0.1:" + std::to_string(RawHttpServer::UnusedPort()) + "/", 4.0);
    EXPECT_LT(SecondsSince(start), 4.5);
    ExpectAuthored();
    EXPECT_EQ(ads.adNetworks.size(), 2u);
    EXPECT_TRUE(log.ContainsSubstring("ERROR: Couldn't download the json. "));
}

TEST_F(ServerCommunicatorTest, AServerThatNeverAnswersHoldsTheGameForAtMostFourSeconds) {
    RawHttpServer server(RawHttpServer::Mode::NeverAnswer);
    ServerCommunicator::LINK_BASE = server.baseAddress();
    auto start = Clock::now();
    w.world.Step();  // the layer's start, with the real limit
    double took = SecondsSince(start);
    // The lower bound shows that the wait ended at the limit and not through an early failure; the
    // upper one leaves half a second of slack.
    EXPECT_GE(took, 3.9);
    EXPECT_LT(took, 4.5);
    EXPECT_TRUE(log.Contains("========== TIME OUT FETCHING JSON =========="));
    EXPECT_TRUE(log.ContainsSubstring("ERROR: Couldn't download the json. "));
    ExpectAuthored();
    EXPECT_EQ(ads.adNetworks.size(), 2u);
}

// At one byte every 40 ms, about ten bytes arrive within the 0.4 s limit, less than a full status
// line. Data keeps coming, so a limit on each single read would never fire; the limit has to cover
// the whole request.
TEST_F(ServerCommunicatorTest, ASlowByteByByteReplyIsCutAtTheLimit) {
    RawHttpServer server(RawHttpServer::Mode::Trickle,
                         RawHttpServer::Response(200, R"({"hide_ads": 1})"), 1,
                         std::chrono::milliseconds(40));
    auto start = Clock::now();
    StartWith(server.baseAddress(), 0.4);
    EXPECT_LT(SecondsSince(start), 1.5);
    EXPECT_TRUE(log.Contains("========== TIME OUT FETCHING JSON =========="));
    ExpectAuthored();
}

TEST_F(ServerCommunicatorTest,
       ServerErrorsHugeRepliesAndBadDocumentsLeaveTheAuthoredConfiguration) {
    struct Case {
        std::string response;
        const char* logged;
    };
    // Each row pairs a reply with a piece of the error it must cause. The large one carries
    // 10,485,760 filler bytes against a limit of 1,048,576. In the row where "scenes" is a string,
    // "hide_ads" is valid, so the row passes only if nothing is applied before the whole document
    // has been checked.
    const Case cases[] = {
        {RawHttpServer::Response(500, R"({"hide_ads": 1})"), "HTTP status 500"},
        {RawHttpServer::Response(503, ""), "HTTP status 503"},
        {RawHttpServer::Response(
             200, "{\"hide_ads\": 1, \"pad\": \"" + std::string(10u << 20, 'x') + "\"}"),
         "larger than 1048576 bytes"},
        {RawHttpServer::Response(200, R"({"hide_ads": 1, "scenes": [)"), "the reply is not JSON"},
        {RawHttpServer::Response(200, R"({"hide_ads": "soon"})"), "\"hide_ads\" is not an integer"},
        {RawHttpServer::Response(200, R"({"hide_ads": 1, "scenes": "all"})"),
         "\"scenes\" is not an array"},
        {RawHttpServer::Response(200, ""), "the reply is empty"},
    };
    for (const Case& c : cases) {
        // Each case starts again from the authored values and an empty log, so the error count
        // below belongs to one reply only.
        SetUp();
        log.Clear();
        // Large pieces without a delay, so that the size or content of the reply decides the
        // outcome and not the time limit.
        RawHttpServer server(RawHttpServer::Mode::Trickle, c.response, 1u << 20,
                             std::chrono::milliseconds(0));
        StartWith(server.baseAddress(), 3.0);
        ExpectAuthored();
        EXPECT_TRUE(log.ContainsSubstring(c.logged)) << c.logged;
        // Exactly one error per failed fetch: a failure must not be reported a second time further
        // up.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.logged;
    }
}

TEST_F(ServerCommunicatorTest, QueryValuesAreEncodedAndIdentifiersAreNotLoggedInFull) {
    RawHttpServer server(
        RawHttpServer::Mode::Trickle,
        RawHttpServer::Response(200, R"({"ids": {"Heron": {"sdk_key": "secret-key-9876"}}})"),
        1u << 20, std::chrono::milliseconds(0));
    // The identifier contains "&" and "=". Sent raw it would add a second platform parameter;
    // encoded as %26 and %3D it stays one value.
    ads.bundleIdentifier = "com.leanline.game&platform=Apple";
    StartWith(server.baseAddress(), 3.0);
    EXPECT_EQ(server.lastRequestLine(),
              "GET /api/fetch-app-data.php?b_id=com.leanline.game%26platform%3DApple"
              "&platform=Google HTTP/1.1");
    EXPECT_EQ(ads.adIds.heronSdkKey, "secret-key-9876");
    // Looks through every captured line, whatever its level. Only the last four characters of the
    // key, "9876", may appear.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("secret-key"), std::string::npos) << line.text;
    EXPECT_TRUE(log.ContainsSubstring("...9876"));
}

#ifdef LEANLINE_HAVE_HTTPLIB

class AdConfigServiceTest : public ServerCommunicatorTest {
protected:
    engine::test::TempFolder folder;
    // Declared after the folder, so it is destroyed before the folder that holds its configuration
    // and pushes.
    std::unique_ptr<leanline::adconfig::AdConfigServer> service;

    // Writes the configuration before starting the service and publishes the address last. A
    // failed ASSERT_TRUE leaves only this helper, not the calling test, which would then go on
    // without a service.
    void Serve(const std::string& config) {
        folder.Write("apps.json", config);
        leanline::adconfig::AdConfigServer::Settings settings;
        settings.configFile = folder / "apps.json";
        settings.pushFolder = folder / "pushes";
        service = std::make_unique<leanline::adconfig::AdConfigServer>(settings);
        std::string error;
        ASSERT_TRUE(service->Start(&error)) << error;
        ServerCommunicator::LINK_BASE = service->baseAddress();
    }
};

// The flag arrives as the string "0" and still counts as an integer, unlike "soon" in the test of
// bad replies.
TEST_F(AdConfigServiceTest, AGoodReplyReplacesRulesAndIdentifiers) {
    Serve(R"({"com.leanline.game": {
        "Google": {"hide_ads": "0", "ad_show_mechanism": "RoundRobin",
                   "scenes": [{"banner_ad": "Heron", "interstitial_sequence": ["Kestrel", "Heron"]},
                              {"banner_ad": "None"}, {"banner_ad": "Plover"}],
                   "ids": {"Heron": {"sdk_key": "served-key"}}},
        "Apple": {"hide_ads": 1}}})");
    w.world.Step();  // the layer's start
    EXPECT_FALSE(ads.stopShowingAds);
    EXPECT_EQ(ads.adShowMechanism, AdShowMechanism::RoundRobin);
    ASSERT_EQ(ads.scenes.size(), 3u);
    EXPECT_EQ(ads.scenes[0].interstitialAdSequence, (std::vector<IN>{IN::Kestrel, IN::Heron}));
    EXPECT_EQ(ads.adIds.heronSdkKey, "served-key");
    std::vector<AdapterClass> made;
    for (const auto& a : ads.adNetworks)
        made.push_back(a->adapterClass());
    // Order of first mention in the served scenes: Heron as banner, Kestrel in the sequence, Heron
    // again without effect, "None" skipped, then Plover.
    EXPECT_EQ(made, (std::vector<AdapterClass>{AdapterClass::Heron, AdapterClass::Kestrel,
                                               AdapterClass::Plover}));
    // Read from the scripted SDK, so it proves that the served key went all the way through the
    // adapter and not just into adIds.
    EXPECT_EQ(w.heron->sdkKey, "served-key");
}

TEST_F(AdConfigServiceTest, TwoScenesInTheReplyLeaveTwoAndAnUnknownAppIsA404) {
    // The scenes stand directly under the app here, with no platform level between.
    Serve(R"({"com.leanline.game": {"scenes": [{}, {}]}})");
    // Starting from five scenes shows that the reply replaces the list and does not merge into it:
    // two remain.
    ads.scenes.resize(5);
    ads.LoadIdsFromServer(3.0);
    EXPECT_EQ(ads.scenes.size(), 2u);
    ads.bundleIdentifier = "com.other.app";
    log.Clear();
    // A failed fetch keeps what the last good one set, so there are still two scenes.
    ads.LoadIdsFromServer(3.0);
    EXPECT_EQ(ads.scenes.size(), 2u);
    EXPECT_TRUE(log.ContainsSubstring("HTTP status 404"));
}

// The "&" in the name would cut an unencoded form field short. Reading the stored file back checks
// the whole way there, with enumerators written as their names.
TEST_F(AdConfigServiceTest, ThePushSendsTheSettingsAsAnEncodedFormAndIsStored) {
    Serve("{}");
    ads.appName = "Leanline & Friends";
    ads.scenes[0].rewardedVideoAdSequence = {RewardedVideoAdNetwork::Heron};
    std::string reply = ads.SyncApp();
    auto stored = nlohmann::json::parse(reply);
    ASSERT_EQ(stored["status"], "stored");
    std::ifstream in(folder / "pushes" / stored["file"].get<std::string>());
    nlohmann::json pushed = nlohmann::json::parse(in);
    EXPECT_EQ(pushed["appName"], "Leanline & Friends");
    EXPECT_EQ(pushed["platform"], "Google");
    EXPECT_EQ(pushed["scenes"][0]["interstitialAdSequence"], nlohmann::json({"Plover"}));
    EXPECT_EQ(pushed["scenes"][0]["rewardedVideoAdSequence"], nlohmann::json({"Heron"}));
    EXPECT_EQ(pushed["scenes"][0]["failOverInterstitialAd"], "Kestrel");
    EXPECT_EQ(pushed["adIds"]["heronSdkKey"], "authored-heron-key");
    // This count changes with the identifier fields, so adding or removing one means updating it.
    EXPECT_EQ(pushed["adIds"].size(), 15u);
    // The document itself is indented JSON with the field names, in order.
    std::string doc = ads.GenerateAppDataJson();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(doc.rfind("{\n    \"appName\"", 0), 0u) << doc.substr(0, 40);
}

// No service is started, so the call has to return at once with an empty reply and put the reason
// in the error argument.
TEST_F(AdConfigServiceTest, APushWithoutAServiceIsAnErrorForTheCaller) {
    std::string error;
    EXPECT_EQ(ServerCommunicator::SyncAppWithServer("{}", &error), "");
    EXPECT_FALSE(error.empty());
}

#endif

}
}
