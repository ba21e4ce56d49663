#pragma once

#include "CarDesign.h"
#include "platform/core/DataValue.h"

namespace leanline::bikemesh {

// Handling of one car model: the values its template gives the car
// controller, the body and the wheels (see docs/vehicle.md for why).
struct CarTuning {
    float mass;                    // kg, car and driver
    engine::Vector3 centerOfMass;  // m, car frame
    float topSpeed;                // mph
    float engineTorque;            // N m over the rear axle in first gear
    float boost;                   // N through the body in first gear
    float brakeTorque;             // N m per wheel
    float handbrakeTorque;         // N m per rear wheel
    float rearGripPulled;          // rear sideways grip under a full handbrake
    float maxSteerAngle;           // degrees at rest
    float highSpeedSteerAngle;     // degrees at top speed
    float downforce;               // N per m/s
    float antiRollStiffness;       // N/m per axle
    float spring;                  // N/m per wheel
    float damper;                  // N s/m per wheel
    float suspensionDistance;      // m
    float wheelMass;               // kg
    float forwardGrip;             // tyre friction peak, forward
    float sidewaysGrip;            // tyre friction peak, sideways
    float nitroBoosterForce;       // m/s^2 of the meter's booster (player only)

    static CarTuning Coupe();
};

// The car's template: the player's ("<name>_Player", tag "Player") or an
// opponent's ("<name>_Opponent", tag "Opponent").
engine::DataValue BuildCarTemplate(const CarDesign& design, const CarTuning& tuning, bool player);

// Wheel collider height above the axle at rest, m.
float CarWheelColliderLift(const CarTuning& tuning);

}
