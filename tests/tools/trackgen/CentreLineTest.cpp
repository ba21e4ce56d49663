#include "trackgen/CentreLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace leanline::trackgen {
namespace {

using engine::Vector3;

// Control points on a circle, listed clockwise seen from above (a right-hand loop).
std::vector<ControlPoint> Circle(float radius, int count, float height = 0.0f) {
    std::vector<ControlPoint> points;
    for (int k = 0; k < count; ++k) {
        float a = 2.0f * static_cast<float>(M_PI) * k / count;
        points.push_back({radius * std::sin(a), height, radius * std::cos(a), 11.0f});
    }
    return points;
}

TEST(CentreLineTest, ACircleHasItsLengthAndRadiusAndEvenSamples) {
    const float radius = 60.0f;
    CentreLine line = CentreLine::FromControlPoints(Circle(radius, 24), 2.0f);
    EXPECT_NEAR(line.length(), 2.0f * static_cast<float>(M_PI) * radius, 0.005f * line.length());
    const auto& s = line.samples();
    ASSERT_GT(s.size(), 100u);
    EXPECT_NEAR(line.spacing(), 2.0f, 0.05f);
    // Sample 0 is the first control point: the start/finish line.
    EXPECT_NEAR(s[0].position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(s[0].position.z, radius, 1e-3f);
    for (size_t i = 0; i < s.size(); ++i) {
        const auto& next = s[(i + 1) % s.size()];
        EXPECT_NEAR(Vector3::Distance(s[i].position, next.position), line.spacing(), 0.02f);
        EXPECT_NEAR(s[i].position.magnitude(), radius, 0.2f);
        // Clockwise from above is a right-hand bend: positive curvature.
        EXPECT_NEAR(s[i].curvature, 1.0f / radius, 0.03f / radius);
        // The rider's right points into the circle, horizontally.
        EXPECT_LT(Vector3::Dot(s[i].right, s[i].position), -0.99f * radius);
        EXPECT_NEAR(s[i].right.y, 0.0f, 1e-6f);
        EXPECT_NEAR(Vector3::Dot(s[i].forward, s[i].right), 0.0f, 1e-4f);
    }
    EXPECT_NEAR(line.RadiusAt(10.0f), radius, 0.03f * radius);
}

TEST(CentreLineTest, DistancesWrapAroundTheLap) {
    CentreLine line = CentreLine::FromControlPoints(Circle(50.0f, 12, 3.0f), 2.0f);
    const float L = line.length();
    EXPECT_NEAR(line.Wrap(L + 5.0f), 5.0f, 1e-3f);
    EXPECT_NEAR(line.Wrap(-5.0f), L - 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(line.Wrap(L), 0.0f);
    CentreSample a = line.At(5.0f), b = line.At(5.0f + 2.0f * L), c = line.At(5.0f - L);
    EXPECT_LT(Vector3::Distance(a.position, b.position), 1e-2f);
    EXPECT_LT(Vector3::Distance(a.position, c.position), 1e-2f);
    EXPECT_NEAR(a.position.y, 3.0f, 1e-4f);
    // Between two samples the point lies between them.
    CentreSample mid = line.At(0.5f * line.spacing());
    EXPECT_NEAR(Vector3::Distance(mid.position, line.samples()[0].position), 0.5f * line.spacing(),
                0.01f);
}

TEST(CentreLineTest, UnevenControlPointsNeitherLoopNorOvershoot) {
    // A long straight ending in a tight bend with points bunched up: a plain
    // Catmull-Rom spline would bulge outwards or loop here.
    std::vector<ControlPoint> p = {{0, 0, 0, 11},    {200, 0, 0, 11},   {205, 0, -3, 11},
                                   {206, 0, -8, 11}, {200, 0, -12, 11}, {0, 0, -12, 11}};
    CentreLine line = CentreLine::FromControlPoints(p, 1.0f);
    const auto& s = line.samples();
    for (size_t i = 0; i < s.size(); ++i) {
        // No loop: the direction of travel never turns back between samples.
        EXPECT_GT(Vector3::Dot(s[i].forward, s[(i + 1) % s.size()].forward), 0.8f);
        if (s[i].position.x > 195.0f) {
            EXPECT_LT(s[i].position.x, 207.5f);
            EXPECT_GT(s[i].position.z, -13.5f);
            EXPECT_LT(s[i].position.z, 1.5f);
        }
    }
}

}
}
