#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace engine {
class Camera;
class RenderTexture;
}

namespace leanline {

// Makes a flat surface (a wet road, a puddle) mirror the scene: each time a
// camera is about to draw the surface, a hidden reflection camera of that
// camera draws the scene mirrored about the surface's plane (its position and
// up axis) into "_ReflectionTex", which the surface's materials sample. An
// oblique near plane keeps what lies below the surface out of the image.
// Costs nothing while no camera sees the surface; reflections never contain
// reflections.
class Reflection : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "Reflection";
    static constexpr const char* kTextureProperty = "_ReflectionTex";
    // Never reflected, whatever the layer mask says (the reflective surfaces
    // live there); nor is the minimap's layer.
    static constexpr int kWaterLayer = 4;

    enum class ReflectionQuality { Low = 0, Medium = 1, High = 2 };

    ReflectionQuality reflectionQuality = ReflectionQuality::Low;
    // Draw the reflection with per-vertex light only and no shadows.
    bool m_DisablePixelLights = true;
    int m_TextureSize = 256;          // pixels, set from the quality
    float m_ClipPlaneOffset = 0.02f;  // m along the surface normal
    std::uint32_t m_ReflectLayers = 0xFFFFFFFFu;
    // Take the quality from the game's graphics quality level (QualitySettings)
    // rather than `reflectionQuality`.
    bool followQualityLevel = true;

    // Set while any reflection is drawn, so no surface draws its own inside it.
    static bool s_InsideRendering;

    Reflection() = default;
    // A copy shares no texture or camera with its original.
    Reflection(const Reflection& other);

    static void Reflect(engine::FieldList<Reflection>& f);

    void OnWillRenderObject() override;
    void OnDisable() override;

    engine::RenderTexture* reflectionTexture() const { return m_ReflectionTexture.get(); }
    // The reflection camera made for `viewer`, or null.
    engine::Camera* ReflectionCameraFor(const engine::Camera* viewer) const;
    int reflectionCameraCount() const;
    // How often this surface drew a reflection (for tests and benchmarks).
    int renders() const { return renders_; }

private:
    void CreateMirrorObjects(engine::Camera& viewer, engine::Camera*& reflectionCamera);
    static void UpdateCameraModes(const engine::Camera& source, engine::Camera& destination);

    std::vector<std::pair<engine::Ref<engine::Camera>, engine::Ref<engine::Camera>>>
        m_ReflectionCameras;  // viewing camera -> its reflection camera
    std::shared_ptr<engine::RenderTexture> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;
    int renders_ = 0;
};

LEANLINE_REFLECT_ENUM(Reflection::ReflectionQuality, {"Low", 0}, {"Medium", 1}, {"High", 2})

}
