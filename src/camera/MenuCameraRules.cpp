/*
 * Stateless arithmetic for angle limits, idle turning, zoom and camera depth.
 */
#include "camera/MenuCameraRules.h"

#include <algorithm>
#include <cmath>

namespace leanline {

float MenuCameraRules::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    // std::clamp needs its upper bound not below the lower, hence the inner max; swapped limits
    // yield min.
    return std::clamp(angle, min, std::max(min, max));
}

float MenuCameraRules::IdleRamp(float idleSmooth, float idleTimer, float rotateOnOff) {
    if (!(rotateOnOff > 0.0f && rotateOnOff < idleTimer)) return idleSmooth;
    // Adding kStep lets the ramp leave zero: the first step is 0.02 * 0.005 = 0.0001.
    return std::clamp(idleSmooth + (idleSmooth + kStep) * 0.005f, 0.0f, 1.0f);
}

float MenuCameraRules::ScrollZoom(float desiredDistance, float scroll, float zoomSpeed,
                                  float minDistance, float maxDistance) {
    // From 5 with one step at speed 40: 5 - 0.02 * 40 * 5 = 1.
    float d = desiredDistance - scroll * kStep * zoomSpeed * std::fabs(desiredDistance);
    return std::clamp(d, minDistance, std::max(minDistance, maxDistance));
}

float MenuCameraRules::DragZoom(float desiredDistance, float pointerY, float zoomSpeed) {
    return desiredDistance + std::fabs(desiredDistance) * (pointerY * -kStep * zoomSpeed * 0.125f);
}

float MenuCameraRules::FovTargetZ(float fieldOfView, float minZ, float maxZ) {
    // At 80 degrees this is maxZ - 1.
    float z = fieldOfView <= 60.0f ? maxZ : maxZ + (fieldOfView - 60.0f) / -20.0f;
    return std::clamp(z, minZ, std::max(minZ, maxZ));
}

}
