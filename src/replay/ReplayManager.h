#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "race/RaceReplayProgressSeam.h"
#include "race/RaceReplaySeam.h"
#include "replay/MotorbikeChassisState.h"
#include "replay/ReplayRecording.h"
#include "replay/ReplayState.h"
#include "replay/VehicleState.h"
#include "vehicle/ChassisPlaybackSeam.h"

namespace engine {
class Rigidbody;
}

namespace leanline {

class Motorbike_Controller;
class Statistics;

// Records every racer's motion during the race, one frame record per physics
// step, and plays it back afterwards: the bikes are driven through the recorded
// poses, velocities and inputs while the cinematic camera watches, at normal
// speed, faster, slower, backwards or paused, looping from the end to the start.
// Sits on the race manager's object, one per race scene (`instance`). Memory
// grows with race length x racers: 84 bytes per racer per physics step.
class ReplayManager : public engine::Behaviour,
                      public RaceReplaySeam,
                      public RaceReplayProgressSeam,
                      public ChassisPlaybackSeam {
public:
    static constexpr const char* kTypeName = "ReplayManager";

    // At most this many racers are recorded.
    static constexpr int kSlots = 100;

    // One recorded racer.
    struct Racer {
        engine::Ref<engine::GameObject> racer;
        std::vector<VehicleState> vehicleState;
        // No four-wheeled controller exists in this game, so a slot has no
        // `carController`; vehicles without a motorbike controller record nothing.
        engine::Ref<Motorbike_Controller> motorbikeController;
        engine::Ref<engine::GameObject> motorbikeChassis;
        // One per frame record, for motorbikes with a chassis.
        std::vector<MotorbikeChassisState> motorbikeChassisState;
    };

    static engine::Ref<ReplayManager> instance;

    ReplayState replayState = ReplayState::NONE;
    std::vector<Racer> racers;
    // The frame being shown.
    int CurrentFrame = 0;
    // Frames recorded for slot 0, fixed when the recording stops.
    int TotalFrames = 0;
    // CurrentFrame / TotalFrames, 0 to 1, for the replay panel's progress bar.
    float ReplayPercent = 0.0f;
    // Frames advanced per physics step; 0 is paused, negative rewinds.
    int PlaybackSpeed = 1;

    ReplayManager();
    ReplayManager(const ReplayManager&) = default;
    static void Reflect(engine::FieldList<ReplayManager>& f);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Binds one slot per racer, in the order given, and starts recording.
    void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) override;
    // Binds one slot per vehicle and starts recording (vehicles without a
    // motorbike controller record nothing).
    void BindAndStartRecording(const std::vector<engine::GameObject*>& vehicles);
    void StopRecording() override;
    // Frame records of slot 0.
    int GetTotalFrames() const;
    // Slots bound to recorded frames made elsewhere, ready to view.
    void LoadRecording(std::vector<Racer> recorded);
    // The recording apart from the scene, for a replay file of `trackScene`.
    ReplayRecording Recording(const std::string& trackScene) const;
    // Makes every racer of `recording` from its vehicle template, named as in
    // the race, and binds it to its frames; false with the reason when a
    // template cannot be made.
    bool SpawnRecording(const ReplayRecording& recording, std::string* error);
    // Writes the finished recording of the running track scene to `path`
    // (atomically); false with a one-line reason, also when nothing was recorded.
    bool SaveReplay(const std::filesystem::path& path, std::string* error) const;
    // The replay panel's "Save replay": a new file in the data folder's
    // "Replays" folder named after the track and the time; its path, or
    // nothing with the reason logged.
    std::optional<std::filesystem::path> SaveReplay();

    void ViewReplay();
    void AdjustPlaybackSpeed(int s);
    void PauseReplay();
    // Slow motion at speed 1, or back to normal when already slow.
    void SlowMotion();
    void RestartReplay();
    void ExitReplay();
    void DisableInputs();
    void ResetRaceValues();

    // Poses one vehicle; see VehiclePose::Apply.
    static void SetVehicleStateFromReplayFrame(
        engine::Rigidbody* rigid, Motorbike_Controller* bike, const engine::Vector3& pos,
        const engine::Quaternion& rot, const engine::Vector3& vel, const engine::Vector3& aVel,
        float throttle, float brake, float handbrake, float steer, bool normalSpeed);
    static void SetMotorbikeChassisRotation(engine::GameObject& chassis,
                                            const engine::Quaternion& rot);

    // The recorded racers' vehicles, slot order (empty where one was destroyed).
    std::vector<engine::GameObject*> RecordedRacers() const override;

    // RaceReplaySeam
    int RecordedFrames() const override { return TotalFrames; }
    // Playback starts behind the results (an automatic replay).
    void StartPlayback() override { replayState = ReplayState::Playing; }
    // RaceReplayProgressSeam
    float PlayedFraction() const override { return ReplayPercent; }
    // ChassisPlaybackSeam
    bool PlaysChassis() const override { return replayState == ReplayState::Playing; }

private:
    void Record();
    void Play();
    void PoseSlot(Racer& slot, int frame, bool normalSpeed);
};

}
