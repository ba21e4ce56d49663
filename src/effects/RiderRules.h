#pragma once

#include "platform/math/Mathf.h"

namespace leanline {

// The rider's rules that need no scene: how the blend values follow the
// bike's inputs and how the standing pose fades in at low speed.
struct RiderRules {
    // Units of blend value per second the lean and move values travel.
    static constexpr float kBlendRate = 3.0f;
    // Look target's sideways speed: the lerp factor per second.
    static constexpr float kLookRate = 3.0f;

    // The lean value after a frame of `seconds`: towards -1 while steering
    // left, towards 1 while steering right, held with the steering centred.
    // The last step may pass the end. True when it changed.
    static bool StepLean(float& lean, float steerInput, float seconds) {
        if (steerInput < 0.0f && lean > -1.0f) {
            lean -= seconds * kBlendRate;
            return true;
        }
        if (steerInput > 0.0f && lean < 1.0f) {
            lean += seconds * kBlendRate;
            return true;
        }
        return false;
    }

    // The forward-back value: towards 1 on the throttle, else towards -1 on
    // the brake, held with neither. True when it changed.
    static bool StepMoveAlong(float& moveAlong, float motorInput, float brakeInput, float seconds) {
        if (motorInput > 0.0f && moveAlong < 1.0f) {
            moveAlong += seconds * kBlendRate;
            return true;
        }
        if (brakeInput > 0.0f && moveAlong > -1.0f) {
            moveAlong -= seconds * kBlendRate;
            return true;
        }
        return false;
    }

    // The standing layer's weight at a speed (m/s, counted in km/h whatever
    // the bike shows): 1 at a standstill, 0 at 15 km/h, negative beyond.
    // Tenths of km/h are rounded half to even first.
    static float StandingWeight(float speedMetresPerSecond) {
        const float tenths = engine::Mathf::Round(speedMetresPerSecond * 3.6f * 10.0f);
        return (15.0f - tenths / 10.0f) / 15.0f;
    }

    // The standing layer follows the speed only while the bike is upright
    // (roll in degrees, 0..360).
    static bool UprightEnoughToStand(float rollDegrees) {
        return rollDegrees <= 10.0f || rollDegrees >= 350.0f;
    }

    // The speed lines' opacity after a frame: each frame closes `seconds` × 2
    // of the gap to the target (1 on, 0 off).
    static float FadeSpeedLines(float alpha, bool on, float seconds) {
        return engine::Mathf::Lerp(alpha, on ? 1.0f : 0.0f, seconds * 2.0f);
    }
};

}
