/*
 * Drives a single wheel over made-up ground and checks what it does with the surface it finds:
 * skid sections, sound, particles and flags. A test builds ground, surface table and wheel with
 * the Make helpers, then calls Ride, which moves the kinematic body and steps the world one frame.
 * Results are read from the wheel, its AudioSource and the shared Skidmark. A second fixture swaps
 * the slab for a terrain, where layer textures decide instead of physics materials.
 */
#include "vehicle/Wheels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/data/Prefab.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/TerrainData.h"
#include "support/TestWorld.h"
#include "vehicle/Skidmark.h"
#include "vehicle/SurfaceManager.h"

namespace leanline {
namespace {

using engine::AssetRef;
using engine::GameObject;
using engine::Vector3;

// Builds one table row for a physics material. The same string sets the surface name and the
// loaded asset, so the two agree; an empty particle name leaves the row without a skid particle.
PhysicMaterialSurface MaterialEntry(const char* material, SurfaceType type, bool marks,
                                    bool penalty = false, const char* particle = "") {
    PhysicMaterialSurface s;
    s.surfaceName = material;
    s.surfaceType = type;
    s.physicMaterial = engine::Assets::Load<engine::PhysicMaterial>(material);
    if (*particle) s.skidParticle = engine::Assets::Load<engine::Prefab>(particle);
    // The clip follows the surface type alone, so every material that is not OnRoad gets the grass
    // sound.
    s.skidSound = engine::Assets::Load<engine::AudioClip>(
        type == SurfaceType::OnRoad ? "BikeSkidAsphalt" : "BikeSkidGrass");
    s.allowSkidmark = marks;
    s.isPenaltySurface = penalty;
    return s;
}

// A wheel on a body moved by the test (kinematic, so its velocity is the
// test's), over a ground slab of a physics material, with the scene's
// surface table and skidmark builder.
class WheelsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameComponents(); }

    void MakeGround(const char* material) {
        ground = world.Create("Ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Track"));
        // The slab is 1 m thick, so a centre at -0.5 puts its top at y = 0 and wheel heights can
        // be read as heights above ground.
        ground->transform()->SetPosition({0, -0.5f, 0});
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->size = {400, 1, 400};
        box->sharedMaterial = engine::Assets::Load<engine::PhysicMaterial>(material);
        // The collider's own copy, as a scene's colliders hand out at run time.
        instanceName = box->material()->name;
    }

    // Also creates the Skidmark, so a test that skips this helper has neither a table nor a mark
    // builder.
    void MakeTable(std::vector<PhysicMaterialSurface> entries) {
        GameObject* go = world.Create("Surfaces");
        table = go->AddComponent<SurfaceManager>();
        table->physicMaterialSurface = std::move(entries);
        marks = world.Create("Skidmarks")->AddComponent<Skidmark>();
    }

    // At the default height the wheel touches the ground: 0.3 m of radius plus 0.3 m of suspension
    // reach down 0.6 m, more than the 0.5 m to the slab.
    void MakeWheel(float height = 0.5f) {
        body = world.Create("Bike");
        body->transform()->SetPosition({0, height, 0});
        rigid = body->AddComponent<engine::Rigidbody>();
        rigid->isKinematic = true;
        GameObject* w = world.Create("Wheel", body);
        w->SetLayer(engine::LayerMask::NameToLayer("Racer"));
        auto* c = w->AddComponent<engine::WheelCollider>();
        c->radius = 0.3f;
        c->suspensionDistance = 0.3f;
        source = w->AddComponent<engine::AudioSource>();
        // With play on awake off, a playing source shows that the wheel itself started the sound.
        source->playOnAwake = false;
        wheel = w->AddComponent<Wheels>();
    }

    // One frame moving forward at `speed` m/s.
    void Ride(float speed, bool slipping) {
        // Set before the step so that the wheel's update sees it. The wheel may change the flag
        // during that same step, which the off-road test relies on.
        wheel->shouldEmit = slipping;
        const Vector3 p = rigid->position();
        // Moves the distance of one 0.02 s frame: 10 m/s gives 0.2 m. The body gets there during
        // the step, not at this call.
        rigid->MovePosition(p + Vector3(0, 0, speed * 0.02f));
        world.Step();
    }

    // Holds the objects that the pointers below refer to. Those stay null until the matching Make
    // helper has run.
    engine::test::TestWorld world;
    GameObject* ground = nullptr;
    GameObject* body = nullptr;
    engine::Rigidbody* rigid = nullptr;
    engine::AudioSource* source = nullptr;
    SurfaceManager* table = nullptr;
    Skidmark* marks = nullptr;
    Wheels* wheel = nullptr;
    std::string instanceName;
};

