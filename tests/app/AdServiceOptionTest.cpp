// The ad service's address from the command line and the build's setting.

#include <gtest/gtest.h>

#include "ads/AdServiceSettings.h"
#include "ads/ServerCommunicator.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/services/DesktopAdSettings.h"
#include "support/RawHttpServer.h"
#include "support/TempFolder.h"

namespace leanline {
namespace {

using engine::test::RawHttpServer;
using TarnwickStudio::AdServiceSettings;
using TarnwickStudio::ServerCommunicator;

// LINK_BASE is static. Clearing it in a destructor works even when an ASSERT leaves the test
// early, so an address cannot carry over into the next test.
struct LinkBaseGuard {
    ~LinkBaseGuard() { ServerCommunicator::LINK_BASE.clear(); }
};

TEST(AdServiceOptionTest, TheCommandLineTakesAnAddressAndListsTheOption) {
    std::string error;
    auto cl = CommandLine::Parse({"--ad-service", "http://127.0.0.1:8099/"}, &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->adService, "http://127.0.0.1:8099/");
    EXPECT_FALSE(CommandLine::Parse({"--ad-service"}, &error));
    EXPECT_NE(CommandLine::Usage().find("--ad-service URL"), std::string::npos);
}

TEST(AdServiceOptionTest, TheSettingFileGivesTheAddressAndTheDesktopNetworksBehaviour) {
    LinkBaseGuard guard;
    // current() hands out the shared settings by reference. This copy is written back on the last
    // line of the test.
    engine::DesktopAdSettings saved = engine::DesktopAdSettings::current();
    engine::test::TempFolder folder;
    std::string error;
    // A missing file is no error: Load returns true and the address stays empty.
    EXPECT_TRUE(AdServiceSettings::Load(folder / "missing.json", &error));
    EXPECT_EQ(ServerCommunicator::LINK_BASE, "");

    auto file = folder.Write("ads.json", R"({"serviceAddress": "https://ads.example.com/app",
        "desktopAds": {"loadSeconds": 2.5, "failureChance": 0.25}})");
    ASSERT_TRUE(AdServiceSettings::Load(file, &error)) << error;
    // The setting had no slash at its end, and Load added one: /app became /app/.
    EXPECT_EQ(ServerCommunicator::LINK_BASE, "https://ads.example.com/app/");
    EXPECT_EQ(engine::DesktopAdSettings::current().loadSeconds, 2.5f);
    EXPECT_EQ(engine::DesktopAdSettings::current().failureChance, 0.25f);

    // Plain http to a remote host, an address that is no string, a chance of 2, and text that is
    // not JSON. Each is refused with a message, and the values from the good file above stay in
    // force.
    for (const char* bad :
         {R"({"serviceAddress": "http://ads.example.com/"})", R"({"serviceAddress": 7})",
          R"({"desktopAds": {"failureChance": 2}})", "not json"}) {
        file = folder.Write("ads.json", bad);
        EXPECT_FALSE(AdServiceSettings::Load(file, &error)) << bad;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ServerCommunicator::LINK_BASE, "https://ads.example.com/app/") << bad;
        EXPECT_EQ(engine::DesktopAdSettings::current().failureChance, 0.25f) << bad;
    }
    engine::DesktopAdSettings::current() = saved;
}

TEST(AdServiceOptionTest, AHeadlessRaceNeverAsksTheService) {
    LinkBaseGuard guard;
    RawHttpServer server(RawHttpServer::Mode::NeverAnswer);
    engine::test::TempFolder data;
    std::string error;
    auto cl = CommandLine::Parse(
        {"--track", "HarbourRing", "--opponents", "0", "--seconds", "0.5", "--ad-service",
         server.baseAddress(), "--data-dir", data.path().string()},
        &error);
    ASSERT_TRUE(cl) << error;
    testing::internal::CaptureStdout();
    EXPECT_EQ(GameApp::Run(*cl), 0);
    testing::internal::GetCapturedStdout();
    // The server counts connections, so zero shows that the race did not even try, and not merely
    // that it got no answer.
    EXPECT_EQ(server.connections(), 0);
}

TEST(AdServiceOptionTest, TheGameAsksTheGivenServiceAndRefusesAnUnsafeOne) {
    LinkBaseGuard guard;
    RawHttpServer server(RawHttpServer::Mode::Trickle,
                         RawHttpServer::Response(200, R"({"hide_ads": 1})"), 1024,
                         std::chrono::milliseconds(0));
    engine::test::TempFolder data;
    std::string error;
    // Runs the ad scene for a tenth of a second and returns the exit code. The -1 for a command
    // line that does not parse cannot be mistaken for the 0 or 2 expected below.
    auto run = [&](const std::string& address) {
        auto cl = CommandLine::Parse({"--headless", "--scene", "AdDemo", "--seconds", "0.1",
                                      "--ad-service", address, "--data-dir", data.path().string()},
                                     &error);
        EXPECT_TRUE(cl) << error;
        return cl ? GameApp::Run(*cl) : -1;
    };
    EXPECT_EQ(run(server.baseAddress()), 0);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_NE(server.lastRequestLine().find("b_id=com.leanline.game&platform=Google"),
              std::string::npos)
        << server.lastRequestLine();
    // The test server's address was accepted, but plain http to another host ends the run with
    // exit code 2. The connection count staying at 1 shows that the refused run did not fall back
    // on the address used before.
    EXPECT_EQ(run("http://ads.example.com/"), 2);
    EXPECT_EQ(server.connections(), 1);
}

}
}
