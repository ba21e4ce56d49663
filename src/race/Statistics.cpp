/*
 * Follows one racer through the race, from its first waypoint to the finish. Start collects the
 * waypoints and the checkpoints that matter for the race type; Update then advances waypoint
 * progress, clocks, wrong-way detection, respawning and trigger locks in that order. Trigger
 * volumes arrive through TriggerEntered, which starts a new lap only when the waypoints have been
 * passed, and NewLap leads on to best times, the finish or a knock-out. The lap clock is shared by
 * all of these, and it runs up or down depending on the race manager's timerType.
 */
#include "race/Statistics.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/CheckpointContainer.h"
#include "race/PreferenceKeys.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"
#include "race/RaceSoundSeam.h"
#include "race/RaceUISeam.h"
#include "race/RacerDriverSeam.h"
#include "race/RacerGhostSeam.h"
#include "race/RacerVehicleSeam.h"
#include "race/RankManager.h"
#include "race/TrackNodes.h"
#include "race/WaypointCircuit.h"

namespace leanline {

using engine::Debug;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::Vector3;

namespace {

// Without a race UI the message is simply dropped.
void ShowInfo(const std::string& text, float seconds) {
    if (auto* ui = FindRacePartner<RaceUISeam>())
        ui->ShowRaceInfo(text, seconds, engine::Color::white);
}

void PlaySound(RaceSoundClip clip) {
    if (auto* sound = FindRacePartner<RaceSoundSeam>()) sound->PlayDefaultSound(clip);
}

// The container the race manager found, or the scene's marker of that kind when
// the race manager has not looked for it yet (its Start may come after ours).
template <class Marker>
const GameObject* ContainerOr(const engine::Ref<GameObject>& found) {
    if (found) return found.get();
    Marker* marker = engine::World::current()->FindObjectOfType<Marker>();
    return marker ? marker->gameObject() : nullptr;
}

}

// path and checkpoints are listed, yet Start rebuilds both when a race manager exists. Their flag
// vectors are left out because Start sizes them to match.
void Statistics::Reflect(engine::FieldList<Statistics>& f) {
    f.Field("racerDetails", &Statistics::racerDetails);
    f.Field("rank", &Statistics::rank);
    f.Field("lap", &Statistics::lap);
    f.Field("checkpoint", &Statistics::checkpoint);
    f.Field("currentLapTime", &Statistics::currentLapTime);
    f.Field("prevLapTime", &Statistics::prevLapTime);
    f.Field("totalRaceTime", &Statistics::totalRaceTime);
    f.Field("bestLapTime", &Statistics::bestLapTime);
    f.Field("lapTimeCounter", &Statistics::lapTimeCounter).Unit("s");
    f.Field("totalTimeCounter", &Statistics::totalTimeCounter).Unit("s");
    f.Field("prevLapCounter", &Statistics::prevLapCounter).Unit("s");
    f.Field("bestLapCounter", &Statistics::bestLapCounter).Unit("s");
    f.Field("registerDistance", &Statistics::registerDistance).Range(0, 1000);
    f.Field("reviveTimer", &Statistics::reviveTimer).Unit("s");
    f.Field("wrongwayTimer", &Statistics::wrongwayTimer).Unit("s");
    f.Field("lastPassedNode", &Statistics::lastPassedNode);
    f.Field("target", &Statistics::target);
    f.Field("currentNodeNumber", &Statistics::currentNodeNumber);
    f.Field("path", &Statistics::path);
    f.Field("checkpoints", &Statistics::checkpoints);
    f.Field("finishedRace", &Statistics::finishedRace);
    f.Field("knockedOut", &Statistics::knockedOut);
    f.Field("goingWrongway", &Statistics::goingWrongway);
    f.Field("passedAllNodes", &Statistics::passedAllNodes);
    f.Field("infiniteLaps", &Statistics::infiniteLaps);
    f.Field("speedRecord", &Statistics::speedRecord);
    f.Field("finishLineTriggerResetDuration", &Statistics::finishLineTriggerResetDuration)
        .Unit("s");
    f.Field("finishLineTriggerTimer", &Statistics::finishLineTriggerTimer).Unit("s");
    f.Field("finishTriggered", &Statistics::finishTriggered);
    f.Field("checkpointTriggerResetDuration", &Statistics::checkpointTriggerResetDuration)
        .Unit("s");
    f.Field("checkpointTriggerTimer", &Statistics::checkpointTriggerTimer).Unit("s");
    f.Field("checkpointTriggered", &Statistics::checkpointTriggered);
}

// The tag decides, not the current driver, so a player's racer handed to the computer by AIMode
// still counts as the player.
bool Statistics::IsPlayer() const {
    return gameObject()->CompareTag("Player");
}

// Without a race manager the component switches itself off, and nothing below is set up.
void Statistics::Start() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) {
        SetEnabled(false);
        return;
    }

    path.clear();
    if (const GameObject* container = ContainerOr<WaypointCircuit>(race->pathContainer))
        for (GameObject* node : TrackNodes::Below(*container))
            path.emplace_back(node);
    // Must stay the same length as path: UpdateWaypointProgress uses one index for both.
    passednodes.assign(path.size(), false);
    // Gives a racer that gets stuck before reaching any waypoint a place to be put back on.
    lastPassedNode = path.empty() ? nullptr : path.front().get();

    checkpoints.clear();
    if (const GameObject* container = ContainerOr<CheckpointContainer>(race->checkpointContainer)) {
        for (GameObject* node : TrackNodes::Below(*container)) {
            const Checkpoint* cp = node->GetComponent<Checkpoint>();
            if (!cp) continue;
            // In other race types the list stays empty, so TriggerEntered finds no match there and
            // registers nothing.
            if ((race->_raceType == RaceType::SpeedTrap &&
                 cp->checkpointType == CheckpointType::Speedtrap) ||
                (race->_raceType == RaceType::Checkpoints &&
                 cp->checkpointType == CheckpointType::TimeCheckpoint))
                checkpoints.emplace_back(node);
        }
    }
    passedcheckpoints.assign(checkpoints.size(), false);

    lap = 1;
    // These race types start with time on the clock; the others leave the counter as it is.
    if (race->_raceType == RaceType::Checkpoints)
        lapTimeCounter = race->initialCheckpointTime;
    else if (race->_raceType == RaceType::Elimination)
        lapTimeCounter = race->eliminationTime;
    else if (race->_raceType == RaceType::Drift && race->timeLimit)
        lapTimeCounter = race->driftTimeLimit;
    infiniteLaps = race->_raceType == RaceType::TimeTrial;
}

