// What the drawing module hands its device, checked on the null device: which
// renderers each camera draws, in which order, and the per-camera calls.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullDevice.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Projector.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "support/TestWorld.h"

namespace engine::test {
namespace {

// Runs a test world against the null device, which records passes instead of drawing them. Tests
// set up objects, call world.Step() and then read device->passes, which describes the latest frame
// only, so anything needed from an earlier frame must be checked or copied before the next step.
class GraphicsPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        graphics = world.engine().AddModule(Graphics::CreateNull(320, 240));
        // The downcast is valid only because CreateNull made the module just above; with any other
        // device it would be undefined behaviour.
        device = static_cast<NullDevice*>(&graphics->device());
    }
    void TearDown() override { RenderSettings::Reset(); }

    Camera* MakeCamera(const std::string& name, Vector3 position) {
        GameObject* go = world.Create(name);
        go->transform()->SetPosition(position);
        return go->AddComponent<Camera>();
    }
    MeshRenderer* MakeMesh(const std::string& name, Vector3 position,
                           const char* shader = "Standard") {
        GameObject* go = world.Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        auto* r = go->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>(Shader::Find(shader));
        // The name is the label that Drawn reads back from each draw item, so it must be distinct
        // within a test for the order to be readable.
        m->name = name;
        r->SetSharedMaterial(m);
        return r;
    }
    // Lists the material names of one pass in draw order. A pass that was not recorded gives an
    // empty list, so a comparison fails cleanly instead of indexing past the end.
    std::vector<std::string> Drawn(size_t pass) const {
        std::vector<std::string> names;
        if (pass >= device->passes.size()) return names;
        for (const DrawItem& item : device->passes[pass].items)
            names.push_back(item.material->name);
        return names;
    }

    TestWorld world;
    Graphics* graphics = nullptr;
    NullDevice* device = nullptr;
    std::shared_ptr<Mesh> cube = Mesh::CreateCube();
};

// From the camera at z = -10 the objects lie 10, 30, 20, 15 and 40 units away in order of
// creation. The expected order differs from the creation order, so it can only come from sorting:
// walls 15 then 30, marks, glass 20 then 10.
TEST_F(GraphicsPassTest, OpaqueFrontToBackThenTransparentBackToFront) {
    MakeCamera("Camera", {0, 0, -10});
    MakeMesh("GlassNear", {0, 0, 0}, "Transparent/Diffuse");
    MakeMesh("WallFar", {0, 0, 20});
    MakeMesh("GlassFar", {0, 0, 10}, "Transparent/Diffuse");
    MakeMesh("WallNear", {0, 0, 5});
    MeshRenderer* marks = MakeMesh("Marks", {0, 0, 30}, "Transparent/VertexColorAlpha");
    world.Step();
    ASSERT_EQ(device->passes.size(), 1u);
    // Tyre marks (queue 2500) come after all geometry, however far.
    EXPECT_EQ(Drawn(0),
              (std::vector<std::string>{"WallNear", "WallFar", "Marks", "GlassFar", "GlassNear"}));
    // The material belongs to this renderer alone, so only the marks change queue. Although they
    // are the farthest object, the lower queue number now puts them first.
    marks->sharedMaterial()->SetRenderQueue(1000);
    world.Step();
    EXPECT_EQ(Drawn(0).front(), "Marks");
}

TEST_F(GraphicsPassTest, CullingMaskFrustumAndEnabledDecideWhatIsDrawn) {
    // The camera looks along +z from z = -10, so Behind lies at its back and FarOff is 2010 units
    // away, beyond the default far plane.
    Camera* camera = MakeCamera("Camera", {0, 0, -10});
    MakeMesh("Ahead", {0, 0, 0});
    MakeMesh("Behind", {0, 0, -20});
    MakeMesh("FarOff", {0, 0, 2000});
    MeshRenderer* mini = MakeMesh("Mini", {1, 0, 0});
    mini->gameObject()->SetLayer(12);
    MeshRenderer* off = MakeMesh("Off", {-1, 0, 0});
    off->SetEnabled(false);
    MeshRenderer* hidden = MakeMesh("Hidden", {0, 1, 0});
    hidden->gameObject()->SetActive(false);
    world.Step();
    EXPECT_EQ(Drawn(0), (std::vector<std::string>{"Ahead", "Mini"}));
    EXPECT_TRUE(mini->isVisible());
    // The mask has one bit per layer. Only bit 12 is set, so Ahead drops out although it is still
    // in view.
    camera->cullingMask = 1u << 12;
    world.Step();
    EXPECT_EQ(Drawn(0), (std::vector<std::string>{"Mini"}));
    camera->SetEnabled(false);
    world.Step();
    EXPECT_TRUE(device->passes.empty());
}

