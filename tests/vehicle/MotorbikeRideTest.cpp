#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/BikeDriveRules.h"
#include "vehicle/Skidmark.h"
#include "vehicle/TrackRide.h"
#include "vehicle/Wheels.h"

// Rides on the real track: the track's collision meshes and physics
// materials, the real bike templates and the physics engine, at the game's
// 50 Hz physics step. The scripted rider writes the controller's inputs the
// way a driver does.

namespace leanline::test {
namespace {

using engine::Vector3;

// Start of the back straight (the longest: about 600 m, gently downhill).
constexpr int kBackStraight = 42;

float SignedPitch(const Motorbike_Controller& bike) {
    float x = bike.transform()->eulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

struct BikeCase {
    const char* name;
    float topSpeed;  // mph, as in the template
};

class MotorbikeRideTest : public ::testing::TestWithParam<BikeCase> {};

TEST_P(MotorbikeRideTest, FullThrottleReachesTopSpeedAndTheLimiterHoldsIt) {
    TrackRide track;
    Motorbike_Controller* bike = track.SpawnBike(GetParam().name, kBackStraight);
    ASSERT_TRUE(bike);
    track.world().Step();
    ASSERT_EQ(bike->topSpeed, GetParam().topSpeed);
    bike->controllable = true;
    const Vector3 start = bike->transform()->position();
    int reachedAt = -1;
    float lowest = 1e9f, highest = 0.0f, worstOffLine = 0.0f, worstPitch = 0.0f;
    int highestGear = 0;
    // 13 s: the straight ends about 560 m on.
    for (int step = 0; step < 650; ++step) {
        bike->motorInput = 1.0f;
        const float ahead = std::max(8.0f, 0.8f * bike->rigid->velocity().magnitude());
        worstOffLine = std::max(worstOffLine, track.SteerAlong(*bike, ahead));
        track.world().Step();
        highestGear = std::max(highestGear, bike->currentGear);
        if (reachedAt < 0 && bike->currentSpeed >= bike->topSpeed) reachedAt = step;
        if (reachedAt >= 0) {
            lowest = std::min(lowest, bike->currentSpeed);
            highest = std::max(highest, bike->currentSpeed);
        }
        worstPitch = std::max(worstPitch, std::fabs(SignedPitch(*bike)));
    }
    const float distance = (bike->transform()->position() - start).magnitude();
    std::printf(
        "%s: top speed %.0f mph after %.2f s; then %.0f..%.0f mph; %.0f m ridden; "
        "off the line %.2f m; pitch %.1f deg\n",
        GetParam().name, bike->topSpeed, reachedAt * 0.02, lowest, highest, distance, worstOffLine,
        worstPitch);
    ASSERT_GE(reachedAt, 0) << "never reached " << bike->topSpeed;
    EXPECT_LT(reachedAt, 600);
    // Held by the limiter: never more than a unit above, a few below while
    // the wheels ride the road's bumps.
    EXPECT_LE(highest, bike->topSpeed + 1.0f);
    EXPECT_GE(lowest, bike->topSpeed - 4.0f);
    EXPECT_EQ(highestGear, bike->numberOfGears - 1);
    EXPECT_LT(worstOffLine, 2.0f);
    EXPECT_LT(worstPitch, 15.0f);
}

TEST_P(MotorbikeRideTest, BrakesFromTopSpeedAndThenReversesSlowly) {
    TrackRide track("HarbourRing", true);
    Motorbike_Controller* bike = track.SpawnBike(GetParam().name, kBackStraight);
    ASSERT_TRUE(bike);
    track.world().Step();
    bike->controllable = true;
    int step = 0;
    for (; step < 650 && bike->currentSpeed < bike->topSpeed; ++step) {
        bike->motorInput = 1.0f;
        track.SteerAlong(*bike, std::max(8.0f, 0.8f * bike->rigid->velocity().magnitude()));
        track.world().Step();
    }
    ASSERT_GE(bike->currentSpeed, bike->topSpeed);
    const float fromSpeed = bike->rigid->velocity().magnitude();
    const Vector3 brakeStart = bike->transform()->position();
    bike->motorInput = 0.0f;
    bike->brakeInput = 1.0f;
    int stopSteps = -1;
    bool lightShown = false;
    Wheels* rear = bike->wheelsComponent[1].get();
    ASSERT_TRUE(rear);
    ASSERT_TRUE(rear->particleToEmit);
    const engine::ParticleSystem* smoke = rear->particleToEmit.get();
    for (int i = 0; i < 500; ++i) {
        track.SteerAlong(*bike, std::max(8.0f, 0.8f * bike->rigid->velocity().magnitude()));
        track.world().Step();
        lightShown = lightShown || bike->brakelightGroup->activeSelf();
        if (bike->velocityDir.z <= 0.01f) {
            stopSteps = i;
            break;
        }
    }
    ASSERT_GE(stopSteps, 0) << "did not stop";
    const float distance = (bike->transform()->position() - brakeStart).magnitude();
    const float seconds = stopSteps * 0.02f;
    std::printf("%s: braked from %.1f m/s in %.0f m, %.2f s (%.2f g)\n", GetParam().name, fromSpeed,
                distance, seconds, fromSpeed / seconds / 9.81f);
    EXPECT_TRUE(lightShown);
    // The locked-up rear tyre slides: smoke and a black strip on the road.
    const Skidmark* marks = engine::World::current()->FindObjectOfType<Skidmark>();
    ASSERT_TRUE(marks);
    std::printf("%s: %d skidmark sections, %d smoke particles\n", GetParam().name,
                marks->markIndex(), smoke->particleCount());
    EXPECT_GT(marks->markIndex(), 10);
    EXPECT_GT(smoke->particleCount(), 0);
    // About 1.1 to 1.4 g: a road bike's hard stop, shorter than a car's.
    const float g = fromSpeed / seconds / 9.81f;
    EXPECT_GT(g, 0.9f);
    EXPECT_LT(g, 1.6f);

    // Still on the brake at a standstill: the bike rolls backwards, slowly.
    float fastestBack = 0.0f, reverseTorque = 0.0f;
    for (int i = 0; i < 250; ++i) {
        track.world().Step();
        fastestBack = std::max(fastestBack, -bike->velocityDir.z);
        // The limiter cuts the torque on the steps it holds the speed.
        reverseTorque = std::min(reverseTorque, bike->rearWheelCollider->motorTorque);
        EXPECT_LE(bike->currentSpeed, BikeDriveRules::kReverseSpeedLimit + 1.0f);
    }
    EXPECT_TRUE(bike->reversing);
    EXPECT_FLOAT_EQ(reverseTorque, -bike->engineTorque);
    std::printf("%s: reversing at up to %.2f m/s\n", GetParam().name, fastestBack);
    EXPECT_GT(fastestBack, 1.0f);
    // The limiter holds the shown speed at 10 (10.49 still shows as 10).
    EXPECT_LT(fastestBack * SpeedUnitFactor(bike->_speedUnit),
              BikeDriveRules::kReverseSpeedLimit + 0.5f);
}

TEST_P(MotorbikeRideTest, ALapWithScriptedSteeringStaysUpright) {
    TrackRide track;
    const int startWaypoint = 2;
    Motorbike_Controller* bike = track.SpawnBike(GetParam().name, startWaypoint);
    ASSERT_TRUE(bike);
    track.world().Step();
    bike->controllable = true;
    float ridden = 0.0f, worstOffLine = 0.0f, worstPitch = 0.0f, worstLean = 0.0f;
    float fastest = 0.0f;
    Vector3 last = bike->transform()->position();
    int steps = 0;
    const float lap = [&] {
        float l = 0.0f;
        const auto& w = track.waypoints();
        for (size_t i = 0; i < w.size(); ++i)
            l += (w[(i + 1) % w.size()] - w[i]).magnitude();
        return l;
    }();
    // A lap takes a little over a minute; 5000 steps is 100 s.
    for (; steps < 5000 && ridden < lap; ++steps) {
        const Vector3 p = bike->transform()->position();
        const float v = bike->rigid->velocity().magnitude();
        const float target = track.TargetSpeed(p, 6.5f, 8.0f);
        // The rider stays on the throttle and brakes only for bends.
        bike->motorInput = v < target ? 1.0f : 0.0f;
        bike->brakeInput = v > target + 2.0f ? 1.0f : 0.0f;
        worstOffLine = std::max(worstOffLine, track.SteerAlong(*bike, std::max(8.0f, 0.8f * v)));
        track.world().Step();
        const Vector3 now = bike->transform()->position();
        ridden += (now - last).magnitude();
        last = now;
        worstPitch = std::max(worstPitch, std::fabs(SignedPitch(*bike)));
        worstLean = std::max(worstLean, std::fabs(bike->lean));
        fastest = std::max(fastest, bike->currentSpeed);
        // Upright: the body's up axis stays near the world's.
        ASSERT_GT(Vector3::Dot(bike->transform()->up(), Vector3::up), 0.9f) << "step " << steps;
    }
    std::printf(
        "%s: lap of %.0f m in %.1f s; fastest %.0f mph; off the line %.2f m; "
        "pitch %.1f deg; lean %.1f deg\n",
        GetParam().name, ridden, steps * 0.02, fastest, worstOffLine, worstPitch, worstLean);
    EXPECT_GE(ridden, lap);
    // On the road: it is 11 to 12 m wide.
    EXPECT_LT(worstOffLine, 5.0f);
    EXPECT_LT(worstPitch, 15.0f);
    EXPECT_LE(worstLean, bike->maxLeanAngle);
    // The chassis leans into the bends.
    EXPECT_GT(worstLean, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Bikes, MotorbikeRideTest,
                         ::testing::Values(BikeCase{"SportBike_Player", 150.0f},
                                           BikeCase{"TourerBike_Opponent", 125.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}
}
