#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A capsule along a local axis (`direction` 0 = X, 1 = Y, 2 = Z): `height` is
// the whole length including both caps, metres.
class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void Reflect(FieldList<CapsuleCollider>& f);

protected:
    ShapeKind shapeKind() const override { return ShapeKind::Capsule; }
    std::uint64_t shapeKey() const override;
};

}
