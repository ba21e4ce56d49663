// Harbour Ring as a rider sees it: on the back straight, a camera at a rider's
// eye height looks ahead along the road. The barriers must not pass for more
// road, and the verge must read as neither road nor grass.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/GameComponents.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSettings.h"
#include "support/TempFolder.h"
#include "trackgen/TrackGenerator.h"

namespace leanline::trackgen {
namespace {

using engine::Vector3;

struct Rgb {
    int r = -1, g = -1, b = -1;
    int Brightness() const { return (r + g + b) / 3; }
};

class TrackLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path source(LEANLINE_SOURCE_DIR);
        engine::Application::SetAssetsPath(source / "assets");
        engine::Application::SetDataFolder(data.path());
        std::vector<std::string> errors;
        auto d = TrackDescription::FromFile(
            (source / "tools" / "trackgen" / "tracks" / "HarbourRing.json").string(), &errors);
        ASSERT_TRUE(d.has_value());
        description = *d;
        line = CentreLine::FromControlPoints(d->controlPoints, d->sampleSpacing);
    }
    void TearDown() override { engine::RenderSettings::Reset(); }

    // A frame from `eye` looking at `target`, with only this camera drawing.
    bool Draw(const Vector3& eye, const Vector3& target) {
        engine::RenderSettings::Reset();
        RegisterGameComponents();
        engine::Graphics::Settings settings;
        settings.window = engine::WindowSettings::Hidden(640, 360);
        std::string why;
        auto created = engine::Graphics::Create(settings, &why);
        if (!created) {
            skipped = why;
            return false;
        }
        engine::Graphics* graphics = engine.AddModule(std::move(created));
        graphics->SetKeepLastFrame(true);
        if (!engine::SceneManager::LoadSceneNow("HarbourRing", &why)) {
            ADD_FAILURE() << why;
            return false;
        }
        engine::GameObject* eyeObject = engine::GameObject::Create("Rider's Eye");
        eyeObject->transform()->SetPosition(eye);
        eyeObject->transform()->SetRotation(engine::Quaternion::LookRotation(target - eye));
        camera = eyeObject->AddComponent<engine::Camera>();
        camera->depth = 100.0f;
        camera->fieldOfView = 60.0f;
        engine.RunFrame(0.02);
        engine.RunFrame(0.02);
        if (!graphics->ReadPixels(frame)) {
            ADD_FAILURE() << "no frame";
            return false;
        }
        if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES"))
            engine::Graphics::SavePNG(frame, std::filesystem::path(folder) / "track-look.png",
                                      nullptr);
        return true;
    }

    // The colour drawn where a world point lands.
    Rgb At(const Vector3& world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        int x = static_cast<int>(s.x), y = frame.height - 1 - static_cast<int>(s.y);
        if (s.z <= 0.0f || x < 0 || y < 0 || x >= frame.width || y >= frame.height) return {};
        const std::uint8_t* px = const_cast<engine::Image&>(frame).pixel(x, y);
        return {px[0], px[1], px[2]};
    }

    engine::test::TempFolder data;
    TrackDescription description;
    CentreLine line;
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    engine::Image frame;
    std::string skipped;
};

TEST_F(TrackLookTest, BarriersVergeAndGrassStandApartFromTheRoad) {
    // On the back straight, 1.2 m above the road's centre, looking 40 m ahead.
    const float s = 1400.0f;
    CentreSample here = line.At(s);
    CentreSample ahead = line.At(s + 40.0f);
    if (!Draw(here.position + Vector3::up * 1.2f, ahead.position)) {
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        return;
    }
    Rgb road = At(line.At(s + 20.0f).position + line.At(s + 20.0f).right * 2.0f);
    ASSERT_GE(road.r, 0);
    EXPECT_LT(road.Brightness(), 130) << road.r << " " << road.g << " " << road.b;

    // Along the right-hand barrier's face, half way up, over 40 m: red blocks
    // and white ones, never the road's grey.
    int red = 0, white = 0, roadLike = 0;
    for (float along = 15.0f; along <= 55.0f; along += 1.0f) {
        CentreSample c = line.At(s + along);
        Rgb b = At(c.position + c.right * (0.5f * c.width + description.vergeWidth - 0.02f) +
                   Vector3::up * 0.5f);
        if (b.r < 0) continue;
        if (b.r > 100 && b.r > 2 * b.g && b.r > 2 * b.b) ++red;
        if (b.Brightness() > road.Brightness() + 70) ++white;
        if (std::abs(b.r - road.r) < 30 && std::abs(b.g - road.g) < 30 &&
            std::abs(b.b - road.b) < 30)
            ++roadLike;
    }
    EXPECT_GE(red, 8);
    EXPECT_GE(white, 8);
    EXPECT_EQ(roadLike, 0);

    // The verge between edge and barrier: warm gravel, neither grey nor green.
    CentreSample mid = line.At(s + 25.0f);
    Rgb verge = At(mid.position + mid.right * (0.5f * mid.width + 0.5f * description.vergeWidth) -
                   Vector3::up * 0.05f);
    EXPECT_GT(verge.r, verge.b + 25) << verge.r << " " << verge.g << " " << verge.b;
    EXPECT_GE(verge.r, verge.g) << verge.r << " " << verge.g << " " << verge.b;
}

}
}
