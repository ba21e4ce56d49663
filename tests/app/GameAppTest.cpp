// One run of the game as a player starts it: a window with sound, race flags,
// what the terminal shows, and the headless results' details.

#include "app/GameApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/HeadlessRace.h"
#include "platform/PlatformComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Engine.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/input/KeyCode.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Window.h"
#include "race/RaceManager.h"
#include "race/RaceTestSupport.h"
#include "race/Statistics.h"
#include "race_ui/RaceUI.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace leanline::test {
namespace {

using engine::test::TempFolder;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A run of the game in a hidden window: its own engine, the game's
// components, a data folder of its own.
class WindowedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OpenAL's null output when the test environment has not chosen one: a
        // real OpenAL device that needs no sound card.
        setenv("ALSOFT_DRIVERS", "null", 0);
        engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
        engine::Application::SetDataFolder(data.path());
        ASSERT_TRUE(engine::PlayerPrefs::Open(data.path()));
        engine::RegisterPlatformComponents();
        RegisterGameComponents();
        engine = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine.reset();
        engine::PlayerPrefs::Reset();
    }
    bool Start(const CommandLine& cl, std::string* error) {
        const bool ok =
            GameApp::StartInWindow(*engine, cl, engine::WindowSettings::Hidden(640, 360), error);
        if (!ok && error->find("no video") != std::string::npos) skipped = true;
        return ok;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->RunFrame(0.02);
    }

    RaceStateGuard guard;
    TempFolder data;
    std::unique_ptr<engine::Engine> engine;
    bool skipped = false;
};

// The sound card is in place before the race's sources wake, so the bike's
// engine plays on the real output: a race in the window is heard.
TEST_F(WindowedRunTest, AWindowedRaceIsHeardOnTheRealOutput) {
    std::string error;
    CommandLine race;
    race.scene = "HarbourRing";
    if (!Start(race, &error)) {
        if (skipped) GTEST_SKIP() << error;
        FAIL() << error;
    }
    auto* audio = engine->GetModule<engine::AudioSystem>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->isNullOutput()) << "no sound device: " << audio->outputName();
    EXPECT_EQ(engine::AudioSystem::Get(), audio) << "the scene joined a silent stand-in";
    ASSERT_NE(RaceUI::instance.get(), nullptr);
    RaceUI::instance->StartCountDown(1);
    engine::ScriptedInput::PressKey(engine::KeyCode::UpArrow);
    Frames(300);
    engine::ScriptedInput::ReleaseKey(engine::KeyCode::UpArrow);
    int playerVoices = 0;
    for (const auto& v : audio->Voices()) {
        if (v.state != engine::VoiceState::Playing || v.params.gain < 0.05f || !v.source) continue;
        const engine::GameObject* root = v.source->gameObject();
        while (root->parent())
            root = root->parent();
        if (root->tag == "Player") ++playerVoices;
    }
    EXPECT_GT(playerVoices, 0) << "the player's bike makes no sound";
}

// Race flags start that race in the window, and bad values are refused there
// as they are for a headless race.
TEST_F(WindowedRunTest, RaceFlagsStartThatRaceInTheWindow) {
    CommandLine cl;
    cl.raceType = "Elimination";
    cl.laps = 1;
    cl.opponents = 2;
    std::string error;
    if (!Start(cl, &error)) {
        if (skipped) GTEST_SKIP() << error;
        FAIL() << error;
    }
    Frames(2);
    ASSERT_NE(RaceManager::instance.get(), nullptr);
    EXPECT_EQ(RaceManager::instance->_raceType, RaceType::Elimination);
    EXPECT_EQ(RaceManager::instance->totalLaps, 1);
    EXPECT_EQ(RaceManager::instance->totalRacers, 3);
    EXPECT_EQ(RaceManager::AllRacers().size(), 3u);
}

TEST_F(WindowedRunTest, BadRaceFlagsAreRefusedInTheWindowToo) {
    CommandLine cl;
    cl.laps = 1;
    cl.difficulty = "Insane";
    std::string error;
    EXPECT_FALSE(Start(cl, &error));
    if (skipped) GTEST_SKIP() << error;
    EXPECT_NE(error.find("unknown difficulty \"Insane\""), std::string::npos) << error;
}

