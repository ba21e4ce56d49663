/*
 * Builds a small race scene by hand and checks how the minimap sets itself up and then follows the
 * racers. The fixture supplies tagged racers, ordinary cameras, a map camera under a rig, a
 * display image and two road objects. After a short wait MiniMap finds the racers, puts marks and
 * road copies on the map layer and joins the map camera to the image through a texture, so the
 * tests step the world before they look. Later tests move, switch off or destroy racers and
 * compare the marks, and the last one exercises a separate follower without the fixture.
 */
#include "camera/MiniMap.h"

#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "camera/CameraManager.h"
#include "camera/MinimapFollowTarget.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/Prefab.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/RawImage.h"
#include "race/RaceManager.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class MiniMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        layer = engine::LayerMask::NameToLayer("MiniMap");
        // The layer number is used as a shift count later, and a negative shift is undefined. A
        // fatal failure here also keeps the test body from running.
        ASSERT_GE(layer, 0);
        player = world.Create("Player Bike");
        player->tag = "Player";
        player->transform()->SetPositionAndRotation({100, 37, 50}, Quaternion::Euler(0, 30, 0));
        for (int i = 0; i < 3; ++i) {
            GameObject* o = world.Create("Opponent " + std::to_string(i));
            o->tag = "Opponent";
            o->transform()->SetPosition({110.0f + 5.0f * i, 36, 60});
            opponents.push_back(o);
        }
        mainCamera = world.Create("Main Camera")->AddComponent<Camera>();
        offCamera = world.Create("Grid Camera")->AddComponent<Camera>();
        offCamera->SetEnabled(false);
        rig = world.Create("Minimap Camera");
        // The downward tilt sits on the child, so the rig above it can be moved and turned without
        // losing it. Tests read the position from the rig and the view direction from the child.
        GameObject* lens = world.Create("Camera", rig);
        lens->transform()->SetLocalEulerAngles({90, 0, 0});  // looking down, as the template
        mapCamera = lens->AddComponent<Camera>();
        mapCamera->SetEnabled(false);
        display = world.Create("Display");
        rawImage = world.Create("Map", display)->AddComponent<engine::ui::RawImage>();
        auto quad = engine::Mesh::CreateQuad();
        for (float x : {0.0f, 200.0f}) {
            GameObject* road = world.Create("Collider-Road");
            // The height of 2 matters later: the flat copies are expected at 1.9.
            road->transform()->SetPosition({x, 2, 0});
            road->AddComponent<engine::MeshFilter>()->SetSharedMesh(quad);
            road->AddComponent<engine::MeshRenderer>();
        }
        map = world.Create("MiniMap")->AddComponent<MiniMap>();
        // These references are filled in before the first world step, ahead of the setup that uses
        // them.
        map->miniMapCamera = rig;
        map->miniObj = display;
        map->miniMapTargetCircle = engine::Assets::Load<engine::Prefab>("MinimapCircle");
        map->miniMapTargetArrow1 = engine::Assets::Load<engine::Prefab>("MinimapArrow");
        map->colorRoad = engine::Assets::Load<engine::Material>("MinimapRoad");
    }

    // Copies keep the name of their source, so the layer is what tells them apart. Null entries
    // and objects no longer live may still be in the world's list and are passed over.
    std::vector<GameObject*> RoadCopies() {
        std::vector<GameObject*> out;
        for (GameObject* go : world.world().objects())
            if (go && go->isLive() && go->name == "Collider-Road" && go->layer() == layer)
                out.push_back(go);
        return out;
    }

    engine::test::TestWorld world;
    int layer = -1;
    GameObject* player = nullptr;
    std::vector<GameObject*> opponents;
    Camera* mainCamera = nullptr;
    Camera* offCamera = nullptr;
    GameObject* rig = nullptr;
    Camera* mapCamera = nullptr;
    GameObject* display = nullptr;
    engine::ui::RawImage* rawImage = nullptr;
    MiniMap* map = nullptr;
};

