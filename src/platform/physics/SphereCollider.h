#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A sphere of `radius` metres around `center` (scaled by the largest axis of
// the object's scale). A negative radius is reported and counts as 0.
class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    static void Reflect(FieldList<SphereCollider>& f);

protected:
    ShapeKind shapeKind() const override { return ShapeKind::Sphere; }
    std::uint64_t shapeKey() const override;
};

}
