#include "camera/ReflectionMath.h"

#include <algorithm>

namespace leanline {

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

Matrix4x4 ReflectionMath::ReflectionMatrix(const Vector4& p) {
    Matrix4x4 r = Matrix4x4::identity;
    const float n[3] = {p.x, p.y, p.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            r(row, col) = (row == col ? 1.0f : 0.0f) - 2.0f * n[row] * n[col];
        r(row, 3) = -2.0f * p.w * n[row];
    }
    return r;
}

Vector4 ReflectionMath::CameraSpacePlane(const Matrix4x4& worldToCamera, const Vector3& point,
                                         const Vector3& normal, float clipOffset, float sideSign) {
    const Vector3 offsetPoint = point + normal * clipOffset;
    const Vector3 p = worldToCamera.MultiplyPoint(offsetPoint);
    const Vector3 n = worldToCamera.MultiplyVector(normal).normalized() * sideSign;
    return {n.x, n.y, n.z, -Vector3::Dot(p, n)};
}

int ReflectionMath::TextureSize(int quality) {
    static constexpr int kSizes[3] = {256, 512, 1024};
    return kSizes[std::clamp(quality, 0, 2)];
}

}
