/*
 * Loads a track's ground and waypoints into a test world, spawns vehicles on it and works out the
 * steering and speed of a scripted rider. The waypoints are treated as a closed loop, so indices
 * wrap from the last one to the first. Steering and target speed both begin by finding the segment
 * nearest to the vehicle, then look ahead from there. SteerAlong writes steerInput into the
 * vehicle, while TargetSpeed just returns a number for the test to act on.
 */
#include "vehicle/TrackRide.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/GameComponents.h"
#include "platform/core/Transform.h"
#include "platform/data/Prefab.h"
#include "platform/math/Mathf.h"
#include "race/RacerDriverSeam.h"
#include "support/TrackGround.h"

namespace leanline::test {

using engine::Vector3;

TrackRide::TrackRide(const std::string& scene, bool surfaces) {
    RegisterGameComponents();
    if (surfaces) {
        auto table = engine::Assets::Load<engine::Prefab>("TrackSurfaces");
        EXPECT_TRUE(table);
        if (table) engine::Instantiate(engine::AssetRef<engine::Prefab>(table));
    }
    // The ground: every object with a mesh collider.
    std::string error;
    // The checks are EXPECT because gtest's fatal ASSERT cannot be used in a constructor; a failed
    // load is reported and the test goes on.
    waypoints_ = LoadTrackGround(world_.world(), scene, &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_GT(waypoints_.size(), 10u);
}

Motorbike_Controller* TrackRide::SpawnBike(const std::string& templateName, int index,
                                           float sideOffset) {
    engine::GameObject* go = Spawn(templateName, index, sideOffset);
    return go ? go->GetComponent<Motorbike_Controller>() : nullptr;
}

CarController* TrackRide::SpawnCar(const std::string& templateName, int index, float sideOffset) {
    engine::GameObject* go = Spawn(templateName, index, sideOffset);
    return go ? go->GetComponent<CarController>() : nullptr;
}

// Places the vehicle at one waypoint and turns it toward the next. A missing template or a failed
// instantiation gives null, which SpawnBike and SpawnCar pass on.
engine::GameObject* TrackRide::Spawn(const std::string& templateName, int index, float sideOffset) {
    auto prefab = engine::Assets::Load<engine::Prefab>(templateName);
    EXPECT_TRUE(prefab) << templateName;
    if (!prefab) return nullptr;
    const size_t n = waypoints_.size();
    const Vector3 a = waypoints_[static_cast<size_t>(index) % n];
    const Vector3 b = waypoints_[static_cast<size_t>(index + 1) % n];
    Vector3 dir = b - a;
    // Dropping the height difference keeps the vehicle level on a slope and makes sideOffset a
    // distance on the ground.
    dir.y = 0;
    dir = dir.normalized();
    // Yaw 0 faces +Z, hence x before z in atan2: a direction of (1, 0, 0) gives 90 degrees.
    const float yaw = std::atan2(dir.x, dir.z) * engine::Mathf::Rad2Deg;
    // A quarter turn of the direction: facing (0, 0, 1) gives (1, 0, 0), so a positive sideOffset
    // moves the vehicle to its right.
    const Vector3 right(dir.z, 0, -dir.x);
    const Vector3 at = a + right * sideOffset + Vector3(0, 0.05f, 0);
    engine::GameObject* go = engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab), at,
                                                 engine::Quaternion::Euler(0, yaw, 0));
    lastSegment_ = index;
    if (!go) return nullptr;
    // The test is the rider: the template's own drivers stand aside.
    for (RacerDriverKind kind : {RacerDriverKind::Player, RacerDriverKind::Computer})
        if (RacerDriverSeam* driver = RacerDriverSeam::Find(*go, kind)) driver->SetDriving(false);
    return go;
}

Vector3 TrackRide::NearestOnCircuit(const Vector3& p, int* segment) const {
    float best = 1e30f;
    Vector3 nearest;
    const size_t n = waypoints_.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3 a = waypoints_[i], b = waypoints_[(i + 1) % n];
        const Vector3 ab = b - a;
        // The projection onto the segment, clamped to its ends: with a 10 m segment, a point 12 m
        // along gives t = 1, the end point.
        const float t = engine::Mathf::Clamp01(Vector3::Dot(p - a, ab) / ab.sqrMagnitude());
        const Vector3 q = a + ab * t;
        const float d = (p - q).sqrMagnitude();
        // The strict comparison keeps the lower segment when two are equally near, as at a shared
        // waypoint.
        if (d < best) {
            best = d;
            nearest = q;
            if (segment) *segment = static_cast<int>(i);
        }
    }
    return nearest;
}

