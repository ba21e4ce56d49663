// Loads the generated Harbour Ring scene the way the game does. The scene
// names components of the race, physics and drawing modules; until all three
// are part of the build this file compiles to nothing.
#if __has_include("app/GameComponents.h") &&                                        \
                  __has_include("race/RaceManager.h") &&                            \
                                __has_include("platform/physics/MeshCollider.h") && \
                                              __has_include("platform/render/MeshFilter.h")

#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/MeshFilter.h"
#include "race/Brakezone.h"
#include "race/Checkpoint.h"
#include "race/CheckpointContainer.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/SpawnpointContainer.h"
#include "race/WaypointCircuit.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Vector3;

class TrackSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("HarbourRing", &error)) << error;
        world.Step();
    }
    engine::test::TestWorld world;
};

TEST_F(TrackSceneTest, HoldsEveryRaceObjectWired) {
    RaceManager* race = world.world().FindObjectOfType<RaceManager>();
    ASSERT_NE(race, nullptr);
    EXPECT_NE(world.world().FindObjectOfType<RankManager>(), nullptr);
    ASSERT_TRUE(race->pathContainer);
    ASSERT_TRUE(race->spawnpointContainer);
    ASSERT_TRUE(race->checkpointContainer);
    ASSERT_TRUE(race->timeTrialStartPoint);
    EXPECT_NE(race->spawnpointContainer->GetComponent<SpawnpointContainer>(), nullptr);
    EXPECT_NE(race->checkpointContainer->GetComponent<CheckpointContainer>(), nullptr);

    WaypointCircuit* circuit = race->pathContainer->GetComponent<WaypointCircuit>();
    ASSERT_NE(circuit, nullptr);
    EXPECT_GE(circuit->numPoints, 50);
    EXPECT_EQ(circuit->numPoints, race->pathContainer->transform()->childCount());
    circuit->GetRoutePosition(0.0f);
    EXPECT_GT(circuit->Length, 2700.0f);
    EXPECT_LT(circuit->Length, 2800.0f);

    EXPECT_GE(race->spawnpointContainer->transform()->childCount(), 8);
    int timed = 0, traps = 0;
    for (auto* c : race->checkpointContainer->GetComponentsInChildren<Checkpoint>()) {
        (c->checkpointType == CheckpointType::TimeCheckpoint ? timed : traps)++;
        auto* box = c->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
    }
    EXPECT_GE(timed, 4);
    EXPECT_GE(traps, 2);

    GameObject* finish = GameObject::FindWithTag("FinishLine");
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(finish->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_TRUE(finish->GetComponent<engine::BoxCollider>()->isTrigger);

    float slowest = 1e9f;
    for (auto* z : world.world().FindObjectsOfType<Brakezone>())
        slowest = std::min(slowest, z->targetSpeed);
    EXPECT_LT(slowest, 35.0f);
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(TrackSceneTest, TheRoadIsSolidUnderEveryWaypoint) {
    GameObject* road = GameObject::Find("Collider-Road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->layer(), engine::LayerMask::NameToLayer("Track"));
    auto* collider = road->GetComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    ASSERT_TRUE(collider->sharedMesh);
    ASSERT_NE(road->GetComponent<engine::MeshFilter>(), nullptr);

    GameObject* circuit = GameObject::Find("Circuit");
    ASSERT_NE(circuit, nullptr);
    for (int i = 0; i < circuit->transform()->childCount(); ++i) {
        Vector3 p = circuit->transform()->GetChild(i)->position();
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(p + Vector3::up * 5.0f, Vector3::down, hit, 10.0f))
            << "no ground under waypoint " << i;
        EXPECT_EQ(hit.collider->gameObject(), road) << "waypoint " << i;
        EXPECT_NEAR(hit.point.y, p.y, 0.05f);
    }
}

}
}

#endif
