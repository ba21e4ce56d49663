/*
 * Records each bound bike once per physics step, then drives the same bikes back through those
 * records. FixedUpdate dispatches on replayState: Recording appends records, Playing advances
 * CurrentFrame and poses the slots, NONE leaves them alone. A recording is filled either live, by
 * a bind and a later StopRecording, or from a loaded replay through SpawnRecording and
 * LoadRecording; TotalFrames is set at the end of both routes, and viewing and saving depend on
 * it. Slot 0 sets the replay's length, and the other slots are fitted to it. Speed control is
 * split between PlaybackSpeed, in frames per step, and the engine's time scale, which pause and
 * slow motion change.
 */
#include "replay/ReplayManager.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "race/RaceCameraSeam.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"
#include "race/RaceUISeam.h"
#include "race/Statistics.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRules.h"
#include "replay/VehiclePose.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/Skidmark.h"

namespace leanline {

engine::Ref<ReplayManager> ReplayManager::instance;

// The slots start out unbound and without frames, so GetTotalFrames gives 0 until a bind or a load
// replaces them.
ReplayManager::ReplayManager() : racers(kSlots) {}

void ReplayManager::Reflect(engine::FieldList<ReplayManager>& f) {
    f.Field("replayState", &ReplayManager::replayState);
    f.Field("CurrentFrame", &ReplayManager::CurrentFrame).Range(0, 1e9);
    f.Field("TotalFrames", &ReplayManager::TotalFrames).Range(0, 1e9);
    f.Field("ReplayPercent", &ReplayManager::ReplayPercent).Range(0, 1);
    f.Field("PlaybackSpeed", &ReplayManager::PlaybackSpeed);
}

void ReplayManager::Awake() {
    // The newest manager to wake takes over the shared reference, and recording or playback has to
    // be asked for explicitly afterwards.
    instance = engine::Ref<ReplayManager>(this);
    replayState = ReplayState::NONE;
}

void ReplayManager::OnDestroy() {
    // Cleared only while it still points here, so a manager destroyed late does not wipe the
    // reference of one that woke after it.
    if (instance.get() == this) instance = {};
}

// A null entry is passed on as a null vehicle instead of being dropped, so slot k still belongs to
// allRacers[k].
void ReplayManager::GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) {
    std::vector<engine::GameObject*> vehicles;
    for (Statistics* s : allRacers)
        vehicles.push_back(s ? s->gameObject() : nullptr);
    BindAndStartRecording(vehicles);
}

// Vehicles past the first kSlots are left out: 120 vehicles give 100 slots. The first vehicle
// matters most, because its record count becomes the length of the whole replay.
void ReplayManager::BindAndStartRecording(const std::vector<engine::GameObject*>& vehicles) {
    const std::size_t n = std::min<std::size_t>(vehicles.size(), kSlots);
    racers.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        Racer& slot = racers[k];
        // Resetting the slot drops the frames and references of an earlier race; without it new
        // records would be appended to the old ones. A null vehicle then leaves a blank slot that
        // keeps its place.
        slot = Racer{};
        engine::GameObject* vehicle = vehicles[k];
        if (!vehicle) continue;
        slot.racer = engine::Ref<engine::GameObject>(vehicle);
        if (auto* bike = vehicle->GetComponent<Motorbike_Controller>()) {
            slot.motorbikeController = engine::Ref<Motorbike_Controller>(bike);
            if (engine::GameObject* chassis = bike->chassis.get())
                slot.motorbikeChassis = engine::Ref<engine::GameObject>(chassis);
        }
    }
    replayState = ReplayState::Recording;
}

void ReplayManager::StopRecording() {
    // A stop while the replay plays (a later knock-out or finish) must not
    // freeze it: only a running recording is stopped.
    if (replayState != ReplayState::Recording) return;
    replayState = ReplayState::NONE;
    // The count is not kept up to date while frames are being appended; it is taken here, once
    // slot 0 can no longer grow.
    TotalFrames = GetTotalFrames();
}

int ReplayManager::GetTotalFrames() const {
    return racers.empty() ? 0 : static_cast<int>(racers.front().vehicleState.size());
}