TEST_F(GraphicsPassTest, TextureCamerasFirstThenByDepth) {
    Camera* top = MakeCamera("Top", {0, 0, -10});
    top->depth = 5;
    Camera* base = MakeCamera("Base", {0, 0, -10});
    base->depth = -1;
    // Mirror gets the highest depth on purpose: only its target texture can then explain why its
    // pass comes first.
    Camera* mirror = MakeCamera("Mirror", {0, 0, -10});
    mirror->depth = 10;
    auto texture = std::make_shared<RenderTexture>(64, 64);
    mirror->targetTexture = AssetRef<RenderTexture>(texture);
    MakeMesh("Cube", {0, 0, 0});
    world.Step();
    ASSERT_EQ(device->passes.size(), 3u);
    EXPECT_EQ(device->passes[0].target, texture.get());
    EXPECT_EQ(device->passes[1].target, nullptr);
    EXPECT_EQ(device->passes[2].target, nullptr);
    // Base (-1) before Top (5): distinguishable by giving Top a mask of nothing.
    top->cullingMask = 0;
    world.Step();
    EXPECT_EQ(device->passes[1].items.size(), 1u);
    // A camera that draws nothing still gets a pass, which is why index 2 exists here.
    EXPECT_EQ(device->passes[2].items.size(), 0u);
}

// Renders a camera of its own from inside the per-camera call, as a mirror does.
class MirrorSurface : public Behaviour {
public:
    // The camera is recorded before the guard, so the nested call made while the mirror camera
    // renders is listed too. The guard then stops that nested call from rendering the mirror
    // again, which would otherwise recurse without end. With no mirrorCamera set, the component
    // only records.
    void OnWillRenderObject() override {
        seen.push_back(Camera::current());
        if (inside || !mirrorCamera) return;
        inside = true;
        mirrorCamera->Render();
        inside = false;
    }
    std::vector<Camera*> seen;
    Camera* mirrorCamera = nullptr;
    bool inside = false;
};

TEST_F(GraphicsPassTest, PerCameraCallSeesTheCameraAndMayRenderAnother) {
    Camera* a = MakeCamera("A", {0, 0, -10});
    Camera* b = MakeCamera("B", {0, 0, -10});
    b->depth = 1;
    Camera* mirror = MakeCamera("MirrorCam", {0, 0, -10});
    // Disabled, the mirror camera gets no pass of its own from the frame; it draws only when the
    // surface calls Render.
    mirror->SetEnabled(false);
    auto texture = std::make_shared<RenderTexture>(32, 32);
    mirror->targetTexture = AssetRef<RenderTexture>(texture);
    MeshRenderer* floor = MakeMesh("Floor", {0, 0, 0});
    auto* surface = floor->gameObject()->AddComponent<MirrorSurface>();
    surface->mirrorCamera = mirror;
    // At z = -50 this cube is behind all the cameras, so its per-camera call must not happen.
    MakeMesh("Offscreen", {0, 0, -50})->gameObject()->AddComponent<MirrorSurface>();
    world.Step();
    // A, B and a reflection inside each; the mirror's own pass does not call
    // the surface again.
    EXPECT_EQ(surface->seen, (std::vector<Camera*>{a, mirror, b, mirror}));
    // A nested pass is recorded ahead of the pass that set it off, so the order is reflection, A,
    // reflection, B.
    ASSERT_EQ(device->passes.size(), 4u);
    EXPECT_EQ(device->passes[0].target, texture.get());
    EXPECT_EQ(device->passes[1].target, nullptr);
    EXPECT_EQ(device->passes[2].target, texture.get());
    EXPECT_EQ(Camera::current(), nullptr);
    // Index 1 means the surface added second, the one on Offscreen, so this relies on the search
    // returning components in creation order.
    auto* unseen = world.world().FindObjectsOfType<MirrorSurface>()[1];
    EXPECT_TRUE(unseen->seen.empty());
}