// Adds up signed heading changes, so a left bend cancels a right one of the same angle. Whole
// segments are counted from the start of `segment`: with 10 m segments, a distance of 15 takes in
// two changes.
float TrackRide::TurnAhead(int segment, float distance) const {
    const size_t n = waypoints_.size();
    auto heading = [&](size_t i) {
        const Vector3 d = waypoints_[(i + 1) % n] - waypoints_[i % n];
        return std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
    };
    float total = 0.0f, covered = 0.0f;
    for (size_t i = static_cast<size_t>(segment); covered < distance; ++i) {
        total += engine::Mathf::DeltaAngle(heading(i), heading(i + 1));
        covered += (waypoints_[(i + 1) % n] - waypoints_[i % n]).magnitude();
    }
    return total;
}

// Takes the lowest speed that any bend in the next 400 m or so allows, looking at one lap at most.
// Distances count from the start of the nearest segment, not from the vehicle's own place on it.
float TrackRide::TargetSpeed(const Vector3& position, float lateral, float braking) const {
    int segment = 0;
    NearestOnCircuit(position, &segment);
    const size_t n = waypoints_.size();
    float best = 1e9f, ahead = 0.0f;
    for (size_t k = 0; k < n && ahead < 400.0f; ++k) {
        const size_t i = (static_cast<size_t>(segment) + k) % n;
        const float length = (waypoints_[(i + 1) % n] - waypoints_[i]).magnitude();
        // Radius of the bend over two segments.
        const float turn =
            std::fabs(TurnAhead(static_cast<int>(i), 2.0f * length)) * engine::Mathf::Deg2Rad;
        // Arc length over angle: two 10 m segments turning 0.2 rad give a radius of 100 m. A
        // nearly straight stretch gets a huge radius instead of a division by about zero.
        const float radius = turn > 1e-3f ? 2.0f * length / turn : 1e6f;
        const float bend = std::sqrt(lateral * radius);
        // The speed from which braking still reaches the bend speed in time, v^2 = bend^2 + 2 *
        // braking * ahead. A 30 m/s bend 40 m ahead with 5 m/s^2 of braking allows sqrt(900 +
        // 400), about 36 m/s.
        best = std::min(best, std::sqrt(bend * bend + 2.0f * braking * ahead));
        ahead += length;
    }
    return best;
}

float TrackRide::SteerAlong(Motorbike_Controller& bike, float lookAhead) {
    const float wheelbase = bike.frontWheelCollider && bike.rearWheelCollider
                                ? (bike.frontWheelCollider->transform()->position() -
                                   bike.rearWheelCollider->transform()->position())
                                      .magnitude()
                                : 1.5f;
    float off = 0.0f;
    // The lock is the bike's current steering limit, held to at least 1 degree because SteerInput
    // divides by it.
    bike.steerInput = SteerInput(*bike.transform(), wheelbase,
                                 std::max(bike.currentSteerAngle, 1.0f), lookAhead, &off);
    return off;
}

float TrackRide::SteerAlong(CarController& car, float lookAhead) {
    float off = 0.0f;
    car.steerInput = SteerInput(*car.transform(), car.wheelbase(),
                                std::max(car.currentSteerAngle, 1.0f), lookAhead, &off);
    return off;
}

float TrackRide::SteerInput(const engine::Transform& transform, float wheelbase, float lock,
                            float lookAhead, float* offLine) {
    const engine::Transform* t = &transform;
    const Vector3 p = t->position();
    int segment = 0;
    const Vector3 onLine = NearestOnCircuit(p, &segment);
    // Walk the circuit `lookAhead` metres from the nearest point.
    const size_t n = waypoints_.size();
    Vector3 from = onLine;
    float left = lookAhead;
    size_t i = static_cast<size_t>(segment);
    Vector3 target = from;
    // The bound ends the walk even if the waypoints never cover the distance; the target then
    // stays at the nearest point.
    for (int guard = 0; guard < 1000; ++guard) {
        const Vector3 next = waypoints_[(i + 1) % n];
        const float d = (next - from).magnitude();
        if (d >= left) {
            target = from + (next - from).normalized() * left;
            break;
        }
        left -= d;
        from = next;
        ++i;
    }
    // Pure pursuit: the arc through the target point, turned into a steering
    // angle through the wheelbase.
    const Vector3 local = t->InverseTransformPoint(target);
    // The floor of 0.1 m keeps the curvature finite when the target lies almost on the vehicle.
    const float distance = std::max(std::sqrt(local.x * local.x + local.z * local.z), 0.1f);
    const float curvature = 2.0f * local.x / (distance * distance);
    // A target 1 m to the right and 10 m ahead gives a curvature of 2 / 101; with a 1.5 m
    // wheelbase that is about 1.7 degrees, or 0.085 of a 20 degree lock.
    const float angle = std::atan(wheelbase * curvature) * engine::Mathf::Rad2Deg;
    Vector3 off = p - onLine;
    off.y = 0;
    if (offLine) *offLine = off.magnitude();
    return engine::Mathf::Clamp(angle / lock, -1.0f, 1.0f);
}

}