// Takes over finished slots and rewinds to frame 0 at speed 1, but does not start playing:
// ViewReplay or StartPlayback does that. Slots beyond kSlots are cut off.
void ReplayManager::LoadRecording(std::vector<Racer> recorded) {
    if (recorded.size() > kSlots) recorded.resize(kSlots);
    racers = std::move(recorded);
    replayState = ReplayState::NONE;
    CurrentFrame = 0;
    PlaybackSpeed = 1;
    TotalFrames = GetTotalFrames();
}

ReplayRecording ReplayManager::Recording(const std::string& trackScene) const {
    ReplayRecording out;
    out.trackScene = trackScene;
    // Records carry no time of their own, so the step length is what turns a frame index into
    // seconds: 50 frames at 0.02 s last one second.
    out.physicsStep = engine::Time::fixedDeltaTime();
    for (const Racer& slot : racers) {
        // Slots never bound (no race was recorded) hold nothing to keep.
        if (!slot.racer && slot.vehicleState.empty()) continue;
        ReplayRecording::Racer r;
        if (const engine::GameObject* vehicle = slot.racer.get()) {
            r.vehicleTemplate = vehicle->name;
            const auto* stats = vehicle->GetComponent<Statistics>();
            // A racer without a display name is saved under its object's name.
            r.name = stats && !stats->racerDetails.racerName.empty() ? stats->racerDetails.racerName
                                                                     : vehicle->name;
        }
        r.frames = slot.vehicleState;
        r.chassis = slot.motorbikeChassisState;
        out.racers.push_back(std::move(r));
    }
    // Counted on the first racer kept, because the indices in out.racers can differ from the slot
    // indices once unbound slots are skipped.
    out.frameCount = out.racers.empty() ? 0 : static_cast<int>(out.racers.front().frames.size());
    return out;
}

// Works on a local list and hands it to LoadRecording only when every vehicle exists. If one
// fails, those already made are destroyed and the manager's current slots stay as they were.
bool ReplayManager::SpawnRecording(const ReplayRecording& recording, std::string* error) {
    std::vector<Racer> slots;
    for (const ReplayRecording::Racer& r : recording.racers) {
        std::string why;
        auto prefab = engine::Assets::Load<engine::Prefab>(r.vehicleTemplate, &why);
        // Each vehicle is created at its first recorded pose, or at a default one when it has no
        // frames.
        const VehicleState first = r.frames.empty() ? VehicleState() : r.frames.front();
        engine::GameObject* vehicle =
            prefab ? engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab), first.Position,
                                         first.Rotation)
                   : nullptr;
        if (!vehicle) {
            if (error) *error = "cannot make vehicle \"" + r.vehicleTemplate + "\": " + why;
            for (Racer& made : slots)
                if (made.racer) engine::Object::Destroy(made.racer.get());
            return false;
        }
        // Recording() writes the object's name as the vehicle template, so the name has to match
        // the template for a spawned replay to be saved and loaded again.
        vehicle->name = r.vehicleTemplate;
        if (auto* stats = vehicle->GetComponent<Statistics>())
            stats->racerDetails.racerName = r.name;
        Racer slot;
        slot.racer = engine::Ref<engine::GameObject>(vehicle);
        if (auto* bike = vehicle->GetComponent<Motorbike_Controller>()) {
            slot.motorbikeController = engine::Ref<Motorbike_Controller>(bike);
            if (engine::GameObject* chassis = bike->chassis.get())
                slot.motorbikeChassis = engine::Ref<engine::GameObject>(chassis);
        }
        slot.vehicleState = r.frames;
        slot.motorbikeChassisState = r.chassis;
        slots.push_back(std::move(slot));
    }
    LoadRecording(std::move(slots));
    return true;
}

bool ReplayManager::SaveReplay(const std::filesystem::path& path, std::string* error) const {
    if (TotalFrames <= 0) {
        if (error)
            *error = "nothing was recorded in this race, no replay written to " + path.string();
        return false;
    }
    return ReplayFile::Save(path, Recording(engine::SceneManager::GetActiveScene().name), error);
}

