#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsLink.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct Ray;
struct RaycastHit;
namespace detail {
struct ColliderState;
class PhysicsBodies;
class PhysicsShapes;
class TransformSync;
}

// Base of every collider. A collider on an object with a Rigidbody, or below
// one in the hierarchy, is part of that body (all of them form one compound
// body); a collider without a body is static. A trigger reports overlaps and
// never pushes; queries do not see triggers.
class Collider : public Component {
public:
    bool isTrigger = false;
    // The shared material asset (may be empty: friction 0.6, no bounce).
    AssetRef<PhysicMaterial> sharedMaterial;

    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    // The material of this collider alone: a copy of the shared one named
    // "<name> (Instance)", made on first use. Changing it changes this collider only.
    PhysicMaterial* material();
    // The material contacts use: the instance once made, else the shared one (may be null).
    const PhysicMaterial* currentMaterial() const {
        return instance_ ? instance_.get() : sharedMaterial.get();
    }
    // The body this collider belongs to (its own or the nearest above it), or null.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider, from the last physics step.
    Bounds bounds() const;
    // Ray against this collider alone (triggers included).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // Nearest point on the collider to `position` (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& position) const;

    void OnEnable() override;
    void OnDisable() override;

    // The fields every collider shares, for the Reflect of each collider class.
    // Files name the shared material "material" (an asset name).
    template <class T>
    static void ReflectCommon(FieldList<T>& f) {
        f.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
        f.Field("material", static_cast<AssetRef<PhysicMaterial> T::*>(&Collider::sharedMaterial));
    }

protected:
    friend class PhysicsWorld;
    friend struct detail::ColliderState;
    friend class detail::PhysicsBodies;
    friend class detail::PhysicsShapes;
    friend class detail::TransformSync;
    // Describes the shape for the physics world; false when the collider has
    // no usable shape (reported once by the world).
    enum class ShapeKind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh, HeightField };
    virtual ShapeKind shapeKind() const = 0;
    // A hash of every value the shape is built from (compared each step, so
    // that editing a field rebuilds the shape).
    virtual std::uint64_t shapeKey() const = 0;
    // Hash of shape values (and an asset pointer) for shapeKey.
    static std::uint64_t Hash(std::initializer_list<float> values, const void* asset = nullptr,
                              int version = 0);
    // Reports a problem with the object's path, once per collider and kind.
    void ReportOnce(std::uint32_t bit, const std::string& message) const;

private:
    detail::PhysicsLink<detail::ColliderState> link_;
    std::shared_ptr<PhysicMaterial> instance_;
    mutable std::uint32_t reported_ = 0;
};

}
