#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/math/Vector3.h"
#include "race/Checkpoint.h"
#include "race/RacerDetails.h"
#include "race/RacerDriverSeam.h"

namespace leanline {

// The record every racer carries: laps, waypoints and checkpoints, the lap and
// total clocks, previous and best lap, speed-trap speeds, going the wrong way,
// the respawn of a stuck racer, and the finish. The race finds its racers by
// this record. For the player it also keeps the track's best lap time in the
// preferences store. Times in seconds of game time, distances in world units.
class Statistics : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "Statistics";

    RacerDetails racerDetails;
    // Current place, from 1 (written by the rank manager).
    int rank = 0;
    // Lap now being ridden, from 1.
    int lap = 1;
    // Time checkpoints passed.
    int checkpoint = 0;
    std::string currentLapTime;
    std::string prevLapTime;
    std::string totalRaceTime;
    std::string bestLapTime;
    float lapTimeCounter = 0.0f;
    float totalTimeCounter = 0.0f;
    float prevLapCounter = 0.0f;
    // 0 means no lap completed yet.
    float bestLapCounter = 0.0f;
    // Distance from the tracker point at which a waypoint counts as passed.
    float registerDistance = 10.0f;
    float reviveTimer = 0.0f;
    // Times the racer was put back on the track since the race started.
    int respawns = 0;
    float wrongwayTimer = 0.0f;
    // The waypoint the racer is put back on when it is respawned.
    engine::Ref<engine::GameObject> lastPassedNode;
    // The racer's tracker point on the circuit.
    engine::Ref<engine::GameObject> target;
    // Index of the next waypoint to pass.
    int currentNodeNumber = 0;
    std::vector<engine::Ref<engine::GameObject>> path;
    // One flag per waypoint: passed on this lap.
    std::vector<bool> passednodes;
    // The checkpoints that count in this race type.
    std::vector<engine::Ref<engine::GameObject>> checkpoints;
    std::vector<bool> passedcheckpoints;
    bool finishedRace = false;
    bool knockedOut = false;
    bool goingWrongway = false;
    bool passedAllNodes = false;
    // Laps never finish the race (time trials).
    bool infiniteLaps = false;
    // Sum of the speeds measured at speed traps.
    float speedRecord = 0.0f;
    float finishLineTriggerResetDuration = 0.5f;
    float finishLineTriggerTimer = 0.0f;
    bool finishTriggered = false;
    float checkpointTriggerResetDuration = 0.5f;
    float checkpointTriggerTimer = 0.0f;
    bool checkpointTriggered = false;

    static void Reflect(engine::FieldList<Statistics>& f);

    void Start() override;
    void Update() override;

    // The racer touched a trigger volume: the finish line (tagged "FinishLine"
    // or "Finish") or a checkpoint.
    void TriggerEntered(engine::GameObject& volume);
    void OnTriggerEnter(engine::Collider& other) override;

    void NewLap();
    void FinishRace();
    // The computer driver takes over a racer that the player controls.
    void AIMode();
    // The player's controls take over a racer that the computer drives.
    void PlayerMode();
    void RegisterCheckpoint(CheckpointType type, float timeAdd);
    void CheckForBestTime();
    void GhostVehicleLogic(bool firstLap, bool beatLastLap);

    bool IsPlayer() const;

private:
    // The driver of kind `from` hands the racer to the one of kind `to` (made
    // when the racer has none); a racer without a `from` driver stays as it is.
    void HandOver(RacerDriverKind from, RacerDriverKind to);
    void UpdateWaypointProgress();
    void UpdateClocks(float dt);
    void UpdateWrongway(float dt);
    void UpdateRespawn(float dt);
    void UpdateTriggerLocks(float dt);
    void WriteBestTime(const std::string& scene, float seconds);

    // Where the racer stood last frame, for the speed of a racer without a
    // rigid body (one moved by a replay or a script).
    engine::Vector3 lastBodyPosition_;
    bool hasLastBodyPosition_ = false;
    // Speed over ground, units per second.
    float bodySpeed_ = 0.0f;
};

}
