#include "platform/render/RenderSettings.h"

#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace engine {

void RenderSettings::Reset() {
    ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    skybox.reset();
    sun.reset();
    pixelLightCount = 4;
    shadowDistance = 60.0f;
    shadowMapSize = 1024;
}

}
