#pragma once

namespace leanline {

// The showroom cameras' rules that need no scene: angle limits, the idle
// self-rotation, the zoom and the field-of-view depth. The cameras work in
// fixed steps of 0.02 per frame, so every rate is per frame.
class MenuCameraRules {
public:
    static constexpr float kStep = 0.02f;

    // Brought into -360..360 once, then clamped to min..max, degrees.
    static float ClampAngle(float angle, float min, float max);

    // One idle frame: the ramp 0..1 of the self-rotation grows once the idle
    // time passed `rotateOnOff` (> 0); returns the new ramp.
    static float IdleRamp(float idleSmooth, float idleTimer, float rotateOnOff);
    // Yaw added by the self-rotation this frame, degrees.
    static float IdleYaw(float idleSmooth, float xSpeed) { return idleSmooth * xSpeed * 0.001f; }

    // The wanted distance after `scroll` wheel steps (up = nearer), in proportion
    // to the distance, within min..max.
    static float ScrollZoom(float desiredDistance, float scroll, float zoomSpeed, float minDistance,
                            float maxDistance);
    // The modifier drag zoom (vertical pointer motion), not clamped.
    static float DragZoom(float desiredDistance, float pointerY, float zoomSpeed);

    // The local depth a camera of this field of view is moved to: maxZ up to
    // 60°, one unit nearer per 20° beyond, within minZ..maxZ.
    static float FovTargetZ(float fieldOfView, float minZ, float maxZ);
};

}
