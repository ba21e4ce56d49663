/*
 * Drives computer-controlled riders through short scenes and checks their steering, overtaking,
 * stuck recovery, brake zones and nitro. Driver builds on Body, adding a bike and the
 * OpponentControl to a kinematic racer box; world steps then let the sensors and decisions run,
 * and the outcome is read from the driver's public fields and the bike's inputs. Since kinematic
 * bodies stay where the test puts them, a rider keeps zero speed whatever throttle it gives, which
 * the stuck tests depend on. Respawn requests end in RespawnCount, which tallies them and moves
 * nothing.
 */
#include "control/OpponentControl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "race/Brakezone.h"
#include "race/RaceManager.h"
#include "race/RaceRulesStandIn.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Vector3;

// Counts what the race is asked to do with respawns.
class RespawnCount : public RaceRulesStandIn {
public:
    int respawns = 0;
    void SpawnRacers(RaceManager&) override {}
    void DisableRacerInput(RaceManager&, GameObject&) override {}
    void CalculateEliminationTime(RaceManager&) override {}
    Statistics* GetLastPlace(RaceManager&) override { return nullptr; }
    void KnockoutRacer(RaceManager&, Statistics&) override {}
    // The racer is left where it stands, so after a respawn it is still slow and its stuck timer
    // starts filling again.
    void RespawnRacer(RaceManager&, GameObject&, GameObject*, float) override { ++respawns; }
};

class OpponentControlTest : public ::testing::Test {
protected:
    engine::test::TestWorld world;
    RespawnCount rules;

    void SetUp() override {
        RegisterGameComponents();
        // A fixed seed makes the random draws behind wandering and nitro repeat from run to run.
        engine::Random::InitState(11);
    }

    // A racer body: a kinematic box on the racer layer with racer statistics.
    GameObject* Body(const char* name, const Vector3& at) {
        GameObject* go = world.Create(name);
        // Other riders' sensors tell racers from plain obstacles by this layer. The wall in the
        // blocked test stays off it and is not overtaken.
        go->SetLayer(engine::LayerMask::NameToLayer("Racer"));
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = {0.8f, 1.2f, 2.0f};
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        go->AddComponent<Statistics>();
        return go;
    }
    OpponentControl* Driver(const char* name, const Vector3& at) {
        GameObject* go = Body(name, at);
        go->AddComponent<Motorbike_Controller>();
        auto* driver = go->AddComponent<OpponentControl>();
        // Keeps the sensor origin within the height of the boxes: a racer box is 1.2 m tall around
        // its position, so it reaches 0.6 m up, and a ray at 0.3 m can hit it.
        driver->sensorHeight = 0.3f;
        return driver;
    }
    Motorbike_Controller* BikeOf(OpponentControl* d) {
        return d->GetComponent<Motorbike_Controller>();
    }
};

TEST_F(OpponentControlTest, CustomKeepsEveryAuthoredGainAndTheDifficulty) {
    OpponentControl* d = Driver("Rider", {0, 0, 0});
    d->difficulty = AiDifficulty::Custom;
    d->accelerationSensitivity = 0.42f;
    d->brakeSensitivity = 0.24f;
    d->accelerationWander = 0.33f;
    d->nitroProbability = 0.9f;
    d->randomBehaviour = false;
    // The first step runs the driver's start with Custom already chosen, so both the start and the
    // explicit SetDifficulty below must leave the authored gains alone.
    world.Step();
    d->SetDifficulty(AiDifficulty::Custom);
    EXPECT_EQ(d->difficulty, AiDifficulty::Custom);
    EXPECT_FLOAT_EQ(d->accelerationSensitivity, 0.42f);
    EXPECT_FLOAT_EQ(d->brakeSensitivity, 0.24f);
    EXPECT_FLOAT_EQ(d->accelerationWander, 0.33f);
    EXPECT_FLOAT_EQ(d->nitroProbability, 0.9f);
    EXPECT_FLOAT_EQ(d->wanderRate, 0.1f);
    // The race's difficulty replaces it.
    d->SetDifficulty(AiDifficulty::Hard);
    EXPECT_EQ(d->difficulty, AiDifficulty::Hard);
    EXPECT_FLOAT_EQ(d->accelerationWander, 0.0f);
    EXPECT_GE(d->nitroProbability, 0.5f);
}

