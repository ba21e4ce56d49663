/*
 * Scores slides while the race is in its Racing state. Each frame Update passes speed and frame
 * time to Score, which either grows the current drift, lets the grace timer run, or banks the
 * drift once that timer is full. A hard enough collision discards the drift instead. Banking and
 * failing both end in ResetDrift, so the next drift starts from zero points and a multiplier of 1.
 */
#include "race/DriftPointController.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/NumberFormat.h"
#include "race/RaceDriftInfoSeam.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"
#include "race/RacerVehicleSeam.h"
#include "race/Statistics.h"

namespace leanline {

namespace {
// Metres per second to miles per hour.
constexpr float kMph = 2.237f;

// Without a drift display the message is dropped and scoring goes on unaffected.
void ShowInfo(const std::string& text, const engine::Color& color) {
    if (auto* ui = FindRacePartner<RaceDriftInfoSeam>()) ui->ShowDriftRaceInfo(text, color);
}
}

void DriftPointController::Reflect(engine::FieldList<DriftPointController>& f) {
    f.Field("stats", &DriftPointController::stats);
    f.Field("controller", &DriftPointController::controller);
    f.Field("rigid", &DriftPointController::rigid);
    f.Field("drifting", &DriftPointController::drifting);
    f.Field("minDriftSpeed", &DriftPointController::minDriftSpeed).Unit("mph");
    f.Field("driftSuccessTime", &DriftPointController::driftSuccessTime).Unit("s");
    f.Field("multiplyRate", &DriftPointController::multiplyRate).Unit("s");
    f.Field("maxMultiply", &DriftPointController::maxMultiply).Range(1, 100);
    f.Field("driftMultiplier", &DriftPointController::driftMultiplier);
    f.Field("lastMultiply", &DriftPointController::lastMultiply).Unit("s");
    f.Field("totalDriftPoints", &DriftPointController::totalDriftPoints);
    f.Field("currentDriftPoints", &DriftPointController::currentDriftPoints);
    f.Field("currentDriftTime", &DriftPointController::currentDriftTime).Unit("s");
    f.Field("bestDrift", &DriftPointController::bestDrift);
    f.Field("longestDrift", &DriftPointController::longestDrift).Unit("s");
    f.Field("driftSuccessCounter", &DriftPointController::driftSuccessCounter).Unit("s");
    f.Field("lastcrash", &DriftPointController::lastcrash).Unit("s");
    f.Field("countedLastDrift", &DriftPointController::countedLastDrift);
    f.Field("countedFinalDrift", &DriftPointController::countedFinalDrift);
}

void DriftPointController::OnEnable() {
    // Motorbikes do not drift-score: on a vehicle with a motorbike controller the
    // scorer switches itself off, and only its hit check stays (finding no drift).
    if (const auto* vehicle = GetComponent<RacerVehicleSeam>(); vehicle && !vehicle->ScoresDrift())
        SetEnabled(false);
}

void DriftPointController::Start() {
    // A vehicle that scores drift is the four-wheeled one: its controller is
    // asked about penalty surfaces.
    if (auto* vehicle = GetComponent<RacerVehicleSeam>(); vehicle && vehicle->ScoresDrift())
        if (!controller) controller = dynamic_cast<engine::Component*>(vehicle);
    stats = GetComponent<Statistics>();
    rigid = GetComponent<engine::Rigidbody>();
    // Nothing is waiting to be banked yet; the first scoring frame clears this flag.
    countedLastDrift = true;
    driftMultiplier = 1;
    // The first multiplier step follows the configured rate, whatever value the field held before.
    lastMultiply = multiplyRate;
}

void DriftPointController::Update() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || race->_raceState != RaceState::Racing) return;
    // 10 metres per second reads as 22.37 mph. Without a rigid body the speed is 0, which does not
    // pass the default minimum of 10.
    float speed = rigid ? rigid->velocity().magnitude() * kMph : 0.0f;
    Score(speed, engine::Time::deltaTime());
}

