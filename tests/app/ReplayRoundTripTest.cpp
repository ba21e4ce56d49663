#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "app/HeadlessRace.h"
#include "app/ReplayViewer.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "race/RaceManager.h"
#include "race/RaceTestSupport.h"
#include "replay/ReplayManager.h"
#include "support/TempFolder.h"

namespace leanline::test {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A real race on the generated track, recorded, written to a file, read back
// into a fresh track scene and played.
class ReplayRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::PlayerPrefs::Open(world_.dataFolder())); }
    void TearDown() override { engine::PlayerPrefs::Reset(); }

    // Twenty seconds (the countdown, then about thirteen of riding) of a race with three opponents;
    // returns what was recorded.
    ReplayRecording RecordRace(const std::filesystem::path& file) {
        HeadlessRace::Settings s;
        s.track = "HarbourRing";
        s.laps = 1;
        s.opponents = 3;
        s.seconds = 20.0;
        s.seed = 3;
        HeadlessRace::Result result;
        std::string error;
        EXPECT_TRUE(HeadlessRace::Run(s, result, &error)) << error;
        EXPECT_TRUE(HeadlessRace::SaveReplay(file.string(), &error)) << error;
        return ReplayManager::instance->Recording("HarbourRing");
    }

    RaceStateGuard guard_;
    GameComponentsRegistered registered_;
    engine::test::TestWorld world_;
    engine::test::TempFolder folder_;
};

struct PoseError {
    float metres = 0.0f;
    float degrees = 0.0f;
    void Add(const engine::Rigidbody& body, const VehicleState& frame) {
        metres = std::max(metres, Vector3::Distance(body.position(), frame.Position));
        degrees = std::max(degrees, Quaternion::Angle(body.rotation(), frame.Rotation));
    }
};

TEST_F(ReplayRoundTripTest, ASavedRaceLoadedAndPlayedPosesEveryBikeOnItsRecordedPoses) {
    const auto file = folder_.path() / "race.llreplay";
    const ReplayRecording recorded = RecordRace(file);
    ASSERT_EQ(recorded.racers.size(), 4u);
    ASSERT_GT(recorded.frameCount, 600);

    std::string error;
    ASSERT_TRUE(ReplayViewer::Open(file, &error)) << error;
    ReplayManager* replay = ReplayManager::instance.get();
    ASSERT_TRUE(replay);
    ASSERT_EQ(replay->racers.size(), 4u);
    EXPECT_EQ(RaceManager::instance->_raceState, RaceState::Replay);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto* stats = replay->racers[i].racer->GetComponent<Statistics>();
        EXPECT_EQ(stats->racerDetails.racerName, recorded.racers[i].name);
    }

    // Speed 1: every physics step starts from the recorded frame with its
    // velocities and inputs; the pose the step ends on is the next recorded
    // frame. The wheels' spin and suspension are not recorded: the bikes made
    // for the replay take two steps to settle on them.
    world_.Step();
    ASSERT_EQ(replay->replayState, ReplayState::Playing);
    PoseError settling, normal;
    int frames = 0;
    while (replay->CurrentFrame + 2 < recorded.frameCount) {
        const int shown = replay->CurrentFrame;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto* body = replay->racers[i].racer->GetComponent<engine::Rigidbody>();
            (shown <= 2 ? settling : normal)
                .Add(*body, recorded.racers[i].frames[static_cast<std::size_t>(shown) + 1]);
        }
        ++frames;
        world_.Step();
    }
    EXPECT_GT(frames, 600);
    EXPECT_LT(settling.metres, 0.003f);
    EXPECT_LT(normal.metres, 0.001f);
    EXPECT_LT(normal.degrees, 0.1f);

    // Any other speed: kinematic, exactly on the records read from the file.
    replay->RestartReplay();
    replay->AdjustPlaybackSpeed(3);
    PoseError fast;
    for (int step = 0; step < (recorded.frameCount - 4) / 3; ++step) {
        world_.Step();
        for (std::size_t i = 0; i < 4; ++i) {
            const auto* body = replay->racers[i].racer->GetComponent<engine::Rigidbody>();
            const auto& loaded = replay->racers[i].vehicleState[replay->CurrentFrame];
            EXPECT_EQ(body->position(), loaded.Position);
            EXPECT_EQ(body->rotation(), loaded.Rotation);
            fast.Add(*body, recorded.racers[i].frames[replay->CurrentFrame]);
        }
    }
    EXPECT_LT(fast.metres, 1e-5f);  // the body's centre-of-mass frame rounds
    EXPECT_LT(fast.degrees, 0.01f);
}

TEST_F(ReplayRoundTripTest, AFileThatCannotBePlayedIsRefusedInOneLineNamingIt) {
    const auto file = folder_.path() / "race.llreplay";
    RecordRace(file);
    std::string bytes = folder_.Read("race.llreplay");
    ReplayRecording otherTrack = *ReplayFile::Decode(bytes, nullptr);
    otherTrack.trackScene = "Moonbase";
    struct Case {
        std::string contents;
        std::string says;
    };
    const Case cases[] = {{bytes.substr(0, bytes.size() / 2), "truncated"},
                          {ReplayFile::Encode(otherTrack), "unknown track \"Moonbase\""},
                          {"GIF89a", "not a replay file"}};
    for (const Case& c : cases) {
        const auto bad = folder_.Write("bad.llreplay", c.contents);
        std::string error;
        EXPECT_FALSE(ReplayViewer::Open(bad, &error));
        EXPECT_EQ(error.rfind("replay " + bad.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}
}
