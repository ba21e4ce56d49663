/*
 * Checks the shapes used for spatial queries: rectangles, axis-aligned boxes, planes and rays.
 * Expected values are worked out by hand from small whole numbers, so most comparisons can be
 * exact. Much of the weight is on borders: which edges count as inside, whether touching counts,
 * and what a missed ray reports.
 */
#include <gtest/gtest.h>

#include "platform/math/Bounds.h"
#include "platform/math/MathTestUtil.h"
#include "platform/math/Plane.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"

namespace engine {
namespace {

using test::Near;

TEST(RectTest, EdgesContainsAndOverlaps) {
    // The arguments are x, y, width and height, so the far edges are 10 + 30 and 20 + 40.
    Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(r.yMax(), 60.0f);
    EXPECT_TRUE(r.center() == (Vector2{25, 40}));
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({40, 30}));  // Max edges are outside.
    // A negative size extends backwards: this one covers 5..10 by 15..20.
    EXPECT_TRUE(Rect(10, 20, -5, -5).Contains({7, 17}));
    EXPECT_TRUE(r.Overlaps(Rect::MinMaxRect(35, 55, 50, 70)));
    // Sharing only the edge x = 40 is no overlap, unlike Bounds below, where touching counts.
    EXPECT_FALSE(r.Overlaps(Rect::MinMaxRect(40, 20, 50, 70)));
    // The factors are clamped to 0..1, so 1.5 stops at yMax.
    EXPECT_TRUE(r.NormalizedToPoint({0.5f, 1.5f}) == (Vector2{25, 60}));
}

TEST(BoundsTest, EncapsulateContainsAndDistances) {
    // The second argument is the full size, so the box reaches 1 from its center.
    Bounds b{Vector3::zero, Vector3{2, 2, 2}};
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.1f, 0, 0}));
    // Only the +x face moves; the center follows to the middle of -1..3.
    b.Encapsulate(Vector3{3, 0, 0});
    EXPECT_TRUE(b.min() == (Vector3{-1, -1, -1}));
    EXPECT_TRUE(b.max() == (Vector3{3, 1, 1}));
    EXPECT_TRUE(b.center == (Vector3{1, 0, 0}));
    b.Encapsulate(Bounds{Vector3{0, 5, 0}, Vector3::one});
    EXPECT_EQ(b.max().y, 5.5f);
    EXPECT_TRUE(b.ClosestPoint({10, 0, 0}) == (Vector3{3, 0, 0}));
    // Squared gap from x = 5 to the face at x = 3; points inside give 0.
    EXPECT_EQ(b.SqrDistance({5, 0, 0}), 4.0f);
    EXPECT_EQ(b.SqrDistance({0, 0, 0}), 0.0f);
    Bounds c{Vector3::zero, Vector3::one};
    // Expand adds to the full size, so each face moves out by 0.5.
    c.Expand(1);
    EXPECT_TRUE(c.size() == (Vector3{2, 2, 2}));
    EXPECT_TRUE(c.Intersects(Bounds{Vector3{2, 0, 0}, Vector3{2, 2, 2}}));  // Touching.
    EXPECT_FALSE(c.Intersects(Bounds{Vector3{2.5f, 0, 0}, Vector3{2, 2, 2}}));
}

TEST(BoundsTest, IntersectRay) {
    // The box covers z from 9 to 11, hence the hit at 9 from the origin.
    Bounds b{Vector3{0, 0, 10}, Vector3{2, 2, 2}};
    const struct {
        Vector3 origin, direction;
        bool hit;
        float distance;
    } cases[] = {
        {Vector3::zero, Vector3::forward, true, 9},
        {Vector3::zero, Vector3::back, false, 0},
        {Vector3{0, 5, 0}, Vector3::forward, false, 0},
        {Vector3{0, 0, 10}, Vector3::right, true, 0},  // Starts inside.
        {Vector3{5, 0, 10}, Vector3::left, true, 4},
    };
    for (const auto& c : cases) {
        float distance = -1;
        EXPECT_EQ(b.IntersectRay(Ray(c.origin, c.direction), distance), c.hit);
        // The distance is left unchecked on a miss.
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-5f);
        }
    }
}

TEST(PlaneTest, DistanceSideRaycastAndFlip) {
    // The normal is scaled to unit length, and distance is -dot(normal, point), here -1 * 2 with
    // the unit normal up...
    Plane p{Vector3{0, 2, 0}, Vector3{0, 1, 0}};
    EXPECT_TRUE(p.normal == Vector3::up);
    EXPECT_EQ(p.distance, -1.0f);
    EXPECT_EQ(p.GetDistanceToPoint({5, 4, 5}), 3.0f);
    EXPECT_TRUE(p.GetSide({0, 2, 0}));
    EXPECT_FALSE(p.GetSide({0, 0, 0}));
    EXPECT_TRUE(Near(p.ClosestPointOnPlane({3, 7, 2}), {3, 1, 2}));

    float enter = 0;
    EXPECT_TRUE(p.Raycast(Vector3{0, 5, 0}, Vector3::down, enter));
    EXPECT_NEAR(enter, 4.0f, 1e-6f);
    // A plane behind the ray is a miss, yet enter still gets the signed distance; a parallel ray
    // sets it to 0.
    EXPECT_FALSE(p.Raycast(Vector3{0, 5, 0}, Vector3::up, enter));
    EXPECT_NEAR(enter, -4.0f, 1e-6f);
    EXPECT_FALSE(p.Raycast(Vector3{0, 5, 0}, Vector3::right, enter));
    EXPECT_EQ(enter, 0.0f);

    // The normal is Cross(b - a, c - a), so the point order decides which way it faces.
    Plane tri{Vector3::zero, Vector3::up, Vector3::right};
    EXPECT_TRUE(Near(tri.normal, Vector3::back));
    p.Flip();
    EXPECT_FALSE(p.GetSide({0, 2, 0}));
    // Ray normalizes its direction, so GetPoint(2) is 2 units along, not 10.
    EXPECT_TRUE(Near(Ray(Vector3::zero, Vector3{0, 0, 5}).GetPoint(2), {0, 0, 2}));
}

}
}
