/*
 * Gives GL tests a fresh world with a real graphics module, builds objects in it and reads the
 * drawn pixels back. A test makes a camera and meshes, calls Frame for an image, then compares
 * pixels found through SeenAt or At by means of Near. RenderSettings and GL::invertCulling are
 * global, so they are reset both before and after a test.
 */
#include "platform/render/GLTestScene.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GL.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace engine::test {

void GLTestScene::SetUp() {
    RenderSettings::Reset();
    GL::invertCulling = false;
    world = std::make_unique<TestWorld>();
    Graphics::Settings settings;
    settings.window = WindowSettings::Hidden(kWidth, kHeight);
    settings.window.desktopGL = UseDesktopGL();
    std::string error;
    auto created = Graphics::Create(settings, &error);
    if (!created) {
        // A display that cannot be reached: the offscreen driver still draws.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        created = Graphics::Create(settings, &error);
    }
    // Skipping in SetUp keeps the test body from running, so no test meets a null graphics.
    // TearDown still runs and needs only the world and the globals.
    if (!created) GTEST_SKIP() << "no GL context can be made here: " << error;
    // The module is moved into the engine; graphics merely borrows it and must not be used after
    // TearDown resets the world.
    graphics = world->engine().AddModule(std::move(created));
    // Frame reads the pixels after the step has ended, so the finished frame has to be kept.
    graphics->SetKeepLastFrame(true);
}

void GLTestScene::TearDown() {
    world.reset();
    RenderSettings::Reset();
    GL::invertCulling = false;
}

Image GLTestScene::Frame() {
    world->Step();
    Image image;
    // ASSERT cannot be used in a function that returns a value, so a failed read is recorded and
    // the image is returned regardless.
    EXPECT_TRUE(graphics->ReadPixels(image));
    // LEANLINE_TEST_FRAMES=DIR keeps every frame as a PNG, for looking at a failure.
    if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES")) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The counter runs on across tests in the process, so repeated frames of one test get
        // different file names.
        static int counter = 0;
        std::string file = std::string(info->name()) + "-" + std::to_string(counter++) + ".png";
        Graphics::SavePNG(image, std::filesystem::path(folder) / file, nullptr);
    }
    return image;
}

Color32 GLTestScene::SeenAt(const Image& image, const Camera& camera, const Vector3& world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    // Screen points count from the bottom; images from the top.
    return At(image, static_cast<int>(s.x), static_cast<int>(static_cast<float>(kHeight) - s.y));
}

Color32 GLTestScene::At(const Image& image, int x, int y) {
    // A point off the image gives a default colour instead of reading outside the pixels.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {};
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

Camera* GLTestScene::MakeCamera(const Vector3& position, const Vector3& lookAt,
                                const Color& background) {
    GameObject* go = world->Create("Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition(position);
    go->transform()->LookAt(lookAt);
    auto* camera = go->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    return camera;
}

Light* GLTestScene::MakeSun(const Vector3& eulerDegrees, bool shadows) {
    GameObject* go = world->Create("Sun");
    go->transform()->SetEulerAngles(eulerDegrees);
    auto* light = go->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = shadows ? LightShadows::Hard : LightShadows::None;
    return light;
}

MeshRenderer* GLTestScene::MakeMesh(const std::string& name, std::shared_ptr<Mesh> mesh,
                                    const std::string& shader, const Color& color,
                                    const Vector3& position, const Vector3& scale) {
    GameObject* go = world->Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* renderer = go->AddComponent<MeshRenderer>();
    // Each mesh gets its own material, so recolouring one leaves the others alone.
    auto material = std::make_shared<Material>(Shader::Find(shader));
    material->name = name;
    material->SetColor(color);
    renderer->SetSharedMaterial(material);
    return renderer;
}

::testing::AssertionResult Near(const Color32& a, const Color32& e, int tolerance) {
    // The difference is taken in int, so 10 against 250 gives 240 without wrapping. Alpha is not
    // compared.
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    if (d(a.r, e.r) <= tolerance && d(a.g, e.g) <= tolerance && d(a.b, e.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ") is not within "
           << tolerance << " of (" << int(e.r) << ", " << int(e.g) << ", " << int(e.b) << ")";
}

}