TEST_F(WheelsTest, MaterialInstanceMatchesItsTableEntryAndMakesOneParticlePerTemplate) {
    MakeGround("Asphalt");
    // Makes sure that the ground really carries an instance name; otherwise the match with the
    // plain table name would prove nothing.
    ASSERT_EQ(instanceName, "Asphalt (Instance)");
    // Both rows name the same particle template, so one instance per row would leave two children
    // under the wheel.
    MakeTable({MaterialEntry("Asphalt", SurfaceType::OnRoad, true, false, "SkidSmoke"),
               MaterialEntry("Concrete", SurfaceType::OnRoad, true, false, "SkidSmoke")});
    MakeWheel();
    Ride(0, false);
    Ride(0, false);
    ASSERT_TRUE(wheel->currentPhysicMaterial);
    EXPECT_EQ(wheel->currentPhysicMaterial->name, "Asphalt (Instance)");
    EXPECT_TRUE(wheel->useSkidmarks);
    EXPECT_EQ(source->clip.name(), "BikeSkidAsphalt");
    EXPECT_TRUE(source->isPlaying());
    // The shared template made one instance under the wheel, and it is the emitter.
    EXPECT_EQ(wheel->wheelParticleChildren, (std::vector<std::string>{"SkidSmoke(Clone)"}));
    ASSERT_TRUE(wheel->particleToEmit);
    EXPECT_EQ(wheel->particleToEmit->gameObject()->name, "SkidSmoke(Clone)");
    EXPECT_FALSE(wheel->particleToEmit->enableEmission);
}

TEST_F(WheelsTest, SlippingOnTheRoadLaysAStripAndTurnsUpTheSkid) {
    MakeGround("Asphalt");
    MakeTable({MaterialEntry("Asphalt", SurfaceType::OnRoad, true, false, "SkidSmoke")});
    MakeWheel();
    Ride(0, false);
    EXPECT_EQ(wheel->lastSkid, -1);
    std::vector<int> strip;
    for (int i = 0; i < 20; ++i) {
        Ride(10.0f, true);  // 0.2 m a frame: a section every five frames
        // Records lastSkid just when it changes, as several frames share a section. A break in the
        // strip would show up as a -1 in the list.
        if (strip.empty() || strip.back() != wheel->lastSkid) strip.push_back(wheel->lastSkid);
    }
    EXPECT_EQ(strip, (std::vector<int>{0, 1, 2, 3, 4}));
    // Each section stores the index of the one before it; this link joins section 1 to section 0.
    EXPECT_EQ(marks->ring().skidmarks[1].LastIndex, 0);
    EXPECT_EQ(marks->ring().skidmarks[0].Intensity, 127);
    EXPECT_GE(source->volume, 0.5f);
    EXPECT_GT(wheel->particleToEmit->particleCount(), 0);
    // Stopping the slide ends the strip.
    Ride(10.0f, false);
    EXPECT_EQ(wheel->lastSkid, -1);
}

