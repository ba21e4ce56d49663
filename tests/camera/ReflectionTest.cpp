/*
 * Checks a planar mirror in two layers. The ReflectionMath tests call pure functions for the
 * mirror matrix, the texture size, the screen area of a box and the crop to that area. The
 * ReflectionTest fixture then puts the component on a ground patch: when a step renders a camera
 * that sees the patch, the component draws the scene from a camera of its own into a texture and
 * hands it to the patch's material. Cameras and texture come into being at that first draw, so the
 * tests step the world before they look at them.
 */
#include "camera/Reflection.h"

#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "camera/ReflectionMath.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

TEST(ReflectionMathTest, MirrorsPointsAboutThePlane) {
    // The plane is given as a normal and d with n.p + d = 0, hence -2 for y = 2. The point at y =
    // 5 lies 3 above it and lands 3 below, at -1.
    const Matrix4x4 r = ReflectionMath::ReflectionMatrix({0, 1, 0, -2});  // y = 2
    EXPECT_EQ(r.MultiplyPoint({3, 5, 1}), Vector3(3, -1, 1));
    EXPECT_EQ(r.MultiplyPoint({-4, 2, 7}), Vector3(-4, 2, 7)) << "the plane stays";
    const Vector3 n = Vector3(1, 1, 0).normalized();  // through the origin, tilted
    const Matrix4x4 t = ReflectionMath::ReflectionMatrix({n.x, n.y, n.z, 0});
    // The point lies 0.707 from the tilted plane, so it moves by twice that along the normal,
    // which is (1, 1, 0), and ends at (0, -1, 0).
    const Vector3 m = t.MultiplyPoint({1, 0, 0});
    EXPECT_NEAR(m.x, 0, 1e-5f);
    EXPECT_NEAR(m.y, -1, 1e-5f);
    EXPECT_LT(r.determinant(), 0.0f) << "a mirror turns the winding round";
}

TEST(ReflectionMathTest, TextureSizeFollowsTheQuality) {
    // The side doubles with each level from 256 up. Levels outside 0 to 2 are held to the nearest
    // end, so -1 gives 256 and 7 gives 1024.
    struct Case {
        int quality, size;
    } cases[] = {{0, 256}, {1, 512}, {2, 1024}, {-1, 256}, {7, 1024}};
    for (const Case& c : cases)
        EXPECT_EQ(ReflectionMath::TextureSize(c.quality), c.size) << c.quality;
}

TEST(ReflectionMathTest, ViewportRectIsWhereTheBoxLiesOnScreen) {
    // A 90 degree square view from the origin down +z (the camera looks down -z).
    const Matrix4x4 viewProj = Matrix4x4::Perspective(90, 1, 0.1f, 100) *
                               Matrix4x4::WorldToCamera(Vector3::zero, Quaternion::identity);
    // At 90 degrees the half height of the view equals the distance. The cube's near face is 9 m
    // away, so it reaches 1/9 from the middle, or 0.44 to 0.56 in viewport terms, within the
    // tolerance of 0.45 to 0.55. The last two boxes pass behind the eye, where dividing corners by
    // w would give nonsense; they must be cut in front of the eye first, and the result kept
    // within 0 to 1.
    struct Case {
        const char* what;
        Vector3 center, extents;
        engine::Rect rect;
    } cases[] = {
        {"a cube straight ahead", {0, 0, 10}, {1, 1, 1}, {0.45f, 0.45f, 0.1f, 0.1f}},
        {"a slab low ahead", {0, -5, 10}, {10, 0.1f, 1}, {0, 0.2f, 1, 0.07f}},
        {"a road under the eye, 50 m ahead", {0, -2, 0}, {4, 0.01f, 50}, {0, 0, 1, 0.48f}},
        {"beside the eye, out to the right", {5, 0, 0}, {1, 1, 10}, {0.7f, 0, 0.3f, 1}},
    };
    for (const Case& c : cases) {
        // The box takes a full size, so the extents are doubled.
        const engine::Rect r = ReflectionMath::ViewportRect(viewProj, {c.center, c.extents * 2});
        EXPECT_NEAR(r.xMin(), c.rect.xMin(), 0.02f) << c.what;
        EXPECT_NEAR(r.yMin(), c.rect.yMin(), 0.02f) << c.what;
        EXPECT_NEAR(r.xMax(), c.rect.xMax(), 0.02f) << c.what;
        EXPECT_NEAR(r.yMax(), c.rect.yMax(), 0.02f) << c.what;
    }
    // A width of zero is the answer for a box with no part in front of the eye.
    EXPECT_EQ(ReflectionMath::ViewportRect(viewProj, {{0, 0, -10}, {2, 2, 2}}).width, 0.0f)
        << "behind the eye";
}