void Statistics::Update() {
    const float dt = engine::Time::deltaTime();
    const Vector3 position = transform()->position();
    // A rigid body reports its own velocity; otherwise speed is distance moved over frame time.
    // The dt check avoids a division by zero, and the previous speed is kept for such a frame.
    if (const auto* body = GetComponent<engine::Rigidbody>())
        bodySpeed_ = body->velocity().magnitude();
    else if (hasLastBodyPosition_ && dt > 0.0f)
        bodySpeed_ = Vector3::Distance(lastBodyPosition_, position) / dt;
    lastBodyPosition_ = position;
    hasLastBodyPosition_ = true;

    UpdateWaypointProgress();
    // The steps below use the race manager without checking it, so this test must come before
    // them. Waypoint progress does not need it.
    if (!RaceManager::instance) return;
    UpdateClocks(dt);
    UpdateWrongway(dt);
    UpdateRespawn(dt);
    UpdateTriggerLocks(dt);
}

// Waypoints count strictly in path order and at most one per frame, measured from the tracker
// point rather than from the racer itself.
void Statistics::UpdateWaypointProgress() {
    if (path.empty()) return;
    const int count = static_cast<int>(path.size());
    if (currentNodeNumber < 0 || currentNodeNumber >= count) currentNodeNumber = 0;
    const int a = currentNodeNumber;
    if (target && path[a] &&
        Vector3::Distance(target->transform()->position(), path[a]->transform()->position()) <=
            registerDistance) {
        passednodes[a] = true;
        currentNodeNumber += 1;
        // Points one waypoint behind the one just reached: with 10 waypoints, reaching index 4
        // stores waypoint 3, and reaching index 0 stores waypoint 9.
        lastPassedNode = path[a == 0 ? count - 1 : a - 1];
    }
    // Because waypoints are passed in order, the flag of the last one stands for the whole lap. It
    // stays set until NewLap clears the flags, even after the index has wrapped to 0.
    passedAllNodes = passednodes.back();
    if (currentNodeNumber >= count) currentNodeNumber = 0;
}

