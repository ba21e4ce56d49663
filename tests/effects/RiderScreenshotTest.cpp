// The rider, the speed lines and the brake glow drawn for real (hidden GL
// window; SDL's offscreen driver without a display). LEANLINE_TEST_FRAMES=DIR
// keeps the frames as PNGs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "effects/RiderTestSupport.h"
#include "effects/SpeedEffectActivator.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "support/HiddenWindow.h"
#include "support/ScreenPixels.h"

namespace leanline {
namespace {

using engine::HumanBone;
using engine::Vector3;
using engine::test::Rgb;

constexpr int kWidth = 400;
constexpr int kHeight = 300;
const engine::Color kSky(0.45f, 0.6f, 0.85f, 1);

class RiderScreenshotTest : public test::RiderFixture {
protected:
    void SetUp() override {
        engine::RenderSettings::Reset();
        std::string error;
        auto created = engine::test::MakeHiddenWindow(kWidth, kHeight, &error);
        if (!created) GTEST_SKIP() << "no GL context can be made here: " << error;
        graphics = world.engine().AddModule(std::move(created));
        graphics->SetKeepLastFrame(true);
        test::RiderFixture::SetUp();
        // A grey road under the bike and the sun.
        engine::GameObject* road = world.world().CreateGameObject("Road");
        road->transform()->SetLocalScale({3, 1, 3});
        road->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::CreatePlane());
        road->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            MakeMaterial("Standard", engine::Color(0.45f, 0.45f, 0.47f, 1)));
        engine::GameObject* sun = world.world().CreateGameObject("Sun");
        sun->transform()->SetEulerAngles({50, -30, 0});
        auto* light = sun->AddComponent<engine::Light>();
        light->type = engine::LightType::Directional;
    }
    void TearDown() override { engine::RenderSettings::Reset(); }

    static std::shared_ptr<engine::Material> MakeMaterial(const char* shader, engine::Color c) {
        auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader));
        m->SetColor(c);
        return m;
    }
    engine::Camera* MakeCamera(const Vector3& at, const Vector3& lookAt) {
        engine::GameObject* go = world.world().CreateGameObject("Camera");
        go->transform()->SetPosition(at);
        go->transform()->LookAt(lookAt);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->backgroundColor = kSky;
        cam->fieldOfView = 40;
        return cam;
    }
    engine::Image Frame(const std::string& name) {
        world.Step();
        engine::Image image;
        EXPECT_TRUE(graphics->ReadPixels(image));
        if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES"))
            engine::Graphics::SavePNG(
                image, std::filesystem::path(folder) / ("rider-" + name + ".png"), nullptr);
        return image;
    }
    static Rgb At(const engine::Image& image, const engine::Camera& cam, const Vector3& world) {
        const Vector3 s = cam.WorldToScreenPoint(world);
        return engine::test::PixelAt(image, s.x, s.y);
    }
    static bool IsSky(const Rgb& c) {
        return std::abs(c.r - 115) < 12 && std::abs(c.g - 153) < 12 && std::abs(c.b - 217) < 12;
    }

    engine::Graphics* graphics = nullptr;
};

TEST_F(RiderScreenshotTest, ARiderLeansIntoACornerWithHandsOnTheGrips) {
    // From ahead and a little to the right, at the rider's height.
    engine::Camera* cam = MakeCamera({1.2f, 1.4f, 4.0f}, {0, 1.0f, 0});
    // The rider reads the speed of its body: ride it at 30 km/h, off to the
    // side, so the bike itself can stand still in front of the camera.
    engine::GameObject* speed = world.world().CreateGameObject("Speed");
    speed->transform()->SetPosition({100, 0, 0});
    auto* body = speed->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    rider->attachedRigidbody = body;
    world.Step();
    body->SetVelocity({0, 0, 30.0f / 3.6f});
    world.StepFrames(5);
    ASSERT_LE(animator->GetLayerWeight(IKRacer::kStandingLayer), 0.0f);
    const Vector3 headUpright = Bone(HumanBone::Head)->position();
    const engine::Image upright = Frame("upright");
    controller->steerInput = 1.0f;  // into a right-hander
    world.StepFrames(30);
    const engine::Image leaning = Frame("leaning-right");
    const Vector3 head = Bone(HumanBone::Head)->position();
    // The upper body leans right (+X) and the helmet is drawn there.
    EXPECT_GT(head.x - headUpright.x, 0.05f);
    const Vector3 helmet = head + Vector3(0, 0.13f, 0);
    EXPECT_FALSE(IsSky(At(leaning, *cam, helmet)));
    // Seen from ahead the rider's right is the screen's left.
    const Vector3 wasAt = cam->WorldToScreenPoint(headUpright + Vector3(0, 0.13f, 0));
    const float toTheRight =
        cam->WorldToScreenPoint(headUpright + Vector3(0.13f, 0.13f, 0)).x - wasAt.x;
    EXPECT_GT((cam->WorldToScreenPoint(helmet).x - wasAt.x) * (toTheRight > 0 ? 1.0f : -1.0f),
              3.0f);
    // Both gloves on their grips, drawn there (dark gloves over the bars).
    for (auto [bone, grip] : {std::pair{HumanBone::RightHand, "Chassis/Handlebars/Right Grip"},
                              std::pair{HumanBone::LeftHand, "Chassis/Handlebars/Left Grip"}}) {
        SCOPED_TRACE(grip);
        EXPECT_LT(Vector3::Distance(Bone(bone)->position(), Part(grip)->position()), 0.001f);
        const Rgb glove = At(leaning, *cam, Bone(bone)->position() + Vector3(0, 0.03f, 0.03f));
        EXPECT_LT(glove.luma(), 80) << glove.r << "," << glove.g << "," << glove.b;
    }
    (void)upright;
}

