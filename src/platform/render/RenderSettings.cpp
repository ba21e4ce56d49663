/*
 * Writes the static drawing settings in two separate groups: the scene's lighting and fog, and the
 * costs that follow a quality level. Neither group touches the other, so resetting a scene's
 * lighting keeps the chosen quality.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace engine {

void RenderSettings::ResetSceneLighting() {
    ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    skybox.reset();
    sun.reset();
}

void RenderSettings::ApplyQualityLevel(int level, bool applyExpensiveChanges) {
    if (applyExpensiveChanges) antiAliasing = level <= 0 ? 1 : (level == 1 ? 2 : 4);
    // Levels are not clamped here: -1 gets the lowest values and 5 the highest.
    if (level <= 0) {
        pixelLightCount = 0;
        shadowDistance = 0.0f;
        shadowMapSize = 512;
        drawDistanceScale = 0.6f;
        particleBudget = 0.35f;
        reflectionTextureSize = 256;
    } else if (level == 1) {
        pixelLightCount = 1;
        shadowDistance = 40.0f;
        shadowMapSize = 1024;
        drawDistanceScale = 0.8f;
        particleBudget = 0.65f;
        reflectionTextureSize = 512;
    } else {
        pixelLightCount = 4;
        shadowDistance = 60.0f;
        shadowMapSize = 1024;
        drawDistanceScale = 1.0f;
        particleBudget = 1.0f;
        reflectionTextureSize = 1024;
    }
}

void RenderSettings::Reset() {
    ResetSceneLighting();
    multisampleInSoftware = false;
    // Uses the default `applyExpensiveChanges` of true; with false, antiAliasing would keep its
    // earlier value.
    ApplyQualityLevel(2);
}

}
