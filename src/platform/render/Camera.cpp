/*
 * Turns a camera's transform and settings into view and projection matrices, and uses them to map
 * points and rays between world, viewport and screen. Nothing derived is cached: each call works
 * from the current fields, the current viewport size and any override that is set, so a changed
 * field takes effect at once. The screen conversions add or remove the pixel viewport and leave
 * the rest to the viewport ones. The camera being drawn is a single pointer shared by the whole
 * program.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"

namespace engine {

namespace {
// One value, not a stack: a camera draw nested in another overwrites it, so whoever sets it must
// put the previous one back.
Camera* g_current = nullptr;
}

void Camera::Reflect(FieldList<Camera>& f) {
    f.Field("clearFlags", &Camera::clearFlags);
    f.Field("backgroundColor", &Camera::backgroundColor);
    f.Field("rect", &Camera::rect);
    f.Field("fieldOfView", &Camera::fieldOfView).Range(1, 179).Unit("degrees");
    f.Field("nearClipPlane", &Camera::nearClipPlane).Unit("m");
    f.Field("farClipPlane", &Camera::farClipPlane).Unit("m");
    f.Field("orthographic", &Camera::orthographic);
    f.Field("orthographicSize", &Camera::orthographicSize).Unit("m");
    f.Field("depth", &Camera::depth);
    f.Field("cullingMask", &Camera::cullingMask);
    f.Field("targetTexture", &Camera::targetTexture);
}

Camera* Camera::main() {
    World* world = World::current();
    if (!world) return nullptr;
    for (Camera* c : world->FindObjectsOfType<Camera>())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::current() {
    return g_current;
}
void Camera::SetCurrent(Camera* camera) {
    g_current = camera;
}

std::vector<Camera*> Camera::allCameras() {
    World* world = World::current();
    return world ? world->FindObjectsOfType<Camera>() : std::vector<Camera*>{};
}

Rect Camera::pixelRect() const {
    float w = targetTexture ? static_cast<float>(targetTexture->width())
                            : static_cast<float>(Screen::width());
    float h = targetTexture ? static_cast<float>(targetTexture->height())
                            : static_cast<float>(Screen::height());
    // Clamps and rounds the edges, not the size, so viewports that share an edge meet without a
    // gap: on 801 pixels a split at 0.5 lies at 401 for both, giving widths of 401 and 400.
    float x0 = Mathf::Clamp01(rect.xMin()) * w, x1 = Mathf::Clamp01(rect.xMax()) * w;
    float y0 = Mathf::Clamp01(rect.yMin()) * h, y1 = Mathf::Clamp01(rect.yMax()) * h;
    return Rect::MinMaxRect(std::round(x0), std::round(y0), std::round(x1), std::round(y1));
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height);
}

float Camera::aspect() const {
    if (aspect_) return *aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (worldToCamera_) return *worldToCamera_;
    // Scale is ignored, as a camera's view never stretches with its object.
    return Matrix4x4::WorldToCamera(transform()->position(), transform()->rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    if (projection_) return *projection_;
    // A perspective projection breaks down with a near plane at zero, so near stays above zero and
    // far stays beyond near.
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // The quality level draws a part of the authored distance.
    float farPlane = std::max(farClipPlane * RenderSettings::drawDistanceScale, nearPlane + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearPlane, farPlane);
    }
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f), aspect(), nearPlane,
                                  farPlane);
}

Matrix4x4 Camera::CalculateObliqueMatrix(const Vector4& clipPlane) const {
    // Moves the near plane onto the clip plane and keeps the far plane as far
    // as it can (the usual oblique frustum construction for GL clip space).
    Matrix4x4 m = projectionMatrix();
    auto sgn = [](float a) { return a > 0.0f ? 1.0f : (a < 0.0f ? -1.0f : 0.0f); };
    // The camera-space corner of the frustum opposite the clip plane, solved from the perspective
    // terms without a full inverse.
    Vector4 q;
    q.x = (sgn(clipPlane.x) + m(0, 2)) / m(0, 0);
    q.y = (sgn(clipPlane.y) + m(1, 2)) / m(1, 1);
    q.z = -1.0f;
    q.w = (1.0f + m(2, 2)) / m(2, 3);
    float d = Vector4::Dot(clipPlane, q);
    // The plane passes through that corner, so no finite scale exists and the projection stays as
    // it was.
    if (std::fabs(d) < 1e-12f) return m;
    Vector4 c = clipPlane * (2.0f / d);
    // GL's near plane is row 3 plus row 2, so row 2 becomes the scaled plane minus row 3.
    m(2, 0) = c.x - m(3, 0);
    m(2, 1) = c.y - m(3, 1);
    m(2, 2) = c.z - m(3, 2);
    m(2, 3) = c.w - m(3, 3);
    return m;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    Vector3 eye = worldToCameraMatrix().MultiplyPoint3x4(position);
    Vector4 clip = projectionMatrix() * Vector4(eye, 1.0f);
    // For a perspective camera w is 0 level with the eye. Behind it w is negative and x and y come
    // out mirrored, so callers must check that the returned z is positive.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    Vector3 v = WorldToViewportPoint(position);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    // A point at distance z in front of the camera through the viewport point.
    Matrix4x4 invProj = projectionMatrix().inverse();
    Vector3 ndc(position.x * 2.0f - 1.0f, position.y * 2.0f - 1.0f, -1.0f);
    Vector3 nearEye = invProj.MultiplyPoint(ndc);
    Vector3 farEye = invProj.MultiplyPoint({ndc.x, ndc.y, 1.0f});
    Vector3 eye;
    if (orthographic) {
        eye = {nearEye.x, nearEye.y, -position.z};
    } else {
        Vector3 dir = farEye;
        // Scales by depth along the view axis, not by distance along the ray: for dir (200, 0,
        // -1000) and z 10 the scale is 0.01, which gives (2, 0, -10).
        float scale = std::fabs(dir.z) > 1e-12f ? position.z / -dir.z : 0.0f;
        eye = dir * scale;
    }
    return cameraToWorldMatrix().MultiplyPoint3x4(eye);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    Rect r = pixelRect();
    // An empty viewport yields 0 instead of a division by zero. With a viewport that starts at 400
    // and is 400 wide, x 600 gives 0.5.
    float vx = r.width > 0 ? (position.x - r.x) / r.width : 0.0f;
    float vy = r.height > 0 ? (position.y - r.y) / r.height : 0.0f;
    return ViewportToWorldPoint({vx, vy, position.z});
}

// Only x and y of the input count. Two points one unit apart in depth give the direction, which
// suits both projections: parallel rays for orthographic, rays spreading from the eye for
// perspective.
Ray Camera::ViewportPointToRay(const Vector3& position) const {
    Vector3 a = ViewportToWorldPoint({position.x, position.y, nearClipPlane});
    Vector3 b = ViewportToWorldPoint({position.x, position.y, nearClipPlane + 1.0f});
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    Rect r = pixelRect();
    float vx = r.width > 0 ? (position.x - r.x) / r.width : 0.0f;
    float vy = r.height > 0 ? (position.y - r.y) / r.height : 0.0f;
    return ViewportPointToRay({vx, vy, 0.0f});
}

void Camera::Render() {
    if (Graphics* graphics = Graphics::current()) graphics->RenderCamera(*this);
}

}
