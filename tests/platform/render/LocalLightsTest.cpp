// Point and spot lights in real frames: a dark ground lit in pools.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GLTestScene.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

namespace engine::test {
namespace {

using LocalLightsTest = GLTestScene;

Light* MakeLocal(TestWorld& world, LightType type, const Vector3& at, const Vector3& euler,
                 float range, const Color& color) {
    GameObject* go = world.Create("Lamp");
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles(euler);
    Light* light = go->AddComponent<Light>();
    light->type = type;
    light->range = range;
    light->color = color;
    return light;
}

TEST_F(LocalLightsTest, APointLightLightsAPoolAndASpotOnlyItsCone) {
    Camera* camera = MakeCamera({0, 14, -0.01f}, {0, 0, 0});
    RenderSettings::ambientLight = Color(0.05f, 0.05f, 0.05f, 1);
    MakeMesh("Ground", Mesh::CreatePlane(), "Standard", Color::white, Vector3::zero,
             Vector3(2, 1, 2));
    // A point light 2 m over (-4, 0, 0), reaching 5 m; a red spot 4 m over
    // (4, 0, 0) pointing down with a 40 degree cone.
    MakeLocal(*world, LightType::Point, {-4, 2, 0}, {0, 0, 0}, 5.0f, Color::white);
    MakeLocal(*world, LightType::Spot, {4, 4, 0}, {90, 0, 0}, 8.0f, Color::red)->spotAngle = 40;
    Image frame = Frame();

    const Color32 under = SeenAt(frame, *camera, {-4, 0, 0});
    const Color32 edge = SeenAt(frame, *camera, {-4, 0, 3.5f});
    const Color32 beyond = SeenAt(frame, *camera, {-4, 0, 6});
    // Straight under it, 2 m of its 5 m range: (1 - 2/5)^2 = 0.36 of the
    // light, plus the ambient 0.05.
    EXPECT_TRUE(Near(under, {105, 105, 105}, 8));
    EXPECT_GT(under.r, edge.r + 40);
    EXPECT_TRUE(Near(beyond, {13, 13, 13}, 6)) << "only ambient outside the range";
    // The spot: red in its cone (radius 4 m * tan 20 = 1.46 m), dark outside
    // it; at half its range it gives (1 - 4.03/8)^2 = 0.25 of its light.
    const Color32 inCone = SeenAt(frame, *camera, {4, 0, 0.5f});
    const Color32 outCone = SeenAt(frame, *camera, {4, 0, 2.5f});
    EXPECT_TRUE(Near(inCone, {75, 13, 13}, 8));
    EXPECT_TRUE(Near(outCone, {13, 13, 13}, 6));
}

TEST_F(LocalLightsTest, EachSurfaceIsLitByTheLampsThatReachIt) {
    Camera* camera = MakeCamera({0, 14, -0.01f}, {0, 0, 0});
    RenderSettings::ambientLight = Color(0.05f, 0.05f, 0.05f, 1);
    // Two ground tiles 1 m apart, a red lamp over the left and a green one
    // over the right, each reaching only its own tile: each tile gets its
    // own list of lights.
    MakeMesh("Left", Mesh::CreatePlane(), "Standard", Color::white, Vector3(-5.5f, 0, 0),
             Vector3(1, 1, 2));
    MakeMesh("Right", Mesh::CreatePlane(), "Standard", Color::white, Vector3(5.5f, 0, 0),
             Vector3(1, 1, 2));
    MakeLocal(*world, LightType::Point, {-5.5f, 1, 0}, {0, 0, 0}, 3.0f, Color::red);
    MakeLocal(*world, LightType::Point, {5.5f, 1, 0}, {0, 0, 0}, 3.0f, Color::green);
    Image frame = Frame();
    // Straight under each, 1 m of 3: (1 - 1/3)^2 = 0.44 of its colour.
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {-5.5f, 0, 0}), {126, 13, 13}, 8));
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {5.5f, 0, 0}), {13, 126, 13}, 8));
    // 4 m out on the tiles: only the ambient.
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {-5.5f, 0, 4}), {13, 13, 13}, 6));
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {5.5f, 0, -4}), {13, 13, 13}, 6));
}

TEST_F(LocalLightsTest, OnlyTheNearestEightOfManyLightsArePassed) {
    Camera* camera = MakeCamera({0, 14, -0.01f}, {0, 0, 0});
    RenderSettings::ambientLight = Color(0.05f, 0.05f, 0.05f, 1);
    MakeMesh("Ground", Mesh::CreatePlane(), "Standard", Color::white, Vector3::zero,
             Vector3(2, 1, 2));
    for (int i = 0; i < 12; ++i)
        MakeLocal(*world, LightType::Point, {-8.0f + 1.5f * i, 1, 0}, {0, 0, 0}, 1.5f,
                  Color::white);
    Image frame = Frame();
    // The eight nearest the camera (x from -5 to 5.5) light pools of
    // (1 - 1/1.5)^2 = 0.11 over the ambient; the four furthest are left out.
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {-0.5f, 0, 0}), {41, 41, 41}, 6));
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {5.5f, 0, 0}), {41, 41, 41}, 6));
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {-8.0f, 0, 0}), {13, 13, 13}, 6));
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {8.5f, 0, 0}), {13, 13, 13}, 6));
}

}
}
