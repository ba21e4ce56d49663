// Multisampling by quality level in real frames: a turned white square on
// black gets soft edges at the levels that multisample and hard ones at Low.

#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GLTestScene.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"

namespace engine::test {
namespace {

class AntiAliasingTest : public GLTestScene {
protected:
    // The tests draw on a software rasteriser as often as not: multisampling
    // is asked for there too.
    void SetUp() override {
        GLTestScene::SetUp();
        RenderSettings::multisampleInSoftware = true;
    }
    void TearDown() override {
        RenderSettings::multisampleInSoftware = false;
        QualitySettings::SetQualityLevel(2);
        GLTestScene::TearDown();
    }
};

// Pixels neither black nor white: edges partly covered.
int BlendedPixels(const Image& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[0] > 24 && image.pixel(x, y)[0] < 232) ++n;
    return n;
}

TEST_F(AntiAliasingTest, EdgesAreSmoothedAtTheLevelsThatMultisampleAndNotAtLow) {
    Camera* camera = MakeCamera({0, 10, -0.01f}, {0, 0, 0});
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    MakeMesh("Square", Mesh::CreateCube(), "Unlit/Color", Color::white, Vector3::zero,
             Vector3(5, 1, 5))
        ->transform()
        ->SetEulerAngles({0, 30, 0});
    // Level, whether costly changes apply now, whether the edges are soft.
    // A change that defers them keeps the samples the last full change set.
    const struct {
        int level;
        bool applyExpensiveChanges, smooth;
    } cases[] = {{2, true, true},  {1, true, true},   {0, false, true},
                 {0, true, false}, {2, false, false}, {1, true, true}};
    for (const auto& c : cases) {
        QualitySettings::SetQualityLevel(c.level, c.applyExpensiveChanges);
        const Image frame = Frame();
        const std::string what = "level " + std::to_string(c.level) +
                                 (c.applyExpensiveChanges ? "" : " (costly changes deferred)");
        // The square's middle is white and the corners black either way.
        EXPECT_TRUE(Near(At(frame, kWidth / 2, kHeight / 2), {255, 255, 255}, 2)) << what;
        EXPECT_TRUE(Near(At(frame, 1, 1), {0, 0, 0}, 2)) << what;
        // Four edges of about 45 px each cross a pixel's middle at every step.
        if (c.smooth) {
            EXPECT_GT(BlendedPixels(frame), 80) << what;
            EXPECT_GE(graphics->lastFrameStats().screenSamples, 2) << what;
        } else {
            EXPECT_EQ(BlendedPixels(frame), 0) << what;
            EXPECT_EQ(graphics->lastFrameStats().screenSamples, 1) << what;
        }
    }
}

// On a software rasteriser the screen is drawn with one sample at every level
// unless asked otherwise; a graphics card keeps the level's samples.
TEST_F(AntiAliasingTest, ASoftwareRendererDrawsWithoutMultisamplingUnlessAsked) {
    Camera* camera = MakeCamera({0, 10, -0.01f}, {0, 0, 0});
    camera->orthographic = true;
    MakeMesh("Square", Mesh::CreateCube(), "Unlit/Color", Color::white, Vector3::zero,
             Vector3(5, 1, 5))
        ->transform()
        ->SetEulerAngles({0, 30, 0});
    std::string renderer = graphics->device().name();
    for (char& c : renderer)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool software = renderer.find("llvmpipe") != std::string::npos ||
                          renderer.find("softpipe") != std::string::npos;
    RenderSettings::multisampleInSoftware = false;
    QualitySettings::SetQualityLevel(2);
    Frame();
    if (software)
        EXPECT_EQ(graphics->lastFrameStats().screenSamples, 1) << renderer;
    else
        EXPECT_GE(graphics->lastFrameStats().screenSamples, 2) << renderer;
    RenderSettings::multisampleInSoftware = true;
    Frame();
    EXPECT_GE(graphics->lastFrameStats().screenSamples, 2) << renderer;
}

}
}
