#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "vehicle/PhysicMaterialSurface.h"
#include "vehicle/TerrainSurface.h"

namespace leanline {

// The scene's surface table: what each ground looks and sounds like under a
// wheel, by terrain texture and by physics material. One per scene.
class SurfaceManager : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "SurfaceManager";

    std::vector<TerrainSurface> terrainSurfaceTypes;
    std::vector<PhysicMaterialSurface> physicMaterialSurface;

    static void Reflect(engine::FieldList<SurfaceManager>& f) {
        f.Field("terrainSurfaceTypes", &SurfaceManager::terrainSurfaceTypes);
        f.Field("physicMaterialSurface", &SurfaceManager::physicMaterialSurface);
    }
};

}
