#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "vehicle/SurfaceType.h"

namespace leanline {

// A surface of the terrain, keyed by the texture of a terrain layer (the
// layer's texture asset name).
struct TerrainSurface {
    std::string surfaceName;  // for authors only
    SurfaceType surfaceType = SurfaceType::OnRoad;
    std::string texture;
    engine::AssetRef<engine::Prefab> skidParticle;  // effect raised on this surface
    engine::AssetRef<engine::AudioClip> skidSound;  // skid or rolling sound, may be empty
    bool allowSkidmark = false;
    bool isPenaltySurface = false;

    static void Reflect(engine::FieldList<TerrainSurface>& f) {
        f.Field("surfaceName", &TerrainSurface::surfaceName);
        f.Field("surfaceType", &TerrainSurface::surfaceType);
        f.Field("texture", &TerrainSurface::texture);
        f.Field("skidParticle", &TerrainSurface::skidParticle);
        f.Field("skidSound", &TerrainSurface::skidSound);
        f.Field("allowSkidmark", &TerrainSurface::allowSkidmark);
        f.Field("isPenaltySurface", &TerrainSurface::isPenaltySurface);
    }
};

}