TEST(ReflectionMathTest, ViewportCropPutsPointsWhereTheFullViewDoes) {
    const Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 200);
    const engine::Rect part = engine::Rect::MinMaxRect(0.25f, 0.0f, 0.75f, 0.5f);
    // The crop multiplies from the left, so it works on clip coordinates after the projection.
    // This part is half as wide and high as the view, which means a scale of 2. The view's centre
    // lands on the part's top edge, y = 1 in the crop, and maps back to 0 + 0.5 * 0.5 * (1 + 1) =
    // 0.5.
    const Matrix4x4 cropped = ReflectionMath::ViewportCrop(part) * proj;
    for (const Vector3& p : {Vector3(-1, -2, -10), Vector3(0.5f, -0.2f, -3), Vector3(3, -8, -40)}) {
        const Vector4 full = proj * Vector4(p.x, p.y, p.z, 1),
                      in = cropped * Vector4(p.x, p.y, p.z, 1);
        // Viewport fraction of the full view, and of the part mapped back.
        const float fx = 0.5f * (full.x / full.w + 1), fy = 0.5f * (full.y / full.w + 1);
        const float px = part.xMin() + part.width * 0.5f * (in.x / in.w + 1);
        const float py = part.yMin() + part.height * 0.5f * (in.y / in.w + 1);
        EXPECT_NEAR(px, fx, 1e-5f);
        EXPECT_NEAR(py, fy, 1e-5f);
        EXPECT_NEAR(in.z / in.w, full.z / full.w, 1e-5f) << "depth stays";
    }
}

// A wet patch on the ground, seen by cameras through the null device, which
// builds every pass (and so calls the surface before drawing) without pixels.
class ReflectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        graphics = world.engine().AddModule(engine::Graphics::CreateNull(320, 180));
        surface = world.Create("Wet Road");
        surface->transform()->SetLocalScale({4, 1, 4});  // 40 m square
        surface->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreatePlane());
        auto* renderer = surface->AddComponent<engine::MeshRenderer>();
        // The fixture keeps the same material that the renderer uses, so a test can read the
        // texture the component has put into it.
        material = std::make_shared<engine::Material>(engine::Shader::Find("Reflective/WetRoad"));
        renderer->sharedMaterials = {engine::AssetRef<engine::Material>(material)};
        reflection = surface->AddComponent<Reflection>();
        viewer = MakeViewer("Viewer", {0, 3, -10});
    }
    // The quality level outlives the world, and the size test leaves it changed, so it is put back
    // after each test.
    void TearDown() override { engine::QualitySettings::SetQualityLevel(2); }
    Camera* MakeViewer(const std::string& name, const Vector3& at) {
        auto* camera = world.Create(name)->AddComponent<Camera>();
        // Pitched down by 15 degrees: from 3 m up the middle of the view meets the ground about 11
        // m ahead, which for the first viewer is near the centre of the patch.
        camera->transform()->SetPositionAndRotation(at, Quaternion::Euler(15, 0, 0));
        return camera;
    }

    engine::test::TestWorld world;
    engine::Graphics* graphics = nullptr;
    GameObject* surface = nullptr;
    std::shared_ptr<engine::Material> material;
    Reflection* reflection = nullptr;
    Camera* viewer = nullptr;
};

