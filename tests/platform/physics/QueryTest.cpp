#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "PhysicsScene.h"
#include "platform/core/Random.h"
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

// Distance along a unit ray to a triangle, by the textbook test (nothing
// when it misses or lies beyond `length`).
std::optional<float> RayTriangle(Vector3 o, Vector3 d, float length, Vector3 a, Vector3 b,
                                 Vector3 c) {
    const Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(d, e2);
    const float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-9f) return std::nullopt;
    const Vector3 s = o - a;
    const float u = Vector3::Dot(s, p) / det;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(d, q) / det;
    const float t = Vector3::Dot(e2, q) / det;
    if (u < 0 || v < 0 || u + v > 1 || t < 0 || t > length) return std::nullopt;
    return t;
}

// Hills of 1.5 m squares with a wall standing on them, placed turned and
// shifted: every ray (level ones grazing the hills, steep ones, straight
// down, from outside the mesh and from inside its box) finds the nearest
// triangle that a test of every triangle finds.
TEST(QueryTest, RaysOnALargeMeshFindTheNearestTriangle) {
    TestWorld w;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    constexpr int kSide = 60;
    constexpr float kSpacing = 1.5f;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            vertices.push_back(
                {x * kSpacing, 1.2f * std::sin(0.21f * x) * std::cos(0.17f * z), z * kSpacing});
    for (int z = 0; z + 1 < kSide; ++z)
        for (int x = 0; x + 1 < kSide; ++x) {
            const int i = z * kSide + x;
            triangles.insert(triangles.end(),
                             {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
        }
    // A wall 2 m high along x = 40.
    for (int k = 0; k + 1 < 20; ++k) {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(
            vertices.end(),
            {{40, -1, k * 4.0f}, {40, 2, k * 4.0f}, {40, -1, k * 4.0f + 4}, {40, 2, k * 4.0f + 4}});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    GameObject* hills = w.Create("Hills");
    hills->SetLayer(LayerMask::NameToLayer("Terrain"));
    hills->transform()->SetPositionAndRotation({-30, 2, 10}, Quaternion::Euler(0, 30, 0));
    hills->AddComponent<MeshCollider>()->sharedMesh =
        std::make_shared<CollisionMesh>(vertices, triangles);
    w.Step();

    const Matrix4x4 toWorld = hills->transform()->localToWorldMatrix();
    std::vector<Vector3> world;
    for (const Vector3& v : vertices)
        world.push_back(toWorld.MultiplyPoint3x4(v));
    Random::InitState(5);
    int hits = 0, compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vector3 origin(Random::Range(-70.0f, 90.0f), Random::Range(-1.0f, 6.0f),
                             Random::Range(-40.0f, 120.0f));
        Vector3 direction(Random::Range(-1.0f, 1.0f), Random::Range(-0.3f, 0.1f),
                          Random::Range(-1.0f, 1.0f));
        if (i % 5 == 0) direction = Vector3(0, -1, 0);
        if (i % 7 == 0) direction.y = 0.0f;
        direction = direction.normalized();
        if (direction == Vector3::zero) continue;
        const float length = Random::Range(2.0f, 60.0f);
        // Nearest and second nearest by every triangle; rays whose two
        // nearest triangles tie, or that end on a surface, are not compared.
        float best = INFINITY, second = INFINITY;
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            auto d = RayTriangle(origin, direction, length, world[triangles[t]],
                                 world[triangles[t + 1]], world[triangles[t + 2]]);
            if (!d) continue;
            if (*d < best)
                second = best, best = *d;
            else if (*d < second)
                second = *d;
        }
        if (second - best < 1e-3f || std::fabs(best - length) < 1e-3f) continue;
        ++compared;
        RaycastHit hit;
        const bool found = Physics::Raycast(origin, direction, hit, length);
        ASSERT_EQ(found, std::isfinite(best)) << "ray " << i;
        if (!found) continue;
        ++hits;
        EXPECT_NEAR(hit.distance, best, 1e-3f) << "ray " << i;
        EXPECT_EQ(hit.collider->gameObject(), hills);
        auto all = Physics::RaycastAll(origin, direction, length);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_NEAR(all[0].distance, best, 1e-3f) << "ray " << i;
    }
    EXPECT_GT(compared, 2500);
    EXPECT_GT(hits, 300);
}

// Rays see bodies where the last step left them, and colliders that joined
// or left since at once.
TEST(QueryTest, RaysFollowMovingBodiesAndColliderChanges) {
    TestWorld w;
    Rigidbody* box = MakeBox(w, "Falling", {0, 5, 0});
    box->useGravity = false;
    box->SetVelocity({0, 0, 10});
    w.StepSeconds(1.0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, box->position().z}, {0, -1, 0}, hit, 50.0f));
    EXPECT_EQ(hit.rigidbody(), box);
    EXPECT_FALSE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 50.0f));
    GameObject* wall = Wall(w, "Wall", 3);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), wall);
    Object::DestroyImmediate(wall);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
}

}
}
