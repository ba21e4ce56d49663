/*
 * Describes one ground surface as plain data: the physics material that identifies it, its surface
 * type, its skid particle and sound, and two flags. Reflect lists every field by name.
 */
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/physics/PhysicMaterial.h"
#include "vehicle/SurfaceType.h"

namespace leanline {

// A surface keyed by the physics material of the collider under the wheel.
struct PhysicMaterialSurface {
    std::string surfaceName;  // for authors only
    SurfaceType surfaceType = SurfaceType::OnRoad;
    // The key of the entry. Nothing in this struct checks that it is set or that two entries do
    // not share one.
    engine::AssetRef<engine::PhysicMaterial> physicMaterial;
    engine::AssetRef<engine::Prefab> skidParticle;
    engine::AssetRef<engine::AudioClip> skidSound;
    // Both flags start off, so a surface has to opt in to skid marks and to being a penalty
    // surface.
    bool allowSkidmark = false;
    bool isPenaltySurface = false;

    static void Reflect(engine::FieldList<PhysicMaterialSurface>& f) {
        f.Field("surfaceName", &PhysicMaterialSurface::surfaceName);
        f.Field("surfaceType", &PhysicMaterialSurface::surfaceType);
        f.Field("physicMaterial", &PhysicMaterialSurface::physicMaterial);
        f.Field("skidParticle", &PhysicMaterialSurface::skidParticle);
        f.Field("skidSound", &PhysicMaterialSurface::skidSound);
        f.Field("allowSkidmark", &PhysicMaterialSurface::allowSkidmark);
        f.Field("isPenaltySurface", &PhysicMaterialSurface::isPenaltySurface);
    }
};

}