void Statistics::UpdateClocks(float dt) {
    RaceManager& race = *RaceManager::instance;
    // Both clocks stand still before the start and after a finish or knock-out.
    if (race.raceStarted && !knockedOut && !finishedRace) {
        if (race.timerType == TimerType::CountUp) {
            lapTimeCounter += dt;
        } else {
            lapTimeCounter -= dt;
            // Running out of time acts here only in checkpoint races, which knock the racer out,
            // and drift races, which finish normally.
            if (lapTimeCounter <= 0.0f) {
                if (race._raceType == RaceType::Checkpoints) {
                    // Out of time.
                    knockedOut = true;
                    race.KnockoutRacer(*this);
                } else if (race._raceType == RaceType::Drift) {
                    FinishRace();
                }
            }
        }
        // Counts up even when the lap clock counts down, so it holds the time raced in both modes.
        totalTimeCounter += dt;
    }
    currentLapTime = RaceManager::FormatTime(lapTimeCounter);
    totalRaceTime = RaceManager::FormatTime(totalTimeCounter);
}

void Statistics::UpdateWrongway(float dt) {
    // Reads the timer before this frame's change, so the flag rises and falls one frame after the
    // timer does.
    goingWrongway = wrongwayTimer >= 1.0f;
    if (!target) {
        wrongwayTimer = 0.0f;
        return;
    }
    // Both yaws in [0, 360); the difference is deliberately not wrapped, so a
    // heading opposite to the track reads between 120 and 230 degrees.
    float d = std::fabs(target->transform()->eulerAngles().y - transform()->eulerAngles().y);
    // A tracker yaw of 350 and a racer yaw of 170 differ by 180, which is the wrong way. Yaws of
    // 10 and 350 differ by 340, above the upper limit, so that small real angle is not mistaken
    // for it. Below 5 units per second the timer resets, so a standing or slowly turning racer is
    // not flagged.
    if (d >= 120.0f && d <= 230.0f && bodySpeed_ >= 5.0f)
        wrongwayTimer += dt;
    else
        wrongwayTimer = 0.0f;
}

void Statistics::UpdateRespawn(float dt) {
    if (finishedRace && knockedOut) return;
    RaceManager& race = *RaceManager::instance;
    float roll = transform()->localEulerAngles().z;
    // Roll is read as 0 to 360 degrees: a 30 degree lean to either side reads 30 or 330 and is
    // fine, while lying on a side reads about 90 or 270 and counts as stuck.
    bool stuck = (roll > 80.0f && roll < 280.0f) || (race.forceWrongwayRespawn && goingWrongway);
    if (!stuck) {
        reviveTimer = 0.0f;
        return;
    }
    reviveTimer += dt;
    // The 5 seconds must be unbroken, since a single good frame clears the timer. A wrong-way
    // racer first needs the 1 second that raises goingWrongway, so it is put back after about 6.
    if (reviveTimer >= 5.0f) {
        race.RespawnRacer(*gameObject(), lastPassedNode.get(), 3.0f);
        reviveTimer = 0.0f;
    }
}

// Reopens each trigger once its reset duration has passed. Until then, repeated contacts with the
// same line or checkpoint are ignored.
void Statistics::UpdateTriggerLocks(float dt) {
    if (finishTriggered) {
        finishLineTriggerTimer += dt;
        if (finishLineTriggerTimer >= finishLineTriggerResetDuration) {
            finishTriggered = false;
            finishLineTriggerTimer = 0.0f;
        }
    }
    if (checkpointTriggered) {
        checkpointTriggerTimer += dt;
        if (checkpointTriggerTimer >= checkpointTriggerResetDuration) {
            checkpointTriggered = false;
            checkpointTriggerTimer = 0.0f;
        }
    }
}

