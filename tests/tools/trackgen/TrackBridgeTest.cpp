#include "trackgen/TrackBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "TrackFixtures.h"
#include "trackgen/TrackMeshes.h"

namespace leanline::trackgen {
namespace {

using engine::Vector3;

// Pinewood, the figure of eight whose second pass crosses the first 9 m up.
TrackDescription Pinewood() {
    std::vector<std::string> errors;
    auto d = TrackDescription::FromFile(
        (std::filesystem::path(LEANLINE_SOURCE_DIR) / "tools/trackgen/tracks/Pinewood.json")
            .string(),
        &errors);
    EXPECT_TRUE(d.has_value()) << (errors.empty() ? "" : errors.front());
    return d.value_or(TrackDescription{});
}

TEST(TrackBridgeTest, ATrackThatNeverPassesOverItselfHasNone) {
    const TrackDescription d = test::Stadium();
    EXPECT_TRUE(
        TrackBridge::Build(CentreLine::FromControlPoints(d.controlPoints, 2.0f), d).empty());
}

TEST(TrackBridgeTest, PiersStandOnTheGroundClearOfTheLowerRoadUnderTheDeck) {
    const TrackDescription d = Pinewood();
    const CentreLine line = CentreLine::FromControlPoints(d.controlPoints, d.sampleSpacing);
    const TrackBridge::Built bridge = TrackBridge::Build(line, d);
    ASSERT_FALSE(bridge.empty());
    // Two piers of two columns, each a box of 12 triangles.
    ASSERT_EQ(bridge.collision.triangleCount(), 4 * 12);
    const auto& v = bridge.collision.vertices;
    for (int box = 0; box < 4; ++box) {
        SCOPED_TRACE("column " + std::to_string(box));
        float low = 1e9f, high = -1e9f;
        Vector3 centre;
        for (int i = box * 24; i < (box + 1) * 24; ++i) {
            const Vector3 p(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
            low = std::min(low, p.y), high = std::max(high, p.y);
            centre += p / 24.0f;
        }
        // The nearest road under the column is the lower one, clear of its
        // barriers; the nearest above it carries the deck the column holds.
        float under = 1e9f, over = 1e9f, deck = 0.0f, halfWidth = 0.0f;
        for (const CentreSample& s : line.samples()) {
            const float distance = std::hypot(s.position.x - centre.x, s.position.z - centre.z);
            if (s.position.y < 4.0f && distance < under)
                under = distance, halfWidth = 0.5f * s.width;
            if (s.position.y > 4.0f && distance < over) over = distance, deck = s.position.y;
        }
        EXPECT_GT(under - 0.5f, halfWidth + d.vergeWidth + d.barrierThickness + 1.0f);
        EXPECT_LE(low, TrackMeshes::GroundHeight(line, d, centre.x, centre.z));
        EXPECT_NEAR(high, deck - TrackBridge::kDeckDepth, 0.2f);
    }
}

}
}
