#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace engine {

class Light;
class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Scene-wide lighting and fog, as a scene's LightingSettings component (or
// code) sets them.
class RenderSettings {
public:
    static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;  // world units (linear fog)
    static inline float fogEndDistance = 300.0f;  // world units (linear fog)
    static inline std::shared_ptr<Material> skybox;
    static inline Ref<Light> sun;
    // Per-pixel lights drawn; with 0 the sun lights per vertex and casts no
    // shadow (a cheap pass, used for reflections).
    static inline int pixelLightCount = 4;
    // How far from the camera shadows are drawn, world units.
    static inline float shadowDistance = 60.0f;
    // Edge of the sun's shadow map, pixels.
    static inline int shadowMapSize = 1024;

    // Tests and scene changes: everything back to the defaults.
    static void Reset();
};

}