TEST_F(ReflectionTest, EachViewingCameraGetsOneHiddenReflectionCamera) {
    world.StepFrames(3);
    ASSERT_EQ(reflection->reflectionCameraCount(), 1) << "the same camera keeps its own";
    Camera* own = reflection->ReflectionCameraFor(viewer);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->enabled()) << "it draws only on request";
    EXPECT_EQ(material->GetTexture(Reflection::kTextureProperty), reflection->reflectionTexture());

    Camera* second = MakeViewer("Second", {5, 2, -12});
    world.StepFrames(2);
    EXPECT_EQ(reflection->reflectionCameraCount(), 2);
    EXPECT_NE(reflection->ReflectionCameraFor(second), own);
    EXPECT_NE(reflection->ReflectionCameraFor(second), nullptr);
}

TEST_F(ReflectionTest, AReflectionCameraThatSeesTheSurfaceDrawsNoReflectionOfItsOwn) {
    // With the surface in its own mirror's view, drawing the reflection would ask for another
    // reflection, and so on without end. The flag checked below is what marks that a reflection is
    // being drawn.
    reflection->m_ReflectLayers = 0xFFFFFFFFu;  // the surface's layer (Default) included
    world.StepFrames(4);
    EXPECT_EQ(reflection->renders(), 4) << "one reflection a frame, none inside it";
    // The flag is static and so shared by all surfaces; it has to be down again once the draw is
    // over.
    EXPECT_FALSE(Reflection::s_InsideRendering);
    EXPECT_EQ(reflection->reflectionCameraCount(), 1);
    // The layer mask asked for everything, yet the water and minimap bits are taken out of it. Bit
    // 0 is the Default layer.
    const std::uint32_t mask = reflection->ReflectionCameraFor(viewer)->cullingMask;
    EXPECT_EQ(mask & (1u << Reflection::kWaterLayer), 0u) << "water never reflects";
    EXPECT_EQ(mask & (1u << engine::LayerMask::NameToLayer("MiniMap")), 0u);
    EXPECT_NE(mask & 1u, 0u) << "the rest does";
}

TEST_F(ReflectionTest, NothingIsDrawnWhileNoCameraSeesTheSurface) {
    // Beyond the patch's edge, looking away from it.
    viewer->transform()->SetPositionAndRotation({0, 3, -60}, Quaternion::Euler(0, 180, 0));
    world.StepFrames(3);
    EXPECT_EQ(reflection->renders(), 0);
    // A surface that nobody looks at costs no texture and no camera.
    EXPECT_EQ(reflection->reflectionTexture(), nullptr);
    EXPECT_EQ(reflection->reflectionCameraCount(), 0);
}

TEST_F(ReflectionTest, TextureSizeFollowsTheQualityLevelAtTheNextDraw) {
    // The last step goes from 2 back to 0, so shrinking an existing texture is covered as well as
    // growing it.
    for (int level : {0, 1, 2, 0}) {
        engine::QualitySettings::SetQualityLevel(level);
        world.Step();
        ASSERT_NE(reflection->reflectionTexture(), nullptr);
        EXPECT_EQ(reflection->reflectionTexture()->width(), ReflectionMath::TextureSize(level));
        EXPECT_EQ(reflection->reflectionTexture()->height(), ReflectionMath::TextureSize(level));
    }
    reflection->followQualityLevel = false;
    reflection->reflectionQuality = Reflection::ReflectionQuality::Low;
    world.Step();
    EXPECT_EQ(reflection->reflectionTexture()->width(), 256);
    // The quality level is still 0, which would give 256 if it were followed. The 1024 here proves
    // that the component's own setting is in force; Low alone could not tell the two apart.
    reflection->reflectionQuality = Reflection::ReflectionQuality::High;
    world.Step();
    EXPECT_EQ(reflection->reflectionTexture()->width(), 1024);
    EXPECT_EQ(reflection->m_TextureSize, 1024);
}

