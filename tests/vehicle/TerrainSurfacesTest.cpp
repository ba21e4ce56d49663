// Canyon Run's ground off the road is a terrain with grass, dirt and sand
// layers: a bike standing there finds the layer under its wheels, as the
// wheels' surface table says.

#include <gtest/gtest.h>

#include <string>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Terrain.h"
#include "race/RacerDriverSeam.h"
#include "support/TestWorld.h"
#include "vehicle/Wheels.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Vector3;

TEST(TerrainSurfacesTest, WheelsBesideTheRoadFindDirtAndFurtherOutSand) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("CanyonRun", &error)) << error;
    world.Step();
    ASSERT_TRUE(engine::Terrain::activeTerrain());
    GameObject* circuit = GameObject::Find("Circuit");
    ASSERT_TRUE(circuit);
    // Beside the middle of the west straight, on its west side.
    const engine::Transform* wp = circuit->transform()->GetChild(12);
    auto prefab = engine::Assets::Load<engine::Prefab>("SportBike_Opponent");
    ASSERT_TRUE(prefab);
    struct Spot {
        float out;  // m west of the centre line
        const char* texture;
    } spots[] = {{16.0f, "dirt"}, {70.0f, "sand"}};
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.texture);
        const Vector3 at = wp->position() - wp->right() * spot.out + Vector3(0, 1.0f, 0);
        GameObject* bike =
            engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab), at, wp->rotation());
        ASSERT_TRUE(bike);
        for (RacerDriverKind kind : {RacerDriverKind::Player, RacerDriverKind::Computer})
            if (RacerDriverSeam* driver = RacerDriverSeam::Find(*bike, kind))
                driver->SetDriving(false);
        world.StepSeconds(1.5);
        int found = 0;
        for (Wheels* w : bike->GetComponentsInChildren<Wheels>()) {
            EXPECT_EQ(w->currentTexture, spot.texture);
            ++found;
        }
        EXPECT_EQ(found, 2);
        engine::Object::DestroyImmediate(bike);
    }
}

}
}
