/*
 * Registers the collider's terrain data and hashes that data's address and version, so height
 * edits change the key.
 */
#include "platform/physics/TerrainCollider.h"

namespace engine {

void TerrainCollider::Reflect(FieldList<TerrainCollider>& f) {
    ReflectCommon(f);
    f.Field("terrainData", &TerrainCollider::terrainData);
}

std::uint64_t TerrainCollider::shapeKey() const {
    const TerrainData* data = terrainData.get();
    return Hash({}, data, data ? data->version() : 0);
}

}
