// Loads the generated Harbour Ring scene the way the game does: first its race
// objects on their own, then the whole scene with its colliders and meshes.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameComponents.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/DataValue.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/World.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "race/Brakezone.h"
#include "race/Checkpoint.h"
#include "race/CheckpointContainer.h"
#include "race/RaceManager.h"
#include "race/RaceSceneCheck.h"
#include "race/RankManager.h"
#include "race/SpawnpointContainer.h"
#include "race/WaypointCircuit.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::DataValue;
using engine::GameObject;
using engine::Vector3;

// The scene without the components of modules this build lacks, so the race
// objects can be checked before the physics and drawing modules are built in.
void DropUnknownComponents(DataValue& object) {
    if (DataValue* comps = const_cast<DataValue*>(object.Find("components"))) {
        auto& list = comps->AsArray();
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [](const DataValue& c) {
                               return !engine::ComponentRegistry::Find(c.Find("type")->AsString());
                           }),
            list.end());
    }
    if (DataValue* kids = const_cast<DataValue*>(object.Find("children")))
        for (DataValue& k : kids->AsArray())
            DropUnknownComponents(k);
}

// The race objects of the generated track, found and wired by the race
// manager: the circuit of one lap, the grid, the time-trial start, the
// checkpoints (timed ones and speed traps), the finish line and brake zones.
// Gives each timed checkpoint and speed trap to `eachCheckpoint`.
template <class F>
void ExpectTheRaceObjectsWired(engine::World& world, F&& eachCheckpoint) {
    RaceManager* race = world.FindObjectOfType<RaceManager>();
    ASSERT_NE(race, nullptr);
    EXPECT_NE(world.FindObjectOfType<RankManager>(), nullptr);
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
    // The circuit's curve through the waypoints is the lap.
    circuit->GetRoutePosition(0.0f);
    EXPECT_GT(circuit->Length, 2700.0f);
    EXPECT_LT(circuit->Length, 2800.0f);

    EXPECT_GE(race->spawnpointContainer->transform()->childCount(), 8);
    int timed = 0, traps = 0;
    for (auto* c : race->checkpointContainer->GetComponentsInChildren<Checkpoint>()) {
        (c->checkpointType == CheckpointType::TimeCheckpoint ? timed : traps)++;
        eachCheckpoint(*c);
    }
    EXPECT_GE(timed, 4);
    EXPECT_GE(traps, 2);
    ASSERT_NE(GameObject::FindWithTag("FinishLine"), nullptr);
    float slowest = 1e9f;
    for (auto* z : world.FindObjectsOfType<Brakezone>())
        slowest = std::min(slowest, z->targetSpeed);
    EXPECT_LT(slowest, 35.0f);
}

TEST(TrackSceneRaceTest, TheRaceObjectsLoadAndPassTheRaceSceneCheck) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    auto text = engine::ReadWholeFile(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets" /
                                      "scenes" / "HarbourRing.json");
    ASSERT_TRUE(text.has_value());
    std::string error;
    auto scene = DataValue::Parse(*text, &error);
    ASSERT_TRUE(scene.has_value()) << error;
    for (DataValue& o : const_cast<DataValue*>(scene->Find("objects"))->AsArray())
        DropUnknownComponents(o);
    auto built = engine::SceneFile::Build(*scene, "HarbourRing.json", world.world().NewSceneId());
    ASSERT_TRUE(built.ok()) << built.message();
    for (GameObject* root : built.roots)
        world.world().Activate(*root);

    for (const auto& problem : RaceSceneCheck::Check())
        ADD_FAILURE() << problem.message;
    ExpectTheRaceObjectsWired(world.world(), [](Checkpoint& c) {
        if (c.checkpointType == CheckpointType::TimeCheckpoint) {
            EXPECT_GT(c.timeToAdd, 5.0f);
        }
    });
    if (HasFatalFailure()) return;
    RaceManager* race = world.world().FindObjectOfType<RaceManager>();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->totalLaps, 3);
    WaypointCircuit* circuit = race->pathContainer->GetComponent<WaypointCircuit>();
    // The time-trial start and the grid lie on the circuit's curve, the grid
    // before its first waypoint.
    auto distanceToCurve = [&](const Vector3& p) {
        float best = 1e9f;
        for (float d = 0.0f; d < circuit->Length; d += 1.0f)
            best = std::min(best, Vector3::Distance(p, circuit->GetRoutePosition(d)));
        return best;
    };
    EXPECT_LT(distanceToCurve(race->timeTrialStartPoint->transform()->position()), 1.0f);
    GameObject* pole = race->spawnpointContainer->transform()->GetChild(0)->gameObject();
    EXPECT_LT(distanceToCurve(pole->transform()->position()), 3.5f);
}

}
}

// The whole scene, with its colliders and drawn meshes.

namespace leanline {
namespace {

using engine::GameObject;
using engine::Vector3;

// Every generated track.
const char* const kTrackNames[] = {"HarbourRing", "CragPass",    "LanternQuarter",
                                   "CanyonRun",   "PaddockLoop", "Pinewood"};

class HarbourRingSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("HarbourRing", &error)) << error;
        world.Step();
    }
    engine::test::TestWorld world;
};

class TrackSceneTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        RegisterGameComponents();
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(GetParam(), &error)) << error;
        world.Step();
    }
    engine::test::TestWorld world;
};

TEST_F(HarbourRingSceneTest, HoldsEveryRaceObjectWired) {
    // Every checkpoint is a trigger volume.
    ExpectTheRaceObjectsWired(world.world(), [](Checkpoint& c) {
        auto* box = c.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
    });
    if (HasFatalFailure()) return;

    GameObject* finish = GameObject::FindWithTag("FinishLine");
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(finish->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_TRUE(finish->GetComponent<engine::BoxCollider>()->isTrigger);
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0u);
}

// A body dropped onto the grid settles on the road: the triangle mesh holds
// up what rides on it.
TEST_P(TrackSceneTest, ABodyDroppedOnTheGridComesToRestOnTheRoad) {
    // The last slot of the grid: the race places its few racers at the front.
    GameObject* slot = GameObject::Find("Spawnpoints/Spawnpoint 8");
    ASSERT_NE(slot, nullptr);
    Vector3 start = slot->transform()->position();
    GameObject* crate = world.Create("Crate");
    crate->transform()->SetPosition(start + Vector3::up * 1.0f);
    crate->AddComponent<engine::BoxCollider>()->size = Vector3(0.8f, 1.0f, 2.0f);
    crate->AddComponent<engine::Rigidbody>()->mass = 200.0f;
    world.StepSeconds(2.0);
    Vector3 rest = crate->transform()->position();
    // The slot is 0.5 m above the road; the crate's centre rests half its height above it.
    EXPECT_NEAR(rest.y, start.y - 0.5f + 0.5f, 0.1f);
    EXPECT_LT(Vector3::Distance(Vector3(rest.x, 0, rest.z), Vector3(start.x, 0, start.z)), 0.5f);
}

TEST_P(TrackSceneTest, TheRoadIsSolidUnderEveryWaypoint) {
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

INSTANTIATE_TEST_SUITE_P(Tracks, TrackSceneTest, ::testing::ValuesIn(kTrackNames),
                         [](const auto& info) { return std::string(info.param); });

}
}