std::optional<std::filesystem::path> ReplayManager::SaveReplay() {
    const std::string track = engine::SceneManager::GetActiveScene().name;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The file name uses UTC, so it does not depend on the machine's time zone.
    gmtime_r(&now, &utc);
    const std::filesystem::path folder = engine::Application::persistentDataPath() / "Replays";
    std::error_code ec;
    // The error_code form reports a failure without throwing; the result of the save below decides
    // what the caller gets.
    std::filesystem::create_directories(folder, ec);
    // The time part adds 16 characters to the track name: a dash, 8 digits, a dash and 6 digits.
    // The loop below cuts the stem back to that length before adding a number, so a third file
    // ends in "-3" and not "-2-3". Changing the format means changing the 16 too.
    std::filesystem::path path =
        folder / fmt::format("{}-{:04}{:02}{:02}-{:02}{:02}{:02}.llreplay", track,
                             utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                             utc.tm_min, utc.tm_sec);
    // Two saves within a second get their own files.
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path.replace_filename(path.stem().string().substr(0, track.size() + 16) + "-" +
                              std::to_string(n) + ".llreplay");
    std::string error;
    if (!SaveReplay(path, &error)) {
        engine::Debug::LogWarning(error);
        return std::nullopt;
    }
    engine::Debug::Log("Replay saved to " + path.string());
    return path;
}

// Recording and playback both run on the physics step, so at speed 1 one record is shown for each
// one taken.
void ReplayManager::FixedUpdate() {
    switch (replayState) {
        case ReplayState::Recording:
            Record();
            break;
        case ReplayState::Playing:
            Play();
            break;
        case ReplayState::NONE:
            break;
    }
}

// Index k means the same physics step in every slot, because all start together and one whose bike
// is gone is not bound again during the recording. Such a slot is merely shorter, which PoseSlot
// allows for.
void ReplayManager::Record() {
    for (Racer& slot : racers) {
        Motorbike_Controller* bike = slot.motorbikeController.get();
        // A racer that is gone records no more: it is held at its last pose.
        if (!bike || !slot.racer) continue;
        slot.vehicleState.push_back(VehiclePose::Capture<VehicleState>(*bike));
        if (engine::GameObject* chassis = slot.motorbikeChassis.get())
            slot.motorbikeChassisState.emplace_back(VehiclePose::ChassisRotation(*chassis));
    }
}

// Settles the frame and the speed first and poses afterwards, so all slots show the same frame
// under the same speed. With 100 frames, frame 97 at speed 4 gives 101, is clamped to 99 and
// loops, so this step already poses frame 0. Frame 5 at speed -4 gives 1, which ends the rewind
// and returns the speed to 1.
void ReplayManager::Play() {
    const ReplayRules::Step step =
        ReplayRules::Advance(CurrentFrame, PlaybackSpeed, GetTotalFrames());
    CurrentFrame = step.frame;
    if (step.backToNormal) AdjustPlaybackSpeed(1);
    if (step.loop) RestartReplay();
    // Read after the speed may have changed above, so a rewind that ends in this step hands the
    // bodies back to physics at once.
    const bool normalSpeed = !ReplayRules::Kinematic(PlaybackSpeed);
    for (Racer& slot : racers)
        PoseSlot(slot, CurrentFrame, normalSpeed);
    // The last frame has already become 0 by now, so the bar stops just short of full: with 200
    // frames the highest value is 198 / 200 = 0.99.
    ReplayPercent = ReplayRules::Percent(CurrentFrame, TotalFrames);
}

void ReplayManager::PoseSlot(Racer& slot, int frame, bool normalSpeed) {
    Motorbike_Controller* bike = slot.motorbikeController.get();
    if (!bike || !slot.racer) return;
    // A racer with 300 records in a 500-frame replay shows its record 299 from frame 299 on. One
    // with no records gives -1 and is not moved.
    const int held = ReplayRules::HeldFrame(frame, static_cast<int>(slot.vehicleState.size()));
    if (held < 0) return;
    VehiclePose::Apply(*bike, slot.vehicleState[static_cast<std::size_t>(held)], normalSpeed);
    // Set again on each posed step, so a change of speed needs no separate switch.
    bike->controllable = normalSpeed;
    engine::GameObject* chassis = slot.motorbikeChassis.get();
    // Looked up by the chassis list's own length, since that list can be empty or shorter than the
    // vehicle's; the index held above could run past its end.
    const int chassisFrame =
        ReplayRules::HeldFrame(frame, static_cast<int>(slot.motorbikeChassisState.size()));
    if (chassis && chassisFrame >= 0)
        SetMotorbikeChassisRotation(
            *chassis,
            slot.motorbikeChassisState[static_cast<std::size_t>(chassisFrame)].chassisRot);
}

