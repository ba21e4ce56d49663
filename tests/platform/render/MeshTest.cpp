/*
 * Checks triangle meshes built from JSON text, from code and from the meshes folder, and the
 * copies a MeshFilter hands out. Bad text is refused with a reason, and a bad index list leaves
 * the mesh as it was. Accepted changes raise a version number, which tells that the data must be
 * uploaded again; refused ones leave it alone. Splitting into chunks reorders triangles and
 * renumbers vertices, so that test compares positions and not indices. Front faces turn clockwise,
 * and both the computed normals and the built-in shapes depend on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/data/Assets.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace engine::test {
namespace {

TEST(MeshTest, ReadsTheSharedMeshFileAndComputesMissingNormals) {
    std::string error;
    // The arrays are flat: three numbers per vertex, two per uv and four per colour, so three
    // vertices take 9, 6 and 12 numbers.
    auto mesh = Mesh::FromJson(
        R"({ "vertices": [-1,0,-1, -1,0,1, 1,0,-1], "triangles": [0,1,2],
             "uvs": [0,0, 0,1, 1,0], "colors": [1,0,0,1, 0,1,0,1, 0,0,1,0.5] })",
        &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2}));
    // The text has no normals, so they come from the triangle: its edges (0,0,2) and (2,0,0) have
    // the cross product (0,4,0), which at length 1 is up.
    ASSERT_EQ(mesh->normals().size(), 3u);
    // Clockwise seen from above: the normal points up.
    EXPECT_EQ(mesh->normals()[0], Vector3::up);
    EXPECT_EQ(mesh->uv()[1], Vector2(0, 1));
    // Alpha 0.5 * 255 = 127.5 is rounded up to 128, not cut to 127.
    EXPECT_EQ(mesh->colors32()[2], Color32(0, 0, 255, 128));
    EXPECT_EQ(mesh->bounds().min(), Vector3(-1, 0, -1));
    EXPECT_EQ(mesh->bounds().max(), Vector3(1, 0, 1));
}

struct BadMesh {
    const char* text;
    // A piece of the expected message, not the whole of it.
    const char* reason;
};

class BadMeshTest : public ::testing::TestWithParam<BadMesh> {};

TEST_P(BadMeshTest, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Mesh::FromJson(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The index cases have a single vertex, so 0 is the one valid index, and 1, -1 and 0.5 fail for
// the same reason. 1e39 is proper JSON but beyond the largest float, about 3.4e38, so it is
// refused before it can turn into infinity. The normals case gives two normals for one vertex.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMeshTest,
    ::testing::Values(BadMesh{"not json", "not a JSON object"},
                      BadMesh{"[1,2,3]", "not a JSON object"},
                      BadMesh{R"({"triangles": []})", "\"vertices\" is missing"},
                      BadMesh{R"({"vertices": [0,0], "triangles": []})", "multiple of 3"},
                      BadMesh{R"({"vertices": [0,0,0], "triangles": [0,0,1]})", "does not exist"},
                      BadMesh{R"({"vertices": [0,0,0], "triangles": [0,0,-1]})", "does not exist"},
                      BadMesh{R"({"vertices": [0,0,0], "triangles": [0,0,0.5]})", "does not exist"},
                      BadMesh{R"({"vertices": [0,"a",0], "triangles": []})", "not a number"},
                      BadMesh{R"({"vertices": [0,0,0], "normals": [0,1,0,0,1,0], "triangles": []})",
                              "one entry per vertex"},
                      BadMesh{R"({"vertices": [0,0,0], "uvs": {}, "triangles": []})",
                              "not an array"},
                      BadMesh{R"({"vertices": [0,0,1e39], "triangles": []})", "out of range"}));

TEST(MeshTest, TrianglesOutOfRangeAreRefusedAndTheOldOnesStay) {
    LogCapture log;
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    // Taken after the good list, so the check below sees whether a refused list moves it.
    auto version = mesh.version();
    // Three vertices allow indices 0 to 2, so 3 is refused; the next list fails because two
    // indices make no whole triangle. Each logs one error.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(mesh.version(), version);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(mesh.maxIndex(), 2);
}

TEST(MeshTest, SubmeshesKeepTheirOwnTrianglesAndEveryChangeBumpsTheVersion) {
    Mesh mesh;
    auto v0 = mesh.version();
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_GT(mesh.version(), v0);
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}, 0));
    // Filling submesh 2 while only 0 exists grows the list to three and leaves 1 empty in between.
    ASSERT_TRUE(mesh.SetTriangles({1, 3, 2}, 2));
    EXPECT_EQ(mesh.subMeshCount(), 3);
    EXPECT_TRUE(mesh.GetTriangles(1).empty());
    EXPECT_EQ(mesh.GetTriangles(2), (std::vector<int>{1, 3, 2}));
    // All submeshes joined: 3 + 0 + 3 indices.
    EXPECT_EQ(mesh.triangles().size(), 6u);
    EXPECT_TRUE(mesh.GetTriangles(7).empty());
    mesh.Clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_EQ(mesh.subMeshCount(), 1);
    // With no triangles there is no highest index, which is given as -1; one empty submesh
    // remains.
    EXPECT_EQ(mesh.maxIndex(), -1);
}

// A flat strip of `cells` x 1 squares of 10 m along x, two triangles each,
// listed from the far end back (so the split has something to reorder).
std::shared_ptr<Mesh> Strip(int cells) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> v;
    std::vector<int> tri;
    // Counting down puts the far square first: with 8 cells the first four vertices lie at x = 70
    // to 80, the last four at 0 to 10.
    for (int i = cells - 1; i >= 0; --i) {
        const int b = static_cast<int>(v.size());
        const float x = 10.0f * static_cast<float>(i);
        // Neighbouring squares share no vertices, so 8 cells give 32 vertices and 48 indices. The
        // chunk test's eight corners for two squares depend on this.
        v.insert(v.end(), {{x, 0, 0}, {x, 0, 10}, {x + 10, 0, 10}, {x + 10, 0, 0}});
        tri.insert(tri.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateBounds();
    return mesh;
}

TEST(MeshTest, ChunksCoverEveryTriangleOnceInSquaresOfTheCell) {
    auto mesh = Strip(8);
    // A copy, because the split rewrites the mesh's own list.
    std::vector<int> before = mesh->GetTriangles(0);
    const auto version = mesh->version();
    mesh->SplitIntoChunks(20.0f);
    EXPECT_GT(mesh->version(), version) << "the new order is uploaded";
    // 80 m in squares of 20 m: four chunks of two squares (four triangles).
    ASSERT_EQ(mesh->chunks().size(), 4u);
    int next = 0;
    for (size_t c = 0; c < mesh->chunks().size(); ++c) {
        const Mesh::Chunk& chunk = mesh->chunks()[c];
        // Each chunk starts where the one before ended, so there is no gap or overlap, and four
        // times 12 indices make up all 48.
        EXPECT_EQ(chunk.first, next);
        // Counted in indices: two squares of two triangles with three corners each.
        EXPECT_EQ(chunk.count, 12);
        next += chunk.count;
        // Chunks come in order along x, whatever the order of the triangles before: chunk 1 spans
        // 20 to 40 m.
        EXPECT_NEAR(chunk.bounds.min().x, 20.0f * static_cast<float>(c), 1e-4f);
        EXPECT_NEAR(chunk.bounds.max().x, 20.0f * static_cast<float>(c) + 20.0f, 1e-4f);
        for (int i = chunk.first; i < chunk.first + chunk.count; ++i)
            EXPECT_TRUE(chunk.bounds.Contains(mesh->vertices()[static_cast<size_t>(
                mesh->GetTriangles(0)[static_cast<size_t>(i)])]));
    }
    // The same triangles (corners in their winding), in a new order, over
    // vertices renumbered so each chunk uses a stretch of its own.
    auto key = [](const Mesh& m, const std::vector<int>& t) {
        // Turns each triangle into its nine corner coordinates and sorts the triangles, so neither
        // their order nor the vertex numbering matters. The corners stay in sequence, so a
        // triangle that was flipped would not match.
        std::vector<std::vector<float>> out;
        for (size_t i = 0; i < t.size(); i += 3) {
            std::vector<float> corners;
            for (size_t j = 0; j < 3; ++j)
                for (int a = 0; a < 3; ++a)
                    corners.push_back(m.vertices()[static_cast<size_t>(t[i + j])][a]);
            out.push_back(corners);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // The old indices only fit the old vertex numbering, so they are looked up in a fresh strip
    // and not in the split mesh.
    EXPECT_EQ(key(*mesh, mesh->GetTriangles(0)), key(*Strip(8), before));
    EXPECT_LT(mesh->vertices()[static_cast<size_t>(mesh->GetTriangles(0)[0])].x, 20.0f)
        << "the first chunk first";
    for (const Mesh::Chunk& chunk : mesh->chunks()) {
        const auto first = mesh->GetTriangles(0).begin() + chunk.first;
        const auto [lo, hi] = std::minmax_element(first, first + chunk.count);
        // Eight vertices in a row differ by 7 from the lowest index to the highest; a larger gap
        // would mean the chunk reaches into another's stretch.
        EXPECT_EQ(*hi - *lo, 7) << "two squares' eight corners, side by side";
    }
    // New triangles drop the chunks.
    mesh->SetTriangles(before);
    EXPECT_TRUE(mesh->chunks().empty());
}

TEST(MeshTest, PrimitivesFaceOutwards) {
    // Every built-in shape's triangles turn clockwise seen from outside, so
    // recomputed normals agree with the authored ones.
    for (auto mesh :
         {Mesh::CreateCube(), Mesh::CreateQuad(), Mesh::CreatePlane(), Mesh::CreateSphere(12)}) {
        // Copied first, since RecalculateNormals writes over them.
        std::vector<Vector3> authored = mesh->normals();
        mesh->RecalculateNormals();
        ASSERT_EQ(authored.size(), mesh->normals().size()) << mesh->name;
        for (size_t i = 0; i < authored.size(); ++i)
            // Vertices on a sphere's pole seam belong to no triangle of any size.
            if (mesh->normals()[i] != Vector3::zero) {
                // For unit normals, above 0.5 means less than 60 degrees apart. That leaves room
                // for averaging on the sphere, while a triangle facing inwards would give a
                // negative value.
                EXPECT_GT(Vector3::Dot(authored[i], mesh->normals()[i]), 0.5f)
                    << mesh->name << " vertex " << i;
            }
    }
    EXPECT_EQ(Mesh::CreateCube()->bounds().size(), Vector3::one);
}

TEST(MeshTest, LoadsByNameFromTheMeshFolderAndLogsADamagedFileOnce) {
    TestWorld world;
    TempFolder assets;
    std::filesystem::create_directories(assets.path() / "meshes");
    std::ofstream(assets.path() / "meshes" / "Ramp.json")
        << R"({"vertices": [0,0,0, 0,1,1, 1,0,0], "triangles": [0,1,2]})";
    // One vertex, but indices up to 2: good JSON that fails as a mesh.
    std::ofstream(assets.path() / "meshes" / "Broken.json")
        << R"({"vertices": [0,0,0], "triangles": [0,1,2]})";
    Application::SetAssetsPath(assets.path());
    std::string error;
    auto ramp = Assets::Load<Mesh>("Ramp", &error);
    ASSERT_TRUE(ramp) << error;
    EXPECT_EQ(ramp->name, "Ramp");
    // The same name gives the same object, not a second copy.
    EXPECT_EQ(Assets::Load<Mesh>("Ramp"), ramp);
    world.log().Clear();
    EXPECT_FALSE(Assets::Load<Mesh>("Broken", &error));
    EXPECT_EQ(error, "mesh \"Broken\" is damaged");
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1u);
    EXPECT_FALSE(Assets::Load<Mesh>("Nowhere", &error));
    // This path would lead to Ramp.json, which exists, so the refusal is about the form of the
    // name and not a missing file.
    EXPECT_FALSE(Assets::Load<Mesh>("../meshes/Ramp", &error));
    EXPECT_NE(error.find("not a mesh name"), std::string::npos);
}

TEST(MeshTest, MeshFilterGivesEachObjectItsOwnCopyOnRequest) {
    TestWorld world;
    auto shared = Mesh::CreateQuad();
    auto* a = world.Create("A")->AddComponent<MeshFilter>();
    auto* b = world.Create("B")->AddComponent<MeshFilter>();
    a->SetSharedMesh(shared);
    b->SetSharedMesh(shared);
    // The first call swaps the shared mesh for a copy and later calls return that copy, so
    // emptying it below leaves the quad and b untouched.
    Mesh* own = a->mesh();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->mesh(), own);
    own->SetVertices({});
    EXPECT_EQ(shared->vertexCount(), 4);
    EXPECT_EQ(b->sharedMesh.get(), shared.get());
    // With no mesh at all, a fresh empty one to fill (tyre marks do so).
    auto* c = world.Create("C")->AddComponent<MeshFilter>();
    ASSERT_TRUE(c->mesh());
    EXPECT_EQ(c->mesh()->vertexCount(), 0);
}

}
}
