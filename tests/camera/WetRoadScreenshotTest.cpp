// The wet stretch of Harbour Ring under the starting grid, drawn for real:
// the bikes and the sky show mirrored in it, nothing under the road does.
// LEANLINE_TEST_FRAMES=DIR keeps the frame as race-wet-road.png.
#include <gtest/gtest.h>

#include "camera/Reflection.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "race_ui/RaceScreenshotFixture.h"

namespace leanline::test {
namespace {

class WetRoadScreenshotTest : public RaceScreenshotFixture {};

struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean MeanAround(const engine::Image& image, const engine::Vector3& p, int half) {
    Mean m;
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const Rgb c = engine::test::PixelAt(image, p.x + static_cast<float>(dx),
                                                p.y + static_cast<float>(dy));
            m.r += c.r;
            m.g += c.g;
            m.b += c.b;
            ++n;
        }
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

double Difference(const Mean& a, const Mean& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(WetRoadScreenshotTest, TheWetRoadMirrorsTheBikesAndTheSkyButNothingUnderIt) {
    LoadRace([](RaceManager& race) { race.showStartingGrid = true; });
    StepUntil(0.5);
    // A magenta block buried under the road beside the pole bike: mirrored
    // without the oblique near plane it would stand on the wet road.
    Statistics* pole = nullptr;
    for (Statistics* s : engine::World::current()->FindObjectsOfType<Statistics>())
        if (!pole || s->transform()->position().x > pole->transform()->position().x) pole = s;
    ASSERT_NE(pole, nullptr);
    const engine::Vector3 bike = pole->transform()->position();
    const float roadY = bike.y - 0.5f;  // grid slots stand 0.5 m above the road
    GameObject* buried = GameObject::Create("Buried");
    buried->transform()->SetPosition({bike.x - 1.0f, roadY - 0.7f, bike.z + 1.2f});
    buried->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreateCube());
    auto magenta = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    magenta->SetColor("_Color", engine::Color(1, 0, 1, 1));
    buried->AddComponent<engine::MeshRenderer>()->sharedMaterials = {
        engine::AssetRef<engine::Material>(magenta)};
    StepUntil(2.2);  // the scene fades in from black over 2 s
    engine::Image frame = Frame("wet-road");

    auto* wet = engine::World::current()->FindObjectOfType<Reflection>();
    ASSERT_NE(wet, nullptr) << "the track has a wet stretch";
    ASSERT_GT(wet->renders(), 0) << "the grid camera sees it";
    int magentaPixels = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = frame.pixel(x, y);
            if (p[0] > 170 && p[1] < 90 && p[2] > 170) ++magentaPixels;
        }
    EXPECT_EQ(magentaPixels, 0) << "what lies under the road stays out of the mirror";

    engine::Camera* camera = CameraManager::instance->startingGridCamera.get();
    ASSERT_NE(camera, nullptr);
    // The bike's body at 0.45 m over the road and its mirror image as deep under it.
    const engine::Vector3 body{bike.x, roadY + 0.45f, bike.z};
    const engine::Vector3 image{bike.x, roadY - 0.45f, bike.z};
    const engine::Vector3 onScreen = camera->WorldToScreenPoint(body);
    const engine::Vector3 mirrored = camera->WorldToScreenPoint(image);
    const engine::Vector3 roadLine = camera->WorldToScreenPoint({bike.x, roadY, bike.z});
    ASSERT_GT(mirrored.z, 0.0f);
    ASSERT_LT(mirrored.y, roadLine.y) << "the mirror image lies below the road line";
    // Beside the bike's image the road mirrors the empty air: the image's
    // colours stand out from it and lean the way the bike's own colours do.
    const engine::Vector3 besideWorld{bike.x, roadY - 0.45f, bike.z + 3.0f};
    const Mean real = MeanAround(frame, onScreen, 2);
    const Mean mirror = MeanAround(frame, mirrored, 2);
    const Mean beside = MeanAround(frame, camera->WorldToScreenPoint(besideWorld), 2);
    EXPECT_GT(Difference(mirror, beside), 25.0) << "no bike in the wet road";
    EXPECT_LT(Difference(mirror, real), Difference(beside, real)) << "the image is the bike's";

    // Far down the road behind the grid, at a grazing angle, the wet road
    // mirrors the sky: blue over red.
    const engine::Vector3 far = camera->WorldToScreenPoint({bike.x - 45.0f, roadY, bike.z});
    const Mean sky = MeanAround(frame, far, 2);
    EXPECT_GT(sky.b, sky.r + 15) << sky.r << " " << sky.g << " " << sky.b;
}

}
}