TEST_F(ReflectionTest, TheObliqueNearPlaneCutsAwayWhatLiesBelowTheSurface) {
    surface->transform()->SetPosition({0, 1.5f, 0});
    world.Step();
    Camera* mirror = reflection->ReflectionCameraFor(viewer);
    ASSERT_NE(mirror, nullptr);
    // Read after the step, so these are the matrices the reflection was drawn with. World points
    // go in unmirrored, since the mirroring is part of the camera's view matrix.
    const Matrix4x4 clip = mirror->projectionMatrix() * mirror->worldToCameraMatrix();
    auto inside = [&](const Vector3& p) {
        const Vector4 c = clip * Vector4(p.x, p.y, p.z, 1.0f);
        // Inside means in front of the eye and within -w to w on each axis. The near side of that
        // range is the tilted plane lying along the surface.
        return c.w > 0 && c.z >= -c.w && c.z <= c.w && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w;
    };
    // A bike above the wet road is seen in it; a pipe under the road is not.
    for (const Vector3& above : {Vector3(0, 2.5f, 8), Vector3(1, 3.5f, 15), Vector3(-2, 1.6f, 6)})
        EXPECT_TRUE(inside(above)) << above.x << " " << above.y << " " << above.z;
    // The last point is the partner of (-2, 1.6, 6) above: the same spot on the ground, 0.1 m
    // under the surface instead of 0.1 m over it, so the plane may stray from the surface by less
    // than that.
    for (const Vector3& below : {Vector3(0, 0.5f, 8), Vector3(1, -0.5f, 15), Vector3(-2, 1.4f, 6)})
        EXPECT_FALSE(inside(below)) << below.x << " " << below.y << " " << below.z;
}

TEST_F(ReflectionTest, OnlyThePartOfTheTextureUnderTheSurfaceIsDrawn) {
    // Looking level over a patch 3 m down, from behind its near edge: the
    // patch fills the lower part of the view up to just under the middle.
    viewer->transform()->SetPositionAndRotation({0, 3, -25}, Quaternion::identity);
    world.Step();
    Camera* mirror = reflection->ReflectionCameraFor(viewer);
    ASSERT_NE(mirror, nullptr);
    // The near edge is 5 m ahead and 3 m down, a slope of 0.6 against tan(30) = 0.577, so it lies
    // just under the view and the part starts at 0. The patch is also wider than the view there,
    // hence the full width.
    const engine::Rect part = mirror->rect;
    EXPECT_EQ(part.xMin(), 0.0f);
    EXPECT_EQ(part.xMax(), 1.0f);
    EXPECT_EQ(part.yMin(), 0.0f);
    // The far edge 45 m ahead, 3 m down: tan(3.8) / tan(30) under the middle.
    EXPECT_NEAR(part.yMax(), 0.5f - 0.5f * 0.115f, 0.01f);
    // The texture's pixel grid: whole texels.
    const float texels = part.yMax() * static_cast<float>(reflection->m_TextureSize);
    // The bare edge would rarely fall on the grid: 0.4425 of 1024 texels is 453.1. It has to be
    // moved to a whole texel, which the tolerance of 0.01 above leaves room for.
    EXPECT_EQ(texels, std::round(texels));
}

TEST_F(ReflectionTest, SwitchingOffFreesTheTextureAndTheCameras) {
    world.StepFrames(2);
    Camera* own = reflection->ReflectionCameraFor(viewer);
    ASSERT_NE(own, nullptr);
    // A weak reference, which reads as false once the camera is destroyed; the plain pointer could
    // not tell.
    engine::Ref<Camera> watch(own);
    reflection->SetEnabled(false);
    world.Step();
    EXPECT_FALSE(watch);
    EXPECT_EQ(reflection->reflectionTexture(), nullptr);
    EXPECT_EQ(reflection->reflectionCameraCount(), 0);
    // The viewer has not moved, so the next step sees the surface again and makes a new camera for
    // it.
    reflection->SetEnabled(true);
    world.Step();
    EXPECT_EQ(reflection->reflectionCameraCount(), 1) << "rebuilt when drawn again";
}

}
}
