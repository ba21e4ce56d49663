#pragma once

#include "platform/math/Mathf.h"

namespace engine::detail {

// The critically damped spring behind Vector2::SmoothDamp and
// Vector3::SmoothDamp, for any vector type with ClampMagnitude, Dot, zero and
// the arithmetic operators. `smoothTime` and `deltaTime` in seconds,
// `maxSpeed` in units per second.
template <typename V>
V SmoothDampVector(const V& current, const V& target, V& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    if (deltaTime <= 0.0f) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = V::ClampMagnitude(current - target, maxSpeed * smoothTime);
    V clampedTarget = current - change;
    V temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    V output = clampedTarget + (change + temp) * decay;
    // Never overshoot the target.
    if (V::Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = V::zero;
    }
    return output;
}

}