TEST_F(MiniMapTest, SetUpWaitsForTheRacersThenBuildsTheMapOnItsOwnLayer) {
    // Setup is timed, not immediate: it must still be pending after 0.06 s and finished after 0.16
    // s.
    world.StepSeconds(0.06);
    EXPECT_FALSE(map->isSetUp()) << "the racers may not be placed yet";
    world.StepSeconds(0.1);
    ASSERT_TRUE(map->isSetUp());
    EXPECT_EQ(map->player1.get(), player);
    ASSERT_EQ(map->opponents.size(), 3u);
    ASSERT_EQ(map->miniMapSpriteOpponents.size(), 3u) << "one circle per opponent";
    for (const auto& circle : map->miniMapSpriteOpponents) {
        ASSERT_TRUE(circle);
        EXPECT_EQ(circle->layer(), layer);
        EXPECT_EQ(circle->transform()->parent()->gameObject()->name, "OpponentsMarks");
    }
    ASSERT_TRUE(map->miniMapSpritePlayer1);
    EXPECT_EQ(map->miniMapSpritePlayer1->layer(), layer);

    // A culling mask holds one bit per layer, so layer 9, for example, would give 512. The map
    // camera must have this bit alone, and the other cameras must have lost it.
    const std::uint32_t bit = 1u << layer;
    EXPECT_EQ(mapCamera->cullingMask, bit) << "the map camera sees its layer only";
    EXPECT_EQ(mainCamera->cullingMask & bit, 0u);
    EXPECT_EQ(offCamera->cullingMask & bit, 0u) << "cameras switched off for now too";
    EXPECT_NE(mainCamera->cullingMask & 1u, 0u) << "other layers stay";

    ASSERT_TRUE(mapCamera->targetTexture) << "the map draws into a texture";
    // Both sides must hold the very same texture object, or the display would show something other
    // than what the map camera draws.
    EXPECT_EQ(rawImage->texture.get(), mapCamera->targetTexture.get()) << "shown by the display";
    EXPECT_EQ(display->transform()->localScale(), Vector3(1, 1, 0));

    const auto roads = RoadCopies();
    ASSERT_EQ(roads.size(), 2u) << "one flat copy per road collider";
    for (GameObject* copy : roads) {
        EXPECT_NEAR(copy->transform()->position().y, 1.9f, 1e-5f) << "0.1 under its source";
        auto* renderer = copy->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // One material slot holding the map's road material means that the copy is drawn in the
        // road colour whatever its source used.
        ASSERT_EQ(renderer->sharedMaterials.size(), 1u);
        EXPECT_EQ(renderer->sharedMaterials[0].get(), map->colorRoad.get());
        EXPECT_TRUE(copy->transform()->childCount() == 0);
    }
}

TEST_F(MiniMapTest, CameraHoversAtTheScaleHeightTurnedWithThePlayersHeading) {
    world.StepSeconds(0.2);
    // Three very different racer heights must all give a camera height of 260, so hills do not
    // change the scale of the map.
    for (float height : {37.0f, -20.0f, 140.0f}) {
        player->transform()->SetPositionAndRotation({-40, height, 75},
                                                    Quaternion::Euler(0, 250, 12));
        world.Step();
        EXPECT_EQ(rig->transform()->position(), Vector3(-40, 260, 75)) << height;
        // The map camera looks straight down with the player's heading at the top.
        const Vector3 up = mapCamera->transform()->up();
        const Vector3 heading = player->transform()->forward();
        // Both directions are level and of unit length, so this sum is the cosine of the angle
        // between them and reaches 1 when they agree. The bike's roll of 12 turns it about its own
        // forward axis and leaves the heading alone.
        EXPECT_NEAR(up.x * heading.x + up.z * heading.z, 1.0f, 1e-3f);
        EXPECT_NEAR(mapCamera->transform()->forward().y, -1.0f, 1e-4f);
    }
    // The loop ends with the racer at height 140, hence 145.
    const Vector3 arrow = map->miniMapSpritePlayer1->transform()->position();
    EXPECT_EQ(arrow, Vector3(-40, 145, 75)) << "5 above the racer";
}

