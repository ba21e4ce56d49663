#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline::test {

// A race track's ground as the game rides it: the collision meshes of the
// road, the grass and the barriers with their physics materials, and the
// circuit's waypoints, read from the track's scene file. Bikes come from the
// real templates. No race runs, so bikes are driven by the test.
class TrackRide {
public:
    // `surfaces`: also place the track's surface table and skidmark builder.
    explicit TrackRide(const std::string& scene = "HarbourRing", bool surfaces = false);

    engine::test::TestWorld& world() { return world_; }
    const std::vector<engine::Vector3>& waypoints() const { return waypoints_; }

    // A vehicle from its template at waypoint `index`, facing the next one,
    // with the template's own drivers standing aside.
    engine::GameObject* Spawn(const std::string& templateName, int index, float sideOffset = 0.0f);
    Motorbike_Controller* SpawnBike(const std::string& templateName, int index,
                                    float sideOffset = 0.0f);
    CarController* SpawnCar(const std::string& templateName, int index, float sideOffset = 0.0f);

    // Steering toward the circuit `lookAhead` metres ahead of the bike (the
    // scripted rider). Writes steerInput; returns the distance of the bike
    // from the circuit's centre line.
    float SteerAlong(Motorbike_Controller& bike, float lookAhead);
    float SteerAlong(CarController& car, float lookAhead);
    // The pure-pursuit steering of a vehicle at `t` with this wheelbase and
    // steering lock (degrees); returns the input and writes the distance off
    // the centre line.
    float SteerInput(const engine::Transform& t, float wheelbase, float lock, float lookAhead,
                     float* offLine);
    // Nearest point of the circuit's centre line and the index of its segment.
    engine::Vector3 NearestOnCircuit(const engine::Vector3& p, int* segment = nullptr) const;
    // Circuit heading change over the next `distance` metres from segment `i`, degrees.
    float TurnAhead(int segment, float distance) const;
    // The speed (m/s) the scripted rider wants at the bike's place: the bend
    // speed of every bend within braking distance ahead, at `lateral` m/s^2
    // of cornering and `braking` m/s^2 of braking.
    float TargetSpeed(const engine::Vector3& position, float lateral, float braking) const;

private:
    engine::test::TestWorld world_;
    std::vector<engine::Vector3> waypoints_;
    int lastSegment_ = 0;
};

}
