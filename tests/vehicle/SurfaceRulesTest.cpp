/*
 * Checks three surface rules on plain values, with no world or scene: matching a material name to
 * its shared material, picking the heaviest layer, and turning a position into an alphamap point.
 */
#include "vehicle/SurfaceRules.h"

#include <gtest/gtest.h>

namespace leanline {
namespace {

TEST(SurfaceRulesTest, InstanceNamesMatchTheirSharedMaterial) {
    EXPECT_TRUE(SurfaceRules::MaterialMatches("Asphalt (Instance)", "Asphalt"));
    EXPECT_TRUE(SurfaceRules::MaterialMatches("Asphalt", "Asphalt"));
    // Just one suffix is accepted, with its leading space, and an empty shared name does not match
    // even then.
    EXPECT_FALSE(SurfaceRules::MaterialMatches("Asphalt (Instance) (Instance)", "Asphalt"));
    EXPECT_FALSE(SurfaceRules::MaterialMatches("Asphalt2 (Instance)", "Asphalt"));
    EXPECT_FALSE(SurfaceRules::MaterialMatches("Asphalt(Instance)", "Asphalt"));
    EXPECT_FALSE(SurfaceRules::MaterialMatches(" (Instance)", ""));
}

TEST(SurfaceRulesTest, HeaviestLayerTiesGoToTheLowerLayer) {
    struct Case {
        std::vector<float> weights;
        int layer;
    } cases[] = {
        {{0.5f, 0.5f}, 0}, {{0.2f, 0.4f, 0.4f}, 1}, {{0.1f, 0.2f, 0.7f}, 2}, {{0, 0, 0}, 0},
        {{}, 0},           {{0.0f, 1e-6f}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SurfaceRules::HeaviestLayer(c.weights), c.layer);
}

TEST(SurfaceRulesTest, AlphamapPointTruncatesTowardZero) {
    const engine::Vector3 corner(-100, 0, 50), size(200, 10, 100);
    // Share of the size times the resolution: (0 + 100) / 200 * 64 = 32 and (100 - 50) / 100 * 32
    // = 16.
    auto p = SurfaceRules::AlphamapPoint({0, 5, 100}, corner, size, 64, 32);
    EXPECT_EQ(p.x, 32);
    EXPECT_EQ(p.z, 16);
    p = SurfaceRules::AlphamapPoint({-99.9f, 0, 50.1f}, corner, size, 64, 32);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.z, 0);
    // Just outside the -X edge truncates to 0, not -1.
    p = SurfaceRules::AlphamapPoint({-101, 0, 149.9f}, corner, size, 64, 32);
    // -1 / 200 * 64 = -0.32 becomes 0, and 99.9 / 100 * 32 = 31.97 becomes 31, the last row.
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.z, 31);
}

}
}
