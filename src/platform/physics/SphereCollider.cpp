/*
 * Registers a sphere collider's fields and hashes its center and radius into the key that tells
 * when its shape changed.
 */
#include "platform/physics/SphereCollider.h"

namespace engine {

void SphereCollider::Reflect(FieldList<SphereCollider>& f) {
    ReflectCommon(f);
    f.Field("center", &SphereCollider::center).Unit("m");
    f.Field("radius", &SphereCollider::radius).Range(0, 1e6f).Unit("m");
}

std::uint64_t SphereCollider::shapeKey() const {
    return Hash({center.x, center.y, center.z, radius});
}

}
