// A computer rider laps the generated Harbour Ring on a real motorbike: the
// road carries the wheels, the brake zones slow it for the bends and the
// waypoint circuit leads it round, at racing speed and without leaving the road.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameComponents.h"
#include "control/OpponentControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {
namespace {

using engine::Vector3;

TEST(TrackDriveTest, AComputerRiderLapsHarbourRingAtRacingSpeed) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("HarbourRing", &error)) << error;
    ASSERT_TRUE(RaceManager::instance);
    RaceManager::instance->totalRacers = 1;
    world.Step();
    std::vector<Statistics*> racers = RaceManager::AllRacers();
    ASSERT_EQ(racers.size(), 1u);
    Statistics* rider = racers.front();
    // The computer rides this lap, as it does for a finished player.
    rider->AIMode();
    ASSERT_NE(rider->GetComponent<OpponentControl>(), nullptr);
    ASSERT_TRUE(rider->GetComponent<OpponentControl>()->enabled());
    auto* bike = rider->GetComponent<Motorbike_Controller>();
    auto* tracker = rider->GetComponent<ProgressTracker>();
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(tracker, nullptr);
    engine::GameObject* road = engine::GameObject::Find("Collider-Road");
    ASSERT_NE(road, nullptr);
    const std::uint32_t roadLayer = engine::LayerMask::GetMask({"Track"});

    const float lap = RaceManager::instance->pathContainer->GetComponent<WaypointCircuit>()->Length;
    ASSERT_GT(lap, 2000.0f);
    double started = -1.0, finished = -1.0;
    float topSpeed = 0.0f, hairpinSpeed = 1e9f;
    int samples = 0, onRoad = 0;
    Vector3 last = rider->transform()->position();
    float longestJump = 0.0f;
    while (engine::Time::time() < 140.0 && finished < 0.0) {
        world.Step();
        Vector3 p = rider->transform()->position();
        longestJump = std::max(longestJump, Vector3::Distance(p, last));
        last = p;
        if (started < 0.0 && bike->controllable) started = engine::Time::time();
        if (started < 0.0) continue;
        topSpeed = std::max(topSpeed, bike->currentSpeed);
        // The harbour hairpin, west of x = -110 on the back straight's end.
        if (p.x < -110.0f && p.z < -490.0f)
            hairpinSpeed = std::min(hairpinSpeed, bike->currentSpeed);
        if (engine::Time::frameCount() % 10 == 0) {
            ++samples;
            engine::RaycastHit hit;
            // Only the road's layer, so the bike's own collider does not hide it.
            if (engine::Physics::Raycast(p + Vector3::up * 2.0f, Vector3::down, hit, 5.0f,
                                         roadLayer) &&
                hit.collider->gameObject() == road)
                ++onRoad;
        }
        // Round the loop and back over the line the grid stood behind.
        if (tracker->progressDistance > lap + 10.0f) finished = engine::Time::time();
    }
    ASSERT_GT(started, 0.0) << "the race never started";
    ASSERT_GT(finished, 0.0) << "no lap in 140 s; got to " << tracker->progressDistance << " m";
    // At the limit of the speed model a lap takes 84 s; a computer rider a little more.
    EXPECT_LT(finished - started, 115.0);
    // The 640 m back straight is long enough for well over 120 mph ...
    EXPECT_GT(topSpeed, 120.0f);
    // ... and the brake zone before the hairpin slows the bike to its 28 mph.
    EXPECT_LT(hairpinSpeed, 40.0f);
    EXPECT_GT(hairpinSpeed, 3.0f);
    // On the road all the way, never put back by a respawn.
    EXPECT_GE(onRoad, samples * 95 / 100) << onRoad << " of " << samples;
    EXPECT_LT(longestJump, 5.0f);
}

}
}
