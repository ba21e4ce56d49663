/*
 * Draws a planar mirror image for a surface just before a camera draws that surface.
 * OnWillRenderObject drives it all: it gets the texture and the viewer's reflection camera from
 * CreateMirrorObjects, copies the viewer's settings, sets mirrored view and cropped projection
 * matrices, renders, and hands the texture to the materials. Each viewer has its own reflection
 * camera, but all share one texture, so it is redrawn for every viewer in turn. Global render
 * state is changed on the way and put back at the end. OnDisable drops the texture and cameras,
 * and the next draw builds them again.
 */
#include "camera/Reflection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/MiniMap.h"
#include "camera/ReflectionMath.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GL.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Skybox.h"

namespace leanline {

using engine::Camera;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

bool Reflection::s_InsideRendering = false;

// Copies the settings only. A memberwise copy would hold the same reflection cameras, and
// disabling either object would destroy them for both.
Reflection::Reflection(const Reflection& other)
    : Behaviour(other),
      reflectionQuality(other.reflectionQuality),
      m_DisablePixelLights(other.m_DisablePixelLights),
      m_TextureSize(other.m_TextureSize),
      m_ClipPlaneOffset(other.m_ClipPlaneOffset),
      m_ReflectLayers(other.m_ReflectLayers),
      followQualityLevel(other.followQualityLevel) {}

void Reflection::Reflect(engine::FieldList<Reflection>& f) {
    f.Field("reflectionQuality", &Reflection::reflectionQuality);
    f.Field("m_DisablePixelLights", &Reflection::m_DisablePixelLights);
    f.Field("m_TextureSize", &Reflection::m_TextureSize).Range(16, 4096).Unit("px");
    f.Field("m_ClipPlaneOffset", &Reflection::m_ClipPlaneOffset).Unit("m");
    f.Field("m_ReflectLayers", &Reflection::m_ReflectLayers);
    f.Field("followQualityLevel", &Reflection::followQualityLevel);
}

Camera* Reflection::ReflectionCameraFor(const Camera* viewer) const {
    for (const auto& [from, reflection] : m_ReflectionCameras)
        if (from.get() == viewer) return reflection.get();
    return nullptr;
}

// Entries whose reflection camera has been destroyed stay in the list for a while, so they are
// skipped here.
int Reflection::reflectionCameraCount() const {
    int n = 0;
    for (const auto& [from, reflection] : m_ReflectionCameras)
        if (reflection) ++n;
    return n;
}

void Reflection::OnWillRenderObject() {
    auto* renderer = GetComponent<engine::Renderer>();
    if (!isActiveAndEnabled() || !renderer || !renderer->enabled() ||
        renderer->sharedMaterials.empty() || !renderer->sharedMaterials[0])
        return;
    Camera* viewer = Camera::current();
    if (!viewer || s_InsideRendering) return;
    // All early returns lie above this line. One added further down would have to restore this
    // flag, the pixel light count and the culling state, or later surfaces would draw no
    // reflection.
    s_InsideRendering = true;

    Camera* reflectionCamera = nullptr;
    CreateMirrorObjects(*viewer, reflectionCamera);

    const Vector3 pos = transform()->position();
    const Vector3 normal = transform()->up();
    const int oldPixelLightCount = engine::RenderSettings::pixelLightCount;
    if (m_DisablePixelLights) engine::RenderSettings::pixelLightCount = 0;

    // Copied on every draw, since the viewer's settings may have changed since the last one.
    UpdateCameraModes(*viewer, *reflectionCamera);

    // The mirror plane lies m_ClipPlaneOffset above the surface along its normal. For a level
    // surface at y 0 and an offset of 0.02, d is -0.02 and a viewer at y 3 is mirrored to y -2.96.
    const float d = -Vector3::Dot(normal, pos) - m_ClipPlaneOffset;
    const Matrix4x4 mirror = ReflectionMath::ReflectionMatrix({normal.x, normal.y, normal.z, d});
    // Points are mirrored in world space first and then seen through the viewer's own view, so the
    // image lines up with the viewer's screen.
    reflectionCamera->SetWorldToCameraMatrix(viewer->worldToCameraMatrix() * mirror);
    // The plane must be in the reflection camera's space, so the mirrored view matrix has to be
    // set before this call.
    const Vector4 clipPlane = ReflectionMath::CameraSpacePlane(
        reflectionCamera->worldToCameraMatrix(), pos, normal, m_ClipPlaneOffset);
    // The surface samples the texture where it lies on the viewer's screen,
    // so only that part is drawn (a texel of margin for filtering), and only
    // what is seen through it is culled in: a start straight low in the view
    // leaves most of the texture and most of the scenery out.
    const float size = static_cast<float>(m_TextureSize);
    const engine::Rect seen = ReflectionMath::ViewportRect(
        viewer->projectionMatrix() * viewer->worldToCameraMatrix(), renderer->bounds());
    // With 256 pixels and a surface seen from 0.25 to 0.5 across, the texels run from 63 to 129.
    // The margin also leaves the area at least one texel wide and high when the surface projects
    // to nothing, so ViewportCrop does not divide by zero.
    const float x0 = std::max(std::floor(seen.xMin() * size) - 1.0f, 0.0f),
                y0 = std::max(std::floor(seen.yMin() * size) - 1.0f, 0.0f),
                x1 = std::min(std::ceil(seen.xMax() * size) + 1.0f, size),
                y1 = std::min(std::ceil(seen.yMax() * size) + 1.0f, size);
    reflectionCamera->rect = engine::Rect::MinMaxRect(x0 / size, y0 / size, x1 / size, y1 / size);
    // The crop stretches the seen part over the whole clip range. Drawn into the smaller rect, it
    // lands on the same texels as in an uncropped image, so the two must use the same rect.
    reflectionCamera->SetProjectionMatrix(ReflectionMath::ViewportCrop(reflectionCamera->rect) *
                                          viewer->CalculateObliqueMatrix(clipPlane));

    // With all layers set, clearing bit 4 leaves 0xFFFFFFEF.
    std::uint32_t mask = m_ReflectLayers & ~(1u << kWaterLayer);
    // The minimap's own scenery hovers over the racers for its camera only.
    if (const int minimap = engine::LayerMask::NameToLayer(MiniMap::kLayerName); minimap >= 0)
        mask &= ~(1u << minimap);
    reflectionCamera->cullingMask = mask;
    reflectionCamera->targetTexture = engine::AssetRef<engine::RenderTexture>(m_ReflectionTexture);
    const bool oldCulling = engine::GL::invertCulling;
    // Mirroring reverses the winding of every triangle; with normal culling the front faces would
    // vanish and the back faces show.
    engine::GL::invertCulling = true;
    engine::Transform* rt = reflectionCamera->transform();
    const Vector3 viewerPos = viewer->transform()->position();
    const Vector3 euler = viewer->transform()->eulerAngles();
    rt->SetPosition(mirror.MultiplyPoint(viewerPos));
    rt->SetEulerAngles({0.0f, euler.y, euler.z});
    reflectionCamera->Render();
    ++renders_;
    rt->SetPosition(viewerPos);
    engine::GL::invertCulling = oldCulling;

    // Only the first material was checked for null above, so each is checked here. Those without
    // the property are passed over.
    for (const auto& material : renderer->sharedMaterials)
        if (material && material->HasProperty(kTextureProperty))
            material->SetTexture(kTextureProperty, m_ReflectionTexture);

    if (m_DisablePixelLights) engine::RenderSettings::pixelLightCount = oldPixelLightCount;
    s_InsideRendering = false;
}

void Reflection::UpdateCameraModes(const Camera& source, Camera& destination) {
    destination.clearFlags = source.clearFlags;
    destination.backgroundColor = source.backgroundColor;
    if (source.clearFlags == engine::CameraClearFlags::Skybox) {
        auto* sky = source.gameObject()->GetComponent<engine::Skybox>();
        auto* mySky = destination.gameObject()->GetComponent<engine::Skybox>();
        // A viewer without a sky material turns the reflection's Skybox off, so a sky copied on an
        // earlier draw does not linger.
        if (mySky) {
            if (!sky || !sky->material) {
                mySky->SetEnabled(false);
            } else {
                mySky->SetEnabled(true);
                mySky->material = sky->material;
            }
        }
    }
    destination.farClipPlane = source.farClipPlane;
    destination.nearClipPlane = source.nearClipPlane;
    destination.orthographic = source.orthographic;
    destination.fieldOfView = source.fieldOfView;
    destination.SetAspect(source.aspect());
    destination.orthographicSize = source.orthographicSize;
}

// Settles the texture size, then finds or makes the reflection camera for the viewer;
// reflectionCamera is never null on return. m_TextureSize is overwritten here on each call, so a
// value set from outside does not last.
void Reflection::CreateMirrorObjects(Camera& viewer, Camera*& reflectionCamera) {
    const int quality = followQualityLevel ? engine::QualitySettings::GetQualityLevel()
                                           : static_cast<int>(reflectionQuality);
    // The stored enum is clamped to its three values: a game quality level of 5 is kept as High
    // and gives 1024 pixels.
    if (followQualityLevel)
        reflectionQuality = static_cast<ReflectionQuality>(std::clamp(quality, 0, 2));
    m_TextureSize = ReflectionMath::TextureSize(quality);

    // Rebuilt only when missing or when the quality changed the size.
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        m_ReflectionTexture.reset();
        auto texture = std::make_shared<engine::RenderTexture>(m_TextureSize, m_TextureSize, 16);
        texture->name = "__MirrorReflection" + std::to_string(GetInstanceID());
        texture->isPowerOfTwo = true;
        texture->wrapMode = engine::TextureWrapMode::Clamp;
        m_ReflectionTexture = std::move(texture);
        m_OldReflectionTextureSize = m_TextureSize;
    }

