/*
 * Checks reading mesh files from JSON: flat number lists become vertices, triangles, normals, uvs
 * and colours, and a failure returns no mesh and fills in an error text. Parse works on a string
 * and Read on a file, putting the file's name into its errors. The largest test feeds the same
 * numbers through the reader's two routes and compares the results bit by bit. The last one
 * rewrites a file between reads, so a result remembered from the first read must not come back.
 */
#include "platform/data/MeshFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "support/TempFolder.h"

namespace engine::test {
namespace {

TEST(MeshFileTest, ReadsEveryListOfAFileAndLeavesMissingOnesEmpty) {
    TempFolder dir;
    auto full = dir.Write("Full.json", R"({
        "vertices": [0,0,0, 1,0,0, 0,0,1], "triangles": [0,2,1],
        "normals": [0,1,0, 0,1,0, 0,1,0], "uvs": [0,0, 1,0, 0,1],
        "colors": [1,0,0,1, 0,1,0,1, 0,0,1,0.5] })");
    std::string error;
    std::optional<MeshFile> mesh = MeshFile::Read(full, &error);
    ASSERT_TRUE(mesh) << error;
    // Nine flat numbers make three vertices.
    EXPECT_EQ(mesh->vertices, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(mesh->normals, (std::vector<Vector3>(3, Vector3::up)));
    // Uvs take two numbers each and colours four, so entry 1 here is the third and fourth number
    // of its list.
    EXPECT_EQ(mesh->uvs[1], Vector2(1, 0));
    EXPECT_EQ(mesh->colors[2], Color(0, 0, 1, 0.5f));

    // A list given as null counts as missing and not as an error.
    mesh = MeshFile::Parse(R"({"vertices": [0,0,0], "normals": null})", &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->vertices.size(), 1u);
    EXPECT_TRUE(mesh->triangles.empty());
    EXPECT_TRUE(mesh->normals.empty());
    EXPECT_TRUE(mesh->uvs.empty());
    EXPECT_TRUE(mesh->colors.empty());
}

TEST(MeshFileTest, ErrorsNameTheFile) {
    TempFolder dir;
    auto broken = dir.Write("Broken.json", R"({"vertices": [0,0,0], "triangles": [0,0,1]})");
    std::string error;
    EXPECT_FALSE(MeshFile::Read(broken, &error));
    // Entries count from 0: the index 1 at entry 2 is past the only vertex, which has index 0.
    EXPECT_EQ(error, broken.string() +
                         ": \"triangles\" entry 2 refers to a vertex that does not exist "
                         "(there are 1)");
    // Emptied so that the text of the earlier failure cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(MeshFile::Read(dir / "Nowhere.json", &error));
    EXPECT_NE(error.find("Nowhere.json"), std::string::npos) << error;
}

// The bits of a float, so that -0 and 0 differ.
std::uint32_t Bits(float f) {
    std::uint32_t b = 0;
    // Copies the bytes, as comparing the floats themselves would treat -0 and 0 as equal.
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The files the generators write take a quicker way through the reader than
// others (a key the reader does not know sends a file the general way); both
// ways give the same numbers to the bit, and the same errors.
TEST(MeshFileTest, QuickAndGeneralReadingAgree) {
    // These 28 numbers and the two zeros added below make 10 vertices. Several sit at the edge of
    // exact conversion: 9007199254740993 is 2^53 + 1, which a double cannot hold; 1e22 is exact in
    // a double while 1e23 is not; 12345678901234567890 is too large for a signed 64-bit integer;
    // and 7.0e-46 lies just under half the smallest float, so it rounds to 0.
    const std::string numbers =
        "0, -0, 1, -1, 0.1, -0.30000001, 1e-3, 2.5E+2, 123456789012, 3.4028234e38, "
        "1.00000006, 7.0e-46, 0.333333333333333333333, -12.75, 1E2, 65535, -0.0, 1e22, "
        "1e23, 9007199254740993, 1234567890123456789, 12345678901234567890, 0.000001234, "
        "4.5e-7, 100.50, 3.0000001e-22, 0.1e1, 25e-1";
    const std::string quick = R"({"vertices": [)" + numbers + R"(, 0, 0],
        "triangles": [0, 1, 2], "uvs": null})";
    // The same lists with an unknown "name" in front, which is what sends this text the general
    // way.
    const std::string general = R"({"name": "x", "vertices": [)" + numbers +
                                R"(, 0, 0], "triangles": [0, 1, 2], "uvs": null})";
    std::string error;
    std::optional<MeshFile> a = MeshFile::Parse(quick, &error);
    ASSERT_TRUE(a) << error;
    std::optional<MeshFile> b = MeshFile::Parse(general, &error);
    ASSERT_TRUE(b) << error;
    ASSERT_EQ(a->vertices.size(), 10u);
    ASSERT_EQ(b->vertices.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Bits(a->vertices[i][k]), Bits(b->vertices[i][k])) << i << " " << k;
    EXPECT_EQ(a->triangles, b->triangles);