// Without a display and without --headless there is no window to ride in: a
// scene is refused with the reason, a race runs headless and prints its results.
TEST(GameAppTest, WithoutADisplayARaceRunsHeadlessAndASceneIsRefused) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = wayland ? wayland : "";
    unsetenv("WAYLAND_DISPLAY");
    engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    {
        RaceStateGuard guard;
        CommandLine scene;
        scene.scene = "Demo";
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(GameApp::Run(scene), 1);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("no display"), std::string::npos);
    }
    {
        RaceStateGuard guard;
        CommandLine race;
        race.laps = 1;
        race.opponents = 1;
        race.seconds = 2.0;
        race.json = true;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(GameApp::Run(race), 0);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("\"racers\""), std::string::npos) << out;
    }
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    if (!savedWayland.empty()) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

// The terminal shows warnings, errors and the results; the game's diagnostic
// lines go to the log file, whose place is said once, unless --verbose.
TEST(GameAppTest, DiagnosticsGoToTheLogFileAndTheTerminalNamesItOnce) {
    engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        RaceStateGuard guard;
        TempFolder data;
        CommandLine cl;
        cl.headless = true;
        cl.laps = 1;
        cl.opponents = 1;
        cl.seconds = 1.0;
        cl.verbose = verbose;
        cl.dataDir = data.path().string();
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(GameApp::Run(cl), 0);
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        const std::string results = ::testing::internal::GetCapturedStdout();
        engine::Debug::SetEchoLevel(engine::LogLevel::Info);
        EXPECT_NE(results.find("Outcome:"), std::string::npos);
        const std::string log = ReadFile(data.path() / "leanline.log");
        EXPECT_NE(log.find("Loading Racers : 2"), std::string::npos);
        EXPECT_EQ(Occurrences(terminal, "Loading Racers : 2"), verbose ? 1u : 0u) << terminal;
        EXPECT_EQ(Occurrences(terminal, "leanline: log in "), verbose ? 0u : 1u) << terminal;
    }
}

// A knocked-out player's rank in the results is the place it is listed at;
// the simulated time is whole milliseconds; too many opponents are clamped to
// the grid with one warning.
TEST(HeadlessResultsTest, KnockedOutRankTimeInMillisecondsAndTheGridLimit) {
    GameComponentsRegistered registered;
    {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        ASSERT_TRUE(engine::PlayerPrefs::Open(world.dataFolder()));
        HeadlessRace::Settings s;
        s.raceType = "LapKnockout";
        s.laps = 2;
        s.opponents = 5;
        s.seed = 2;
        HeadlessRace::Result result;
        std::string error;
        ASSERT_TRUE(HeadlessRace::Run(s, result, &error)) << error;
        ASSERT_EQ(result.outcome, "knocked_out");
        int listed = 0;
        for (const auto& r : result.racers)
            if (r.isPlayer) listed = r.place;
        EXPECT_GT(listed, 0);
        EXPECT_EQ(result.playerRank, listed);
        const double ms = result.simulatedSeconds * 1000.0;
        EXPECT_EQ(ms, std::round(ms));
        const std::string json = HeadlessRace::FormatJson(result);
        EXPECT_NE(json.find("\"simulatedSeconds\": " +
                            std::to_string(static_cast<int>(result.simulatedSeconds))),
                  std::string::npos);
        EXPECT_EQ(json.find("0000000"), std::string::npos) << json.substr(0, 200);
        engine::PlayerPrefs::Reset();
    }
    {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        ASSERT_TRUE(engine::PlayerPrefs::Open(world.dataFolder()));
        HeadlessRace::Settings s;
        s.opponents = 50;
        s.seconds = 0.5;
        HeadlessRace::Result result;
        std::string error;
        ASSERT_TRUE(HeadlessRace::Run(s, result, &error)) << error;
        EXPECT_EQ(result.racers.size(), 8u);
        size_t warnings = 0;
        for (const auto& line : world.log().lines())
            if (line.level == engine::LogLevel::Warning &&
                line.text.find("the grid holds 8") != std::string::npos)
                ++warnings;
        EXPECT_EQ(warnings, 1u);
        engine::PlayerPrefs::Reset();
    }
}

}
}
