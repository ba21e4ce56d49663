/*
 * Feeds small JSON strings to the terrain and collision mesh parsers and checks that bad numbers
 * and counts give a null result and an error, while a good file loads. No world is needed, since
 * each parse is a static call taking the text and an error string. Refusals are matched on part of
 * the message, so rewording a parser's message breaks these tests.
 */
#include "platform/physics/TerrainData.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/physics/CollisionMesh.h"

namespace engine {
namespace {

TEST(TerrainDataTest, NumbersAndCountsFromTheFileAreCheckedBeforeAnythingIsAllocated) {
    struct Case {
        const char* name;
        std::string json;
        const char* error;  // part of the message
    };
    std::string manyLayers = "[";
    for (int i = 0; i < 200; ++i)
        manyLayers += i ? ",{}" : "{}";
    manyLayers += "]";
    // Converting 1e20 to int is undefined in C++, so a range check has to come before the
    // conversion. In the last case the count is right (2 x 2 = 4) and only the value is bad: 1e39
    // fits a double but is past the largest float, about 3.4e38.
    const Case cases[] = {
        {"resolution beyond int", R"({"heightmapResolution": 1e20, "size": [1, 1, 1]})",
         "\"heightmapResolution\" must be a whole number from 2 to 4097"},
        {"resolution not whole", R"({"heightmapResolution": 2.5, "size": [1, 1, 1]})",
         "\"heightmapResolution\" must be a whole number from 2 to 4097"},
        {"alpha width beyond int",
         R"({"heightmapResolution": 2, "size": [1, 1, 1], "alphamapWidth": -1e20})",
         "\"alphamapWidth\" must be a whole number from 1 to 4096"},
        // A tiny file asking for 4096 x 4096 weights for each of 200 layers.
        {"too many layers",
         R"({"heightmapResolution": 2, "size": [1, 1, 1], "alphamapWidth": 4096,
             "alphamapHeight": 4096, "layers": )" +
             manyLayers + "}",
         "more than 32"},
        {"alpha maps left out but huge",
         R"({"heightmapResolution": 2, "size": [1, 1, 1], "alphamapWidth": 4096,
             "alphamapHeight": 4096, "layers": [{}, {}]})",
         "must be listed in \"alphamaps\""},
        {"heights of the wrong count",
         R"({"heightmapResolution": 4097, "size": [1, 1, 1], "heights": [0, 0, 0]})",
         "\"heights\" must hold heightmapResolution^2 numbers"},
        {"height beyond float",
         R"({"heightmapResolution": 2, "size": [1, 1, 1], "heights": [0, 0, 0, 1e39]})",
         "\"heights\" must hold heightmapResolution^2 numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(TerrainData::Parse(c.json, &error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(TerrainDataTest, AWellFormedFileStillLoads) {
    std::string error;
    auto data = TerrainData::Parse(
        R"({"heightmapResolution": 2, "size": [10, 2, 10], "heights": [0, 0.5, 1, 0],
            "alphamapWidth": 2, "alphamapHeight": 1, "layers": [{"name": "Grass"}, {"name": "Sand"}],
            "alphamaps": [1, 0, 0, 1]})",
        &error);
    ASSERT_NE(data, nullptr) << error;
    // The 1 is entry 2 of "heights", so the first argument steps by a whole row: 1 * 2 + 0 = 2.
    EXPECT_FLOAT_EQ(data->GetHeight(1, 0), 1.0f);
    EXPECT_FLOAT_EQ(data->GetAlphamap(1, 0, 1), 1.0f);
}

TEST(CollisionMeshFileTest, IndicesOutOfEveryRangeAreRefused) {
    // Three vertices allow indices 0 to 2, so 3 is the first one past the end, and 2147483648 is
    // one more than a 32-bit int holds.
    for (const char* index : {"1e20", "-1e20", "3", "-1", "0.5", "2147483648"}) {
        SCOPED_TRACE(index);
        std::string error;
        std::string json =
            std::string(R"({"vertices": [0,0,0, 1,0,0, 0,0,1], "triangles": [0, 1, )") + index +
            "]}";
        EXPECT_EQ(CollisionMesh::Parse(json, &error), nullptr);
        EXPECT_NE(error.find("\"triangles\" entry 2 refers to a vertex that does not exist"),
                  std::string::npos)
            << error;
    }
}

}
}
