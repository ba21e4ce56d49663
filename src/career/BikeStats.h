#pragma once

namespace engine {
class GameObject;
}

namespace leanline {

// The bike selection screen's three bars, 0 to 1, from a bike's own tuning.
struct BikeStats {
    float speed = 0.0f;         // top speed against 180 mph
    float acceleration = 0.0f;  // drive (boost + engine torque / 0.5 m) per kg against 14 m/s^2
    float handling = 0.0f;      // steering lock against 40 deg and lean against 55 deg, averaged

    // topSpeed mph, engineTorque N m, boost N, mass kg, angles in degrees.
    static BikeStats FromTuning(float topSpeed, float engineTorque, float boost, float mass,
                                float maxSteerAngle, float maxLeanAngle);
    // From the bike template's Motorbike_Controller and Rigidbody; zeros without them.
    static BikeStats Of(const engine::GameObject& bike);
};

}