TEST_F(OpponentControlTest, BendAheadSlowsAndSteersTowardsTheTrackerPoint) {
    OpponentControl* d = Driver("Rider", {0, 0, 0});
    d->randomBehaviour = false;
    d->maxWanderDistance = 0;  // aim exactly at the tracker point
    // The tracker point 20 m ahead and 5 m to the right, facing 30 degrees right.
    GameObject* point = world.Create("pt");
    // Position and facing differ on purpose. The facing of 30 degrees drives the caution and the
    // required speed, while the bearing to the point, atan2(5, 20) or about 14.04 degrees, drives
    // the steering.
    point->transform()->SetPositionAndRotation({5, 0, 20}, engine::Quaternion::Euler(0, 30, 0));
    d->stats->target = point;
    BikeOf(d)->topSpeed = 150;
    world.StepFrames(2);
    EXPECT_NEAR(d->aproachingAngle, 30.0f, 0.01f);
    EXPECT_NEAR(d->cautionRequired, 30.0f / 45.0f, 1e-4f);
    // Worked through: the caution is 30 / 45 = 0.667, so the required speed is 150 - 105 * 0.667 =
    // 80.
    EXPECT_NEAR(d->requiredSpeed, 150.0f - 105.0f * (2.0f / 3.0f), 0.01f);
    const float bearing = std::atan2(5.0f, 20.0f) * 57.29578f;
    EXPECT_NEAR(d->targetAngle, bearing, 0.01f);
    // The steering is the bearing times 0.01, so 14.04 degrees gives about 0.14.
    EXPECT_NEAR(BikeOf(d)->steerInput, bearing * 0.01f, 1e-4f);
    // Standing still far below the required speed: full throttle, no brake.
    EXPECT_GT(BikeOf(d)->motorInput, 0.8f);
    EXPECT_FLOAT_EQ(BikeOf(d)->brakeInput, 0.0f);
}

TEST_F(OpponentControlTest, RacerBesideSteersAwayWithTheAvoidanceEnteringTwice) {
    OpponentControl* d = Driver("Rider", {0, 0, 0});
    // The box is 0.8 m wide, so its near side is 1.2 m from the rider's centre line.
    Body("Beside", {1.6f, 0, 0});  // within the 2.5 m side ray, to the right
    world.StepFrames(2);
    EXPECT_TRUE(d->somethingRight);
    EXPECT_FALSE(d->somethingLeft);
    EXPECT_FLOAT_EQ(d->avoidanceSteer, -0.05f);
    // The avoidance of -0.05 is added twice on the way to the bike: 0.2 - 0.05 - 0.05 = 0.1. The
    // throttle passes through unchanged.
    d->FeedInput(0.5f, 0.5f, 0.2f);
    EXPECT_FLOAT_EQ(BikeOf(d)->steerInput, 0.2f - 0.1f);
    EXPECT_FLOAT_EQ(BikeOf(d)->motorInput, 0.5f);
}

TEST_F(OpponentControlTest, RacerAheadIsOvertakenUntilItIsFarAway) {
    OpponentControl* d = Driver("Rider", {0, 0, 0});
    GameObject* ahead = Body("Ahead", {0.3f, 0, 10});
    world.StepFrames(2);
    EXPECT_EQ(d->aiState, AiState::Overtaking);
    EXPECT_TRUE(d->overtakeNow);
    EXPECT_EQ(d->overtakeTarget.get(), ahead->transform());
    EXPECT_FLOAT_EQ(d->avoidOffset, -1.5f);  // it is to the right: pass on the left
    // Beyond 20 m the overtake ends at its next step.
    ahead->GetComponent<engine::Rigidbody>()->SetPosition({0.3f, 0, 25});
    ahead->transform()->SetPosition({0.3f, 0, 25});
    world.StepFrames(2);
    EXPECT_EQ(d->aiState, AiState::FollowingPath);
    EXPECT_FALSE(d->overtakeNow);
    EXPECT_FLOAT_EQ(d->overtakeCounter, 0.0f);
}

TEST_F(OpponentControlTest, BlockedRacerBacksUpThenIsRespawned) {
    auto* race = world.Create("Race Manager")->AddComponent<RaceManager>();
    OpponentControl* d = Driver("Rider", {0, 0, 0});
    GameObject* wall = world.Create("Wall");
    // The wall is 1 m deep, so its face is at z = 3.5, 2.5 m in front of the rider's box.
    wall->transform()->SetPosition({0, 0, 4});
    wall->AddComponent<engine::BoxCollider>()->size = {10, 3, 1};
    world.Step();
    race->raceStarted = true;
    // Brackets the 3 s limit for backing up: still going forward at 2.9 s, reversing at 3.1 s. The
    // time counts from raceStarted, not from the step before it.
    world.StepSeconds(2.9);
    EXPECT_FALSE(d->reverse);
    world.StepSeconds(0.2);
    EXPECT_TRUE(d->somethingFront);
    ASSERT_TRUE(d->reverse);
    // Backing up: full brake, no throttle, the steering mirrored.
    d->FeedInput(0.8f, 0.8f, 0.3f);
    EXPECT_FLOAT_EQ(BikeOf(d)->motorInput, 0.0f);
    EXPECT_FLOAT_EQ(BikeOf(d)->brakeInput, 1.0f);
    EXPECT_FLOAT_EQ(BikeOf(d)->steerInput, -0.3f);
    // At 6.1 s the rider has backed up without getting anywhere, but the respawn limit of 10 s has
    // not been reached.
    world.StepSeconds(3.0);
    EXPECT_EQ(rules.respawns, 0);
    world.StepSeconds(4.0);  // 10.1 s slow in all
    EXPECT_EQ(rules.respawns, 1);
    // The respawn restarts the timer. It came at about 10 s, so roughly 0.1 s has built up again.
    EXPECT_LT(d->stuckTimer, 0.2f);
}