TEST_F(WheelsTest, OffRoadRaisesDustAndRumbleAtSpeedWithoutMarks) {
    MakeGround("Grass");
    MakeTable({MaterialEntry("Grass", SurfaceType::OffRoad, false, false, "SkidDust")});
    MakeWheel();
    Ride(4.0f, false);
    Ride(4.0f, false);
    // The test passed false for slipping, so the flag turning true at 8 m/s is the wheel's own
    // doing.
    EXPECT_FALSE(wheel->shouldEmit);  // 4 m/s is not enough
    Ride(8.0f, false);
    Ride(8.0f, false);
    EXPECT_TRUE(wheel->shouldEmit);
    // The rule's 0.5, plus the slip of a wheel that is only starting to turn
    // (the source holds volumes at 1 at most).
    EXPECT_GE(source->volume, 0.5f);
    // The expected value is rebuilt from the wheel's last hit: slips of 0.2 and 0.1 would give
    // 0.8, while 0.4 and 0.3 would pass 1 and be held there.
    EXPECT_NEAR(source->volume,
                std::min(1.0f, 0.5f + std::fabs(wheel->wheelHit.forwardSlip) +
                                   std::fabs(wheel->wheelHit.sidewaysSlip)),
                1e-4f);
    EXPECT_EQ(wheel->lastSkid, -1);
    // A mark index of 0 shows that no section was added in any frame, not just that the strip has
    // ended.
    EXPECT_EQ(marks->markIndex(), 0);
    EXPECT_EQ(source->clip.name(), "BikeSkidGrass");
}

TEST_F(WheelsTest, AWheelInTheAirStopsTheStripAndFadesTheSkid) {
    MakeGround("Asphalt");
    MakeTable({MaterialEntry("Asphalt", SurfaceType::OnRoad, true)});
    MakeWheel();
    for (int i = 0; i < 8; ++i)
        Ride(10.0f, true);
    EXPECT_GE(wheel->lastSkid, 0);
    // Five metres is far beyond the 0.6 m that radius and suspension reach, so the wheel loses
    // contact.
    rigid->MovePosition(Vector3(0, 5, rigid->position().z));
    world.Step();
    // Read after the lifting step, so the comparison covers exactly one frame in the air. Slipping
    // stays on in that frame, showing that the strip ends for lack of contact.
    const float volume = source->volume;
    Ride(10.0f, true);
    EXPECT_EQ(wheel->lastSkid, -1);
    EXPECT_NEAR(source->volume, volume - 0.02f, 1e-4f);
}

TEST_F(WheelsTest, TwoEntriesForOneMaterialApplyInOrderAndTheLastFlagsStand) {
    MakeGround("Asphalt");
    // The rows have opposite flags. Stopping at the first match would leave skidmarks on and the
    // penalty off, the reverse of what is expected.
    MakeTable({MaterialEntry("Asphalt", SurfaceType::OnRoad, true, false),
               MaterialEntry("Asphalt", SurfaceType::OnRoad, false, true)});
    MakeWheel();
    Ride(0, false);
    Ride(0, false);
    EXPECT_FALSE(wheel->useSkidmarks);
    EXPECT_TRUE(wheel->wheelOnPenaltySurface);
}

