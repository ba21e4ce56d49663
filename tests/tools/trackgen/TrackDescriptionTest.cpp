/*
 * Checks how a track description is read from JSON: what a good file yields, which defaults fill
 * the gaps, and which message each kind of bad file produces. Parse turns text into a DataValue
 * and hands it to TrackDescription::FromData, which answers with a description or with nothing and
 * a list of errors. Most inputs are assembled from a short prefix and the shared kSquare points,
 * so a case shows just the setting it is about.
 */
#include "trackgen/TrackDescription.h"

#include <gtest/gtest.h>

#include "platform/core/DataValue.h"

namespace leanline::trackgen {
namespace {

using engine::DataValue;

// Text that is not JSON at all is a mistake in the test and is reported here; the refusals under
// test come from FromData, through the empty result and the messages in errors.
std::optional<TrackDescription> Parse(const std::string& json, std::vector<std::string>* errors) {
    std::string error;
    auto value = DataValue::Parse(json, &error);
    EXPECT_TRUE(value.has_value()) << error;
    return TrackDescription::FromData(*value, errors);
}

// A bare member without the braces around it: callers put their own keys before it, ending in a
// comma, and close the object after it. Only the second point gives a height and only the third a
// width, so the others show the defaults.
const char* kSquare =
    R"("controlPoints": [{"x": 0, "z": 0}, {"x": 100, "z": 0, "y": 2},
                         {"x": 100, "z": -100, "width": 12}, {"x": 0, "z": -100}])";

TEST(TrackDescriptionTest, ReadsPointsAndSettingsAndFillsDefaults) {
    std::vector<std::string> errors;
    auto d = Parse(std::string(R"({"name": "Square", "totalLaps": 5, "speedUnit": "KPH",
                        "driver": {"cautionSpeed": 0.45, "lookAheadForSpeedOffset": 26}, )") +
                       kSquare + "}",
                   &errors);
    ASSERT_TRUE(d.has_value()) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(d->name, "Square");
    // The input has no displayName, so the name stands in for it.
    EXPECT_EQ(d->displayName, "Square");
    EXPECT_EQ(d->totalLaps, 5);
    EXPECT_EQ(d->gridSlots, 8);
    ASSERT_EQ(d->controlPoints.size(), 4u);
    EXPECT_FLOAT_EQ(d->controlPoints[1].y, 2.0f);
    EXPECT_FLOAT_EQ(d->controlPoints[0].width, d->defaultWidth);
    EXPECT_FLOAT_EQ(d->controlPoints[2].width, 12.0f);
    // Metres per second to km/h: 10 * 3.6 = 36.
    EXPECT_NEAR(d->DisplaySpeed(10.0f), 36.0f, 1e-4f);
    using Tuned = std::pair<std::string, float>;
    // Comparing whole vectors also fixes the order and shows that tuning fields the file leaves
    // out are not filled in.
    EXPECT_EQ(d->driverTuning,
              (std::vector<Tuned>{{"cautionSpeed", 0.45f}, {"lookAheadForSpeedOffset", 26.0f}}));
}

