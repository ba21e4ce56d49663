#include "platform/data/MeshFile.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(mesh->vertices, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(mesh->normals, (std::vector<Vector3>(3, Vector3::up)));
    EXPECT_EQ(mesh->uvs[1], Vector2(1, 0));
    EXPECT_EQ(mesh->colors[2], Color(0, 0, 1, 0.5f));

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
    EXPECT_EQ(error, broken.string() +
                         ": \"triangles\" entry 2 refers to a vertex that does not exist "
                         "(there are 1)");
    error.clear();
    EXPECT_FALSE(MeshFile::Read(dir / "Nowhere.json", &error));
    EXPECT_NE(error.find("Nowhere.json"), std::string::npos) << error;
}

}
}
