#include "trackgen/TrackPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/DataValue.h"

namespace leanline::trackgen {
namespace {

using engine::DataValue;

DataValue Parse(const std::string& text) {
    std::string error;
    auto v = DataValue::Parse(text, &error);
    EXPECT_TRUE(v.has_value()) << error;
    return v ? *v : DataValue();
}

TEST(TrackPathTest, AStadiumDrivenAsStraightsAndArcsClosesOnItsStart) {
    // 200 m straights and two half circles of 50 m: closes exactly.
    const DataValue path = Parse(R"({"start": {"x": 10, "z": 5, "y": 2, "heading": 90},
        "parts": [{"straight": 200}, {"arc": 50, "turn": 180, "climb": 4, "width": 14},
                  {"straight": 200}, {"arc": 50, "turn": 180, "climb": -4}]})");
    std::vector<std::string> errors;
    const auto points = TrackPath::ToControlPoints(path, 11.0f, &errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_GT(points.size(), 20u);
    EXPECT_FLOAT_EQ(points.front().x, 10.0f);
    EXPECT_FLOAT_EQ(points.front().z, 5.0f);
    EXPECT_FLOAT_EQ(points.front().width, 11.0f);
    float maxX = -1e9f, minZ = 1e9f, maxY = -1e9f, maxGap = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        const auto& q = points[(i + 1) % points.size()];
        maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxY = std::max(maxY, p.y);
        maxGap = std::max(maxGap, std::hypot(q.x - p.x, q.z - p.z));
    }
    // East 200 m, round the right-hand half circle to 100 m south, back west.
    EXPECT_NEAR(maxX, 260.0f, 0.5f);
    EXPECT_NEAR(minZ, -95.0f, 0.5f);
    EXPECT_NEAR(maxY, 6.0f, 0.01f);
    // Points close enough for the spline: at most 25 m apart, the last joining the first.
    EXPECT_LE(maxGap, 25.01f);
    // The width holds from the part that set it on.
    EXPECT_FLOAT_EQ(points.back().width, 14.0f);
}

TEST(TrackPathTest, ASmallGapIsSpreadOverTheLapAndALargeOneRefused) {
    const DataValue nearly = Parse(R"({"start": {"x": 0, "z": 0},
        "parts": [{"straight": 210}, {"arc": 50, "turn": 180},
                  {"straight": 200}, {"arc": 50, "turn": 180}]})");
    std::vector<std::string> errors;
    const auto points = TrackPath::ToControlPoints(nearly, 11.0f, &errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The drive ends 10 m short of its start; with the gap taken back along
    // the lap, the last point lies one arc step (157 m in 14 steps) before
    // the first instead of that step plus 10 m.
    const auto& last = points.back();
    EXPECT_NEAR(std::hypot(last.x, last.z), 11.2f, 0.5f);

    const DataValue open = Parse(R"({"start": {"x": 0, "z": 0},
        "parts": [{"straight": 300}, {"arc": 50, "turn": 180},
                  {"straight": 200}, {"arc": 50, "turn": 180}]})");
    errors.clear();
    EXPECT_TRUE(TrackPath::ToControlPoints(open, 11.0f, &errors).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ends 100.0 m from its start"), std::string::npos) << errors[0];
}

TEST(TrackPathTest, RefusesPartsThatAreNotAStraightOrAnArcAndLapsThatDoNotTurnOnce) {
    struct Case {
        const char* parts;
        const char* message;
    } cases[] = {
        {R"([{"straight": 100, "arc": 20, "turn": 90}])", "path part 0: give either"},
        {R"([{"arc": 20}])", "path part 0: an arc needs \"turn\""},
        {R"([{"straight": 100, "bank": 3}])", "path part 0: unknown key \"bank\""},
        {R"([{"straight": -5}])", "path part 0: \"straight\" must be a number in 1 .. 20000"},
        {R"([{"straight": 100}, {"arc": 30, "turn": 90}, {"straight": 100}])",
         "the path turns 90.0 degrees"},
        {R"([{"straight": 100}, {"arc": 30, "turn": 360}, {"arc": 30, "turn": 360}])",
         "the path turns 720.0 degrees"},
    };
    for (const Case& c : cases) {
        const DataValue path =
            Parse(std::string(R"({"start": {"x": 0, "z": 0}, "parts": )") + c.parts + "}");
        std::vector<std::string> errors;
        EXPECT_TRUE(TrackPath::ToControlPoints(path, 11.0f, &errors).empty()) << c.parts;
        ASSERT_FALSE(errors.empty()) << c.parts;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

}
}
