// Drawing components and assets as scene files author them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullDevice.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace engine::test {
namespace {

// Builds an assets folder with three scenes: Track uses the drawing components, Menu holds one
// bare object, and Broken names a material that does not exist. RenderSettings is static, so it is
// reset before and after each test; otherwise Track's fog and ambient light could leak into the
// next one.
class RenderSceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        for (const char* folder : {"scenes", "meshes", "materials", "config"})
            std::filesystem::create_directories(assets.path() / folder);
        // The assets path is about to point at the temporary folder, which has no layer list of
        // its own, so the project's is copied in.
        std::filesystem::copy_file(
            std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets" / "config" / "layers.json",
            assets.path() / "config" / "layers.json");
        Write("meshes/Box.json", R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "triangles": [0,1,2]})");
        Write("materials/Red.json", R"({"shader": "Standard", "color": [1, 0, 0, 1]})");
        // The scene refers to Box and Red by bare file name, so these must match the files written
        // above. The culling mask 4294967295 is 2^32 - 1, all 32 bits set, and does not fit a
        // signed 32-bit int, so the loader has to take the full unsigned range.
        Write("scenes/Track.json", R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -10]},
             "components": [{"type": "Camera", "fields": {"fieldOfView": 45, "clearFlags": "SolidColor",
                             "backgroundColor": [0, 0, 0, 1], "depth": 2, "cullingMask": 4294967295}}]},
            {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
             "components": [{"type": "Light", "fields": {"type": "Directional", "shadows": "Soft", "intensity": 0.8}}]},
            {"name": "Lighting", "components": [{"type": "LightingSettings",
                             "fields": {"ambientLight": [0.5, 0.4, 0.3, 1], "fog": true, "fogMode": "Linear"}}]},
            {"name": "Ramp", "components": [{"type": "MeshFilter", "fields": {"mesh": "Box"}},
                             {"type": "MeshRenderer", "fields": {"materials": ["Red"], "castShadows": false}}]},
            {"name": "Smoke", "components": [{"type": "ParticleSystem", "fields": {"enableEmission": false,
                             "startColor": [1, 1, 1, 0.5], "simulationSpace": "World"}}]},
            {"name": "Tag", "components": [{"type": "TextMesh", "fields": {"text": "1st", "anchor": "MiddleCenter"}}]}
        ]})");
        Write("scenes/Menu.json", R"({"objects": [{"name": "Empty"}]})");
        Write("scenes/Broken.json", R"({"objects": [{"name": "Ramp", "components": [
            {"type": "MeshRenderer", "fields": {"materials": ["NoSuchMaterial"]}}]}]})");
        Application::SetAssetsPath(assets.path());
        // The null device stands in for a real one and keeps a record of the passes, which the
        // test reads back.
        world.engine().AddModule(Graphics::CreateNull(320, 240));
    }
    void TearDown() override { RenderSettings::Reset(); }
    // The path is relative to the assets folder, and its subfolder must be one of those made in
    // SetUp.
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(assets.path() / file) << text;
    }

    TestWorld world;
    TempFolder assets;
};

TEST_F(RenderSceneFileTest, ComponentsAndAssetsLoadByName) {
    std::string error;
    // The scene is in place when this returns, so its objects can be looked up without stepping
    // the world first.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Track", &error)) << error;
    Camera* camera = Camera::main();
    ASSERT_TRUE(camera);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(camera->depth, 2);
    auto* sun = GameObject::Find("Sun")->GetComponent<Light>();
    EXPECT_EQ(sun->shadows, LightShadows::Soft);
    // These are authored as a component's fields but end up in the static RenderSettings, so they
    // are checked there and not on the Lighting object.
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.5f, 0.4f, 0.3f, 1));
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    auto* ramp = GameObject::Find("Ramp");
    EXPECT_EQ(ramp->GetComponent<MeshFilter>()->sharedMesh.name(), "Box");
    auto* renderer = ramp->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->color(), Color::red);
    EXPECT_FALSE(renderer->castShadows);
    EXPECT_FALSE(GameObject::Find("Smoke")->GetComponent<ParticleSystem>()->enableEmission);
    EXPECT_EQ(GameObject::Find("Tag")->GetComponent<TextMesh>()->text, "1st");

    world.Step();
    // The cast is valid because SetUp created the graphics with CreateNull.
    auto* device = static_cast<NullDevice*>(&Graphics::current()->device());
    // One step with one camera records one pass; the sun's soft shadows add none to this list.
    ASSERT_EQ(device->passes.size(), 1u);
    // Other objects may draw in the same pass and the order is not part of the test, so the items
    // are searched for Ramp's material.
    bool drewRamp = false;
    for (const DrawItem& item : device->passes[0].items)
        drewRamp |= item.material == renderer->sharedMaterial();
    EXPECT_TRUE(drewRamp);

    // The next scene has no lighting of its own: the defaults come back.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu", &error)) << error;
    // Track had set (0.5, 0.4, 0.3) and switched fog on, so these values show that loading a scene
    // puts the defaults back without a call to Reset here.
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_FALSE(RenderSettings::fog);
}

TEST_F(RenderSceneFileTest, AnUnknownMaterialRefusesTheSceneWithItsName) {
    std::string error;
    // A material that cannot be found refuses the whole scene, while a missing texture only leaves
    // a material's slot empty. The name is looked for in the log, where the author of the scene
    // can find it.
    EXPECT_FALSE(SceneManager::LoadSceneNow("Broken", &error));
    EXPECT_TRUE(world.log().ContainsSubstring("NoSuchMaterial"));
}

}
}