    reflectionCamera = ReflectionCameraFor(&viewer);
    if (reflectionCamera) return;
    // This viewer can still have an entry here if its reflection camera was destroyed. Dropping it
    // keeps one entry per viewer.
    std::erase_if(m_ReflectionCameras, [&](const auto& entry) {
        return !entry.first || !entry.second || entry.first.get() == &viewer;
    });
    engine::GameObject* go =
        engine::GameObject::Create("Mirror Refl Camera id" + std::to_string(GetInstanceID()) +
                                   " for " + std::to_string(viewer.GetInstanceID()));
    reflectionCamera = go->AddComponent<Camera>();
    // It draws only on request, from here.
    reflectionCamera->SetEnabled(false);
    go->AddComponent<engine::Skybox>();
    go->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    m_ReflectionCameras.emplace_back(engine::Ref<Camera>(&viewer),
                                     engine::Ref<Camera>(reflectionCamera));
}

void Reflection::OnDisable() {
    m_ReflectionTexture.reset();
    // Forgotten along with the texture, so the next draw starts from a clean state.
    m_OldReflectionTextureSize = 0;
    for (auto& [viewer, reflection] : m_ReflectionCameras)
        if (reflection) engine::Object::Destroy(reflection->gameObject());
    m_ReflectionCameras.clear();
}

}
