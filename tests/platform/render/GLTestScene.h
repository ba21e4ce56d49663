#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "support/TestWorld.h"

namespace engine {
class Camera;
class GameObject;
class Light;
class Material;
class MeshRenderer;
}

namespace engine::test {

// A test world that draws for real: a small hidden GL window (SDL's offscreen
// driver when there is no display), frames kept for reading back. Skips with
// the reason when no GL context can be made at all.
class GLTestScene : public ::testing::Test {
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 96;
    static Color32 At(const Image& image, int x, int y);
    // The pixel where `camera` sees the world point `world`.
    static Color32 SeenAt(const Image& image, const Camera& camera, const Vector3& world);

protected:
    void SetUp() override;
    void TearDown() override;
    // Desktop GL 3.3 core instead of OpenGL ES 3.0.
    virtual bool UseDesktopGL() const { return false; }

    // Runs one frame and returns what it drew.
    Image Frame();

    Camera* MakeCamera(const Vector3& position, const Vector3& lookAt,
                       const Color& background = Color::black);
    Light* MakeSun(const Vector3& eulerDegrees, bool shadows);
    // A mesh object with one material of `shader` and `color`.
    MeshRenderer* MakeMesh(const std::string& name, std::shared_ptr<class Mesh> mesh,
                           const std::string& shader, const Color& color, const Vector3& position,
                           const Vector3& scale = Vector3::one);

    std::unique_ptr<TestWorld> world;
    Graphics* graphics = nullptr;
};

// |a - b| per channel within `tolerance` (0..255).
::testing::AssertionResult Near(const Color32& actual, const Color32& expected, int tolerance);

}