    // Numbers as the generators write them: the shortest text of a double,
    // over the magnitudes a track has.
    std::mt19937 random(7);
    std::string many;
    for (int i = 0; i < 3000; ++i) {
        // Drawing the exponent evenly, from -8 to 5, gives each power of ten the same share;
        // drawing the value itself would leave hardly any small numbers.
        const double magnitude = std::pow(10.0, std::uniform_real_distribution(-8.0, 5.0)(random));
        char text[40];
        // Odd entries get 17 digits, enough to name a double exactly, and even ones 7. Every third
        // number is negative.
        std::snprintf(text, sizeof text, i % 2 ? "%.17g" : "%.7g",
                      (i % 3 ? 1.0 : -1.0) * magnitude);
        many += (i ? ", " : "") + std::string(text);
    }
    a = MeshFile::Parse(R"({"vertices": [)" + many + "]}", &error);
    ASSERT_TRUE(a) << error;
    b = MeshFile::Parse(R"({"name": "x", "vertices": [)" + many + "]}", &error);
    ASSERT_TRUE(b) << error;
    // 3000 numbers at three to a vertex.
    ASSERT_EQ(a->vertices.size(), 1000u);
    for (std::size_t i = 0; i < a->vertices.size(); ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(Bits(a->vertices[i][k]), Bits(b->vertices[i][k])) << i << " " << k;

    // Texts the quick way refuses, and what the general way says of them.
    struct Case {
        const char* text;
        const char* error;
    };
    // An error of nullptr marks a text that only has to be read without a crash. Of the others,
    // 1e39 is valid JSON but above the largest float, about 3.4e38, and so gets a range error
    // instead of a syntax error.
    const Case cases[] = {
        {R"({"vertices": [01, 0, 0]})", "not a JSON object"},
        {R"({"vertices": [1, 0, 0,]})", "not a JSON object"},
        {R"({"vertices": [1, 0, "0"]})", "\"vertices\" holds a value that is not a number"},
        {R"({"vertices": [1, 0, 1e39]})", "\"vertices\" holds a number out of range"},
        {R"({"vertices": [1, 0]})", "\"vertices\" does not hold a multiple of 3 numbers"},
        {R"({"vertices": [1, 0, 0], "vertices": [1, 0, 0, 1]})", nullptr},
        {R"({"vertices": {}})", "\"vertices\" is not an array"},
        {R"({"vertices": [1, 0, 0]} x)", "not a JSON object"},
        {R"([1, 0, 0])", "not a JSON object"},
    };
    for (const Case& c : cases) {
        error.clear();
        std::optional<MeshFile> mesh = MeshFile::Parse(c.text, &error);
        if (!c.error) continue;  // whatever the general reader makes of it
        EXPECT_FALSE(mesh) << c.text;
        // Compares only the beginning, so that a message may go on with further detail.
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error) << c.text;
    }
}

// A drawn mesh and a collision mesh of one file read it once; a changed file
// is read again.
TEST(MeshFileTest, AChangedFileIsReadAgain) {
    TempFolder dir;
    auto file =
        dir.Write("Piece.json", R"({"vertices": [0,0,0, 1,0,0, 0,0,1], "triangles": [0,2,1]})");
    std::string error;
    ASSERT_TRUE(MeshFile::Read(file, &error)) << error;
    std::optional<MeshFile> again = MeshFile::Read(file, &error);
    ASSERT_TRUE(again) << error;
    // The second read of the unchanged file must give a complete mesh again, wherever it comes
    // from.
    EXPECT_EQ(again->vertices.size(), 3u);
    dir.Write("Piece.json",
              R"({"vertices": [0,0,0, 1,0,0, 0,0,1, 1,0,1], "triangles": [0,2,1, 1,2,3]})");
    again = MeshFile::Read(file, &error);
    ASSERT_TRUE(again) << error;
    // A stale result would still have 3 vertices here.
    EXPECT_EQ(again->vertices.size(), 4u);
    EXPECT_EQ(again->triangles.size(), 6u);
}

}
}
