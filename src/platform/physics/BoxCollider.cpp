/*
 * Registers a box's fields on top of the shared ones and hashes center and size into its key.
 */
#include "platform/physics/BoxCollider.h"

namespace engine {

void BoxCollider::Reflect(FieldList<BoxCollider>& f) {
    ReflectCommon(f);
    f.Field("center", &BoxCollider::center).Unit("m");
    f.Field("size", &BoxCollider::size).Unit("m");
}

std::uint64_t BoxCollider::shapeKey() const {
    return Hash({center.x, center.y, center.z, size.x, size.y, size.z});
}

}
