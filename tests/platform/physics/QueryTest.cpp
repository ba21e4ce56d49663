#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

namespace engine::test {
namespace {

GameObject* Wall(TestWorld& w, const std::string& name, float z,
                 const std::string& layer = "Default", bool trigger = false) {
    GameObject* go = w.Create(name);
    go->SetLayer(LayerMask::NameToLayer(layer));
    go->transform()->SetPosition({0, 0, z});
    auto* box = go->AddComponent<BoxCollider>();
    box->size = {4, 4, 0.5f};
    box->isTrigger = trigger;
    return go;
}

TEST(QueryTest, RayHitsTheNearestColliderAndSkipsIgnoredLayersAndTriggers) {
    TestWorld w;
    Wall(w, "Trigger", 2, "Default", true);
    Wall(w, "Hidden", 4, "Ignore Raycast");
    GameObject* near = Wall(w, "Near", 6);
    Wall(w, "Far", 10);
    RaycastHit hit;
    // No step has run yet: new colliders are seen at once.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject(), near);
    EXPECT_NEAR(hit.distance, 5.75f, 1e-3f);
    EXPECT_TRUE(hit.point == Vector3(0, 0, 5.75f));
    EXPECT_TRUE(hit.normal == Vector3(0, 0, -1));
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.transform(), near->transform());
    // A mask that names the ignored layer sees it; triggers stay unseen.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::kAllLayers));
    EXPECT_EQ(hit.collider->name(), "Hidden");
    // Too short, or masked off.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::GetMask({"Racer"})));
    // Every hit, nearest first, one per collider.
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->name(), "Near");
    EXPECT_EQ(all[1].collider->name(), "Far");
    // Degenerate rays find nothing.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero, 100.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, NAN}, {0, 0, 1}, 100.0f));
}

// Large boxes (ground slabs) are hit wherever the ray falls, and normals face
// the ray whichever side it comes from.
TEST(QueryTest, LargeBoxesAreHitEverywhereWithNormalsFacingTheRay) {
    TestWorld w;
    MakeGround(w, "Track", {4000, 1, 4000});
    GameObject* ball = w.Create("Ball");
    ball->transform()->SetPosition({0, 10, 0});
    ball->AddComponent<SphereCollider>()->radius = 2.0f;
    int misses = 0;
    for (int i = 0; i < 200; ++i) {
        RaycastHit hit;
        Vector3 origin(0.37f * i - 30.0f, 0.36f, -1500.0f + 7.3f * i);
        if (!Physics::Raycast(origin, Vector3::down, hit, 0.5f)) {
            ++misses;
            continue;
        }
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hit.distance, 0.36f, 1e-4f);
        EXPECT_TRUE(hit.normal == Vector3::up);
    }
    EXPECT_EQ(misses, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, -3, 5}, Vector3::up, hit, 10.0f));
    EXPECT_TRUE(hit.normal == Vector3::down);
    EXPECT_NEAR(hit.point.y, -1.0f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::left, hit, 10.0f));
    EXPECT_EQ(hit.collider->name(), "Ball");
    EXPECT_NEAR(hit.point.x, 2.0f, 1e-4f);
    EXPECT_TRUE(hit.normal == Vector3::right);
    // A ray starting inside a collider does not hit it.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::left, 1.5f));
}

TEST(QueryTest, RayReportsTheChildColliderAndItsBody) {
    TestWorld w;
    Bike bike = MakeBike(w, {0, 0, 0});
    w.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider->name(), "Chassis");
    EXPECT_EQ(hit.rigidbody(), bike.body);
    EXPECT_EQ(hit.transform(), bike.root->transform());
    // A child collider on an ignored layer is skipped even though its body's
    // other colliders are not.
    hit.collider->gameObject()->SetLayer(2);
    w.Step();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f));
}

TEST(QueryTest, MeshAndTerrainCollidersAreHit) {
    TestWorld w;
    GameObject* road = w.Create("Road");
    road->transform()->SetPosition({0, 1, 0});
    auto mesh = std::make_shared<CollisionMesh>(
        std::vector<Vector3>{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
        std::vector<int>{0, 2, 1, 0, 3, 2});
    road->AddComponent<MeshCollider>()->sharedMesh = mesh;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);

    auto data = std::make_shared<TerrainData>();
    data->SetHeightmapResolution(3);
    data->SetSize({20, 10, 20});
    ASSERT_TRUE(data->SetHeights({0, 0, 0, 0, 0.5f, 0, 0, 0, 0}));
    GameObject* ground = w.Create("Terrain");
    ground->transform()->SetPosition({100, 0, 100});
    ground->AddComponent<TerrainCollider>()->terrainData = data;
    ASSERT_TRUE(Physics::Raycast({110, 20, 110}, {0, -1, 0}, hit, 50.0f));
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({105, 20, 110}, {0, -1, 0}, hit, 50.0f));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
}

}
}