TEST_F(WheelsTest, WithoutASurfaceTableTheWheelStaysIdle) {
    MakeGround("Asphalt");
    MakeWheel();
    // An arbitrary mark: a wheel that processed these slipping frames would overwrite it with a
    // section index or -1.
    wheel->lastSkid = 3;
    Ride(10.0f, true);
    Ride(10.0f, true);
    EXPECT_EQ(wheel->lastSkid, 3);
    EXPECT_FALSE(wheel->currentPhysicMaterial);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(WheelsTest, SetupWheelColliderKeepsTheTargetPosition) {
    MakeGround("Asphalt");
    MakeWheel();
    auto* c = wheel->GetComponent<engine::WheelCollider>();
    // The target position is not an argument of SetupWheelCollider. Replacing the whole spring
    // struct, rather than its spring and damper, would lose this value.
    c->suspensionSpring.targetPosition = 0.3f;
    wheel->SetupWheelCollider(150, 60000, 4500);
    EXPECT_EQ(c->mass, 150.0f);
    EXPECT_EQ(c->suspensionSpring.spring, 60000.0f);
    EXPECT_EQ(c->suspensionSpring.damper, 4500.0f);
    EXPECT_EQ(c->suspensionSpring.targetPosition, 0.3f);
    EXPECT_EQ(c->wheelDampingRate, 1.0f);
}

// A flat terrain of 100 x 100 m at the origin with a road and a grass layer;
// its alphamap is 4 x 4 points: the -X half all road, the +X half split
// (0.5 / 0.5 at z < 50, 0.3 / 0.7 beyond).
class TerrainWheelsTest : public WheelsTest {
protected:
    // The active terrain is a process-wide list that only leaves it when
    // disabled; a world torn down without that would leave it dangling.
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the world still exists
        // here. The ground is null if the terrain was never made.
        if (ground) engine::Object::DestroyImmediate(ground);
    }

    void MakeTerrain() {
        auto data = std::make_shared<engine::TerrainData>();
        data->SetSize({100, 10, 100});
        data->SetLayers({{"Road", "road"}, {"Grass", "grass"}}, 4, 4);
        std::vector<float> weights;
        for (int z = 0; z < 4; ++z)
            for (int x = 0; x < 4; ++x) {
                const float grass = x < 2 ? 0.0f : (z < 2 ? 0.5f : 0.7f);
                // Weights run layer by layer within a point, then along x, then along z, so the
                // weight of a layer sits at (z * 4 + x) * 2 + layer.
                weights.push_back(1.0f - grass);
                weights.push_back(grass);
            }
        // A failed ASSERT leaves just this helper, before the ground object is created.
        ASSERT_TRUE(data->SetAlphamaps(weights));
        ground = world.Create("Terrain");
        ground->SetLayer(engine::LayerMask::NameToLayer("Terrain"));
        ground->AddComponent<engine::Terrain>()->terrainData = AssetRef<engine::TerrainData>(data);
        ground->AddComponent<engine::TerrainCollider>()->terrainData =
            AssetRef<engine::TerrainData>(data);
    }
};

TEST_F(TerrainWheelsTest, HeaviestLayerDecidesAndTiesGoToTheLowerLayer) {
    MakeTerrain();
    MakeTable({});
    MakeWheel();
    EXPECT_EQ(wheel->GetTextureMix({10, 0, 10}), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(wheel->GetTerrainTexture({10, 0, 10}), 0);
    // Each point covers 25 m: x = 60 falls in column 2 and z = 10 in row 0, where the weights are
    // equal. At z = 80 the row is 3, where grass has 0.7.
    EXPECT_EQ(wheel->GetTerrainTexture({60, 0, 10}), 0);  // 0.5 and 0.5
    EXPECT_EQ(wheel->GetTerrainTexture({60, 0, 80}), 1);  // 0.3 and 0.7
    // Outside the map the edge decides.
    EXPECT_EQ(wheel->GetTerrainTexture({160, 0, 180}), 1);
}

TEST_F(TerrainWheelsTest, OnTerrainTheTextureEntryDecides) {
    MakeTerrain();
    MakeTable({});
    TerrainSurface grass;
    grass.surfaceType = SurfaceType::OffRoad;
    grass.texture = "grass";
    grass.allowSkidmark = false;
    grass.isPenaltySurface = true;
    TerrainSurface road;
    road.texture = "road";
    road.allowSkidmark = true;
    // Grass is the last row, so ending up on road later shows that the texture picks the row, not
    // the order.
    table->terrainSurfaceTypes = {road, grass};
    MakeWheel();
    body->transform()->SetPosition({60, 0.5f, 80});
    Ride(0, false);
    Ride(0, false);
    EXPECT_EQ(wheel->currentTexture, "grass");
    EXPECT_TRUE(wheel->wheelOnPenaltySurface);
    EXPECT_FALSE(wheel->useSkidmarks);
    // Going from grass to road checks that the flags are set afresh and the penalty does not
    // stick. The extra step carries the body over before the frames at rest.
    rigid->MovePosition({10, 0.5f, 10});
    world.Step();
    Ride(0, false);
    Ride(0, false);
    EXPECT_EQ(wheel->currentTexture, "road");
    EXPECT_TRUE(wheel->useSkidmarks);
    EXPECT_FALSE(wheel->wheelOnPenaltySurface);
}

}
}