TEST_F(OpponentControlTest, SlowWithNothingAheadIsRespawnedWithoutBackingUp) {
    auto* race = world.Create("Race Manager")->AddComponent<RaceManager>();
    OpponentControl* d = Driver("Rider", {0, 0, 0});
    world.Step();
    race->raceStarted = true;
    bool everReversed = false;
    // 505 frames of 0.02 s make 10.1 s, just past the respawn limit and far too short for a second
    // one. Reverse is sampled after every frame because a brief reversal could be over by the end.
    for (int i = 0; i < 505; ++i) {
        world.Step();
        everReversed = everReversed || d->reverse;
    }
    EXPECT_FALSE(everReversed);
    EXPECT_EQ(rules.respawns, 1);
}

TEST_F(OpponentControlTest, NoStuckCheckBeforeTheStart) {
    world.Create("Race Manager")->AddComponent<RaceManager>();
    OpponentControl* d = Driver("Rider", {0, 0, 0});
    // 11 s would be enough for a respawn in a running race. With raceStarted false the timer must
    // not even begin to count.
    world.StepSeconds(11);
    EXPECT_FLOAT_EQ(d->stuckTimer, 0.0f);
    EXPECT_EQ(rules.respawns, 0);
}

TEST_F(OpponentControlTest, BrakeZoneCapsTheRequiredSpeed) {
    OpponentControl* d = Driver("Rider", {0, 0, 0});
    GameObject* zone = world.Create("Brake Zone");
    zone->AddComponent<Brakezone>()->targetSpeed = 50;
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // The zone reaches 15 m either way along z, so the rider starts inside it, and the later move
    // to z = 100 takes it well out.
    box->size = {20, 6, 30};
    BikeOf(d)->topSpeed = 400;
    world.StepFrames(3);
    EXPECT_TRUE(d->brakezone);
    EXPECT_FLOAT_EQ(d->brakeSpeed, 50.0f);
    EXPECT_FLOAT_EQ(d->topSpeed, 50.0f);
    EXPECT_LE(d->requiredSpeed, 50.0f);
    // Leaving it restores the bike's top speed but keeps the brake speed.
    d->transform()->SetPosition({0, 0, 100});
    d->GetComponent<engine::Rigidbody>()->SetPosition({0, 0, 100});
    world.StepFrames(3);
    EXPECT_FALSE(d->brakezone);
    EXPECT_FLOAT_EQ(d->topSpeed, 400.0f);
    EXPECT_FLOAT_EQ(d->brakeSpeed, 50.0f);
}

TEST_F(OpponentControlTest, NitroTriggersFireByDifficulty) {
    GameObject* trigger = world.Create("Nitro");
    trigger->tag = "NitroTrigger";
    auto* volume = trigger->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    struct Case {
        AiDifficulty difficulty;
        double lowest, highest;
    } cases[] = {{AiDifficulty::Hard, 0.45, 1.0}, {AiDifficulty::Easy, 0.0, 0.3}};
    for (const Case& c : cases) {
        // Placed 50 m above the trigger volume, so physics never reports an entry by itself and
        // each trial makes exactly one.
        OpponentControl* d = Driver("Rider", {0, 50, 0});
        world.Step();
        Motorbike_Controller* bike = BikeOf(d);
        int fired = 0;
        const int trials = 400;
        for (int i = 0; i < trials; ++i) {
            // Applied anew for each trial, so the count covers whatever nitro probability the
            // difficulty sets each time.
            d->SetDifficulty(c.difficulty);
            d->OnTriggerEnter(*volume);
            if (bike->usingNitro) ++fired;
            d->StopAllCoroutines();
            // Stopping the coroutine cuts off the part that ends the burn, so the flag is cleared
            // by hand. Otherwise the next trial would count this one's nitro.
            bike->usingNitro = false;
        }
        // For Hard, 0.45 * 400 asks for at least 180 burns, which leaves some slack below the
        // lowest probability of 0.5. Easy may reach 120 at most.
        EXPECT_GE(fired, c.lowest * trials) << static_cast<int>(c.difficulty);
        EXPECT_LE(fired, c.highest * trials) << static_cast<int>(c.difficulty);
        // Removed at once, because the next case puts its driver in the same spot.
        engine::Object::DestroyImmediate(d->gameObject());
    }
}

TEST_F(OpponentControlTest, NitroBurnsFiveSecondsAndIsRefusedWhenKnockedOut) {
    OpponentControl* d = Driver("Rider", {0, 50, 0});
    world.Step();
    Motorbike_Controller* bike = BikeOf(d);
    // The coroutine runs up to its first wait inside StartCoroutine, so nitro is on before any
    // frame has passed. A knocked-out rider is turned away in that same first stretch.
    d->StartCoroutine(d->UseNitro(5.0f));
    EXPECT_TRUE(bike->usingNitro);
    world.StepSeconds(4.9);
    EXPECT_TRUE(bike->usingNitro);
    world.StepSeconds(0.2);
    EXPECT_FALSE(bike->usingNitro);
    d->stats->knockedOut = true;
    d->StartCoroutine(d->UseNitro(5.0f));
    EXPECT_FALSE(bike->usingNitro);
}

}
}
