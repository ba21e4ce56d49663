#pragma once

#include <cmath>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace engine {

// The plane Dot(normal, p) + distance == 0, with a unit normal.
struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    // Through three points; the normal follows the left-hand winding a, b, c.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

    Plane flipped() const { return Plane(-normal, -distance); }
    void Flip() {
        normal = -normal;
        distance = -distance;
    }
    void SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint) {
        *this = Plane(inNormal, inPoint);
    }
    void Translate(const Vector3& offset) { distance -= Vector3::Dot(normal, offset); }

    // Signed: positive on the side the normal points to.
    constexpr float GetDistanceToPoint(const Vector3& p) const {
        return Vector3::Dot(normal, p) + distance;
    }
    constexpr bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    constexpr bool SameSide(const Vector3& a, const Vector3& b) const {
        return (GetDistanceToPoint(a) > 0.0f) == (GetDistanceToPoint(b) > 0.0f);
    }
    constexpr Vector3 ClosestPointOnPlane(const Vector3& p) const {
        return p - normal * GetDistanceToPoint(p);
    }

    // Distance along the ray to the plane in `enter`. A ray parallel to the plane gives false
    // and enter 0; a plane behind the ray gives false with the negative distance.
    bool Raycast(const Vector3& origin, const Vector3& direction, float& enter) const {
        float denom = Vector3::Dot(direction, normal);
        float num = -Vector3::Dot(origin, normal) - distance;
        if (std::fabs(denom) < 1e-6f) {
            enter = 0.0f;
            return false;
        }
        enter = num / denom;
        return enter > 0.0f;
    }
    bool Raycast(const Ray& ray, float& enter) const {
        return Raycast(ray.origin, ray.direction, enter);
    }
};

}
