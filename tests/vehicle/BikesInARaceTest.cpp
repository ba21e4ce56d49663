#include <gtest/gtest.h>

#include <string>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {
namespace {

// The track's scene with the bike templates as its vehicles: the race places
// them on the grid, the start hands them control and the computer riders ride.
TEST(BikesInARaceTest, TheRacePlacesTheBikesOnTheGridAndTheStartHandsThemControl) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("HarbourRing", &error)) << error;
    RaceManager* race = RaceManager::instance.get();
    ASSERT_TRUE(race);
    race->playerCar = engine::Assets::Load<engine::Prefab>("SportBike_Player");
    race->opponentCars = {engine::Assets::Load<engine::Prefab>("SportBike_Opponent"),
                          engine::Assets::Load<engine::Prefab>("TourerBike_Opponent")};
    engine::Instantiate(engine::Assets::Load<engine::Prefab>("TrackSurfaces"));
    // No starting-grid camera in this test: straight to the countdown.
    race->showStartingGrid = false;

    world.Step();
    std::vector<Statistics*> racers = RaceManager::AllRacers();
    ASSERT_EQ(static_cast<int>(racers.size()), race->totalRacers);
    for (Statistics* s : racers) {
        auto* bike = s->GetComponent<Motorbike_Controller>();
        ASSERT_TRUE(bike) << s->gameObject()->name;
        EXPECT_FALSE(bike->controllable) << "before the start";
    }
    // The countdown (a delay, then 3, 2, 1, GO!), then the start.
    world.StepSeconds(race->countdownDelay + 5.0);
    EXPECT_TRUE(race->raceStarted);
    int players = 0;
    for (Statistics* s : RaceManager::AllRacers()) {
        auto* bike = s->GetComponent<Motorbike_Controller>();
        EXPECT_TRUE(bike->controllable) << s->gameObject()->name;
        players += s->gameObject()->tag == "Player";
        // Standing on the grid, upright, wheels on the road.
        const engine::Vector3 p = s->transform()->position();
        EXPECT_GT(p.y, -0.5f);
        EXPECT_LT(p.y, 2.0f);
        EXPECT_GT(engine::Vector3::Dot(s->transform()->up(), engine::Vector3::up), 0.99f);
        EXPECT_TRUE(bike->rearWheelCollider->isGrounded()) << s->gameObject()->name;
    }
    EXPECT_EQ(players, 1);
    // The computer riders pull away; every bike stays upright.
    world.StepSeconds(4.0);
    for (Statistics* s : RaceManager::AllRacers()) {
        EXPECT_GT(engine::Vector3::Dot(s->transform()->up(), engine::Vector3::up), 0.95f);
        if (s->gameObject()->tag == "Opponent") {
            EXPECT_GT(s->GetComponent<Motorbike_Controller>()->currentSpeed, 10.0f)
                << s->gameObject()->name;
        }
    }
}

}
}