// Forwards to the shared posing code, which takes the handbrake value but does not apply it.
void ReplayManager::SetVehicleStateFromReplayFrame(
    engine::Rigidbody* rigid, Motorbike_Controller* bike, const engine::Vector3& pos,
    const engine::Quaternion& rot, const engine::Vector3& vel, const engine::Vector3& aVel,
    float throttle, float brake, float handbrake, float steer, bool normalSpeed) {
    VehiclePose::Apply(rigid, bike, pos, rot, vel, aVel, throttle, brake, handbrake, steer,
                       normalSpeed);
}

void ReplayManager::SetMotorbikeChassisRotation(engine::GameObject& chassis,
                                                const engine::Quaternion& rot) {
    VehiclePose::SetChassisRotation(chassis, rot);
}

// Continues from CurrentFrame, so a replay left midway resumes there with its skid marks; they are
// cleared only when it starts within the first frames. A missing camera or race manager is skipped
// and playback still starts.
void ReplayManager::ViewReplay() {
    if (TotalFrames <= 0) return;
    if (auto* cameras = FindRacePartner<RaceCameraSeam>()) cameras->ActivateCinematicCamera();
    DisableInputs();
    if (RaceManager* race = RaceManager::instance.get()) race->SwitchRaceState(RaceState::Replay);
    replayState = ReplayState::Playing;
    if (CurrentFrame <= ReplayRules::kRewindStopFrame) ResetRaceValues();
}

// Asking for the speed already set returns to 1: 2 pressed twice gives 2, then 1. The clock is
// restored as well, since a time scale left by pause or slow motion would hold the new speed back.
void ReplayManager::AdjustPlaybackSpeed(int s) {
    PlaybackSpeed = ReplayRules::AdjustedSpeed(PlaybackSpeed, s);
    if (engine::Time::timeScale() < 1.0f) engine::Time::SetTimeScale(1.0f);
}

// The speed before the pause is not remembered: a rewind at -2 pauses at 0 and resumes at 1, and
// slow motion resumes on the normal clock.
void ReplayManager::PauseReplay() {
    PlaybackSpeed = ReplayRules::PausedSpeed(PlaybackSpeed);
    engine::Time::SetTimeScale(PlaybackSpeed == 0 ? 0.0f : 1.0f);
}

void ReplayManager::SlowMotion() {
    // Asked before the speed is overwritten, because the test reads both the speed and the clock.
    const bool slow = ReplayRules::IsSlow(PlaybackSpeed, engine::Time::timeScale());
    PlaybackSpeed = 1;
    engine::Time::SetTimeScale(slow ? 1.0f : ReplayRules::kSlowTimeScale);
}

// The frame returns to 0 in this same call, without waiting for the fade. PlaybackSpeed is kept,
// so a replay looping at speed 2 goes round again at 2.
void ReplayManager::RestartReplay() {
    if (auto* ui = FindRacePartner<RaceUISeam>()) StartCoroutine(ui->ScreenFadeOut(0.3f));
    ResetRaceValues();
    CurrentFrame = 0;
}

void ReplayManager::ExitReplay() {
    if (RaceManager* race = RaceManager::instance.get()) race->SwitchRaceState(RaceState::Complete);
    // Gives speed 1 whatever was set, and brings a paused or slowed clock back to normal for what
    // follows the replay.
    AdjustPlaybackSpeed(1);
}

void ReplayManager::DisableInputs() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    for (engine::GameObject* racer : RecordedRacers())
        if (racer) race->DisableRacerInput(*racer);
}

// Only skid marks are cleared; the frame index and speed are left to the caller. Does nothing
// without a world or a Skidmark object.
void ReplayManager::ResetRaceValues() {
    engine::World* world = engine::World::current();
    if (Skidmark* marks = world ? world->FindObjectOfType<Skidmark>() : nullptr)
        marks->ClearSkidmarks();
}

// Destroyed vehicles stay in the list as null so that positions match the slots; callers must
// check each entry.
std::vector<engine::GameObject*> ReplayManager::RecordedRacers() const {
    std::vector<engine::GameObject*> out;
    out.reserve(racers.size());
    for (const Racer& slot : racers)
        out.push_back(slot.racer.get());
    return out;
}

}
