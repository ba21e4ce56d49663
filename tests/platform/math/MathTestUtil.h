/*
 * Tolerant comparisons for vectors and rotations. Both return an AssertionResult, so EXPECT_TRUE
 * prints the actual and expected values on failure instead of just "false".
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine::test {

// The tolerance is a straight-line distance, not a limit for each component.
inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected,
                                       float tolerance = 1e-4f) {
    // A NaN distance fails this comparison and so is reported as a failure; testing for ">
    // tolerance" instead would let it pass.
    if (Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation (q and -q are the same) within a small angle in degrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees = 0.05f) {
    // The angle is kept in a variable because the failure message prints it too.
    float angle = Quaternion::Angle(actual, expected);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
           << ") differs from (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
           << expected.w << ") by " << angle << " degrees";
}

}
