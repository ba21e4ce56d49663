/*
 * Records two floating bikes step by step, then plays the recording back and inspects frame index,
 * speed, bodies and race state. Record must run before ViewReplay, which otherwise does nothing.
 * During playback each world step moves CurrentFrame by PlaybackSpeed. At speed 1 physics drives
 * the bikes from recorded velocities and inputs, so poses are compared with a tolerance; at other
 * moving speeds the bodies are placed on their records and must match exactly.
 */
#include "replay/ReplayManager.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/render/MeshFilter.h"
#include "race/RaceCameraSeam.h"
#include "replay/ReplayTestSupport.h"
#include "vehicle/Skidmark.h"

namespace leanline {
namespace {

using engine::Quaternion;
using engine::Vector3;
using test::FloatingBike;

// Counts only switches to the cinematic camera, so a test can tell whether a replay took over the
// view; the other camera calls are accepted and ignored.
struct CameraSpy : engine::Behaviour, RaceCameraSeam {
    int cinematic = 0;
    void ActivatePlayerCamera() override {}
    void ActivateStartingGridCamera() override {}
    void ActivateCinematicCamera() override { ++cinematic; }
    void ActivateFinishCinematicCamera() override {}
    void SwicthBetweenReplayCameras() override {}
};

// Two bikes recorded for 60 physics steps: one riding and turning, one slower.
class ReplayManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        race = test::IdleRaceManager(world);
        replay = race->gameObject()->AddComponent<ReplayManager>();
        cameras = world.Create("Cameras")->AddComponent<CameraSpy>();
        marks = world.Create("Skidmarks")->AddComponent<Skidmark>();
        world.Step();
    }

    // Recording starts before the stepping and stops right after it, so Record(60) leaves frames 0
    // to 59 for each bike. The race state is set by hand, since no race is run to its finish.
    void Record(int frames) {
        replay->GetRacersAndStartRecording({a.stats, b.stats});
        world.StepFrames(frames);
        replay->StopRecording();
        race->_raceState = RaceState::Complete;
    }

    // The bikes are constructed from the world, so it has to stay declared above them. They
    // already exist when SetUp runs.
    engine::test::TestWorld world;
    RaceManager* race = nullptr;
    ReplayManager* replay = nullptr;
    CameraSpy* cameras = nullptr;
    Skidmark* marks = nullptr;
    FloatingBike a{world, "Rider A", {0, 1, 0}, {0, 0, 20}, 0.5f};
    FloatingBike b{world, "Rider B", {4, 1, 0}, {0, 0, 10}};
};

TEST_F(ReplayManagerTest, ARaceRecordedWithNothingGivesNoReplay) {
    EXPECT_EQ(ReplayManager::instance.get(), replay);
    // Puts the race in the same state Record leaves it in, so the lack of frames is what makes
    // ViewReplay do nothing.
    race->_raceState = RaceState::Complete;
    replay->StopRecording();  // never started
    replay->ViewReplay();
    EXPECT_EQ(replay->TotalFrames, 0);
    EXPECT_EQ(replay->replayState, ReplayState::NONE);
    EXPECT_EQ(race->_raceState, RaceState::Complete);
    EXPECT_EQ(cameras->cinematic, 0);
}

TEST_F(ReplayManagerTest, RecordingKeepsOneFrameAndOneChassisRecordPerStepForEveryRacer) {
    Record(60);
    EXPECT_EQ(replay->TotalFrames, 60);
    ASSERT_EQ(replay->racers.size(), 2u);
    for (const ReplayManager::Racer& slot : replay->racers) {
        EXPECT_EQ(slot.vehicleState.size(), 60u);
        EXPECT_EQ(slot.motorbikeChassisState.size(), 60u);
    }
    // Frame k holds the pose the body had when step k began: 10 m/s is 0.2 m a step.
    const auto& frames = replay->racers[1].vehicleState;
    EXPECT_NEAR(frames[10].Position.z - frames[9].Position.z, 0.2f, 1e-3f);
    EXPECT_NEAR(frames[10].Velocity.z, 10.0f, 0.05f);
    EXPECT_EQ(frames[10].Handbrake, 0.0f);
    // The turning bike's chassis leaned into the turn.
    EXPECT_GT(Quaternion::Angle(replay->racers[0].motorbikeChassisState.back().chassisRot,
                                Quaternion::identity),
              1.0f);
}

