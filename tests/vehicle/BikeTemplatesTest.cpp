/*
 * Loads the bike templates and the track surface table as assets and checks the components,
 * references and settings stored in them. The parameterised test instantiates each bike and
 * inspects the copy, while the other two tests read the template's root object directly. In each
 * test a TestWorld exists and the game's components are registered before the first asset is
 * loaded; a new test should keep that order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/data/Prefab.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "race/ChildCameraPosition.h"
#include "race/ProgressTracker.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/SurfaceManager.h"
#include "vehicle/VehicleNitro.h"
#include "vehicle/Wheels.h"

namespace leanline {
namespace {

using engine::GameObject;

// One bike template and what sets it apart: the tag its copy must carry, and whether it is meant
// for the player, which decides if a VehicleNitro is expected.
struct TemplateCase {
    const char* name;
    const char* tag;
    bool player;
};

class BikeTemplatesTest : public ::testing::TestWithParam<TemplateCase> {
protected:
    // The world member is constructed before SetUp runs, so registration takes place with a world
    // already there. Each parameter gets its own fixture and therefore a fresh world.
    void SetUp() override { RegisterGameComponents(); }
    engine::test::TestWorld world;
};

TEST_P(BikeTemplatesTest, TemplateCarriesEverythingARacerNeeds) {
    auto prefab = engine::Assets::Load<engine::Prefab>(GetParam().name);
    ASSERT_TRUE(prefab) << GetParam().name;
    GameObject* bike = engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab));
    ASSERT_TRUE(bike);
    // The instantiated object takes the template's name with "(Clone)" appended, so code that
    // looks a bike up by its plain template name will not match the copy.
    EXPECT_EQ(bike->name, std::string(GetParam().name) + "(Clone)");
    EXPECT_EQ(bike->tag, GetParam().tag);
    EXPECT_EQ(bike->layer(), engine::LayerMask::NameToLayer("Racer"));
    EXPECT_TRUE(bike->GetComponent<engine::Rigidbody>());
    EXPECT_TRUE(bike->GetComponent<Statistics>());
    EXPECT_TRUE(bike->GetComponent<ProgressTracker>());
    // Compares both ways: a player template must have the component and an opponent template must
    // not. The controller's enableNitro flag is separate and is expected on for both kinds.
    EXPECT_EQ(bike->GetComponent<VehicleNitro>() != nullptr, GetParam().player);

    const auto* c = bike->GetComponent<Motorbike_Controller>();
    ASSERT_TRUE(c);
    // References point into the copy, not at the template.
    ASSERT_TRUE(c->chassis);
    // A reference still aimed at the template would pass the null check above; comparing its root
    // with the copy catches that.
    EXPECT_EQ(c->chassis->root(), bike);
    ASSERT_TRUE(c->frontWheelCollider && c->rearWheelCollider);
    EXPECT_TRUE(c->frontWheelCollider->GetComponent<Wheels>());
    EXPECT_TRUE(c->rearWheelCollider->GetComponent<Wheels>());
    // The bike faces along its local +Z, so the signs catch front and rear wheels that have been
    // swapped.
    EXPECT_GT(c->frontWheelCollider->transform()->localPosition().z, 0.0f);
    EXPECT_LT(c->rearWheelCollider->transform()->localPosition().z, 0.0f);
    EXPECT_TRUE(c->frontWheelTransform && c->rearWheelTransform);
    EXPECT_TRUE(c->handlebars);
    EXPECT_TRUE(c->brakelightGroup);
    ASSERT_TRUE(c->nitroGroup);
    EXPECT_GE(c->nitroGroup->GetComponentsInChildren<engine::ParticleSystem>().size(), 1u);
    EXPECT_TRUE(c->engineAudioSource && c->nitroAudioSource);
    EXPECT_TRUE(c->engineSound);
    EXPECT_TRUE(c->nitroSound);
    EXPECT_EQ(c->crashSounds.size(), 3u);
    EXPECT_TRUE(c->enableNitro);
    EXPECT_TRUE(c->enableSlipstream);

    // A set ignores duplicates and order: two mounts of the same mode pass, but a missing mode or
    // an additional one fails.
    std::set<CameraMode> mounts;
    for (auto* mount : bike->GetComponentsInChildren<ChildCameraPosition>(true))
        mounts.insert(mount->mode);
    EXPECT_EQ(mounts, (std::set<CameraMode>{CameraMode::Fixed, CameraMode::FirstPerson}));
}

INSTANTIATE_TEST_SUITE_P(Bikes, BikeTemplatesTest,
                         ::testing::Values(TemplateCase{"SportBike_Player", "Player", true},
                                           TemplateCase{"SportBike_Opponent", "Opponent", false},
                                           TemplateCase{"TourerBike_Player", "Player", true},
                                           TemplateCase{"TourerBike_Opponent", "Opponent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BikeTemplatesDiffer, TheTourerIsHeavierAndSlowerThanTheSportBike) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    auto sport = engine::Assets::Load<engine::Prefab>("SportBike_Player");
    auto tourer = engine::Assets::Load<engine::Prefab>("TourerBike_Player");
    ASSERT_TRUE(sport && tourer);
    const auto* s = sport->root()->GetComponent<Motorbike_Controller>();
    const auto* t = tourer->root()->GetComponent<Motorbike_Controller>();
    // These checks fix the order of the two bikes, not their numbers, so either can be retuned as
    // long as the tourer stays strictly heavier and strictly lower in the other three values.
    EXPECT_GT(tourer->root()->GetComponent<engine::Rigidbody>()->mass,
              sport->root()->GetComponent<engine::Rigidbody>()->mass);
    EXPECT_LT(t->topSpeed, s->topSpeed);
    EXPECT_LT(t->maxLeanAngle, s->maxLeanAngle);
    EXPECT_LT(t->maxSteerAngle, s->maxSteerAngle);
}

TEST(TrackSurfacesTest, RoadTakesMarksAndGrassRaisesDust) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    auto prefab = engine::Assets::Load<engine::Prefab>("TrackSurfaces");
    ASSERT_TRUE(prefab);
    const auto* table = prefab->root()->GetComponent<SurfaceManager>();
    ASSERT_TRUE(table);
    // Record that both materials were met. Without them a table lacking Asphalt or Grass would
    // pass, because the checks inside the loop would simply not run.
    bool road = false, grass = false;
    for (const PhysicMaterialSurface& s : table->physicMaterialSurface) {
        // An ASSERT rather than an EXPECT, because the lines below dereference the material and
        // the particle; a null one ends the test here.
        ASSERT_TRUE(s.physicMaterial && s.skidParticle && s.skidSound) << s.surfaceName;
        // Rows are recognised by the name of their physics material, not by surfaceName, so
        // renaming the material asset breaks this test.
        if (s.physicMaterial->name == "Asphalt") {
            road = true;
            EXPECT_EQ(s.surfaceType, SurfaceType::OnRoad);
            EXPECT_TRUE(s.allowSkidmark);
        }
        if (s.physicMaterial->name == "Grass") {
            grass = true;
            EXPECT_EQ(s.surfaceType, SurfaceType::OffRoad);
            EXPECT_FALSE(s.allowSkidmark);
            EXPECT_EQ(s.skidParticle->root()->name, "SkidDust");
        }
    }
    EXPECT_TRUE(road && grass);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(table->terrainSurfaceTypes.empty());
    for (const TerrainSurface& s : table->terrainSurfaceTypes)
        EXPECT_EQ(s.allowSkidmark, s.surfaceType == SurfaceType::OnRoad) << s.texture;
}

}
}