void Statistics::OnTriggerEnter(engine::Collider& other) {
    TriggerEntered(*other.gameObject());
}

void Statistics::TriggerEntered(GameObject& volume) {
    if ((volume.CompareTag("FinishLine") || volume.CompareTag("Finish")) && !finishTriggered) {
        // The lock closes even when the lap does not count, as when the racer crosses the line at
        // the start with waypoints still to pass.
        finishTriggered = true;
        if (passedAllNodes) NewLap();
        Debug::Log("FinishTriggered");
    }
    const Checkpoint* cp = volume.GetComponent<Checkpoint>();
    if (cp && !checkpointTriggered) {
        // Touching any checkpoint closes this lock, including one that is not in the list for this
        // race type.
        checkpointTriggered = true;
        auto it = std::find(checkpoints.begin(), checkpoints.end(), &volume);
        if (it != checkpoints.end()) {
            auto index = static_cast<std::size_t>(it - checkpoints.begin());
            // The flag lets each checkpoint count once per lap; NewLap clears it.
            if (index < passedcheckpoints.size() && !passedcheckpoints[index]) {
                passedcheckpoints[index] = true;
                RegisterCheckpoint(cp->checkpointType, cp->timeToAdd);
            }
        }
    }
}

// The order matters: the finished lap's time is copied and compared first, and only then is the
// clock reset. Finished or knocked-out racers gain no more laps.
void Statistics::NewLap() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || finishedRace || knockedOut) return;
    prevLapTime = currentLapTime;
    prevLapCounter = lapTimeCounter;
    CheckForBestTime();
    std::fill(passednodes.begin(), passednodes.end(), false);
    std::fill(passedcheckpoints.begin(), passedcheckpoints.end(), false);

    lap += 1;
    const bool player = IsPlayer();
    if (player)
        Debug::Log("Lap = " + std::to_string(lap) + " Total Laps " +
                   std::to_string(race->totalLaps));
    // With 3 total laps, the message appears when lap becomes 3 and the race finishes when it
    // becomes 4.
    if (!infiniteLaps) {
        if (lap == race->totalLaps && race->showRaceInfoMessages && player)
            ShowInfo("Final Lap!", 2.0f);
        if (lap > race->totalLaps && !knockedOut && !finishedRace) FinishRace();
    }
    // A count-down clock carries its remaining time into the next lap.
    if (race->timerType != TimerType::CountDown) lapTimeCounter = 0.0f;

    if (race->_raceType == RaceType::LapKnockout) {
        RankManager* ranks = RankManager::instance.get();
        // True when the second-to-last racer completes a lap: with 6 still riding, that is the one
        // ranked 5. The racer in last place is then knocked out.
        if (ranks && ranks->currentRacers == rank + 1)
            if (Statistics* last = race->GetLastPlace()) race->KnockoutRacer(*last);
    }
}

void Statistics::FinishRace() {
    if (finishedRace) return;
    // Set before anything else so that later calls return at once, such as those from a drift
    // clock that has run out.
    finishedRace = true;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    // Only the player's finish ends the race, and it passes on the rank last written by the rank
    // manager.
    if (IsPlayer()) race->EndRace(rank);
    if (race->continueAfterFinish)
        AIMode();
    else
        race->DisableRacerInput(*gameObject());
}

void Statistics::AIMode() {
    HandOver(RacerDriverKind::Player, RacerDriverKind::Computer);
}

void Statistics::PlayerMode() {
    HandOver(RacerDriverKind::Computer, RacerDriverKind::Player);
}

void Statistics::HandOver(RacerDriverKind from, RacerDriverKind to) {
    RacerDriverSeam* current = RacerDriverSeam::Find(*gameObject(), from);
    if (!current) return;
    // The old driver is switched off before the new one is switched on or added, so the two do not
    // drive together.
    current->SetDriving(false);
    if (RacerDriverSeam* next = RacerDriverSeam::Find(*gameObject(), to))
        next->SetDriving(true);
    else
        RacerDriverSeam::Add(*gameObject(), to);
}