TEST_F(ReplayManagerTest, ViewingTakesTheBikesAwayFromTheirRidersAndPlaysUnderTheReplayCamera) {
    Record(60);
    replay->ViewReplay();
    EXPECT_EQ(replay->replayState, ReplayState::Playing);
    EXPECT_EQ(race->_raceState, RaceState::Replay);
    EXPECT_EQ(cameras->cinematic, 1);
    // Holds right after ViewReplay. Once the replay has stepped at speed 1 the bikes are
    // controllable again, ridden by their recorded inputs, as the next test checks.
    EXPECT_FALSE(a.bike->controllable);
    EXPECT_TRUE(replay->PlaysChassis());
    world.StepFrames(10);
    EXPECT_EQ(replay->CurrentFrame, 10);
    // A fraction from 0 to 1 despite the name: frame 10 of 60 is about 0.167.
    EXPECT_NEAR(replay->ReplayPercent, 10.0f / 60.0f, 1e-6f);

    // Gives the race state back to the results but does not stop playback, so the next step still
    // moves from frame 10 to 11.
    replay->ExitReplay();
    EXPECT_EQ(race->_raceState, RaceState::Complete);
    world.Step();
    EXPECT_EQ(replay->CurrentFrame, 11);  // it plays on behind the results
}

TEST_F(ReplayManagerTest, AtAnySpeedButOneTheBikesAreKinematicExactlyOnTheirRecords) {
    Record(60);
    replay->ViewReplay();
    world.StepFrames(5);
    // Speed 1: moved by physics from frame 5's pose and velocities, riding its
    // inputs, the step ends close to where the race's own step did: on frame 6
    // (the whole race's check is in tests/app/ReplayRoundTripTest).
    EXPECT_FALSE(a.body->isKinematic);
    EXPECT_TRUE(a.bike->controllable);
    const auto& frames = replay->racers[0].vehicleState;
    EXPECT_LT(Vector3::Distance(a.body->velocity(), frames[6].Velocity), 0.05f);
    EXPECT_LT(Vector3::Distance(a.body->position(), frames[6].Position), 1e-3f);
    // Each speed differs from the one before, as asking for the current speed again would return
    // to 1. From frame 5 the three steps end at 11, then 23, then 20, clear of both the loop at
    // the end and the rewind stop near the start.
    for (int speed : {2, 4, -1}) {
        replay->AdjustPlaybackSpeed(speed);
        world.StepFrames(3);
        // Read after the steps, because the bodies are compared with the frame that the last step
        // placed them on.
        const int f = replay->CurrentFrame;
        for (std::size_t i = 0; i < 2; ++i) {
            const ReplayManager::Racer& slot = replay->racers[i];
            auto* body = slot.racer->GetComponent<engine::Rigidbody>();
            EXPECT_TRUE(body->isKinematic) << speed;
            EXPECT_EQ(body->position(), slot.vehicleState[f].Position) << speed;
            EXPECT_EQ(body->rotation(), slot.vehicleState[f].Rotation) << speed;
            EXPECT_EQ(slot.motorbikeChassis->transform()->localRotation(),
                      slot.motorbikeChassisState[f].chassisRot);
        }
    }
    replay->AdjustPlaybackSpeed(1);
    world.Step();
    EXPECT_FALSE(a.body->isKinematic);
}

