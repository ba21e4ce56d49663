// Many copies of one mesh in one instanced draw: each copy where its place
// puts it, turned and scaled, lit and shadowed like a plain mesh.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GLTestScene.h"
#include "platform/render/InstancedMeshRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"

namespace engine::test {
namespace {

using InstancedMeshRendererTest = GLTestScene;

TEST_F(InstancedMeshRendererTest, FourCubesAtTheirPlacesInOneDrawCall) {
    Camera* camera = MakeCamera({0, 12, -0.01f}, {0, 0, 0});
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    GameObject* go = world->Create("Cubes");
    go->transform()->SetPosition({1, 0, 0});
    auto* r = go->AddComponent<InstancedMeshRenderer>();
    auto mesh = std::shared_ptr<Mesh>(Mesh::CreateCube());
    r->sharedMesh = AssetRef<Mesh>(mesh);
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    material->SetColor("_Color", Color::green);
    r->SetSharedMaterial(material);
    // x, y, z, yaw, scale: three unit cubes in a row and a big one turned 45 degrees.
    r->placements = {-4, 0, 2, 0, 1, -2, 0, 2, 0, 1, 0, 0, 2, 0, 1, 0, 0, -2, 45, 2};
    Image frame = Frame();
    EXPECT_EQ(graphics->device().stats().drawCalls, 1);

    // The object's own position moves every copy by a metre east.
    for (float x : {-3.0f, -1.0f, 1.0f})
        EXPECT_TRUE(Near(SeenAt(frame, *camera, {x, 0.5f, 2}), {0, 255, 0}, 8)) << x;
    // Between the small cubes: background.
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {-2, 0.5f, 2}), {0, 0, 0}, 8));
    // The big one: 2 m on a side, turned, so its corner reaches 1.41 m out
    // along x and its side's middle only 1 m out along the diagonal.
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {1 + 1.2f, 1, -2}), {0, 255, 0}, 8));
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {1 + 0.85f, 1, -2 + 0.85f}), {0, 0, 0}, 8));

    // Moving the places redraws them there.
    r->placements = {0, 0, 0, 0, 1};
    frame = Frame();
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {1, 0.5f, 0}), {0, 255, 0}, 8));
    EXPECT_TRUE(Near(SeenAt(frame, *camera, {-3, 0.5f, 2}), {0, 0, 0}, 8));
}

}
}
