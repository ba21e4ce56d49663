/*
 * Checks the data behind the physics: materials, collision meshes, the layer matrix, terrain maps,
 * registered component fields and scene files. Many tests feed in a good and a bad input and
 * compare both the result and the exact message, so rewording an error breaks them. Others go one
 * step further and run the world or cast a ray, to show that what was loaded or cloned really
 * works as a collider or body.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Terrain.h"

namespace engine::test {
namespace {

TEST(PhysicsDataTest, MaterialInstanceIsNamedAfterTheSharedMaterial) {
    TestWorld w;
    GameObject* go = w.Create("Road");
    auto* box = go->AddComponent<BoxCollider>();
    auto asphalt = std::make_shared<PhysicMaterial>("Asphalt");
    asphalt->dynamicFriction = 0.9f;
    box->sharedMaterial = asphalt;
    // The first call to material() copies the shared material into an instance for this collider,
    // and later calls return that same pointer. Edits through it leave the shared material as it
    // was.
    PhysicMaterial* instance = box->material();
    EXPECT_EQ(instance->name, "Asphalt (Instance)");
    EXPECT_FLOAT_EQ(instance->dynamicFriction, 0.9f);
    EXPECT_EQ(box->material(), instance);  // made once
    instance->dynamicFriction = 0.1f;
    EXPECT_FLOAT_EQ(asphalt->dynamicFriction, 0.9f);  // the shared one is untouched
}

TEST(PhysicsDataTest, MaterialsCombineFrictionAndBounce) {
    PhysicMaterial ice("Ice"), rubber("Rubber");
    ice.dynamicFriction = 0.1f;
    rubber.dynamicFriction = 0.9f;
    rubber.bounciness = 0.8f;
    // Both sides use the default combine mode here, which averages: (0.1 + 0.9) / 2 = 0.5. Once
    // one side asks for Minimum, that mode wins over the other's default and the result is 0.1.
    EXPECT_FLOAT_EQ(PhysicMaterial::CombineFriction(&ice, &rubber), 0.5f);
    ice.frictionCombine = PhysicMaterialCombine::Minimum;
    EXPECT_FLOAT_EQ(PhysicMaterial::CombineFriction(&ice, &rubber), 0.1f);
    rubber.bounceCombine = PhysicMaterialCombine::Maximum;
    EXPECT_FLOAT_EQ(PhysicMaterial::CombineBounciness(&ice, &rubber), 0.8f);
    EXPECT_FLOAT_EQ(PhysicMaterial::CombineBounciness(nullptr, nullptr), 0.0f);
}

TEST(PhysicsDataTest, BouncyMaterialBounces) {
    TestWorld w;
    MakeGround(w);
    Rigidbody* ball = MakeBox(w, "Ball", {0, 3, 0});
    auto bouncy = std::make_shared<PhysicMaterial>("Bouncy");
    bouncy->bounciness = 1.0f;
    bouncy->bounceCombine = PhysicMaterialCombine::Maximum;
    ball->GetComponent<BoxCollider>()->sharedMaterial = bouncy;
    float peakAfterBounce = 0.0f;
    bool bounced = false;
    for (int i = 0; i < 150; ++i) {
        w.Step();
        if (ball->velocity().y > 0.5f) bounced = true;
        // The peak counts only after an upward speed was seen; otherwise the starting height near
        // 3 would satisfy the check without a bounce. At rest the centre is at 0.5, so 1.5 means a
        // rebound of at least a metre.
        if (bounced) peakAfterBounce = std::max(peakAfterBounce, ball->position().y);
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(peakAfterBounce, 1.5f);
}

TEST(PhysicsDataTest, CollisionMeshFilesAreCheckedWhenLoaded) {
    struct Case {
        const char* json;
        // Null means the text must be refused with some message whose wording is not fixed, as for
        // the cut-off JSON in the last case. Entry numbers in the messages count from 0 in the
        // flat array: in [0,1,3] entry 2 is the 3, and three vertices allow only 0 to 2.
        const char* error;  // empty: loads
    } cases[] = {
        {R"({"vertices": [0,0,0, 1,0,0, 0,0,1], "triangles": [0,1,2], "uvs": [0,0,1,0,0,1]})", ""},
        {R"({"vertices": [0,0,0, 1,0,0, 0,0,1], "triangles": []})", "the mesh has no triangles"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,0,1], "triangles": [0,1,3]})",
         "\"triangles\" entry 2 refers to a vertex that does not exist (there are 3)"},
        {R"({"vertices": [0,0,0, 1,0], "triangles": [0,1,2]})",
         "\"vertices\" does not hold a multiple of 3 numbers"},
        {R"({"triangles": [0,1,2]})", "\"vertices\" is missing or empty"},
        {R"([1, 2)", nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        auto mesh = CollisionMesh::Parse(c.json, &error);
        if (c.error && *c.error == 0) {
            ASSERT_TRUE(mesh) << error;
            EXPECT_EQ(mesh->triangleCount(), 1);
        } else {
            EXPECT_FALSE(mesh) << c.json;
            if (c.error) {
                EXPECT_EQ(error, c.error);
            }
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(PhysicsDataTest, ImpossibleShapesAreReportedOnce) {
    TestWorld w;
    GameObject* go = w.Create("Barrier");
    go->AddComponent<MeshCollider>()->sharedMesh = std::make_shared<CollisionMesh>();
    w.StepFrames(3);
    // Three steps but one message: the complaint must not repeat with each step, and a mesh with
    // no triangles gives the ray nothing to hit.
    EXPECT_EQ(w.log().Count("MeshCollider on Barrier is ignored: the mesh has no triangles"), 1u);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f));
    // A negative radius is reported once and collides as a point.
    GameObject* ball = w.Create("Ball");
    ball->AddComponent<SphereCollider>()->radius = -2.0f;
    w.StepFrames(3);
    EXPECT_EQ(w.log().Count("SphereCollider on Ball has a negative radius; using 0"), 1u);
    // The ray passes 0.5 m beside the centre. It would hit if the radius were taken as 2, without
    // its sign, but it misses a point.
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0}, {0, -1, 0}, 10.0f));
}

TEST(PhysicsDataTest, CollisionMatrixReadsIgnoredPairsAndReportsUnknownNames) {
    TestWorld w;
    LayerCollisionMatrix m;
    std::string error;
    auto config = DataValue::Parse(
        R"({"ignoredCollisions": [["IgnoreCollision", "Racer"], ["Nope", "Track"], ["Racer"]]})",
        &error);
    ASSERT_TRUE(config);
    // Reading does not stop at the first bad entry: the problems are gathered into one message,
    // numbered from 0, and the valid entry 0 still takes effect although the result is false. One
    // listed pair blocks both orders.
    EXPECT_FALSE(m.Read(*config, &error));
    EXPECT_EQ(
        error,
        "\"ignoredCollisions\": entry 1 names an unknown layer; entry 2 is not a pair of layer "
        "names");
    int ic = LayerMask::NameToLayer("IgnoreCollision"), racer = LayerMask::NameToLayer("Racer");
    EXPECT_FALSE(m.Collides(ic, racer));
    EXPECT_FALSE(m.Collides(racer, ic));
    EXPECT_TRUE(m.Collides(racer, racer));
    // The shipped config: IgnoreCollision meets the track but no racer.
    LayerCollisionMatrix shipped;
    ASSERT_TRUE(shipped.Load(
        std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets/config/layers.json", &error))
        << error;
    for (const char* other : {"Default", "Racer", "IgnoreCollision"})
        EXPECT_FALSE(shipped.Collides(ic, LayerMask::NameToLayer(other))) << other;
    for (const char* other : {"Track", "Terrain", "Barrier"})
        EXPECT_TRUE(shipped.Collides(ic, LayerMask::NameToLayer(other))) << other;
}

TEST(PhysicsDataTest, TerrainAlphamapTellsTheTextureUnderAPoint) {
    TestWorld w;
    auto data = std::make_shared<TerrainData>();
    data->SetSize({40, 5, 40});
    // Each of the 4 x 4 points holds one weight per layer, 32 in all, ordered by row, column and
    // layer. Point (3, 1) begins at (1 * 4 + 3) * 2 = 14, so index 14 is its grass and 15 its
    // dirt.
    data->SetLayers({{"Grass", "grass"}, {"Dirt", "dirt"}}, 4, 4);
    std::vector<float> weights = data->GetAlphamaps(0, 0, 4, 4);
    ASSERT_EQ(weights.size(), 32u);
    EXPECT_FLOAT_EQ(weights[0], 1.0f);
    // Point (x 3, y 1) is dirt.
    weights[(1 * 4 + 3) * 2 + 0] = 0.2f;
    weights[(1 * 4 + 3) * 2 + 1] = 0.8f;
    ASSERT_TRUE(data->SetAlphamaps(weights));
    // A list of the wrong length is refused and must leave the map alone, which the 0.8 read back
    // below also confirms.
    EXPECT_FALSE(data->SetAlphamaps({1.0f}));
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
    GameObject* go = w.Create("Terrain");
    go->transform()->SetPosition({-20, 0, -20});
    auto* terrain = go->AddComponent<Terrain>();
    terrain->terrainData = data;
    ASSERT_EQ(Terrain::activeTerrain(), terrain);
    // The way the wheels map a world point onto the alphamap.
    Vector3 p{12, 0, -8};
    Vector3 origin = terrain->GetPosition();
    // Works out to (12 + 20) / 40 * 4 = 3.2 and (-8 + 20) / 40 * 4 = 1.2, cut to point (3, 1), the
    // one painted dirt. The position has to lie inside the terrain: on the far edge the result
    // would be 4, one past the last index.
    int x = static_cast<int>((p.x - origin.x) / data->size().x * data->alphamapWidth());
    int y = static_cast<int>((p.z - origin.z) / data->size().z * data->alphamapHeight());
    std::vector<float> mix = data->GetAlphamaps(x, y, 1, 1);
    ASSERT_EQ(mix.size(), 2u);
    EXPECT_FLOAT_EQ(mix[1], 0.8f);
    EXPECT_EQ(data->splatPrototypes()[1].texture, "dirt");
    go->SetActive(false);
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
}

TEST(PhysicsDataTest, ComponentsAreRegisteredWithTheirFields) {
    TestWorld w;
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
                             "MeshCollider", "WheelCollider", "Terrain", "TerrainCollider"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
    const ComponentType* wheel = ComponentRegistry::Find("WheelCollider");
    ASSERT_NE(wheel, nullptr);
    std::vector<std::string> names;
    for (const auto& f : *wheel->fields)
        names.push_back(f.name);
    // The comparison covers order as well as names, so adding, renaming or moving a registered
    // field means changing this list too.
    EXPECT_EQ(names, (std::vector<std::string>{"isTrigger", "material", "center", "radius", "mass",
                                               "suspensionDistance", "forceAppPointDistance",
                                               "suspensionSpring", "forwardFriction",
                                               "sidewaysFriction", "wheelDampingRate",
                                               "motorTorque", "brakeTorque", "steerAngle"}));
    // A clone is a working body of its own.
    TestWorld& tw = w;
    Rigidbody* rb = MakeBox(tw, "Box", {0, 2, 0});
    // Differs from the 1.0 that MakeBox sets, so finding 3 on the copy shows the current value was
    // carried over. The ten steps below are 0.2 s of free fall, about 2 m/s.
    rb->mass = 3.0f;
    GameObject* copy = tw.world().Instantiate(*rb->gameObject());
    ASSERT_NE(copy->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->mass, 3.0f);
    tw.StepFrames(10);
    EXPECT_LT(copy->GetComponent<Rigidbody>()->velocity().y, -1.0f);
}

}
}

namespace engine::test {
namespace {

// Scene files author physics components by their field names; the track
// generator's road is a mesh collider on the "Track" layer with a material.
TEST(PhysicsDataTest, SceneFilesBuildWorkingColliders) {
    TestWorld w;
    std::string error;
    auto file = DataValue::Parse(R"({ "objects": [
        { "name": "Road", "layer": "Track",
          "components": [ { "type": "MeshCollider",
                            "fields": { "mesh": "HarbourRing-Road", "material": "Asphalt" } } ] },
        { "name": "Crate", "transform": { "position": [0, 50, 0] },
          "components": [ { "type": "Rigidbody", "fields": { "mass": 20, "constraints": "FreezeRotation",
                                                             "interpolation": "Interpolate" } },
                          { "type": "BoxCollider", "fields": { "size": [1, 1, 1] } } ] },
        { "name": "Broken",
          "components": [ { "type": "SphereCollider", "fields": { "radius": "big" } } ] } ] })",
                                 &error);
    ASSERT_TRUE(file) << error;
    auto result = SceneFile::Build(*file, "physics.json", w.world().activeSceneId());
    // The bad field is refused with its place named; nothing is built.
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.message().find("Broken"), std::string::npos) << result.message();
    EXPECT_NE(result.message().find("radius"), std::string::npos) << result.message();
    // Removes the Broken object, so that object must stay last in the array and "objects" must
    // stay the first member of the document.
    file->AsObject()[0].second.AsArray().pop_back();
    result = SceneFile::Build(*file, "physics.json", w.world().activeSceneId());
    ASSERT_TRUE(result.ok()) << result.message();
    for (GameObject* root : result.roots)
        w.world().Activate(*root);
    GameObject* road = GameObject::Find("Road");
    ASSERT_NE(road, nullptr);
    auto* mesh = road->GetComponent<MeshCollider>();
    ASSERT_TRUE(mesh->sharedMesh);
    EXPECT_GT(mesh->sharedMesh->triangleCount(), 100);
    EXPECT_EQ(mesh->material()->name, "Asphalt (Instance)");
    auto* crate = GameObject::Find("Crate")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(crate->mass, 20.0f);
    EXPECT_EQ(crate->constraints, RigidbodyConstraints::FreezeRotation);
    // Somewhere on the road a ray from above meets it.
    const Vector3 v = mesh->sharedMesh->vertices[0];
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(v + Vector3(0, 20, 0), Vector3::down, hit, 40.0f));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_EQ(hit.collider->gameObject()->layer(), LayerMask::NameToLayer("Track"));
}

}
}
