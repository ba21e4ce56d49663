#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Material.h"

namespace engine {

// Throws its material's texture ("_ShadowTex", else the main texture) onto
// the opaque geometry inside its frustum, which looks along the object's
// forward axis: decals, and the glow of brake lights on the road. The
// material's shader is "Projector/Light" (adds light) or "Projector/Multiply"
// (darkens). Objects on `ignoreLayers` receive nothing.
class Projector : public Component {
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;  // vertical, degrees
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    AssetRef<Material> material;
    std::uint32_t ignoreLayers = 0;

    static void Reflect(FieldList<Projector>& f) {
        f.Field("nearClipPlane", &Projector::nearClipPlane).Unit("m");
        f.Field("farClipPlane", &Projector::farClipPlane).Unit("m");
        f.Field("fieldOfView", &Projector::fieldOfView).Range(1, 179).Unit("degrees");
        f.Field("aspectRatio", &Projector::aspectRatio);
        f.Field("orthographic", &Projector::orthographic);
        f.Field("orthographicSize", &Projector::orthographicSize).Unit("m");
        f.Field("material", &Projector::material);
        f.Field("ignoreLayers", &Projector::ignoreLayers);
    }

    // World to the projector's clip space.
    Matrix4x4 viewProjectionMatrix() const;
};

}
