// A drift race on Harbour Ring with the player in the car: the race adds the
// drift scorer, the car reports its slides, and a scripted driver who throws
// the car sideways into the bends wins on points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "control/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "race/DriftPointController.h"
#include "race/RaceManager.h"
#include "race/RacerDriverSeam.h"
#include "race/Statistics.h"
#include "vehicle/CarController.h"
#include "vehicle/TrackRide.h"

namespace leanline::test {
namespace {

using engine::Vector3;

// The scripted driver's drift: below this speed (m/s), into bends turning
// more than this (degrees over the next 30 m), a pull of the handbrake this
// long (s) and deep, at most once in this many seconds. Found by trying: a
// pull much shorter or deeper spins the car or lets it grip again at once.
constexpr float kDriftSpeed = 20.0f;
constexpr float kTurnToDrift = 15.0f;
constexpr float kHandbrakePull = 3.0f;
constexpr float kHandbrakeDepth = 0.6f;
constexpr float kBetweenPulls = 0.0f;

TEST(CarDriftRaceTest, AScriptedDriftingCarWinsATwoLapDriftRaceOnPoints) {
    TrackRide track;
    std::string error;
    const bool loaded = engine::SceneManager::LoadSceneNow(
        "HarbourRing", &error, [](const std::vector<engine::GameObject*>& roots) {
            for (engine::GameObject* root : roots)
                if (auto* r = root->GetComponent<RaceManager>()) {
                    r->_raceType = RaceType::Drift;
                    r->totalLaps = 2;
                    r->totalRacers = 1;
                    r->playerCar = engine::Assets::Load<engine::Prefab>("Coupe_Player");
                }
        });
    ASSERT_TRUE(loaded) << error;
    track.world().Create("Input Manager")->AddComponent<InputManager>();
    track.world().Step();  // placement
    RaceManager* race = RaceManager::instance.get();
    ASSERT_TRUE(race);
    std::vector<Statistics*> racers = RaceManager::AllRacers();
    ASSERT_EQ(racers.size(), 1u);
    engine::GameObject* player = racers[0]->gameObject();
    CarController* car = player->GetComponent<CarController>();
    ASSERT_TRUE(car);
    auto* scorer = player->GetComponent<DriftPointController>();
    ASSERT_TRUE(scorer) << "a drift race gives the player's vehicle its scorer";
    for (RacerDriverKind kind : {RacerDriverKind::Player, RacerDriverKind::Computer})
        if (RacerDriverSeam* driver = RacerDriverSeam::Find(*player, kind))
            driver->SetDriving(false);

    // The scripted driver: pure pursuit along the circuit at the bend speeds
    // of 6 m/s^2 of cornering; where the road turns sharply ahead it pulls
    // the handbrake and powers through the bend sideways, the pursuit
    // steering catching the slide.
    float handbrakeLeft = 0.0f, cooldown = 0.0f, stuck = 0.0f, reverseLeft = 0.0f;
    int slideSteps = 0;
    while (race->_raceState != RaceState::Complete && engine::Time::time() < 700.0) {
        const float dt = 0.02f;
        const Vector3 p = car->transform()->position();
        const float v = car->rigid->velocity().magnitude();
        int segment = 0;
        track.NearestOnCircuit(p, &segment);
        const float turn = std::fabs(track.TurnAhead(segment, 30.0f));
        const float want = std::min(track.TargetSpeed(p, 6.0f, 6.0f), kDriftSpeed);
        cooldown -= dt;
        if (turn > kTurnToDrift && cooldown <= 0.0f && v > 12.0f) {
            handbrakeLeft = kHandbrakePull;
            cooldown = kBetweenPulls;
        }
        const bool pulling = handbrakeLeft > 0.0f;
        handbrakeLeft -= dt;
        // Nose into the barrier after a spin: back out of it.
        stuck = race->raceStarted && v < 1.0f ? stuck + dt : 0.0f;
        if (stuck > 2.0f) reverseLeft = 1.5f;
        reverseLeft -= dt;
        track.SteerAlong(*car, std::max(7.0f, 0.7f * v));
        const float steer = car->steerInput;
        if (reverseLeft > 0.0f)
            car->SetDriveInputs(0.0f, 1.0f, -steer, 0.0f);
        else
            car->SetDriveInputs(v < want ? 1.0f : 0.3f, v > want + 3.0f && !pulling ? 1.0f : 0.0f,
                                steer, pulling ? kHandbrakeDepth : 0.0f);
        track.world().Step();
        slideSteps += car->drifting ? 1 : 0;
    }
    std::printf(
        "Coupe drift race: %.0f points, best drift %.0f, longest %.1f s, %.1f s sliding, "
        "race %.0f s, place %d\n",
        scorer->totalDriftPoints, scorer->bestDrift, scorer->longestDrift, slideSteps * 0.02f,
        engine::Time::time(), race->playerRank);
    ASSERT_EQ(race->_raceState, RaceState::Complete);
    EXPECT_TRUE(racers[0]->finishedRace);
    EXPECT_GT(scorer->totalDriftPoints, 0.0f);
    EXPECT_GE(scorer->totalDriftPoints, race->goldDriftPoints);
    EXPECT_EQ(race->playerRank, 1);
}

}
}
