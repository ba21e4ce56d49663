#include "replay/GhostVehicle.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "race/ProgressTracker.h"
#include "replay/ReplayTestSupport.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Vector3;
using test::FloatingBike;

std::shared_ptr<engine::Material> Paint(const engine::Color& c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->SetColor(c);
    return m;
}

// The player's bike of a time trial with its ghost recorder, riding at 20 m/s;
// its body wears one paint, its rider two materials, its brake lights their own.
class GhostVehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        race = test::IdleRaceManager(world);
        player.root->tag = "Player";
        player.root->AddComponent<ProgressTracker>()->SetEnabled(false);
        player.chassis->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            Paint({0.8f, 0.1f, 0.1f, 1.0f}));
        GameObject* rider = world.Create("Rider", player.chassis);
        rider->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(
            {Paint({0.1f, 0.1f, 0.8f, 1.0f}), Paint({0.9f, 0.9f, 0.9f, 1.0f})});
        GameObject* lights = world.Create("Brake Lights", player.chassis);
        player.bike->brakelightGroup = lights;
        player.root->AddComponent<engine::AudioSource>();
        recorder = player.root->AddComponent<GhostVehicle>();
        world.Step();
        recorder->SetRecord(true);
    }

    // Rides a lap of `frames` physics steps and completes it.
    GhostVehicle* Lap(int frames, bool firstLap, bool beatLastLap) {
        world.StepFrames(frames);
        player.stats->GhostVehicleLogic(firstLap, beatLastLap);
        GameObject* ghost = race->activeGhostCar.get();
        return ghost ? ghost->GetComponent<GhostVehicle>() : nullptr;
    }

    engine::test::TestWorld world;
    RaceManager* race = nullptr;
    FloatingBike player{world, "SportBike_Player", {0, 1, 0}, {0, 0, 20}, 0.4f};
    GhostVehicle* recorder = nullptr;
};

TEST_F(GhostVehicleTest, LapOneIsTheGhostOfLapTwoAFasterLapReplacesItASlowerOneKeepsIt) {
    GhostVehicle* ghost = Lap(50, true, false);
    ASSERT_TRUE(ghost);
    const std::vector<GhostVehicle::VehicleState> lap1 = ghost->vehicleState;
    EXPECT_EQ(lap1.size(), 50u);
    EXPECT_EQ(ghost->motorbikeChassisState.size(), 50u);
    EXPECT_TRUE(recorder->vehicleState.empty());
    EXPECT_TRUE(recorder->motorbikeChassisState.empty());
    EXPECT_EQ(recorder->vehicleStateCache.size(), 50u);

    // A faster lap 2 rides as the ghost of lap 3.
    ghost = Lap(40, false, true);
    ASSERT_TRUE(ghost);
    ASSERT_EQ(ghost->vehicleState.size(), 40u);
    EXPECT_NE(ghost->vehicleState.front().Position, lap1.front().Position);
    const std::vector<GhostVehicle::VehicleState> lap2 = ghost->vehicleState;
    const auto lap2Chassis = ghost->motorbikeChassisState;

    // A slower lap 3 keeps lap 2, with lap 2's own chassis lean.
    ghost = Lap(60, false, false);
    ASSERT_TRUE(ghost);
    ASSERT_EQ(ghost->vehicleState.size(), 40u);
    EXPECT_EQ(ghost->vehicleState.front().Position, lap2.front().Position);
    ASSERT_EQ(ghost->motorbikeChassisState.size(), 40u);
    EXPECT_EQ(ghost->motorbikeChassisState.back().chassisRot, lap2Chassis.back().chassisRot);
}

TEST_F(GhostVehicleTest, TheOldGhostDisappearsWhenANewOneStarts) {
    GhostVehicle* first = Lap(50, true, false);
    ASSERT_TRUE(first);
    engine::Ref<GameObject> firstGhost(first->gameObject());
    GhostVehicle* second = Lap(10, false, true);  // the old one is still riding
    ASSERT_TRUE(second);
    world.Step();
    EXPECT_FALSE(firstGhost);
    EXPECT_TRUE(race->activeGhostCar);
    EXPECT_EQ(world.world().FindObjectsOfType<GhostVehicle>().size(), 2u);  // recorder + ghost
}

