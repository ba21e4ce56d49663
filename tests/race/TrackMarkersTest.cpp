/*
 * Loads track markers from a JSON scene written to a temporary folder and checks that each field
 * holds either its default or the value the scene names. A second test lets a spawner place a
 * prefab read from such a folder. Both register the game components first, so type names in JSON
 * can be resolved, and point the application at the folder before loading by name. Load failures
 * stop a test before its results are used.
 */
#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "race/Brakezone.h"
#include "race/Checkpoint.h"
#include "race/ChildCameraPosition.h"
#include "race/RaceTestSupport.h"
#include "race/TrackSpawner.h"
#include "support/TempFolder.h"

namespace leanline::test {
namespace {

TEST(TrackMarkersTest, MarkersStartWithTheirDefaultsAndReadTheirFieldsByName) {
    RegisterGameComponents();
    engine::test::TestWorld world;
    engine::test::TempFolder assets;
    // Each marker type appears once with no fields and once with some set, so defaults and parsing
    // are checked side by side. Enum fields are written by name, not by number.
    assets.Write("scenes/Markers.json", R"({ "objects": [
      { "name": "Trap", "components": [ { "type": "Checkpoint" } ] },
      { "name": "Gate", "components": [ { "type": "Checkpoint",
          "fields": { "checkpointType": "TimeCheckpoint", "timeToAdd": 7.5 } } ] },
      { "name": "Bend", "components": [ { "type": "Brakezone", "fields": { "targetSpeed": 32 } } ] },
      { "name": "Plain zone", "components": [ { "type": "Brakezone" } ] },
      { "name": "Seat", "components": [ { "type": "ChildCameraPosition", "fields": { "mode": "FirstPerson" } } ] },
      { "name": "Mount", "components": [ { "type": "ChildCameraPosition" } ] } ] })");
    engine::Application::SetAssetsPath(assets.path());
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Markers", &error)) << error;
    auto find = [](const char* name) { return engine::GameObject::Find(name); };
    EXPECT_EQ(find("Trap")->GetComponent<Checkpoint>()->checkpointType, CheckpointType::Speedtrap);
    EXPECT_EQ(find("Trap")->GetComponent<Checkpoint>()->timeToAdd, 10.0f);
    EXPECT_EQ(find("Gate")->GetComponent<Checkpoint>()->checkpointType,
              CheckpointType::TimeCheckpoint);
    EXPECT_EQ(find("Gate")->GetComponent<Checkpoint>()->timeToAdd, 7.5f);
    // The scene gives the integer 32 for a float field. It has an exact float form, as 7.5 does,
    // so plain equality works.
    EXPECT_EQ(find("Bend")->GetComponent<Brakezone>()->targetSpeed, 32.0f);
    EXPECT_EQ(find("Plain zone")->GetComponent<Brakezone>()->targetSpeed, 50.0f);
    EXPECT_EQ(find("Seat")->GetComponent<ChildCameraPosition>()->mode, CameraMode::FirstPerson);
    EXPECT_EQ(find("Mount")->GetComponent<ChildCameraPosition>()->mode, CameraMode::Fixed);
}

TEST(TrackMarkersTest, TheTrackSpawnerPlacesAFreshTrackEachTimeItIsEnabled) {
    RegisterGameComponents();
    engine::test::TestWorld world;
    engine::test::TempFolder assets;
    assets.Write("prefabs/Loop.json", R"({ "name": "Loop",
        "transform": { "position": [5, 0, 5], "rotation": [0, 30, 0] },
        "children": [ { "name": "Road" } ] })");
    engine::Application::SetAssetsPath(assets.path());
    std::string error;
    auto prefab = engine::Assets::Load<engine::Prefab>("Loop", &error);
    ASSERT_TRUE(prefab) << error;

    GameObject* holder = world.Create("Track Spawner");
    // The holder is inactive while the component is added, so the prefab is assigned before the
    // spawner is first enabled. On an active object the spawner would run with no prefab, as the
    // empty one below does.
    holder->SetActive(false);
    holder->AddComponent<TrackSpawner>()->trackPrefab = engine::AssetRef<engine::Prefab>(prefab);
    holder->SetActive(true);
    ASSERT_EQ(holder->transform()->childCount(), 1);
    engine::Transform* track = holder->transform()->GetChild(0);
    EXPECT_EQ(track->gameObject()->name, "Loop(Clone)");
    // The prefab's own position (5, 0, 5) and 30 degree turn are dropped: the track lands at the
    // origin, unrotated.
    EXPECT_EQ(track->position(), Vector3::zero);
    EXPECT_NEAR(engine::Quaternion::Angle(track->rotation(), engine::Quaternion::identity), 0.0f,
                1e-3f);
    EXPECT_TRUE(track->Find("Road"));
    // Disabling leaves the placed track in place, so enabling again adds a second child beside the
    // first.
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(holder->transform()->childCount(), 2);

    GameObject* empty = world.Create("Empty Spawner");
    // This object is active, so adding the component is enough to trigger the warning, with no
    // frame stepped.
    empty->AddComponent<TrackSpawner>();
    EXPECT_TRUE(world.log().Contains(
        engine::LogLevel::Warning,
        "TrackSpawner 'Empty Spawner' has no trackPrefab: no track is placed"));
    EXPECT_EQ(empty->transform()->childCount(), 0);
}

}
}