TEST(TrackDescriptionTest, RefusesBadFilesNamingTheProblem) {
    struct Case {
        std::string json;
        std::string expected;  // part of one of the messages
    };
    // As a std::string it can be joined to the literals below with +, which two plain character
    // pointers cannot.
    const std::string points = kSquare;
    // Cases that append points are sound except for the key they add or leave out, so the expected
    // message can come only from that key; cases about the points themselves carry their own
    // lists. Some values are wrong only in relation to others: ten racers do not fit eight grid
    // slots, and points 0.1 apart count as coincident.
    const Case cases[] = {
        {"[]", "expected an object"},
        {"{" + points + "}", "\"name\" is missing"},
        // The name becomes a file name, so nothing that leaves the folder passes.
        {R"({"name": "../Evil", )" + points + "}", "\"name\" must be"},
        {R"({"name": "A B", )" + points + "}", "\"name\" must be"},
        {R"({"name": "T"})", "\"controlPoints\" is missing"},
        {R"({"name": "T", "controlPoints": [{"x": 0, "z": 0}, {"x": 1, "z": 9}]})",
         "at least 4 points"},
        {R"({"name": "T", "controlPoints": [{"x": 0}, {"x": 9, "z": 0}, {"x": 9, "z": 9},
             {"x": 0, "z": 9}]})",
         "control point 0: needs both"},
        {R"({"name": "T", "controlPoints": [{"x": 0, "z": 0, "width": 2}, {"x": 9, "z": 0},
             {"x": 9, "z": 9}, {"x": 0, "z": 9}]})",
         "control point 0 \"width\""},
        {R"({"name": "T", "controlPoints": [{"x": 0, "z": 0}, {"x": 0.1, "z": 0},
             {"x": 9, "z": 9}, {"x": 0, "z": 9}]})",
         "lie on top of each other"},
        {R"({"name": "T", "lapz": 3, )" + points + "}", "unknown key \"lapz\""},
        {R"({"name": "T", "totalLaps": 0, )" + points + "}", "\"totalLaps\""},
        {R"({"name": "T", "grip": "high", )" + points + "}", "\"grip\": expected a number"},
        {R"({"name": "T", "speedUnit": "knots", )" + points + "}", "\"speedUnit\""},
        {R"({"name": "T", "totalRacers": 10, "gridSlots": 8, )" + points + "}", "\"gridSlots\""},
        {R"({"name": "T", "opponentVehicles": "SportBike", )" + points + "}",
         "\"opponentVehicles\""},
        {R"({"name": "T", "playerVehicle": 3, )" + points + "}", "\"playerVehicle\""},
        {R"({"name": "T", "wetSections": "all", )" + points + "}", "\"wetSections\""},
        {R"({"name": "T", "wetSections": [{"from": 10}], )" + points + "}", "\"wetSections\""},
        {R"({"name": "T", "wetSections": [{"from": 0, "to": 5, "material": ""}], )" + points + "}",
         "\"wetSections\""},
        // The computer driver's tuning: its own fields, within the driver's ranges.
        {R"({"name": "T", "driver": 0.5, )" + points + "}", "\"driver\" must be an object"},
        {R"({"name": "T", "driver": {"cautionSpeed": 1.5}, )" + points + "}",
         "\"driver\": \"cautionSpeed\": 1.5 is outside 0 .. 1"},
        {R"({"name": "T", "driver": {"lookAheadForSpeedOffset": -3}, )" + points + "}",
         "\"driver\": \"lookAheadForSpeedOffset\": -3 is outside 0 .. 200"},
        {R"({"name": "T", "driver": {"steerSensitivity": "hard"}, )" + points + "}",
         "\"driver\": \"steerSensitivity\": expected a number"},
        {R"({"name": "T", "driver": {"topSpeed": 90}, )" + points + "}",
         "\"driver\": unknown field \"topSpeed\" (the tuning has steerSensitivity, "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        auto d = Parse(c.json, &errors);
        EXPECT_FALSE(d.has_value()) << c.json;
        bool found = false;
        // The expected text may be in whichever message carries it, so a reader that reports
        // several problems, in whatever order, still passes.
        for (const auto& e : errors)
            found = found || e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.json << "\n  expected a message with: " << c.expected
                           << "\n  got: " << (errors.empty() ? "(none)" : errors.front());
    }
}

TEST(TrackDescriptionTest, ReportsAMissingOrBrokenFileWithItsPath) {
    std::vector<std::string> errors;
    EXPECT_FALSE(TrackDescription::FromFile("/nonexistent/track.json", &errors).has_value());
    // Stops the test unless there is exactly one message, which makes errors[0] below valid.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/track.json"), std::string::npos);
}

}
}
