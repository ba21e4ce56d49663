#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/render/RenderTexture.h"

namespace engine {

// What a camera does to its viewport before drawing.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
LEANLINE_REFLECT_ENUM(CameraClearFlags, {"Skybox", 1}, {"SolidColor", 2}, {"Color", 2},
                      {"Depth", 3}, {"Nothing", 4})

// A view into the world. Every enabled camera draws once per frame, in order
// of `depth` (cameras with a target texture first), into its viewport `rect`
// (0..1 of the screen or its target texture, from the bottom left). It draws
// the renderers whose layer is in `cullingMask`. Camera space looks down -Z.
//
// The matrices follow the transform and the projection fields unless set
// directly (SetWorldToCameraMatrix / SetProjectionMatrix), which holds them
// until the matching Reset call.
class Camera : public Component {
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    Rect rect{0, 0, 1, 1};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, world units
    float depth = 0.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    AssetRef<RenderTexture> targetTexture;

    static void Reflect(FieldList<Camera>& f);

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // The camera drawing right now (inside OnWillRenderObject), or null.
    static Camera* current();
    static std::vector<Camera*> allCameras();

    // Width / height of the viewport, unless set with SetAspect.
    float aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_.reset(); }

    // Viewport in pixels of the screen or target texture, from the bottom left.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m) { worldToCamera_ = m; }
    void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) { projection_ = m; }
    void ResetProjectionMatrix() { projection_.reset(); }
    // The projection with its near plane replaced by `clipPlane` (camera
    // space, (normal, distance)), so nothing on the plane's negative side is drawn.
    Matrix4x4 CalculateObliqueMatrix(const Vector4& clipPlane) const;

    // Screen points are pixels from the bottom left; z is the distance in
    // front of the camera, world units.
    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Ray ScreenPointToRay(const Vector3& position) const;
    Ray ViewportPointToRay(const Vector3& position) const;

    // Draws this camera now (enabled or not), as a reflection or a minimap
    // camera drawn on request does. Does nothing without a drawing module.
    void Render();

    // Set by the drawing pass around a camera's draw.
    static void SetCurrent(Camera* camera);

private:
    std::optional<Matrix4x4> worldToCamera_;
    std::optional<Matrix4x4> projection_;
    std::optional<float> aspect_;
};

}
