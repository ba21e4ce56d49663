#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/math/Color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
LEANLINE_REFLECT_ENUM(LightType, {"Spot", 0}, {"Directional", 1}, {"Point", 2})
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
LEANLINE_REFLECT_ENUM(LightShadows, {"None", 0}, {"Hard", 1}, {"Soft", 2})

// A light. The scene's sun is RenderSettings::sun when set, else the first
// enabled directional light; it shines along its object's forward axis and
// casts the one shadow map. Point and spot lights light lit surfaces per pixel
// within their range (the nearest few to each camera, see PassLighting).
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;  // 0..1, how dark shadows are
    float shadowBias = 0.05f;     // world units
    float range = 10.0f;          // m, point and spot lights fade out to nothing there
    float spotAngle = 30.0f;      // degrees, the full cone of a spot light

    static void Reflect(FieldList<Light>& f) {
        f.Field("type", &Light::type);
        f.Field("color", &Light::color);
        f.Field("intensity", &Light::intensity).Range(0, 8);
        f.Field("shadows", &Light::shadows);
        f.Field("shadowStrength", &Light::shadowStrength).Range(0, 1);
        f.Field("shadowBias", &Light::shadowBias).Range(0, 2).Unit("m");
        f.Field("range", &Light::range).Range(0, 1000).Unit("m");
        f.Field("spotAngle", &Light::spotAngle).Range(1, 179).Unit("degrees");
    }
};

}
