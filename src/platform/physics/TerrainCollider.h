#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/TerrainData.h"

namespace engine {

// Height-field collider of a terrain, placed like the Terrain (corner at the
// object's position, not rotated or scaled). Always static.
class TerrainCollider : public Collider {
public:
    AssetRef<TerrainData> terrainData;

    static void Reflect(FieldList<TerrainCollider>& f);

protected:
    ShapeKind shapeKind() const override { return ShapeKind::HeightField; }
    std::uint64_t shapeKey() const override;
};

}