TEST_F(MiniMapTest, CirclesFollowTheirOpponentsAndGoWithThem) {
    world.StepSeconds(0.2);
    opponents[0]->transform()->SetPosition({1, 2, 3});
    world.Step();
    EXPECT_EQ(map->miniMapSpriteOpponents[0]->transform()->position(), Vector3(1, 7, 3));

    opponents[1]->SetActive(false);  // knocked out and switched off
    engine::Object::Destroy(opponents[2]);
    // Two frames give the destruction time to take effect and the map time to respond to it.
    world.StepFrames(2);
    // A racer switched off keeps its circle, merely inactive, while a destroyed one loses it. The
    // list keeps its slots in both cases, so an index still names the same opponent.
    EXPECT_FALSE(map->miniMapSpriteOpponents[1]->activeSelf());
    EXPECT_FALSE(map->miniMapSpriteOpponents[2]) << "a destroyed opponent loses its circle";
    EXPECT_TRUE(map->miniMapSpriteOpponents[0]->activeSelf());

    engine::Object::Destroy(player);
    world.StepFrames(2);
    EXPECT_FALSE(map->miniMapSpritePlayer1) << "the player's arrow goes with the player";
}

TEST_F(MiniMapTest, WithoutAPlayerTheMapShowsNoArrowAndSaysSo) {
    // Taking the tag away before the first step means that setup finds no player. It must carry on
    // regardless and still make the three opponent circles.
    player->tag = "Untagged";
    world.StepSeconds(0.2);
    EXPECT_TRUE(world.log().Contains("Player not found"));
    EXPECT_FALSE(map->miniMapSpritePlayer1);
    EXPECT_EQ(map->miniMapSpriteOpponents.size(), 3u);
}

TEST_F(MiniMapTest, TheCameraManagerShowsTheMapOnlyWhileRacing) {
    GameObject* raceObject = world.Create("Race");
    auto* race = raceObject->AddComponent<RaceManager>();
    race->SetEnabled(false);  // the state is set by hand below
    auto* manager = world.Create("Cameras")->AddComponent<CameraManager>();
    // This is long enough for the map's delayed setup, during which the manager receives the map
    // camera.
    world.StepSeconds(0.2);
    EXPECT_EQ(manager->minimapCamera.get(), mapCamera) << "the map hands the manager its camera";
    struct Case {
        RaceState state;
        bool enabled;
    } cases[] = {{RaceState::StartingGrid, false}, {RaceState::Racing, true},
                 {RaceState::Paused, false},       {RaceState::Racing, true},
                 {RaceState::Complete, false},     {RaceState::Replay, false}};
    // Racing appears twice in the cases, so the map must also come back after a pause and not just
    // switch off once.
    for (const Case& c : cases) {
        race->_raceState = c.state;
        world.Step();
        EXPECT_EQ(mapCamera->enabled(), c.enabled) << static_cast<int>(c.state);
    }
}

// The follower starts while there is no player, so its first step must cope with an empty target
// and the next must find the bike that has appeared.
TEST(MinimapFollowTargetTest, HoversOverThePlayerAndTakesItsYawOnly) {
    engine::test::TestWorld world;
    GameObject* follower = world.Create("Follower");
    follower->transform()->SetEulerAngles({60, 0, 0});
    auto* follow = follower->AddComponent<MinimapFollowTarget>();
    follow->followPosition = true;
    follow->followRotation = true;
    world.Step();
    EXPECT_FALSE(follow->target);
    GameObject* player = world.Create("Bike");
    player->tag = "Player";
    player->transform()->SetPositionAndRotation({5, 3, -8}, Quaternion::Euler(10, 45, 20));
    world.Step();
    EXPECT_EQ(follow->target.get(), player->transform());
    // The height is 100 and not 103, so the bike's own height of 3 is not added.
    EXPECT_EQ(follower->transform()->position(), Vector3(5, 100, -8));
    const Vector3 e = follower->transform()->eulerAngles();
    // The follower keeps its own pitch of 60 and takes the yaw of 45; the bike's pitch of 10 does
    // not come through.
    EXPECT_NEAR(e.x, 60, 1e-3f);
    EXPECT_NEAR(e.y, 45, 1e-3f);
}

}
}
