#pragma once

#include <vector>

namespace leanline {

// The motorbike's driving rules that need no physics: the gear table and
// shifts, the shown speed, the steering lock, reverse and coasting, the nitro
// tank and the slipstream, wheel slip and crash rules. The controller applies
// them to its body and wheels; tests check them directly. Speeds are display
// units unless a name says m/s.
class BikeDriveRules {
public:
    // Coasting drag with throttle and brake released, newtons.
    static constexpr float kCoastingForce = 250.0f;
    // Top speed while the brake drives the bike backwards, display units.
    static constexpr float kReverseSpeedLimit = 10.0f;

    // Up-shift speeds by gear index: entry i = topSpeed * i / gears, and the
    // last entry topSpeed + 60 so that the top gear is never shown.
    static std::vector<float> BuildGearSpeeds(float topSpeed, int numberOfGears);

    // One frame's shift: up one when the speed reached the current gear's
    // threshold and the rear wheel turns forward, then down one when the speed
    // fell below the previous gear's threshold. The result stays inside the
    // table (1 .. size - 1) even for a table the limiter cannot hold.
    static int ShiftGears(int currentGear, float currentSpeed, float rearWheelRpm,
                          const std::vector<float>& gearSpeeds);

    // Engine pitch the sound moves toward: speed within the gear + 1.
    static float EnginePitchTarget(float currentSpeed, int currentGear,
                                   const std::vector<float>& gearSpeeds);

    // |velocity| in display units, rounded half to even (2.5 -> 2, 3.5 -> 4).
    static float DisplaySpeed(float speedMetresPerSecond, float unitFactor);

    // Steering lock for this speed: maxSteerAngle at rest, falling linearly to
    // half of it at three times the top speed (5/6 of it at top speed).
    static float SteerLock(float maxSteerAngle, float currentSpeed, float topSpeed);

    // The brake reverses once the bike no longer moves forward (<= 0.01 m/s).
    static bool ShouldReverse(float brakeInput, float forwardVelocity);

    // Coasting force along the bike's forward axis, newtons: -250 while rolling
    // forward, +250 while rolling backward, 0 under throttle or brake, or at or
    // below 1 m/s.
    static float CoastingForce(float motorInput, float brakeInput, float speedMetresPerSecond,
                               float forwardVelocity);

    // The slipstream pulls only behind another racer that is not on the
    // "IgnoreCollision" layer, above 40 display units, under throttle.
    static bool SlipstreamApplies(bool hitIsRacer, bool hitIgnoresCollision, float currentSpeed,
                                  float motorInput);

    // A wheel smokes and marks the road while either slip reaches its limit,
    // in either direction: the forward slip ratio or the sideways slip angle
    // (radians).
    static bool WheelSlips(float forwardSlip, float sidewaysSlip, float forwardLimit,
                           float sidewaysLimit);

    // Loudness of crash impacts: the shown speed placed between 5 and 100.
    static float CrashVolume(float currentSpeed);
    // Impacts below this relative speed make no sound, m/s.
    static constexpr float kCrashMinimumImpactSpeed = 5.0f;

    // The bike's own nitro tank for one physics step.
    struct NitroState {
        float capacity = 1.0f;  // 0 .. 1
        float topSpeed = 0.0f;  // display units
        bool burning = false;
    };
    static NitroState StepNitro(NitroState state, bool usingNitro, float motorInput,
                                float nitroTopSpeed, float topspeedCache, float depletionRate,
                                float regenerationRate, float dt);
};

}
