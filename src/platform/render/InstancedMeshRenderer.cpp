/*
 * Expands the flat list of placements into one world matrix per copy and one world box around them
 * all, and caches both. Refresh rebuilds them when the object's matrix, the placements or the mesh
 * pointer differ from the last build. The public queries call it before they answer, so they may
 * come in any order and still agree.
 */
#include "platform/render/InstancedMeshRenderer.h"

#include <atomic>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace engine {

namespace {
// Versions are unique over every renderer, so a drawing backend may key its
// copies by them alone.
std::atomic<std::uint64_t> nextVersion{1};
}

void InstancedMeshRenderer::Refresh() const {
    const Matrix4x4 world = transform()->localToWorldMatrix();
    const Mesh* m = sharedMesh.get();
    // Zero marks a renderer that was never built, since handed-out versions start at 1.
    if (version_ != 0 && world == builtFor_ && placements == builtFrom_ && m == builtMesh_) return;
    builtFor_ = world;
    builtFrom_ = placements;
    builtMesh_ = m;
    version_ = nextVersion++;
    matrices_.clear();
    const int n = placeCount();
    matrices_.reserve(static_cast<size_t>(n));
    Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    const Bounds local = m ? m->bounds() : Bounds();
    for (int i = 0; i < n; ++i) {
        const float* v = &placements[static_cast<size_t>(i) * kValuesPerPlace];
        const float scale = v[4];
        const Matrix4x4 place =
            world * Matrix4x4::TRS(Vector3(v[0], v[1], v[2]), Quaternion::Euler(0.0f, v[3], 0.0f),
                                   Vector3(scale, scale, scale));
        matrices_.push_back(place);
        const Vector3 c = place.MultiplyPoint3x4(local.center);
        for (int row = 0; row < 3; ++row) {
            // The absolute matrix entries give the half size of the turned box along each world
            // axis. Extents (2, 1, 1) turned by a yaw of 90 degrees become (1, 1, 2).
            const float e = std::fabs(place(row, 0)) * local.extents.x +
                            std::fabs(place(row, 1)) * local.extents.y +
                            std::fabs(place(row, 2)) * local.extents.z;
            lo[row] = std::fmin(lo[row], c[row] - e);
            hi[row] = std::fmax(hi[row], c[row] + e);
        }
    }
    // Without places, lo and hi still hold their inverted start values, so the box shrinks to a
    // point at the object.
    if (n == 0) lo = hi = transform()->position();
    bounds_ = Bounds((lo + hi) * 0.5f, hi - lo);
}

Bounds InstancedMeshRenderer::bounds() const {
    Refresh();
    return bounds_;
}

const Mesh* InstancedMeshRenderer::PrepareMesh(const Camera&, Matrix4x4& localToWorld) {
    if (!sharedMesh || placeCount() == 0) return nullptr;
    Refresh();
    // The instance matrices already contain the object's own matrix; passing it here too would
    // apply it twice.
    localToWorld = Matrix4x4::identity;
    return sharedMesh.get();
}

const std::vector<Matrix4x4>* InstancedMeshRenderer::instances(std::uint64_t* version) const {
    Refresh();
    if (version) *version = version_;
    return &matrices_;
}

}