void DriftPointController::Score(float speedMph, float frameSeconds) {
    bool wrongWay = stats && stats->goingWrongway;
    if (drifting && speedMph > minDriftSpeed && !wrongWay) {
        const auto* vehicle = dynamic_cast<const RacerVehicleSeam*>(controller.get());
        // A penalty surface freezes the drift: no points, no drift time and no grace time are
        // added, and the end-of-race check at the bottom is not reached in this frame.
        if (vehicle && vehicle->OnPenaltySurface()) return;
        countedLastDrift = false;
        currentDriftPoints += 500.0f * frameSeconds;
        currentDriftTime += frameSeconds;
        // Sliding again before the grace time is full continues the same drift, with its points
        // and multiplier intact.
        driftSuccessCounter = 0.0f;
        CountDriftMultiplier();
    } else if (driftSuccessCounter >= driftSuccessTime) {
        // The grace timer stays full until the next scoring frame, so this branch runs frame after
        // frame; the flag limits it to one banking per drift.
        if (!countedLastDrift) {
            countedLastDrift = true;
            SuccessfulDrift();
        }
    } else {
        driftSuccessCounter += frameSeconds;
    }
    // A racer who finishes with points still open gets them at once instead of waiting out the
    // grace time. The flag lets this happen a single time.
    if (stats && stats->finishedRace && currentDriftPoints > 0.0f && !countedFinalDrift) {
        countedFinalDrift = true;
        SuccessfulDrift();
    }
}

void DriftPointController::CountDriftMultiplier() {
    // With a rate of 5 s, passing 5 s gives a multiplier of 2 and moves the threshold to 10 s,
    // passing 10 s gives 3, and so on up to maxMultiply. One call adds at most one step.
    if (driftMultiplier < maxMultiply && currentDriftTime > lastMultiply) {
        driftMultiplier += 1;
        lastMultiply += multiplyRate;
    }
}

void DriftPointController::SuccessfulDrift() {
    // A failed drift leaves countedLastDrift false, so the grace timer can still lead here with no
    // points; returning keeps an empty "+ 0" message off the screen.
    if (currentDriftPoints <= 0.0f) return;
    if (currentDriftTime > longestDrift) longestDrift = currentDriftTime;
    float value = currentDriftPoints * static_cast<float>(driftMultiplier);
    if (value > bestDrift) bestDrift = value;
    ShowInfo("+ " + engine::NumberFormat::FormatN0(value), engine::Color::green);
    // The total drops the fraction before multiplying, while the message and bestDrift use the
    // full value. 1234.6 points at a multiplier of 2 add 2468 to the total but count as 2469.2 for
    // bestDrift.
    totalDriftPoints += static_cast<float>(driftMultiplier) * std::trunc(currentDriftPoints);
    ResetDrift();
}

void DriftPointController::FailedDrift() {
    ShowInfo("Drift Failed!", engine::Color::red);
    ResetDrift();
}

void DriftPointController::ResetDrift() {
    currentDriftPoints = 0.0f;
    currentDriftTime = 0.0f;
    driftMultiplier = 1;
    // The threshold has to go back together with the multiplier, or the next drift would have to
    // outlast the previous one before its first step.
    lastMultiply = multiplyRate;
}

void DriftPointController::OnCollisionEnter(const engine::Collision& collision) {
    Hit(collision.relativeVelocity.magnitude());
}

void DriftPointController::Hit(float relativeSpeed) {
    float now = static_cast<float>(engine::Time::time());
    if (now <= lastcrash) return;
    // Any examined hit, even a soft one, starts a one-second pause. After a light touch at 10.0 s,
    // a hard hit at 10.5 s is ignored.
    lastcrash = now + 1.0f;
    if (currentDriftTime > 0.0f && relativeSpeed >= 5.0f) FailedDrift();
}

}
