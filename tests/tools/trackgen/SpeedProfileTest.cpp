#include "trackgen/SpeedProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TrackFixtures.h"

namespace leanline::trackgen {
namespace {

TEST(SpeedProfileTest, BendsAreTakenAtTheGripLimitAndBrakedFor) {
    TrackDescription d = test::Stadium(400.0f, 40.0f);
    CentreLine line = CentreLine::FromControlPoints(d.controlPoints, d.sampleSpacing);
    SpeedProfile profile = SpeedProfile::Compute(line, d);
    const auto& v = profile.speeds();
    ASSERT_EQ(v.size(), line.samples().size());

    const float bendSpeed = std::sqrt(0.9f * 9.81f * 40.0f);
    float slowest = *std::min_element(v.begin(), v.end());
    float fastest = *std::max_element(v.begin(), v.end());
    EXPECT_NEAR(slowest, bendSpeed, 0.05f * bendSpeed);
    EXPECT_GT(fastest, bendSpeed + 10.0f);
    EXPECT_LE(fastest, d.topSpeed);
    // No step between samples is quicker than the rider can accelerate or brake.
    for (size_t i = 0; i < v.size(); ++i) {
        float a = v[i], b = v[(i + 1) % v.size()];
        float accel = (b * b - a * a) / (2.0f * line.spacing());
        EXPECT_LE(accel, d.acceleration + 1e-2f);
        EXPECT_GE(accel, -d.braking - 1e-2f);
    }
    // One braking stretch before each bend, ending at the bend's speed.
    ASSERT_EQ(profile.brakingRegions().size(), 2u);
    for (const BrakingRegion& r : profile.brakingRegions()) {
        EXPECT_LT(r.start, r.apex);
        EXPECT_NEAR(r.apexSpeed, bendSpeed, 0.05f * bendSpeed);
        EXPECT_GT(r.entrySpeed, r.apexSpeed + 5.0f);
    }
    EXPECT_NEAR(profile.TimeBetween(0.0f, line.length()), profile.lapTime(), 0.01f);
    // Across the line the time is that of both stretches.
    const float L = line.length();
    EXPECT_NEAR(profile.TimeBetween(L - 10.0f, 10.0f),
                profile.TimeBetween(L - 10.0f, L) + profile.TimeBetween(0.0f, 10.0f), 0.02f);
}

}
}
