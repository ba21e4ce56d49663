/*
 * Stateless arithmetic behind a motorbike's gears, engine pitch, steering, coasting, slip, crash
 * sound and nitro. The table from BuildGearSpeeds is what ShiftGears and EnginePitchTarget index,
 * with entry g as the ceiling of gear g, so currentSpeed must be in the unit of the top speed it
 * was built from. StepNitro takes its state by value and returns the next one, which the caller
 * has to keep.
 */
#include "vehicle/BikeDriveRules.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace leanline {

using engine::Mathf;

// For a top speed of 240 and 6 gears the table is 0, 40, 80, 120, 160, 300, which gives driving
// gears 1 to 5.
std::vector<float> BikeDriveRules::BuildGearSpeeds(float topSpeed, int numberOfGears) {
    // A table needs at least the standing gear and one above it.
    const int gears = std::max(numberOfGears, 2);
    std::vector<float> speeds(static_cast<size_t>(gears));
    for (int i = 0; i < gears; ++i)
        speeds[static_cast<size_t>(i)] =
            topSpeed * static_cast<float>(i) / static_cast<float>(gears);
    // Raised above top speed so that the last gear is not at its ceiling there: 240 / 300 gives a
    // pitch of 1.8.
    speeds.back() = topSpeed + 60.0f;
    return speeds;
}

// Moves at most one gear per call: with ceilings 40, 80, 120 and 160, a bike at 130 in gear 1
// needs three calls to reach gear 4.
int BikeDriveRules::ShiftGears(int currentGear, float currentSpeed, float rearWheelRpm,
                               const std::vector<float>& gearSpeeds) {
    const int last = static_cast<int>(gearSpeeds.size()) - 1;
    if (last < 1) return 1;
    int gear = Mathf::Clamp(currentGear, 1, last);
    if (currentSpeed >= gearSpeeds[static_cast<size_t>(gear)] && rearWheelRpm > 0.0f) ++gear;
    // The last entry is a ceiling, never a gear of its own.
    gear = std::min(gear, last);
    // The strict comparison stops hunting at a boundary: exactly 80 shifts 2 up to 3 and stays
    // there. Gear 1 is the floor.
    if (gear > 1 && currentSpeed < gearSpeeds[static_cast<size_t>(gear - 1)]) --gear;
    return gear;
}

// Rises from 1 at standstill to 2 at the gear's ceiling and falls on an upshift: at 80 it is 2 in
// gear 2 (ceiling 80) but about 1.67 in gear 3 (ceiling 120).
float BikeDriveRules::EnginePitchTarget(float currentSpeed, int currentGear,
                                        const std::vector<float>& gearSpeeds) {
    if (gearSpeeds.size() < 2) return 1.0f;
    const int gear = Mathf::Clamp(currentGear, 1, static_cast<int>(gearSpeeds.size()) - 1);
    const float ceiling = gearSpeeds[static_cast<size_t>(gear)];
    return ceiling > 0.0f ? currentSpeed / ceiling + 1.0f : 1.0f;
}

// Direction is dropped: -10 m/s with a factor of 3.6 shows 36.
float BikeDriveRules::DisplaySpeed(float speedMetresPerSecond, float unitFactor) {
    return std::fabs(Mathf::Round(std::fabs(speedMetresPerSecond) * unitFactor));
}

// Half lock would need three times top speed; at top speed a 30 degree lock is still 25.
float BikeDriveRules::SteerLock(float maxSteerAngle, float currentSpeed, float topSpeed) {
    const float fraction = topSpeed > 0.0f ? currentSpeed / (3.0f * topSpeed) : 0.0f;
    return Mathf::Lerp(maxSteerAngle, maxSteerAngle * 0.5f, fraction);
}

bool BikeDriveRules::ShouldReverse(float brakeInput, float forwardVelocity) {
    return brakeInput > 0.0f && forwardVelocity <= 0.01f;
}

float BikeDriveRules::CoastingForce(float motorInput, float brakeInput, float speedMetresPerSecond,
                                    float forwardVelocity) {
    if (motorInput != 0.0f || brakeInput != 0.0f || speedMetresPerSecond <= 1.0f) return 0.0f;
    // Pushes against the direction of travel. The cut-off at 1 m/s above keeps it from rocking a
    // nearly stopped bike.
    return forwardVelocity >= 0.01f ? -kCoastingForce : kCoastingForce;
}

bool BikeDriveRules::SlipstreamApplies(bool hitIsRacer, bool hitIgnoresCollision,
                                       float currentSpeed, float motorInput) {
    return hitIsRacer && !hitIgnoresCollision && currentSpeed > 40.0f && motorInput > 0.0f;
}

bool BikeDriveRules::WheelSlips(float forwardSlip, float sidewaysSlip, float forwardLimit,
                                float sidewaysLimit) {
    return std::fabs(forwardSlip) >= forwardLimit || std::fabs(sidewaysSlip) >= sidewaysLimit;
}

// Silent up to 5, full from 100, and 0.5 at 52.5.
float BikeDriveRules::CrashVolume(float currentSpeed) {
    return Mathf::Clamp01(Mathf::InverseLerp(5.0f, 100.0f, currentSpeed));
}

BikeDriveRules::NitroState BikeDriveRules::StepNitro(NitroState state, bool usingNitro,
                                                     float motorInput, float nitroTopSpeed,
                                                     float topspeedCache, float depletionRate,
                                                     float regenerationRate, float dt) {
    if (usingNitro && state.capacity > 0.0f && motorInput > 0.0f) {
        state.burning = true;
        state.topSpeed = nitroTopSpeed;
        // MoveTowards stops at its target, so the tank cannot go below 0. A rate of 0.5 with a
        // 0.02 s step takes 0.01, emptying a full tank in 100 steps.
        state.capacity = Mathf::MoveTowards(state.capacity, 0.0f, depletionRate * dt);
        return state;
    }
    state.burning = false;
    state.topSpeed = topspeedCache;
    // Held with an empty tank or without throttle: neither burns nor refills.
    if (usingNitro) return state;
    // A rate of zero or less means the tank never refills.
    if (regenerationRate > 0.0f)
        state.capacity = Mathf::MoveTowards(state.capacity, 1.0f, regenerationRate * dt);
    return state;
}

}
