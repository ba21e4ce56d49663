#pragma once

#include <string>

#include "BikeDesign.h"
#include "platform/core/DataValue.h"

namespace leanline::bikemesh {

// Handling of one bike model: the values its template gives the motorbike
// controller, the body and the wheels (see docs/vehicle.md for why).
struct BikeTuning {
    float mass;                    // kg, bike and rider
    engine::Vector3 centerOfMass;  // m, bike frame
    float topSpeed;                // mph
    float engineTorque;            // N m at the rear wheel
    float boost;                   // N
    float brakeTorque;             // N m at the rear wheel
    float brakeForce;              // N
    float maxSteerAngle;           // degrees
    float downforce;               // N per m/s
    float leanAmount;
    float maxLeanAngle;  // degrees
    float leanDamping;   // 1/s
    float steerHelper;
    float traction;
    float suspensionDistance;  // m
    float forwardGrip;         // tyre friction peak, forward
    float sidewaysGrip;        // tyre friction peak, sideways
    float nitroBoosterForce;   // m/s^2 of the meter's booster (player only)

    static BikeTuning Sport();
    static BikeTuning Tourer();
    static BikeTuning Street();
    static BikeTuning Super();
};

// The bike's template: the player's ("<name>_Player", tag "Player") or an
// opponent's ("<name>_Opponent", tag "Opponent").
engine::DataValue BuildBikeTemplate(const BikeDesign& design, const BikeTuning& tuning,
                                    bool player);

// Wheel collider height above the axle at rest, m: the suspension hangs from
// the collider's object and settles a little below the middle of its travel.
float WheelColliderLift(const BikeTuning& tuning);

// The fixed view's mount in the bike's own coordinates: over the handlebars and
// ahead of the windscreen, so the rider's helmet is behind it and out of view.
engine::Vector3 FixedCameraMount(const BikeDesign& design);

// Particle templates the surfaces raise: "SkidSmoke" (road) and "SkidDust" (grass).
engine::DataValue BuildSkidParticle(bool dust);
// The track's surface table and skidmark builder: "TrackSurfaces".
engine::DataValue BuildTrackSurfaces();

}