TEST_F(GraphicsPassTest, EachMaterialDrawsItsSubmeshAndMissingOnesDrawTheErrorShader) {
    MakeCamera("Camera", {0, 0, -10});
    // The mesh is a copy because splitting it into submeshes would otherwise alter the cube that
    // the fixture shares.
    auto mesh = std::make_shared<Mesh>(*cube);
    std::vector<int> all = cube->triangles();
    // The first 12 indices, four triangles, become submesh 0 and the rest submesh 1.
    mesh->SetTriangles(std::vector<int>(all.begin(), all.begin() + 12), 0);
    mesh->SetTriangles(std::vector<int>(all.begin() + 12, all.end()), 1);
    GameObject* go = world.Create("Rider");
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    auto body = std::make_shared<Material>(Shader::Find("Standard"));
    auto helmet = std::make_shared<Material>(Shader::Find("Standard"));
    // Three slots for two submeshes, the last without a material, cover both the surplus slot and
    // the missing material in one item.
    r->SetSharedMaterials({body, helmet, nullptr});
    world.Step();
    ASSERT_EQ(device->passes[0].items.size(), 3u);
    const auto& items = device->passes[0].items;
    EXPECT_EQ(items[0].material, body.get());
    EXPECT_EQ(items[0].submesh, 0);
    EXPECT_EQ(items[1].material, helmet.get());
    EXPECT_EQ(items[1].submesh, 1);
    // A third slot without a submesh of its own draws the last one again.
    EXPECT_TRUE(items[2].material->shader()->features().error);
    EXPECT_EQ(items[2].submesh, 1);
}

