/*
 * Stores a box as centre and half-size and works out the corners on demand, so the two forms
 * cannot disagree. SetMinMax converts corners back, and Encapsulate grows the box through it. The
 * queries compare against min() and max() and rely on extents that are not negative, which nothing
 * here enforces.
 */
#pragma once

#include <utility>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace engine {

// Axis-aligned box given by its centre and half-size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // `size` is the full size; extents are half of it.
    constexpr Bounds(const Vector3& center_, const Vector3& size)
        : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void SetSize(const Vector3& size) { extents = size * 0.5f; }
    // Corners (0, 0, 0) and (4, 2, 2) give extents (2, 1, 1) and centre (2, 1, 1). They are not
    // sorted, so `mn` has to be the lower one on every axis.
    void SetMinMax(const Vector3& mn, const Vector3& mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }

    // Boundary inclusive.
    constexpr bool Contains(const Vector3& p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // The old region always stays inside, so start from a box at the first point; starting from
    // one at the origin would keep the origin in the result.
    void Encapsulate(const Vector3& p) {
        SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p));
    }
    void Encapsulate(const Bounds& b) {
        // Two opposite corners are enough, since the boxes share their axes.
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    // Grows the full size by `amount` on every axis.
    void Expand(float amount) { extents += Vector3::one * (amount * 0.5f); }
    void Expand(const Vector3& amount) { extents += amount * 0.5f; }
    // Touching boxes intersect.
    constexpr bool Intersects(const Bounds& b) const {
        Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
               hi.z >= blo.z;
    }
    // The point of the box nearest to p (p itself when inside).
    constexpr Vector3 ClosestPoint(const Vector3& p) const {
        Vector3 lo = min(), hi = max();
        return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y),
                Mathf::Clamp(p.z, lo.z, hi.z)};
    }
    // Zero for a point inside or on the boundary.
    constexpr float SqrDistance(const Vector3& p) const {
        return (ClosestPoint(p) - p).sqrMagnitude();
    }

    // Slab test. On a hit `distance` is where the ray enters the box (0 when it starts inside).
    bool IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const {
        float tMin = -Mathf::Infinity;
        float tMax = Mathf::Infinity;
        Vector3 lo = min(), hi = max();
        for (int axis = 0; axis < 3; ++axis) {
            float o = origin[axis];
            float d = direction[axis];
            // Parallel to these faces, the ray never crosses them, so it misses unless it starts
            // between them; this also avoids dividing by almost zero.
            if (std::fabs(d) < 1e-12f) {
                if (o < lo[axis] || o > hi[axis]) return false;
                continue;
            }
            float t1 = (lo[axis] - o) / d;
            float t2 = (hi[axis] - o) / d;
            // A ray going in the negative direction meets the upper face first.
            if (t1 > t2) std::swap(t1, t2);
            tMin = Mathf::Max(tMin, t1);
            tMax = Mathf::Min(tMax, t2);
            if (tMin > tMax) return false;
        }
        // The whole box lies behind the origin.
        if (tMax < 0.0f) return false;
        distance = Mathf::Max(tMin, 0.0f);
        return true;
    }
    bool IntersectRay(const Ray& ray, float& distance) const {
        return IntersectRay(ray.origin, ray.direction, distance);
    }
    bool IntersectRay(const Ray& ray) const {
        float unused = 0.0f;
        return IntersectRay(ray, unused);
    }

    constexpr bool operator==(const Bounds& o) const {
        return center == o.center && extents == o.extents;
    }
    constexpr bool operator!=(const Bounds& o) const { return !(*this == o); }
};

}
