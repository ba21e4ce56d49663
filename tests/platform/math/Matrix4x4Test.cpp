/*
 * Checks the matrix layout, building and inverting transforms, and the projection and view
 * matrices used for drawing. Results are mostly verified by sending points through a matrix and
 * comparing with the same step done by quaternion and vector math. The object space has forward
 * along +Z while view space looks along -Z, and the camera tests pin down where that sign changes.
 */
#include "platform/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "platform/math/MathTestUtil.h"

namespace engine {
namespace {

using test::Near;
using test::SameRotation;

TEST(Matrix4x4Test, ColumnMajorLayoutAndAccessors) {
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // GL expects the translation in elements 12..14.
    EXPECT_EQ(t.data()[12], 1.0f);
    EXPECT_EQ(t.data()[13], 2.0f);
    EXPECT_EQ(t.data()[14], 3.0f);
    // The accessor takes row first, then column, although storage runs column by column.
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_TRUE(t.GetColumn(3) == (Vector4{1, 2, 3, 1}));
    EXPECT_TRUE(t.GetRow(1) == (Vector4{0, 1, 0, 2}));
    Matrix4x4 m = Matrix4x4::identity;
    m.SetRow(2, {5, 6, 7, 8});
    EXPECT_EQ(m(2, 1), 6.0f);
    // Row 2, column 1 sits at column * 4 + row = 6.
    EXPECT_EQ(m.m[1 * 4 + 2], 6.0f);
}

TEST(Matrix4x4Test, TrsInverseRoundTripAndDecomposition) {
    Vector3 pos{3, -2, 5};
    Quaternion rot = Quaternion::Euler(20, 130, -40);
    Vector3 scale{2, 0.5f, 3};
    Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    Vector3 p{0.3f, -1.5f, 2};
    // TRS scales first, then rotates, then translates.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(scale, p)));
    // The bottom row of a TRS matrix is 0, 0, 0, 1, so the divide by w in MultiplyPoint changes
    // nothing and both must agree.
    EXPECT_TRUE(Near(m.MultiplyPoint(p), m.MultiplyPoint3x4(p)));
    // Directions ignore the translation.
    EXPECT_TRUE(Near(m.MultiplyVector(p), rot * Vector3::Scale(scale, p)));
    EXPECT_TRUE(Near(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p));
    EXPECT_TRUE((m * m.inverse()) == Matrix4x4::identity);
    // The product of the scales, 2 * 0.5 * 3; rotation and translation contribute a factor of 1.
    EXPECT_NEAR(m.determinant(), 3.0f, 1e-4f);
    EXPECT_TRUE(Near(m.GetPosition(), pos));
    EXPECT_TRUE(Near(m.lossyScale(), scale));
    EXPECT_TRUE(SameRotation(m.rotation(), rot));
    EXPECT_TRUE(m.transpose().transpose() == m);
    // Composition applies the right-hand matrix first.
    Matrix4x4 composed =
        Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale);
    EXPECT_TRUE(composed == m);
}

TEST(Matrix4x4Test, SingularInverseIsZero) {
    // Flattening y loses information, so no inverse exists. The zero matrix is the agreed answer
    // in place of infinities.
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(flat.determinant(), 0.0f);
    EXPECT_TRUE(flat.inverse() == Matrix4x4::zero);
}

TEST(Matrix4x4Test, PerspectiveMapsNearAndFarToMinusOneAndOne) {
    const float n = 0.3f, f = 1000.0f;
    Matrix4x4 p = Matrix4x4::Perspective(60, 16.0f / 9.0f, n, f);
    // Arguments are vertical angle in degrees, aspect, near and far. The view looks along -Z, so a
    // point at distance n has z = -n, and MultiplyPoint does the divide by w.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -n}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -f}).z, 1.0f, 1e-4f);
    // The top edge of a 60 degree view at distance 1 is tan(30) up.
    EXPECT_NEAR(p.MultiplyPoint({0, std::tan(30 * Mathf::Deg2Rad), -1}).y, 1.0f, 1e-4f);
    // The side edge is the top edge times the aspect ratio.
    EXPECT_NEAR(p.MultiplyPoint({16.0f / 9.0f * std::tan(30 * Mathf::Deg2Rad), 0, -1}).x, 1.0f,
                1e-4f);
    // Multiplying a Vector4 skips the divide, so w still holds the distance in front of the
    // camera.
    Vector4 clip = p * Vector4{0, 0, -5, 1};
    EXPECT_NEAR(clip.w, 5.0f, 1e-5f);
}

TEST(Matrix4x4Test, OrthoMapsBoxToUnitCube) {
    // Near and far are distances too, so the box lies between z = -0.5 and z = -10.
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, -0.5f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, -10}), {1, 1, 1}));
}

TEST(Matrix4x4Test, WorldToCameraPutsPointsInFrontAtNegativeZ) {
    Vector3 camPos{10, 2, -5};
    Quaternion camRot = Quaternion::Euler(15, 60, 0);
    Matrix4x4 view = Matrix4x4::WorldToCamera(camPos, camRot);
    // The camera's own forward is +Z in world space; the view matrix turns the 7 units ahead into
    // z = -7.
    Vector3 ahead = camPos + camRot * Vector3{0, 0, 7};
    EXPECT_TRUE(Near(view.MultiplyPoint(ahead), {0, 0, -7}));
    Vector3 rightUp = camPos + camRot * Vector3{1, 2, 3};
    EXPECT_TRUE(Near(view.MultiplyPoint(rightUp), {1, 2, -3}));
    // The z flip stands on the left, so it acts last, after the world point has been moved into
    // the camera's axes. x and y keep their signs.
    Matrix4x4 expected =
        Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(camPos, camRot, Vector3::one).inverse();
    EXPECT_TRUE(view == expected);
    // Through the projection the point lands in the middle of the screen, inside the depth range.
    Vector3 ndc = Matrix4x4::Perspective(60, 1, 0.3f, 100).MultiplyPoint(view.MultiplyPoint(ahead));
    EXPECT_NEAR(ndc.x, 0.0f, 1e-4f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
}

TEST(Matrix4x4Test, LookAtPlacesObjectFacingTarget) {
    // The difference is (3, 0, 4), of length 5 and level, which is why the object's up must still
    // be exactly world up below.
    Vector3 from{1, 1, 1}, to{4, 1, 5};
    Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    EXPECT_TRUE(Near(m.GetPosition(), from));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), (to - from).normalized()));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up), Vector3::up));
}

}
}
