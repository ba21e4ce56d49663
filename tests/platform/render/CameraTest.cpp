/*
 * Checks a camera's matrices, its screen and ray conversions and the choice of main camera without
 * drawing a frame, against a null graphics module that reports a 1280x720 screen. Each test starts
 * with an unrotated camera at (1, 2, -10), so world +Z is straight ahead until a test turns it.
 * Camera space looks down -Z, which is why points ahead have a negative z there. Expected values
 * come from the screen size and the camera's fields, or from converting a point there and back.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "support/TestWorld.h"

namespace engine::test {
namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 1280x720 screen without a window.
        world.engine().AddModule(Graphics::CreateNull(1280, 720));
        GameObject* go = world.Create("Camera");
        go->transform()->SetPosition({1, 2, -10});
        camera = go->AddComponent<Camera>();
    }
    TestWorld world;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ProjectionFollowsTheFieldsUntilSetDirectly) {
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
    EXPECT_EQ(camera->projectionMatrix(), Matrix4x4::Perspective(60, 1280.0f / 720.0f, 0.3f, 1000));
    camera->fieldOfView = 30;
    EXPECT_EQ(camera->projectionMatrix(), Matrix4x4::Perspective(30, 1280.0f / 720.0f, 0.3f, 1000));
    Matrix4x4 custom = Matrix4x4::Ortho(-1, 1, -1, 1, 0.1f, 10);
    camera->SetProjectionMatrix(custom);
    // Changed while the custom matrix is held: it must not show yet, but the reset below has to
    // pick up 90 rather than the earlier 30.
    camera->fieldOfView = 90;
    EXPECT_EQ(camera->projectionMatrix(), custom);
    camera->ResetProjectionMatrix();
    EXPECT_EQ(camera->projectionMatrix(), Matrix4x4::Perspective(90, 1280.0f / 720.0f, 0.3f, 1000));
    camera->SetAspect(2);
    EXPECT_FLOAT_EQ(camera->aspect(), 2);
    camera->ResetAspect();
    camera->rect = Rect(0.5f, 0, 0.5f, 1);
    // The right half of the screen starts at 0.5 * 1280 = 640 and is 640 wide, so the aspect drops
    // to 640 / 720, about 0.89.
    EXPECT_EQ(camera->pixelRect(), Rect(640, 0, 640, 720));
    EXPECT_FLOAT_EQ(camera->aspect(), 640.0f / 720.0f);
}

TEST_F(CameraTest, WorldToCameraMatrixFollowsTheTransformUntilSet) {
    Vector3 p(1, 2, -5);  // 5 in front
    EXPECT_EQ(camera->worldToCameraMatrix().MultiplyPoint3x4(p), Vector3(0, 0, -5));
    // Taken before the move, so it differs from what the new position would give and shows that
    // the set matrix wins over the transform.
    Matrix4x4 held = camera->worldToCameraMatrix();
    camera->transform()->SetPosition({50, 0, 0});
    camera->SetWorldToCameraMatrix(held);
    EXPECT_EQ(camera->worldToCameraMatrix(), held);
    camera->ResetWorldToCameraMatrix();
    EXPECT_EQ(camera->worldToCameraMatrix().MultiplyPoint3x4({50, 0, 3}), Vector3(0, 0, -3));
    EXPECT_EQ(camera->cameraToWorldMatrix().MultiplyPoint3x4({0, 0, -3}), Vector3(50, 0, 3));
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip) {
    camera->transform()->SetEulerAngles({10, 30, 0});
    Vector3 centre = camera->transform()->position() + camera->transform()->forward() * 7;
    Vector3 s = camera->WorldToScreenPoint(centre);
    EXPECT_NEAR(s.x, 640, 1e-2);
    EXPECT_NEAR(s.y, 360, 1e-2);
    // The z of a screen point is the distance ahead of the camera in world units, not a 0 to 1
    // depth.
    EXPECT_NEAR(s.z, 7, 1e-4);
    for (Vector3 screen : {Vector3(0, 0, 3), Vector3(1280, 720, 20), Vector3(100, 600, 1),
                           Vector3(640, 360, 0.5f)}) {
        Vector3 world = camera->ScreenToWorldPoint(screen);
        Vector3 back = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 1e-2);
        EXPECT_NEAR(back.y, screen.y, 1e-2);
        EXPECT_NEAR(back.z, screen.z, 1e-3);
        Ray ray = camera->ScreenPointToRay(screen);
        Vector3 along = camera->WorldToScreenPoint(ray.GetPoint(12));
        // Only x and y are compared, because distance along a slanted ray is not the depth along
        // the camera's forward axis.
        EXPECT_NEAR(along.x, screen.x, 1e-2);
        EXPECT_NEAR(along.y, screen.y, 1e-2);
    }
    Ray middle = camera->ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_NEAR(Vector3::Dot(middle.direction, camera->transform()->forward()), 1.0f, 1e-5);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    camera->orthographic = true;
    camera->orthographicSize = 5;
    Vector3 top = camera->transform()->position() + Vector3(0, 5, 10);
    EXPECT_NEAR(camera->WorldToViewportPoint(top).y, 1.0f, 1e-5);
    // Half the width is half the height times the aspect: 5 * 1280 / 720, about 8.89.
    Vector3 right = camera->transform()->position() + Vector3(5 * 1280.0f / 720.0f, 0, 10);
    EXPECT_NEAR(camera->WorldToViewportPoint(right).x, 1.0f, 1e-5);
    // Orthographic rays are parallel, so even the one from the corner points straight ahead.
    Ray ray = camera->ScreenPointToRay({0, 0, 0});
    EXPECT_NEAR(Vector3::Dot(ray.direction, Vector3::forward), 1.0f, 1e-5);
}

TEST_F(CameraTest, ObliqueMatrixPutsTheNearPlaneOnTheClipPlane) {
    // Camera space plane y = -1 (normal up): keeps what lies above it.
    Vector4 plane(0, 1, 0, 1);
    // The plane's dot product with (x, y, z, 1) gives the side: y = -1 gives 0, y = 0 gives 1
    // (kept) and y = -2 gives -1 (cut off).
    Matrix4x4 m = camera->CalculateObliqueMatrix(plane);
    auto ndcZ = [&](Vector3 eye) {
        Vector4 clip = m * Vector4(eye, 1);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(ndcZ({0, -1, -5}), -1.0f, 1e-4);
    EXPECT_NEAR(ndcZ({0.5f, -1, -20}), -1.0f, 1e-4);
    EXPECT_GT(ndcZ({0, 0, -5}), -1.0f);
    EXPECT_LT(ndcZ({0, -2, -5}), -1.0f);
    // x and y are the plain projection's.
    Matrix4x4 plain = camera->projectionMatrix();
    // Row 2, the depth row, is left out as the one that may differ; equal x, y and w rows keep
    // every point at the same place on screen.
    for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(m(0, col), plain(0, col));
        EXPECT_EQ(m(1, col), plain(1, col));
        EXPECT_EQ(m(3, col), plain(3, col));
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    // The fixture's camera exists already but was given no tag, so it does not count as main.
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* a = world.Create("A");
    a->tag = "MainCamera";
    auto* first = a->AddComponent<Camera>();
    GameObject* b = world.Create("B");
    b->tag = "MainCamera";
    auto* second = b->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // The fixture's camera and the second one; the disabled camera is not listed.
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    EXPECT_EQ(Camera::current(), nullptr);
}

}
}