TEST_F(ReplayManagerTest, TheSameSpeedTwiceReturnsToOneAndPauseHaltsPhysics) {
    Record(60);
    replay->ViewReplay();
    replay->AdjustPlaybackSpeed(2);
    EXPECT_EQ(replay->PlaybackSpeed, 2);
    replay->AdjustPlaybackSpeed(2);
    EXPECT_EQ(replay->PlaybackSpeed, 1);

    world.StepFrames(10);
    replay->PauseReplay();
    EXPECT_EQ(replay->PlaybackSpeed, 0);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const Vector3 held = a.body->position();
    // With the time scale at 0 these ten steps must change neither the frame nor the body; the
    // step after resuming then gives 11, so no frame is skipped.
    world.StepFrames(10);
    EXPECT_EQ(replay->CurrentFrame, 10);
    EXPECT_EQ(a.body->position(), held);
    replay->PauseReplay();
    EXPECT_EQ(replay->PlaybackSpeed, 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    world.Step();
    EXPECT_EQ(replay->CurrentFrame, 11);

    // A speed button while paused plays on at that speed.
    replay->PauseReplay();
    replay->AdjustPlaybackSpeed(4);
    // Setting the speed alone would not be enough: had the time scale stayed at 0, physics would
    // still be halted while PlaybackSpeed said 4.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(replay->PlaybackSpeed, 4);
}

TEST_F(ReplayManagerTest, ARewindStopsAtFrameTwoAndPlaysOnForwards) {
    Record(60);
    replay->ViewReplay();
    world.StepFrames(20);
    // Frame 20 goes to 10 with the speed kept, then to 0. That is at or below frame 2, so the
    // speed returns to 1 and the third step plays forwards to frame 1.
    replay->AdjustPlaybackSpeed(-10);  // faster than a rewind can go past 0 in one step
    world.Step();
    EXPECT_EQ(replay->CurrentFrame, 10);
    EXPECT_EQ(replay->PlaybackSpeed, -10);
    world.Step();
    EXPECT_EQ(replay->CurrentFrame, 0);
    EXPECT_EQ(replay->PlaybackSpeed, 1);
    world.Step();
    EXPECT_EQ(replay->CurrentFrame, 1);
}

TEST_F(ReplayManagerTest, TheEndLoopsBackToFrameZeroAndClearsTheSkidmarks) {
    Record(60);
    replay->ViewReplay();
    // The returned index is passed to the second mark to join the two; -1 stands for no earlier
    // mark.
    const int first = marks->AddSkidMark(Vector3(0, 0, 0), Vector3::up, 0.5f, -1);
    marks->AddSkidMark(Vector3(0, 0, 2), Vector3::up, 0.5f, first);
    world.Step();
    // Proves there is something to clear; without it the final count of 0 would also pass if no
    // mark had ever been drawn.
    ASSERT_GT(marks->GetComponent<engine::MeshFilter>()->mesh()->vertexCount(), 0);
    replay->AdjustPlaybackSpeed(4);
    int previous = replay->CurrentFrame;
    bool looped = false;
    // Play starts at frame 1 and reaches 57 after 14 steps of 4; one more would pass the last
    // frame, 59. Twenty steps are therefore enough, and the limit ends the test if the replay
    // never loops.
    for (int i = 0; i < 20 && !looped; ++i) {
        world.Step();
        // Forward play only raises the frame, so a drop can only be the jump back to the start.
        looped = replay->CurrentFrame < previous;
        previous = replay->CurrentFrame;
        EXPECT_LE(replay->CurrentFrame, 59);
    }
    ASSERT_TRUE(looped);
    EXPECT_EQ(replay->CurrentFrame, 0);
    EXPECT_EQ(marks->GetComponent<engine::MeshFilter>()->mesh()->vertexCount(), 0);
    // Every bike starts again on its first frame.
    EXPECT_EQ(a.body->position(), replay->racers[0].vehicleState[0].Position);
}

TEST_F(ReplayManagerTest, ARacerWithAShorterRecordingIsHeldAtItsLastPose) {
    Record(60);
    // Both lists are cut to the same length while TotalFrames stays 60, so the replay runs on past
    // this racer's end. Twenty steps at speed 2 reach frame 40, where the short recording is held
    // at index 19, its last, and the other bike follows frame 40.
    replay->racers[1].vehicleState.resize(20);  // left the race after 20 steps
    replay->racers[1].motorbikeChassisState.resize(20);
    replay->ViewReplay();
    replay->AdjustPlaybackSpeed(2);
    world.StepFrames(20);
    ASSERT_GT(replay->CurrentFrame, 30);
    EXPECT_EQ(b.body->position(), replay->racers[1].vehicleState[19].Position);
    EXPECT_EQ(a.body->position(), replay->racers[0].vehicleState[replay->CurrentFrame].Position);
}

TEST_F(ReplayManagerTest, AStopWhileTheReplayPlaysLeavesItPlaying) {
    Record(30);
    replay->ViewReplay();
    // A late stop, such as one arriving after the viewer has opened the replay, must change
    // neither the playing state nor the frame count.
    replay->StopRecording();
    EXPECT_EQ(replay->replayState, ReplayState::Playing);
    EXPECT_EQ(replay->TotalFrames, 30);
}

}
}