TEST_F(GhostVehicleTest, TheGhostIsNoRacerRidesItsLapOnceAndRemovesItself) {
    GhostVehicle* ghost = Lap(30, true, false);
    ASSERT_TRUE(ghost);
    GameObject* g = ghost->gameObject();
    EXPECT_EQ(g->name, "Ghost");
    EXPECT_EQ(g->tag, "Untagged");
    const int ignore = engine::LayerMask::NameToLayer("IgnoreCollision");
    for (engine::Transform* child : g->transform()->children())
        EXPECT_EQ(child->gameObject()->layer(), ignore) << child->gameObject()->name;
    // Not counted as a racer, at once.
    EXPECT_EQ(RaceManager::AllRacers(), (std::vector<Statistics*>{player.stats}));
    EXPECT_TRUE(g->GetComponent<engine::AudioSource>()->mute);
    EXPECT_FALSE(ghost->record);
    EXPECT_TRUE(ghost->play);
    EXPECT_TRUE(ghost->PlaysChassis());
    world.Step();
    EXPECT_FALSE(g->GetComponent<Statistics>());
    EXPECT_FALSE(g->GetComponent<ProgressTracker>());
    auto* bike = g->GetComponent<Motorbike_Controller>();
    EXPECT_FALSE(bike->brakelightGroup);
    EXPECT_TRUE(player.bike->brakelightGroup);
    // Frames 1 .. 28 of its 30 play, then it is gone.
    engine::Ref<GameObject> alive(g);
    EXPECT_EQ(ghost->CurrentFrame, 1);
    EXPECT_TRUE(bike->controllable);
    world.StepFrames(27);
    ASSERT_TRUE(alive);
    EXPECT_EQ(ghost->CurrentFrame, 28);
    world.Step();
    EXPECT_FALSE(alive);
}

TEST_F(GhostVehicleTest, EveryMaterialOfTheGhostIsTranslucentOnSingleAndMultiMaterialRenderers) {
    GhostVehicle* ghost = Lap(5, true, false);
    ASSERT_TRUE(ghost);
    auto renderers = ghost->gameObject()->GetComponentsInChildren<engine::Renderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    int materials = 0;
    for (engine::Renderer* r : renderers) {
        for (engine::Material* m : r->materials()) {
            EXPECT_EQ(m->shader()->name(), "Transparent/Diffuse");
            EXPECT_FLOAT_EQ(m->color().a, 0.3f);
            ++materials;
        }
    }
    EXPECT_EQ(materials, 3);
    // The player's own bike keeps its paint.
    EXPECT_EQ(player.chassis->GetComponent<engine::Renderer>()->sharedMaterial()->shader()->name(),
              "Standard");
    EXPECT_FLOAT_EQ(player.chassis->GetComponent<engine::Renderer>()->sharedMaterial()->color().r,
                    0.8f);

    // Asked for a ghost material that is not set: translucent all the same.
    race->useGhostMaterial = true;
    ghost = Lap(5, false, true);
    for (engine::Renderer* r : ghost->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        for (engine::Material* m : r->materials())
            EXPECT_EQ(m->shader()->name(), "Transparent/Diffuse");

    // With a ghost material set, it replaces every slot.
    race->ghostMaterial = engine::AssetRef<engine::Material>(Paint({0, 1, 0, 0.5f}));
    ghost = Lap(5, false, true);
    for (engine::Renderer* r : ghost->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        for (const auto& slot : r->sharedMaterials)
            EXPECT_EQ(slot.get(), race->ghostMaterial.get());
}

TEST_F(GhostVehicleTest, NoGhostIsMadeWhenGhostsAreSwitchedOff) {
    race->enableGhostVehicle = false;
    EXPECT_FALSE(Lap(20, true, false));
    EXPECT_EQ(recorder->vehicleState.size(), 20u);  // nothing was taken from the recorder
}

TEST_F(GhostVehicleTest, TheGhostNeverBlocksThePlayer) {
    // The player stands still ahead of the line and the ghost rides the lap
    // it recorded through the spot where the player stands.
    GhostVehicle* ghost = Lap(40, true, false);
    ASSERT_TRUE(ghost);
    player.body->SetPosition({0, 1, 6});
    player.body->SetVelocity({});
    player.body->SetAngularVelocity({});
    world.StepFrames(30);
    // The ghost went through; the player was never pushed.
    EXPECT_GT(ghost->gameObject()->transform()->position().z, 10.0f);
    EXPECT_LT(Vector3::Distance(player.body->position(), {0, 1, 6}), 0.01f);
}

}
}