void Statistics::RegisterCheckpoint(CheckpointType type, float timeAdd) {
    if (finishedRace || knockedOut) return;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    const bool player = IsPlayer();
    if (type == CheckpointType::TimeCheckpoint) {
        checkpoint += 1;
        // Extends a count-down: with 12 seconds left, a checkpoint worth 10 leaves 22.
        lapTimeCounter += timeAdd;
        if (player) {
            PlaySound(RaceSoundClip::checkpointSound);
            if (race->showRaceInfoMessages) ShowInfo("+ " + RaceManager::FormatTime(timeAdd), 1.0f);
        }
    } else if (race->_raceType == RaceType::SpeedTrap) {
        const RacerVehicleSeam* vehicle = gameObject()->GetComponent<RacerVehicleSeam>();
        const float speed = vehicle ? vehicle->CurrentSpeed() : 0.0f;
        // Speeds add up over all traps and laps, and this sum is what a speed-trap race is ranked
        // by. A racer without a vehicle controller adds 0.
        speedRecord += speed;
        if (player) {
            PlaySound(RaceSoundClip::speedTrapSound);
            // The unit word stays "mph" whatever unit the vehicle measures in.
            if (race->showRaceInfoMessages)
                ShowInfo("+ " + fmt::format("{:.7g}", speed) + " mph", 1.0f);
        }
    }
}

// The text comes from the lap clock and the number from `seconds`, so this must run before NewLap
// resets the clock.
void Statistics::WriteBestTime(const std::string& scene, float seconds) {
    PlayerPrefs::SetString(PreferenceKeys::BestTime.For(scene),
                           RaceManager::FormatTime(lapTimeCounter));
    PlayerPrefs::SetFloat(PreferenceKeys::BestTimeFloat.For(scene), seconds);
    // On disk at once: a crash later in the race must not lose the record.
    PlayerPrefs::Save();
    RaceManager* race = RaceManager::instance.get();
    if (race && race->showRaceInfoMessages) ShowInfo("New best time!", 2.0f);
}

void Statistics::CheckForBestTime() {
    // A count-down clock holds the time left, not the time the lap took.
    const RaceManager* race = RaceManager::instance.get();
    if (!race || race->timerType == TimerType::CountDown) return;
    // NewLap has already copied the clock into prevLapCounter, so both counters hold the lap just
    // finished. With a best of 62.0, a lap of 60.5 becomes the new best and tells the ghost
    // (false, true), while 63.0 gives (false, false). An equal lap does not call the ghost.
    if (bestLapCounter == 0.0f) {
        bestLapCounter = lapTimeCounter;
        bestLapTime = RaceManager::FormatTime(bestLapCounter);
        GhostVehicleLogic(true, false);
    } else if (bestLapCounter > prevLapCounter) {
        bestLapCounter = prevLapCounter;
        bestLapTime = RaceManager::FormatTime(bestLapCounter);
        GhostVehicleLogic(false, true);
    } else if (bestLapCounter < prevLapCounter) {
        GhostVehicleLogic(false, false);
    }

    // The racer's own best above is kept for everyone, but only the player's laps reach the stored
    // record of the scene.
    if (!IsPlayer()) return;
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    const std::string floatKey = PreferenceKeys::BestTimeFloat.For(scene);
    // A stored best time of the wrong type counts as none.
    if (!PlayerPrefs::TryGetFloat(floatKey)) WriteBestTime(scene, std::fabs(lapTimeCounter));
    // A first time stored just above equals this lap, so the strict comparison does not write it
    // again.
    if (PlayerPrefs::GetFloat(floatKey) > lapTimeCounter) WriteBestTime(scene, lapTimeCounter);
}

// Here beatLastLap means the lap beat the racer's best so far in this race. Racers without a ghost
// component skip this.
void Statistics::GhostVehicleLogic(bool firstLap, bool beatLastLap) {
    if (auto* ghost = gameObject()->GetComponent<RacerGhostSeam>())
        ghost->GhostVehicleLogic(*this, firstLap, beatLastLap);
}

}
