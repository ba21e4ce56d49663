/*
 * Forwards static calls to the one PhysicsWorld that Get returns. The shorter query overloads
 * funnel into the Raycast and RaycastAll forms that take an origin and a direction, and only those
 * two reach the world.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, std::uint32_t layerMask) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask) {
    // The world needs a place to write the hit; this one is dropped.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, std::uint32_t layerMask) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance,
                                            std::uint32_t layerMask) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       std::uint32_t layerMask) {
    Vector3 d = end - start;
    // The difference serves as direction and its length as range: from (0, 0, 0) to (3, 0, 4) the
    // search covers 5 metres.
    return Raycast(start, d, hit, d.magnitude(), layerMask);
}

Vector3 Physics::gravity() {
    return PhysicsWorld::Get().gravity();
}
void Physics::SetGravity(const Vector3& value) {
    PhysicsWorld::Get().SetGravity(value);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld& world = PhysicsWorld::Get();
    world.layerMatrix().SetCollides(layer1, layer2, !ignore);
    // Each ColliderState holds its own copy of its layer's mask, so changing the matrix alone
    // would not reach registered colliders.
    world.RefreshLayers();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // A layer outside 0 to 31 reads as ignored, because Collides answers false for it.
    return !PhysicsWorld::Get().layerMatrix().Collides(layer1, layer2);
}

}
