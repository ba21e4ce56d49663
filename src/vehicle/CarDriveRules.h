#pragma once

namespace leanline {

// The car's driving rules that need no physics: the gearbox's torque steps,
// the steering lock over speed, the air drag, the brake split, the handbrake's
// grip on the rear axle, the anti-roll bars and when the car counts as
// drifting. The controller applies them to its body and its four wheels;
// tests check them directly. Speeds in m/s, forces in newtons, torques in N m.
class CarDriveRules {
public:
    // Rear-axle slip angle from which the car drifts, radians (about 11.5
    // degrees): the same threshold the motorbike's wheels report slides at.
    static constexpr float kDriftSlipAngle = 0.2f;
    // Below this the car is parked or turning in a car park, not drifting.
    static constexpr float kDriftMinimumSpeed = 4.0f;
    // Share of the brake torque on the front axle (weight moves forward).
    static constexpr float kFrontBrakeShare = 0.6f;
    // Drag of the body in the air, N per (m/s)^2: half the air density times
    // the drag area of a coupe (0.5 * 1.2 kg/m^3 * 0.7 m^2).
    static constexpr float kDragPerSpeedSquared = 0.42f;

    // Drive torque over both rear wheels in `gear` (1 = first) of `gears`:
    // the engine's torque at the wheels in first, falling by the gearbox's
    // ratios to 60 % in the top gear, scaled by the throttle (0..1).
    static float WheelTorque(float engineTorque, float motorInput, int gear, int gears);

    // Steering lock at `speed`: `lockAtRest` standing, falling linearly to
    // `lockAtTopSpeed` at the top speed and held there above it (degrees).
    static float SteerLock(float lockAtRest, float lockAtTopSpeed, float speed, float topSpeed);

    // Air drag against the motion at `speed`.
    static float DragForce(float speed);

    // Sideways grip of the rear tyres with the handbrake pulled (0..1): full
    // grip released, `gripPulled` of it fully pulled.
    static float RearGrip(float handbrakeInput, float gripPulled);

    // Anti-roll bar of one axle: the force pushing the more compressed wheel's
    // side up and the other side down, from the compressions (m) of its left
    // and right wheels and the bar's stiffness (N/m). Positive: push the left
    // side up.
    static float AntiRollForce(float leftCompression, float rightCompression, float stiffness);

    // Whether the car slides: the larger rear slip angle (radians, either
    // sign) at or past kDriftSlipAngle while it moves at kDriftMinimumSpeed or
    // more.
    static bool IsDrifting(float rearLeftSlip, float rearRightSlip, float speed);
};

}