TEST_F(RiderScreenshotTest, AtAStandstillTheRiderPutsAFootDown) {
    engine::Camera* cam = MakeCamera({-2.2f, 0.9f, 2.6f}, {-0.1f, 0.5f, 0});
    world.StepFrames(5);
    ASSERT_NEAR(animator->GetLayerWeight(IKRacer::kStandingLayer), 1.0f, 1e-6f);
    const engine::Image image = Frame("foot-down");
    engine::Transform* left = Bone(HumanBone::LeftFoot);
    engine::Transform* right = Bone(HumanBone::RightFoot);
    // The left boot rests on the road beside the bike; the right stays on its peg.
    EXPECT_LT(left->position().y, 0.2f);
    EXPECT_LT(left->position().x, -0.2f);
    EXPECT_GT(right->position().y, 0.3f);
    // The boot is drawn there: dark against the grey road.
    const Rgb boot = At(image, *cam, left->position() + Vector3(0, -0.03f, 0.12f));
    const Rgb road = At(image, *cam, Vector3(-0.9f, 0, 0.6f));
    EXPECT_LT(boot.luma(), 60) << boot.r << "," << boot.g << "," << boot.b;
    EXPECT_GT(road.luma(), 80);
}

TEST_F(RiderScreenshotTest, SpeedLinesShowAtSpeed) {
    // The race camera's overlay, watching a body at 40 m/s.
    engine::Camera* cam = MakeCamera({0, 20, -20}, {0, 20, 0});
    engine::GameObject* lines = world.world().CreateGameObject("Speed Lines", cam->gameObject());
    lines->transform()->SetLocalPosition({0, 0, 0.25f});
    lines->AddComponent<engine::MeshFilter>()->sharedMesh =
        engine::Assets::Load<engine::Mesh>("SpeedLinesQuad");
    lines->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        engine::Assets::Load<engine::Material>("SpeedLines"));
    auto* effect = lines->AddComponent<SpeedEffectActivator>();
    cam->nearClipPlane = 0.2f;  // as the race camera: the overlay sits 0.25 m ahead
    engine::GameObject* mover = world.world().CreateGameObject("Mover");
    auto* body = mover->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    effect->speedMovingObject = body;
    world.Step();
    body->SetVelocity({0, 0, 40});
    const engine::Image before = Frame("speed-lines-off");
    world.StepFrames(90);
    const engine::Image after = Frame("speed-lines-on");
    // Pixels at least `from` and less than `to` from the middle, in half the
    // screen's size, that the overlay lit: clearly brighter than in the frame
    // before it faded in (the streaks are fine, a pixel or two wide here).
    auto litPixels = [&before](const engine::Image& image, float from, float to) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const float dx = (x - kWidth / 2.0f) / (kWidth / 2.0f);
                const float dy = (y - kHeight / 2.0f) / (kHeight / 2.0f);
                const float r = std::sqrt(dx * dx + dy * dy);
                if (r < from || r >= to) continue;
                const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
                const int rise = engine::test::PixelAt(image, fx, fy).luma() -
                                 engine::test::PixelAt(before, fx, fy).luma();
                if (rise > 30) ++n;
            }
        return n;
    };
    EXPECT_EQ(litPixels(before, 0, 2), 0);
    EXPECT_GT(litPixels(after, 0.9f, 2), 120);
    // The middle of the view stays clear.
    EXPECT_EQ(litPixels(after, 0, 0.3f), 0);
    EXPECT_GT(effect->tempColor.a, 0.9f);
}

TEST_F(RiderScreenshotTest, ABrakingBikeThrowsARedGlowOnTheRoadBehind) {
    // From behind and above, looking at the road behind the tail.
    engine::Camera* cam = MakeCamera({0.8f, 2.6f, -4.0f}, {0, 0, -1.0f});
    world.StepFrames(3);
    const Vector3 behind(0, 0, -1.3f);
    const engine::Image rolling = Frame("no-brake");
    controller->brakeInput = 1.0f;
    world.StepFrames(2);
    const engine::Image braking = Frame("brake-glow");
    const Rgb off = At(rolling, *cam, behind), on = At(braking, *cam, behind);
    EXPECT_GT(on.r - off.r, 40) << off.r << " -> " << on.r;
    EXPECT_LT(std::abs(on.b - off.b), 25);
    // Further back the road is untouched.
    const Rgb far = At(braking, *cam, Vector3(1.5f, 0, -6.0f));
    EXPECT_EQ(far.r, At(rolling, *cam, Vector3(1.5f, 0, -6.0f)).r);
}

}
}
