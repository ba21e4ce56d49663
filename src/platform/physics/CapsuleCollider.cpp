/*
 * Registers a capsule's fields after the shared ones and hashes its own into the shape key.
 */
#include "platform/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::Reflect(FieldList<CapsuleCollider>& f) {
    ReflectCommon(f);
    f.Field("center", &CapsuleCollider::center).Unit("m");
    f.Field("radius", &CapsuleCollider::radius).Range(0, 1e6f).Unit("m");
    f.Field("height", &CapsuleCollider::height).Range(0, 1e6f).Unit("m");
    f.Field("direction", &CapsuleCollider::direction).Range(0, 2);
}

std::uint64_t CapsuleCollider::shapeKey() const {
    // Hash takes floats, so the axis is cast; 0, 1 and 2 convert exactly.
    return Hash({center.x, center.y, center.z, radius, height, static_cast<float>(direction)});
}

}
