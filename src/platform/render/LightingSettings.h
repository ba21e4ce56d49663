/*
 * Holds a scene's ambient light, fog and skybox as component fields and writes them to the static
 * RenderSettings. Reflect lists the fields under their names, and OnEnable pushes them out through
 * Apply. As the target is shared, the component applied last wins.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace engine {

LEANLINE_REFLECT_ENUM(FogMode, {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3})

// A scene's lighting and fog: copied into RenderSettings when the object
// becomes active, so each scene file carries its own.
class LightingSettings : public Component {
public:
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    AssetRef<Material> skybox;

    static void Reflect(FieldList<LightingSettings>& f) {
        f.Field("ambientLight", &LightingSettings::ambientLight);
        f.Field("fog", &LightingSettings::fog);
        f.Field("fogColor", &LightingSettings::fogColor);
        f.Field("fogMode", &LightingSettings::fogMode);
        f.Field("fogDensity", &LightingSettings::fogDensity).Range(0, 1);
        f.Field("fogStartDistance", &LightingSettings::fogStartDistance).Unit("m");
        f.Field("fogEndDistance", &LightingSettings::fogEndDistance).Unit("m");
        f.Field("skybox", &LightingSettings::skybox);
    }

    void OnEnable() override { Apply(); }
    // A field changed after OnEnable has no effect on RenderSettings until this is called again.
    // The earlier values are not saved, and this class restores nothing when it is disabled.
    void Apply() const {
        RenderSettings::ambientLight = ambientLight;
        RenderSettings::fog = fog;
        RenderSettings::fogColor = fogColor;
        RenderSettings::fogMode = fogMode;
        RenderSettings::fogDensity = fogDensity;
        RenderSettings::fogStartDistance = fogStartDistance;
        RenderSettings::fogEndDistance = fogEndDistance;
        // Assigned without a test, like the rest, so the previous scene's skybox is replaced as
        // well.
        RenderSettings::skybox = skybox.shared();
    }
};

}
