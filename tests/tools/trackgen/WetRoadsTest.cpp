/*
 * Checks how the wet sections of a track description become flat patches and then scene objects.
 * Each test samples a centre line from the description and hands both to WetRoads::Build, whose
 * patches carry vertices relative to their own origin. AddObjects then turns those patches into
 * named objects.
 */
#include "trackgen/WetRoads.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TrackFixtures.h"

namespace leanline::trackgen {
namespace {

using engine::DataValue;
using engine::Vector3;

TEST(WetRoadsTest, AStretchThroughTheLineIsOneFlatPatchAroundItsMiddle) {
    TrackDescription d = test::Stadium();
    // The first section starts 30 m before the line and ends 40 m after it, so its middle lies at
    // (-30 + 40) / 2 = 5 m.
    d.wetSections = {{-30.0f, 40.0f, "WetRoad"}, {100.0f, 150.0f, "WetRoadPuddles"}};
    const CentreLine line = CentreLine::FromControlPoints(d.controlPoints, d.sampleSpacing);
    const auto patches = WetRoads::Build(line, d);
    ASSERT_EQ(patches.size(), 2u);
    const auto& through = patches[0];
    EXPECT_EQ(through.meshName, "Stadium-Wet1");
    // The stadium's line sits at the origin on a straight along +x.
    EXPECT_NEAR(through.origin.x, 5.0f, 1.5f);
    EXPECT_NEAR(through.origin.z, 0.0f, 1e-3f);
    const auto& v = through.mesh.vertices;
    ASSERT_GT(v.size(), 0u);
    float minX = 1e9f, maxX = -1e9f;
    for (size_t i = 0; i < v.size(); i += 3) {
        minX = std::min(minX, v[i]);
        maxX = std::max(maxX, v[i]);
        EXPECT_NEAR(v[i + 1], 0.0f, 1e-3f) << "flat, in the patch's own space";
        EXPECT_LE(std::abs(v[i + 2]), 5.5f + 1e-3f) << "edge to edge of the 11 m road";
    }
    // Adding the origin brings the ends back to world space, about -35 + 5 = -30; they may miss
    // the requested distance by up to one sample spacing.
    EXPECT_NEAR(through.origin.x + minX, -30.0f, d.sampleSpacing);
    EXPECT_NEAR(through.origin.x + maxX, 40.0f, d.sampleSpacing);

    DataValue::Array objects;
    WetRoads::AddObjects(d, patches, objects);
    ASSERT_EQ(objects.size(), 2u);
    // Object and mesh numbers count from one, so index 1 is number 2.
    EXPECT_EQ(objects[1].Find("name")->AsString(), "Wet Road 2");
    EXPECT_EQ(objects[1].Find("layer")->AsString(), "Water");
    const std::string text = objects[1].ToJson(-1);
    EXPECT_NE(text.find("\"Reflection\""), std::string::npos);
    EXPECT_NE(text.find("WetRoadPuddles"), std::string::npos);
    EXPECT_NE(text.find("Stadium-Wet2"), std::string::npos);
}

TEST(WetRoadsTest, AStretchShorterThanACrossSectionMakesNothing) {
    TrackDescription d = test::Stadium();
    d.wetSections = {{10.0f, 10.5f, "WetRoad"}};
    const CentreLine line = CentreLine::FromControlPoints(d.controlPoints, d.sampleSpacing);
    EXPECT_TRUE(WetRoads::Build(line, d).empty());
}

}
}
