/*
 * Checks that CPU skinning, the null device's draws and the mesh file reader agree on how bones
 * move vertices. The fixture builds a character at (5, 0, 0) with a two-bone chain whose object
 * names match the bone names in the mesh, which is how the renderer finds them. Tests then pose
 * the bones and compare baked world positions with results worked out by hand, or with what the
 * device recorded. The file tests need no world and go through MeshFile and Mesh alone.
 */
#include "platform/render/Skinning.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/data/MeshFile.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"
#include "platform/render/NullDevice.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Two bones along +Y: "Root" at the origin and "Tip" 1 m up; vertices at the
// tip's joint and above it, weighted between them.
std::shared_ptr<Mesh> TwoBoneMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0.5f, 0}, {0, 1, 0.2f}, {0, 2, 0}, {0.3f, 1.5f, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    // Each bindpose takes a vertex from mesh space to its bone's rest space: the tip rests at y =
    // 1, so its matrix moves down by 1 and (0, 2, 0) becomes (0, 1, 0). Matrices and names pair up
    // by position.
    mesh->SetBindposes({Matrix4x4::identity, Matrix4x4::Translate({0, -1, 0})}, {"Root", "Tip"});
    // Indices that are not set below are relied on to be 0, which is Root.
    BoneWeight onRoot, half, onTip, quarter;
    onRoot.weight[0] = 1;
    half.boneIndex[1] = 1;
    half.weight[0] = half.weight[1] = 0.5f;
    onTip.boneIndex[0] = 1;
    onTip.weight[0] = 1;
    quarter.boneIndex[1] = 1;
    quarter.weight[0] = 1;  // weights that do not add to one are normalised
    quarter.weight[1] = 3;
    mesh->SetBoneWeights({onRoot, half, onTip, quarter});
    mesh->RecalculateBounds();
    return mesh;
}

class SkinningTest : public ::testing::Test {
protected:
    void SetUp() override {
        World& w = world.world();
        GameObject* character = w.CreateGameObject("Character");
        character->transform()->SetPosition({5, 0, 0});
        root = w.CreateGameObject("Root", character)->transform();
        tip = w.CreateGameObject("Tip", root->gameObject())->transform();
        // This must match the tip's bindpose, so that the unrotated pose leaves the mesh
        // undeformed.
        tip->SetLocalPosition({0, 1, 0});
        renderer = character->AddComponent<SkinnedMeshRenderer>();
        renderer->sharedMesh = TwoBoneMesh();
    }
    test::TestWorld world;
    Transform* root = nullptr;
    Transform* tip = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinningTest, AVertexUnderARotatedBoneLandsWhereItsWeightsSay) {
    // The tip turned 90 degrees about Z: +Y now points to -X.
    tip->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    // For v[2]: (0, 1, 0) in the tip's space turns to (-1, 0, 0), and the tip's own offset lifts
    // it to (-1, 1, 0).
    const std::vector<Vector3> v = renderer->BakeWorldVertices();
    ASSERT_EQ(v.size(), 4u);
    const Vector3 c(5, 0, 0);
    EXPECT_LT(Vector3::Distance(v[0], c + Vector3(0, 0.5f, 0)), 1e-5f);  // root only
    EXPECT_LT(Vector3::Distance(v[2], c + Vector3(-1, 1, 0)), 1e-5f);    // tip only
    // Half and half: the middle of where each bone alone would take it.
    const Vector3 byRoot(0, 1, 0.2f), byTip(0, 1, 0.2f);
    EXPECT_LT(Vector3::Distance(v[1], c + (byRoot + byTip) * 0.5f), 1e-5f);
    // A quarter on the root, three on the tip (1 : 3 normalised).
    const Vector3 qRoot(0.3f, 1.5f, 0), qTip(-0.5f, 1.3f, 0);
    EXPECT_LT(Vector3::Distance(v[3], c + qRoot * 0.25f + qTip * 0.75f), 1e-5f);
}

TEST_F(SkinningTest, TheNullDeviceDrawsThePoseTheCpuSkinningGives) {
    Graphics* g = world.engine().AddModule(Graphics::CreateNull(320, 240));
    auto* device = dynamic_cast<NullDevice*>(&g->device());
    ASSERT_TRUE(device);
    renderer->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Standard")));
    GameObject* cam = world.world().CreateGameObject("Camera");
    cam->transform()->SetPosition({5, 1, -6});
    cam->AddComponent<Camera>();
    root->SetLocalRotation(Quaternion::Euler(30, 0, 0));
    tip->SetLocalRotation(Quaternion::Euler(0, 0, -45));
    world.Step();
    ASSERT_FALSE(device->passes.empty());
    ASSERT_EQ(device->passes[0].items.size(), 1u);
    const DrawItem& item = device->passes[0].items[0];
    ASSERT_TRUE(item.skin);
    const std::vector<Vector3> drawn = NullDevice::DrawnVertices(item);
    const std::vector<Vector3> baked = renderer->BakeWorldVertices();
    ASSERT_EQ(drawn.size(), baked.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_LT(Vector3::Distance(drawn[i], baked[i]), 1e-5f);
    // (5, 2, 0) is the vertex at rest. Without this check, two paths that both ignored the bones
    // would still agree.
    EXPECT_GT(Vector3::Distance(drawn[2], Vector3(5, 2, 0)), 0.3f);  // it did bend
}

TEST_F(SkinningTest, WithoutItsBonesTheMeshIsDrawnRigidly) {
    // One missing name of the two is enough: the bone list stays empty and the character's own
    // transform places the mesh, (0, 2, 0) + (5, 0, 0).
    tip->gameObject()->name = "Elsewhere";
    const std::vector<Vector3> v = renderer->BakeWorldVertices();
    EXPECT_TRUE(renderer->bones().empty());
    EXPECT_LT(Vector3::Distance(v[2], Vector3(5, 2, 0)), 1e-5f);
}

TEST(MeshFileSkinTest, SkinsAreReadAndBrokenOnesRefused) {
    std::string error;
    // Each vertex takes eight numbers in "boneWeights", four bone indices and then four weights.
    // The empty second submesh still counts.
    auto file = MeshFile::Parse(
        R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,2], "submeshes": [[0,1,2], []],
            "bones": ["A"], "bindposes": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],
            "boneWeights": [0,0,0,0, 1,0,0,0,  0,0,0,0, 1,0,0,0,  0,0,0,0, 1,0,0,0]})",
        &error);
    ASSERT_TRUE(file) << error;
    auto mesh = Mesh::FromFile(*file);
    EXPECT_TRUE(mesh->isSkinned());
    EXPECT_EQ(mesh->subMeshCount(), 2);
    struct Case {
        const char* extra;
        const char* reason;
    };
    // Every fragment is judged against the same three vertices: one bone without a matrix, weights
    // for one vertex of three, and index 7 where the last is 2.
    for (const Case& c : {Case{R"("bones": ["A"], "bindposes": [])",
                               "\"bindposes\" does not have one matrix per bone"},
                          Case{R"("bones": [], "bindposes": [], "boneWeights": [0,0,0,0,1,0,0,0])",
                               "\"boneWeights\" does not have one entry per vertex"},
                          Case{R"("submeshes": [[0, 7, 1]])",
                               "a submesh refers to an entry that does not exist"}}) {
        const std::string json =
            std::string(R"({"vertices": [0,0,0, 1,0,0, 0,1,0], )") + c.extra + "}";
        EXPECT_FALSE(MeshFile::Parse(json, &error)) << json;
        // The string is reused from case to case, so a failed parse has to replace the old
        // message, not add to it.
        EXPECT_EQ(error, c.reason);
    }
}

}
}
