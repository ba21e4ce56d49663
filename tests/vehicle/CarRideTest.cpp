/*
 * Drives the car template through the physics step by step and measures what comes out:
 * acceleration, braking distance, slides and a whole lap. In each step the test writes the
 * controller's inputs, advances the world once and then reads the result, so inputs set after a
 * step act on the next one. The template's own drivers are switched off on the runway so that the
 * test is the one steering. Times are step counts multiplied by 0.02 s, and the speed bounds come
 * in two units: m/s from the rigidbody and the controller's own currentSpeed, printed as mph.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "race/DriftPointController.h"
#include "race/RacerDriverSeam.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"
#include "vehicle/TrackRide.h"

// The car on the real physics: a flat asphalt runway for the straight-line
// numbers, Harbour Ring's road for a lap, at the game's 50 Hz physics step.
// The test writes the controller's inputs the way a driver does.

namespace leanline::test {
namespace {

using engine::Vector3;

// A 4 km strip of asphalt along +Z with the car from its template at its start.
class Runway {
public:
    engine::test::TestWorld world;
    // Stays null when the template has no CarController, so each test asserts it before use.
    CarController* car = nullptr;

    explicit Runway(const std::string& templateName = "Coupe_Opponent") {
        RegisterGameComponents();
        engine::GameObject* ground = world.Create("Runway");
        ground->SetLayer(engine::LayerMask::NameToLayer("Track"));
        auto* box = ground->AddComponent<engine::BoxCollider>();
        // With a height of 1 the box's top lies at y = 0. It runs from z = -100 to 3900, which
        // leaves road behind the car as well as ahead.
        box->center = Vector3(0, -0.5f, 1900);
        box->size = Vector3(40, 1, 4000);
        box->sharedMaterial = engine::Assets::Load<engine::PhysicMaterial>("Asphalt");
        auto prefab = engine::Assets::Load<engine::Prefab>(templateName);
        EXPECT_TRUE(prefab);
        engine::GameObject* go =
            engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab), Vector3(0, 0.05f, 0),
                                engine::Quaternion::identity);
        // A template may carry either kind of driver, so both are looked up, and a kind that is
        // absent is skipped.
        for (RacerDriverKind kind : {RacerDriverKind::Player, RacerDriverKind::Computer})
            if (RacerDriverSeam* driver = RacerDriverSeam::Find(*go, kind))
                driver->SetDriving(false);
        car = go->GetComponent<CarController>();
        world.Step();
        if (car) car->controllable = true;
    }
    float speed() const { return car->rigid->velocity().magnitude(); }
    // Back onto the runway's middle line, heading along it.
    void HoldStraight() {
        // Steers against both the sideways offset and the heading error. One metre to the right
        // gives -0.05, and a heading x of 0.1 gives -0.3; the stronger heading term straightens
        // the car before it overshoots the middle. It works from the current pose, so it has to be
        // called again before each step.
        const engine::Transform* t = car->transform();
        car->steerInput =
            engine::Mathf::Clamp(-0.05f * t->position().x - 3.0f * t->forward().x, -1, 1);
    }
};

TEST(CarRideTest, FullThrottleReachesTopSpeedThroughTheGearsAndTheLimiterHoldsIt) {
    Runway r;
    ASSERT_TRUE(r.car);
    ASSERT_EQ(r.car->topSpeed, 135.0f);
    int reachedAt = -1, highestGear = 0;
    float lowest = 1e9f, highest = 0.0f, at100 = -1.0f;
    // 2000 steps are 40 s. The 30 s bound on reaching top speed below therefore also guarantees
    // several hundred limiter samples.
    for (int step = 0; step < 2000; ++step) {
        r.car->motorInput = 1.0f;
        r.HoldStraight();
        r.world.Step();
        highestGear = std::max(highestGear, r.car->currentGear);
        // Latches the first crossing of 100 km/h, about 27.8 m/s. If it never happens, at100 stays
        // -1 and fails the lower bound of 4 s.
        if (at100 < 0 && r.speed() >= 100.0f / 3.6f) at100 = step * 0.02f;
        if (reachedAt < 0 && r.car->currentSpeed >= r.car->topSpeed) reachedAt = step;
        // Half a second passes before sampling starts, so the range describes the limiter holding
        // the speed rather than the arrival at it.
        if (reachedAt >= 0 && step > reachedAt + 25) {
            lowest = std::min(lowest, r.car->currentSpeed);
            highest = std::max(highest, r.car->currentSpeed);
        }
    }
    const Vector3 p = r.car->transform()->position();
    std::printf("Coupe: 0-100 km/h %.2f s; %.0f mph after %.2f s; then %.0f..%.0f; %.0f m\n", at100,
                r.car->topSpeed, reachedAt * 0.02, lowest, highest, p.z);
    ASSERT_GE(reachedAt, 0) << "never reached " << r.car->topSpeed << ", got "
                            << r.car->currentSpeed;
    // A quick coupe: 100 km/h in 4 to 8 s, top speed within 30 s.
    EXPECT_GT(at100, 4.0f);
    EXPECT_LT(at100, 8.0f);
    EXPECT_LT(reachedAt * 0.02f, 30.0f);
    EXPECT_LE(highest, r.car->topSpeed + 1.0f);
    EXPECT_GE(lowest, r.car->topSpeed - 3.0f);
    // Gears count from 1, yet the highest one reached is one less than numberOfGears.
    EXPECT_EQ(highestGear, r.car->numberOfGears - 1);
    EXPECT_LT(std::fabs(p.x), 1.0f);
}

TEST(CarRideTest, BrakesFrom100KmhInAboutOneGAndLightsTheLamps) {
    Runway r;
    ASSERT_TRUE(r.car);
    ASSERT_TRUE(r.car->brakelightGroup);
    // The time limit keeps a car that cannot reach the speed from looping forever; the braking
    // checks then work with whatever speed it had.
    while (r.speed() < 100.0f / 3.6f && engine::Time::time() < 20.0) {
        r.car->motorInput = 1.0f;
        r.HoldStraight();
        r.world.Step();
    }
    EXPECT_FALSE(r.car->brakelightGroup->activeSelf());
    const float v0 = r.speed();
    const float z0 = r.car->transform()->position().z;
    int steps = 0;
    bool litThroughout = true;
    r.car->motorInput = 0.0f;
    // Uses the signed speed along the runway, not the magnitude, so the loop ends at the stop and
    // would not keep running if the held brake began to push the car backwards.
    while (r.car->rigid->velocity().z > 0.05f && steps < 1000) {
        r.car->brakeInput = 1.0f;
        r.HoldStraight();
        r.world.Step();
        litThroughout = litThroughout && r.car->brakelightGroup->activeSelf();
        ++steps;
    }
    const float distance = r.car->transform()->position().z - z0;
    // Mean deceleration from v^2 / (2 d), in units of g. From 27.8 m/s, stopping in about 39 m
    // comes out at 1 g.
    const float g = v0 * v0 / (2.0f * distance) / 9.81f;
    std::printf("Coupe: %.1f m/s to a stop in %.1f m, %.2f s (%.2f g)\n", v0, distance,
                steps * 0.02f, g);
    EXPECT_GT(g, 0.8f);
    EXPECT_LT(g, 1.3f);
    EXPECT_TRUE(litThroughout);
    r.car->brakeInput = 0.0f;
    r.world.Step();
    EXPECT_FALSE(r.car->brakelightGroup->activeSelf());
}

TEST(CarRideTest, HandbrakeInABendSlidesTheRearAndTheDriftScorerSeesIt) {
    Runway r;
    ASSERT_TRUE(r.car);
    // Added by hand, because this is a bare runway with no race to attach a scorer.
    auto* scorer = r.car->gameObject()->AddComponent<DriftPointController>();
    while (r.speed() < 20.0f && engine::Time::time() < 20.0) {
        r.car->motorInput = 1.0f;
        r.HoldStraight();
        r.world.Step();
    }
    // Grip through a bend: no slide.
    int gripDrift = 0;
    for (int i = 0; i < 25; ++i) {
        r.car->motorInput = 0.3f;
        r.car->steerInput = 0.3f;
        r.world.Step();
        gripDrift += r.car->drifting ? 1 : 0;
    }
    EXPECT_EQ(gripDrift, 0);
    int slid = 0, seen = 0;
    // The handbrake is held for the first 25 steps, half a second; throttle and steering alone
    // carry the remaining 50. At least 15 sliding steps, 0.3 s in total, are required.
    for (int i = 0; i < 75; ++i) {
        r.car->motorInput = 0.6f;
        r.car->steerInput = 0.8f;
        r.car->handbrakeInput = i < 25 ? 1.0f : 0.0f;
        r.world.Step();
        slid += r.car->drifting ? 1 : 0;
        seen += scorer->drifting ? 1 : 0;
    }
    std::printf("Coupe: %d of 75 steps sliding after a handbrake turn\n", slid);
    EXPECT_GE(slid, 15);
    // Compares totals over the 75 steps: a scorer that noticed the slide a step late at the start
    // and missed none at the end would still differ in count if the window cut it off.
    EXPECT_EQ(seen, slid);
    // The body stays on its wheels through the slide.
    EXPECT_GT(r.car->transform()->up().y, 0.9f);
}

// One scripted lap: pure pursuit along the circuit and the bend speeds that
// 7 m/s^2 of cornering and braking allow.
struct LapResult {
    // lowestUp starts at 1, the largest y a unit up vector can have, so that the running minimum
    // can take over from the first step.
    float metres = 0, seconds = 0, worstOffLine = 0, lowestUp = 1, fastest = 0;
    Vector3 finalPosition;
    bool completed = false;
};

LapResult RideLap(int maxSteps) {
    TrackRide track;
    CarController* car = track.SpawnCar("Coupe_Opponent", 0);
    LapResult out;
    // A failed spawn returns the defaults. The lap test then fails on completed and the repeat
    // test on the distance covered.
    if (!car) return out;
    track.world().Step();
    car->controllable = true;
    const int n = static_cast<int>(track.waypoints().size());
    int lastSegment = 0, passed = 0;
    Vector3 last = car->transform()->position();
    for (int step = 0; step < maxSteps; ++step) {
        const Vector3 p = car->transform()->position();
        const float v = car->rigid->velocity().magnitude();
        const float want = track.TargetSpeed(p, 5.5f, 5.0f);
        // Between the wanted speed and 1 m/s above it the car coasts, which keeps throttle and
        // brake from alternating around the target.
        car->motorInput = v < want ? 1.0f : 0.0f;
        car->brakeInput = v > want + 1.0f ? 1.0f : 0.0f;
        out.worstOffLine =
            std::max(out.worstOffLine, track.SteerAlong(*car, std::max(7.0f, 0.7f * v)));
        track.world().Step();
        out.lowestUp = std::min(out.lowestUp, car->transform()->up().y);
        out.fastest = std::max(out.fastest, car->currentSpeed);
        const Vector3 now = car->transform()->position();
        out.metres += (now - last).magnitude();
        last = now;
        int segment = 0;
        track.NearestOnCircuit(now, &segment);
        // Adding n keeps the difference positive across the start line: with 100 segments, going
        // from 98 to 1 gives 3. A step back of one segment gives 99 instead, which the quarter-lap
        // limit below rejects, so jitter and jumps to a distant part of the circuit do not count
        // as progress.
        int ahead = (segment - lastSegment + n) % n;
        if (ahead > 0 && ahead < n / 4) {
            passed += ahead;
            lastSegment = segment;
        }
        if (passed >= n) {
            out.completed = true;
            out.seconds = (step + 1) * 0.02f;
            break;
        }
    }
    out.finalPosition = car->transform()->position();
    return out;
}

TEST(CarRideTest, AScriptedLapOfHarbourRingStaysOnTheRoad) {
    // 12000 steps allow 240 s, well over the 150 s bound, so a slow lap still finishes and is
    // reported with its time.
    const LapResult lap = RideLap(12000);
    std::printf("Coupe: lap of %.0f m in %.1f s, fastest %.0f mph, %.2f m off the line at most\n",
                lap.metres, lap.seconds, lap.fastest, lap.worstOffLine);
    ASSERT_TRUE(lap.completed);
    EXPECT_GT(lap.metres, 2600.0f);
    // The road is 11-12 m wide: the car's middle stays on it.
    EXPECT_LT(lap.worstOffLine, 4.5f);
    // The lowest up.y must stay above cos 20 degrees, about 0.94, so at no step may the body tilt
    // by 20 degrees or more.
    EXPECT_GT(lap.lowestUp, std::cos(20.0f * 3.14159265f / 180.0f));
    EXPECT_LT(lap.seconds, 150.0f);
}

TEST(CarRideTest, TheSameRideGivesTheSamePoses) {
    // Each call builds its own track and car, so nothing carries over, and the results are
    // compared exactly, without tolerance. The distance is summed over the steps, so it can also
    // reveal two different paths that end at the same point.
    const LapResult a = RideLap(1500);
    const LapResult b = RideLap(1500);
    EXPECT_EQ(a.finalPosition.x, b.finalPosition.x);
    EXPECT_EQ(a.finalPosition.y, b.finalPosition.y);
    EXPECT_EQ(a.finalPosition.z, b.finalPosition.z);
    EXPECT_EQ(a.metres, b.metres);
    // Two cars that never moved, or never spawned, would match as well; this demands a real ride.
    EXPECT_GT(a.metres, 300.0f);
}

}
}
