/*
 * Turns the chest and then the head by part of the rotation that would bring the head's forward
 * axis onto a point. Both turns are made in world space on top of the current pose.
 */
#include "platform/animation/LookAtIK.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace engine {

namespace {

// Turns `bone` by `share` of the rotation that points the head at `point`.
void TurnTowards(Transform& bone, const Transform& head, const Vector3& point, float share,
                 float maxDegrees) {
    if (share <= 0.0f) return;
    const Vector3 to = point - head.position();
    // A point practically at the head gives no direction to turn to.
    if (to.sqrMagnitude() < 1e-8f) return;
    Quaternion turn = Quaternion::FromToRotation(head.forward(), to);
    float angle = 0.0f;
    Vector3 axis;
    turn.ToAngleAxis(angle, axis);
    // Takes the shorter way round: 270 degrees becomes -90.
    if (angle > 180.0f) angle -= 360.0f;
    // The limit applies before the share: a 120 degree turn limited to 90 with share 0.5 gives 45,
    // not 60.
    angle = std::clamp(angle, -maxDegrees, maxDegrees) * std::min(share, 1.0f);
    bone.SetRotation(Quaternion::AngleAxis(angle, axis) * bone.rotation());
}

}

void LookAtIK::Solve(Transform* chest, Transform& head, const Vector3& point, float weight,
                     float bodyWeight, float headWeight, float clampWeight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    if (w <= 0.0f) return;
    const float maxDegrees = 180.0f * (1.0f - std::clamp(clampWeight, 0.0f, 1.0f));
    if (chest) TurnTowards(*chest, head, point, w * std::clamp(bodyWeight, 0.0f, 1.0f), maxDegrees);
    // The turn is measured afresh, so a head carried along by the chest takes its share of what
    // remains.
    TurnTowards(head, head, point, w * std::clamp(headWeight, 0.0f, 1.0f), maxDegrees);
}

}