TEST_F(GraphicsPassTest, ShadowCastersProjectorsAndTheOverlay) {
    MakeCamera("Camera", {0, 3, -10})->transform()->LookAt(Vector3::zero);
    GameObject* sun = world.Create("Sun");
    sun->transform()->SetEulerAngles({50, 0, 0});
    sun->AddComponent<Light>()->shadows = LightShadows::Soft;
    MakeMesh("Bike", {0, 0.5f, 0});
    // This second mesh is drawn but casts nothing, so the count of one caster below shows that the
    // flag is respected.
    MakeMesh("Marks", {2, 0, 0})->castShadows = false;
    GameObject* brake = world.Create("BrakeLight");
    brake->transform()->SetPosition({0, 2, 0});
    brake->transform()->SetEulerAngles({90, 0, 0});
    auto* projector = brake->AddComponent<Projector>();
    projector->material =
        AssetRef<Material>(std::make_shared<Material>(Shader::Find("Projector/Light")));
    std::vector<int> calls;
    // The returned number is kept because it is what RemoveOverlayDrawer needs later.
    int first = graphics->AddOverlayDrawer([&](UIDrawList& list) {
        calls.push_back(1);
        EXPECT_EQ(list.screenWidth, 320);
        EXPECT_TRUE(list.commands.empty());
        list.vertices.resize(4);
        list.indices = {0, 1, 2};
        // The command draws three indices starting at index 0, one triangle out of the four
        // vertices.
        list.commands.push_back({nullptr, false, 0, 3, false, {}});
    });
    graphics->AddOverlayDrawer([&](UIDrawList& list) {
        calls.push_back(2);
        // The first drawer has already pushed a command, yet this list must be empty: drawers do
        // not see each other's output.
        EXPECT_TRUE(list.commands.empty());
    });
    world.Step();
    ASSERT_EQ(device->passes.size(), 1u);
    EXPECT_EQ(device->passes[0].shadowCasters, 1);
    EXPECT_EQ(device->passes[0].projectors, 1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(device->uiCommands, 1);
    // With the first drawer removed, the next step appends only a 2 to the calls made so far.
    graphics->RemoveOverlayDrawer(first);
    RenderSettings::pixelLightCount = 0;
    world.Step();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    // Without per-pixel lights there is no shadow pass.
    EXPECT_EQ(device->passes[0].shadowCasters, 0);
}

TEST_F(GraphicsPassTest, EachItemCarriesTheLightsWhoseReachTouchesItsBox) {
    MakeCamera("Camera", {0, 0, -20});
    // Unit cubes along x; lamps (nearest the camera first) with their reach.
    for (float x : {-6.0f, 0.0f, 6.0f})
        MakeMesh("Cube" + std::to_string(static_cast<int>(x)), {x, 0, 0});
    // Reach is measured to the cube's box, not its centre. The first lamp is 1.4 from the middle
    // cube's centre, more than its range of 1.0, but only 0.9 from the face at z = -0.5, so it
    // counts.
    const struct {
        Vector3 at;
        float range;
    } lamps[] = {{{0, 0, -1.4f}, 1.0f},  // 0.9 m from the middle cube's face: reaches it
                 {{-6, 2.0f, 0}, 1.4f},  // 1.5 m over the left cube: short of it
                 {{3, 0, 0}, 3.0f},      // 2.5 m from both the middle and right cubes
                 {{0, 0, -40}, 5.0f}};   // behind the camera: not in the pass
    for (const auto& lamp : lamps) {
        GameObject* go = world.Create("Lamp");
        go->transform()->SetPosition(lamp.at);
        Light* light = go->AddComponent<Light>();
        light->type = LightType::Point;
        light->range = lamp.range;
    }
    world.Step();
    ASSERT_EQ(device->passes.size(), 1u);
    const PassLighting& lighting = device->passes[0].lighting;
    // The lamp over the left cube stays in the pass although it touches no cube: lights are kept
    // by view here, and matched to boxes per item.
    ASSERT_EQ(lighting.localLights.size(), 3u) << "the lamp behind the camera is left out";
    // Bits follow the pass's order, nearest the camera first.
    auto bit = [&](const Vector3& at) {
        for (size_t i = 0; i < lighting.localLights.size(); ++i)
            if ((lighting.localLights[i].position - at).magnitude() < 1e-4f) return 1 << i;
        return 0;
    };
    std::map<std::string, int> bits;
    for (const DrawItem& item : device->passes[0].items)
        bits[item.material->name] = item.localLights;
    EXPECT_EQ(bits["Cube-6"], 0);
    EXPECT_EQ(bits["Cube0"], bit(lamps[0].at) | bit(lamps[2].at));
    EXPECT_EQ(bits["Cube6"], bit(lamps[2].at));
}

TEST_F(GraphicsPassTest, ABigMeshIsDrawnByTheRunsOfItsChunksInView) {
    // A strip of 80 m along x in eight chunks of 10 m, two triangles each.
    auto strip = std::make_shared<Mesh>();
    std::vector<Vector3> v;
    std::vector<int> tri;
    for (int i = 0; i < 8; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        // Quads share no corners, so the base index has to be taken before the four new vertices
        // go in: 0, 4, 8 and so on.
        const int b = static_cast<int>(v.size());
        v.insert(v.end(), {{x, 0, 0}, {x, 0, 10}, {x + 10, 0, 10}, {x + 10, 0, 0}});
        tri.insert(tri.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    strip->SetVertices(std::move(v));
    strip->SetTriangles(std::move(tri));
    strip->RecalculateBounds();
    strip->SplitIntoChunks(10.0f);
    MeshRenderer* r = MakeMesh("Strip", {0, 0, 0});
    // Replaces the cube that MakeMesh put there.
    r->GetComponent<MeshFilter>()->SetSharedMesh(strip);
    // A narrow view down +z over the first 20 m (and about 2 m either side).
    Camera* camera = MakeCamera("Camera", {5, 5, -20});
    // At the strip's far edge, about 30 m along the view, a 20 degree field at 4:3 reaches some 7
    // m to each side. Around x = 5 that touches the chunks from 0 to 10 and from 10 to 20 and no
    // others.
    camera->fieldOfView = 20.0f;
    camera->transform()->LookAt({5, 0, 5});
    world.Step();
    ASSERT_EQ(device->passes.size(), 1u);
    ASSERT_EQ(device->passes[0].items.size(), 1u) << "two chunks side by side: one draw";
    const DrawItem& seen = device->passes[0].items[0];
    EXPECT_EQ(seen.firstIndex, 0);
    // Each chunk is one quad of six indices, so a run of two has 12 indices, or four triangles.
    EXPECT_EQ(seen.indexCount, 12);
    EXPECT_NEAR(seen.bounds.max().x, 20.0f, 1e-3f) << "the run's own box";
    EXPECT_EQ(graphics->lastFrameStats().triangles, 4);
    // Looking over the middle: chunks 3 and 4 only.
    camera->transform()->SetPosition({40, 5, -20});
    camera->transform()->LookAt({40, 0, 5});
    world.Step();
    ASSERT_EQ(device->passes[0].items.size(), 1u);
    // Around x = 40 the view spans roughly 33 to 47, which is chunks 3 and 4. Three chunks of six
    // indices come before them, so the run starts at 18.
    EXPECT_EQ(device->passes[0].items[0].firstIndex, 18);
    EXPECT_EQ(device->passes[0].items[0].indexCount, 12);
}

TEST_F(GraphicsPassTest, ShadowMapMovesInWholeTexelsAsTheCameraMoves) {
    Camera* camera = MakeCamera("Camera", {0, 3, -10});
    GameObject* sun = world.Create("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->shadows = LightShadows::Hard;
    MakeMesh("Bike", {0, 0.5f, 0});
    // Steps a frame and returns where a world point falls on the shadow map, in texels. Clip
    // coordinates run from -1 to 1, two units across the map, hence the factor of half its size:
    // on a map of 1024, a clip x of 0.5 is 256 texels from the centre.
    auto texelsOf = [&](Vector3 p) {
        world.Step();
        const PassLighting& l = device->passes.at(0).lighting;
        EXPECT_TRUE(l.shadows);
        Vector4 clip = l.shadowViewProjection * Vector4(p, 1);
        return Vector2(clip.x, clip.y) * (static_cast<float>(l.shadowMapSize) * 0.5f);
    };
    // The world origin stands still, so any shift of its texel position comes from the shadow map
    // following the camera.
    Vector2 before = texelsOf(Vector3::zero);
    for (float dx : {0.013f, 0.4f, 3.1f}) {
        camera->transform()->SetPosition({dx, 3, -10});
        Vector2 after = texelsOf(Vector3::zero);
        Vector2 moved = after - before;
        // Only the fraction matters: a shift of 3.01 texels passes and 3.4 fails. Whole steps keep
        // the edges of still shadows from crawling as the camera moves.
        EXPECT_NEAR(moved.x, std::round(moved.x), 0.02f) << dx;
        EXPECT_NEAR(moved.y, std::round(moved.y), 0.02f) << dx;
    }
}

TEST_F(GraphicsPassTest, QualityLevelSetsShadowsAndPixelLights) {
    MakeCamera("Camera", {0, 3, -10});
    GameObject* sun = world.Create("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->shadows = LightShadows::Hard;
    MakeMesh("Bike", {0, 0.5f, 0});
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(RenderSettings::pixelLightCount, 0);
    // The sun still asks for hard shadows, so their absence comes from the quality level alone.
    world.Step();
    EXPECT_FALSE(device->passes[0].lighting.shadows);
    EXPECT_FALSE(device->passes[0].lighting.perPixel);
    QualitySettings::SetQualityLevel(1);
    world.Step();
    EXPECT_TRUE(device->passes[0].lighting.shadows);
    EXPECT_FLOAT_EQ(RenderSettings::shadowDistance, 40.0f);
    // A scene change keeps the quality's values and resets only the lighting.
    RenderSettings::ambientLight = Color::red;
    // Ambient light was set to red just before, so finding the default grey shows a real reset,
    // while the shadow distance of 40 from level 1 has to survive.
    graphics->OnSceneUnloading(2);
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_FLOAT_EQ(RenderSettings::shadowDistance, 40.0f);
    // The quality level is global and TearDown resets only RenderSettings, so without this the
    // level would carry over into later tests.
    QualitySettings::Reset();
}

TEST_F(GraphicsPassTest, QualityLevelSetsDrawDistanceParticlesAndReflections) {
    Camera* camera = MakeCamera("Camera", {0, 3, -10});
    // The camera asks for 1000 at each level; levels 0 and 1 shorten that to 600 and 800, and
    // level 2 leaves it whole.
    camera->farClipPlane = 1000;
    GameObject* smoke = world.Create("Smoke");
    auto* particles = smoke->AddComponent<ParticleSystem>();
    particles->maxParticles = 100;
    // Half a second at this rate would emit 500 particles, far above the cap of 100, and the 10
    // second lifetime outlasts the whole test. The count therefore ends exactly at the level's
    // cap, such as 35 at level 0.
    particles->emissionRate = 1000;
    particles->startLifetime = 10;
    struct Case {
        int level;
        float farPlane;
        int particles;
        int reflection;
    } cases[] = {{0, 600, 35, 256}, {1, 800, 65, 512}, {2, 1000, 100, 1024}};
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        // Starting from none makes the count below the work of this level and not a remainder of
        // the one before.
        particles->Clear();
        world.StepSeconds(0.5);
        Matrix4x4 expected = Matrix4x4::Perspective(camera->fieldOfView, camera->aspect(),
                                                    camera->nearClipPlane, c.farPlane);
        // Read after the step, so it is compared as the frame used it, with the level's far plane
        // and not the camera's own.
        Matrix4x4 drawn = camera->projectionMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(drawn[i], expected[i], 1e-4f) << c.level;
        EXPECT_EQ(particles->particleCount(), c.particles) << c.level;
        EXPECT_EQ(RenderSettings::reflectionTextureSize, c.reflection);
    }
    QualitySettings::Reset();
}

TEST_F(GraphicsPassTest, ScreenshotsNeedARealDevice) {
    // Clearing first ensures that the message found below comes from this request.
    world.log().Clear();
    // The call returns nothing to check, so the refusal shows only after the step, as a missing
    // file and a line in the log.
    graphics->CaptureScreenshot(world.dataFolder() / "never.png");
    world.Step();
    EXPECT_FALSE(std::filesystem::exists(world.dataFolder() / "never.png"));
    EXPECT_TRUE(world.log().ContainsSubstring("not taken"));
    Image image;
    EXPECT_FALSE(graphics->ReadPixels(image));
}

}
}
