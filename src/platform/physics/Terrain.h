#pragma once

#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "platform/physics/TerrainData.h"

namespace engine {

// A terrain placed at its object's position (its -X/-Z corner; terrains are
// not rotated or scaled). The most recently enabled one is the active terrain.
class Terrain : public Component {
public:
    AssetRef<TerrainData> terrainData;

    Terrain() = default;
    Terrain(const Terrain& other) = default;
    ~Terrain() override;

    static void Reflect(FieldList<Terrain>& f);
    static Terrain* activeTerrain();

    Vector3 GetPosition() const;
    // World height of the terrain surface under a point (y of the surface).
    float SampleHeight(const Vector3& worldPosition) const;

    void OnEnable() override;
    void OnDisable() override;
};

}
