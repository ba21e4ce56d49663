#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` metres centred at `center` in the object's frame (scaled by
// the object's scale; negative sizes count as positive).
class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    static void Reflect(FieldList<BoxCollider>& f);

protected:
    ShapeKind shapeKind() const override { return ShapeKind::Box; }
    std::uint64_t shapeKey() const override;
};

}
