#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/render/Material.h"

namespace engine {

// A camera's own sky, used instead of RenderSettings::skybox when the camera
// clears with CameraClearFlags::Skybox.
class Skybox : public Component {
public:
    AssetRef<Material> material;

    static void Reflect(FieldList<Skybox>& f) { f.Field("material", &Skybox::material); }
};

}
