#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace engine {

class Light;
class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Scene-wide lighting and fog, as a scene's LightingSettings component (or
// code) sets them, and the drawing costs that follow the quality level.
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
    // How far from the camera shadows are drawn, world units; 0: no shadows.
    static inline float shadowDistance = 60.0f;
    // Edge of the sun's shadow map, pixels.
    static inline int shadowMapSize = 1024;
    // Fraction of each camera's far clip distance that is drawn (0..1).
    static inline float drawDistanceScale = 1.0f;
    // Fraction of every particle system's emission rate and particle limit (0..1).
    static inline float particleBudget = 1.0f;
    // Edge of a planar reflection's render texture, pixels.
    static inline int reflectionTextureSize = 1024;
    // Samples per pixel of what the cameras draw to the screen; 1: no
    // multisampling. A device that cannot take the count uses the nearest it
    // can; the UI is drawn over the resolved picture.
    static inline int antiAliasing = 4;
    // A software rasteriser (a machine without a graphics driver) draws
    // without multisampling unless this is on: there every sample is
    // rasterised on the processor, and 4 samples doubled the work of a race
    // frame (about 20 frames a second at 1280 × 720 instead of 40).
    static inline bool multisampleInSoftware = false;

    // The scene's part (ambient, fog, skybox, sun) back to the defaults; the
    // drawing module does it when a scene unloads.
    static void ResetSceneLighting();
    // Pixel lights, shadows, draw distance, particles, reflection size and
    // multisampling for a quality level: 0 "Low" per-vertex light, no shadows,
    // 60 % of the draw distance, 35 % of the particles, 256-pixel reflections,
    // no multisampling; 1 "Medium" 40 m of shadows on a 1024 map, 80 %, 65 %,
    // 512, 2 samples; 2 "High" (the defaults) 60 m of shadows on a 1024 map,
    // everything in full, 1024, 4 samples. `applyExpensiveChanges` false
    // keeps the multisampling as it is (a new screen target is a hitch) until
    // a level is applied with it true. The drawing module follows
    // QualitySettings with it.
    static void ApplyQualityLevel(int level, bool applyExpensiveChanges = true);
    // Tests: everything back to the defaults.
    static void Reset();
};

}
