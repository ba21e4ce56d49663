#include "platform/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace engine {

namespace {

// A unit vector across `axis`, for when the hint gives no side.
Vector3 AnyPerpendicular(const Vector3& axis) {
    Vector3 p = Vector3::Cross(axis, Vector3::up);
    if (p.sqrMagnitude() < 1e-8f) p = Vector3::Cross(axis, Vector3::right);
    return p.normalized();
}

}

void TwoBoneIK::Solve(Transform& upper, Transform& lower, Transform& end, const Vector3& goal,
                      const Quaternion& goalRotation, float positionWeight, float rotationWeight,
                      const Vector3& hint) {
    const float wp = std::clamp(positionWeight, 0.0f, 1.0f);
    const float wr = std::clamp(rotationWeight, 0.0f, 1.0f);
    if (wp > 0.0f) {
        const Vector3 a = upper.position(), b = lower.position(), c = end.position();
        const float upperLength = Vector3::Distance(a, b), lowerLength = Vector3::Distance(b, c);
        const Vector3 target = Vector3::LerpUnclamped(c, goal, wp);
        Vector3 toTarget = target - a;
        float distance = toTarget.magnitude();
        if (upperLength > 1e-5f && lowerLength > 1e-5f && distance > 1e-5f) {
            const Vector3 dir = toTarget / distance;
            // Out of reach: stretched to just short of straight, so the bend
            // keeps its side.
            const float reach = (upperLength + lowerLength) * 0.9999f;
            const float minReach = std::fabs(upperLength - lowerLength) * 1.0001f + 1e-5f;
            distance = std::clamp(distance, minReach, reach);
            // The side the middle joint bends to: the hint's offset across the
            // root-goal line, else the animated joint's.
            Vector3 bend = (hint - a) - dir * Vector3::Dot(hint - a, dir);
            if (bend.sqrMagnitude() < 1e-10f) bend = (b - a) - dir * Vector3::Dot(b - a, dir);
            bend = bend.sqrMagnitude() < 1e-10f ? AnyPerpendicular(dir) : bend.normalized();
            const float cosUpper = std::clamp(
                (upperLength * upperLength + distance * distance - lowerLength * lowerLength) /
                    (2.0f * upperLength * distance),
                -1.0f, 1.0f);
            const float sinUpper = std::sqrt(std::max(0.0f, 1.0f - cosUpper * cosUpper));
            const Vector3 middle = a + (dir * cosUpper + bend * sinUpper) * upperLength;
            upper.SetRotation(Quaternion::FromToRotation(b - a, middle - a) * upper.rotation());
            const Vector3 newB = lower.position(), newC = end.position();
            const Vector3 endPoint = a + dir * distance;
            lower.SetRotation(Quaternion::FromToRotation(newC - newB, endPoint - newB) *
                              lower.rotation());
        }
    }
    // The end bone turns with the forearm or shin unless the goal's rotation
    // is asked for.
    if (wr > 0.0f) end.SetRotation(Quaternion::Slerp(end.rotation(), goalRotation, wr));
}

}
