/*
 * Keeps one shared list of enabled terrains, whose last entry is the active one, and turns world
 * points into surface heights. OnEnable appends a terrain, while OnDisable and the destructor take
 * it out, so a destroyed terrain leaves no pointer behind.
 */
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <vector>

#include "platform/core/Transform.h"

namespace engine {

namespace {
// Enabled terrains, most recently enabled last.
std::vector<Terrain*>& Active() {
    static std::vector<Terrain*> list;
    return list;
}
}

void Terrain::Reflect(FieldList<Terrain>& f) {
    f.Field("terrainData", &Terrain::terrainData);
}

Terrain* Terrain::activeTerrain() {
    return Active().empty() ? nullptr : Active().back();
}

void Terrain::OnEnable() {
    auto& list = Active();
    // Removing first keeps a single entry per terrain; enabling again only moves it to the end.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

Terrain::~Terrain() {
    OnDisable();
}

void Terrain::OnDisable() {
    auto& list = Active();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Vector3 Terrain::GetPosition() const {
    return transform()->position();
}

float Terrain::SampleHeight(const Vector3& worldPosition) const {
    const TerrainData* data = terrainData.get();
    Vector3 origin = GetPosition();
    if (!data) return origin.y;
    Vector3 size = data->size();
    // With the origin at x = 100 and a width of 200, world x = 150 gives u = 0.25.
    float u = (worldPosition.x - origin.x) / size.x;
    float v = (worldPosition.z - origin.z) / size.z;
    return origin.y + data->GetInterpolatedHeight(u, v);
}

}
