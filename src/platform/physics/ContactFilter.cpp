/*
 * Decides which pairs of objects Bullet tests and what surface values their contacts get. Install
 * connects the three stages: the broadphase asks needBroadphaseCollision about whole objects, the
 * compound algorithms ask ChildPairFilter about single children, and CombineMaterials fills in
 * each new contact point. The last two stages are global hooks in Bullet, so they act on every
 * world in the process, while the first belongs to one pair cache.
 */
#include "platform/physics/ContactFilter.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"

namespace engine::detail {

namespace {

// A null state means a collider without a body, which counts as immovable.
bool Dynamic(const BodyState* b) {
    return b && !b->kinematic;
}

// Layers of the colliders inside one compound body can differ, so pairs of
// children are filtered too.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderState*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderState*>(s1->getUserPointer());
    if (!a || !b) return true;
    // A compound body carries the union of its children's groups and masks, so the broadphase can
    // pass a pair whose touching children must still be kept apart here.
    return (a->group & b->mask) && (b->group & a->mask);
}

const PhysicMaterial* MaterialOf(const ColliderState* c) {
    if (!c || !c->ref) return nullptr;
    return c->collider->currentMaterial();
}

// Friction and bounce of a new contact point from the two colliders' materials.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    auto* a = static_cast<const ColliderState*>(w0->getCollisionShape()->getUserPointer());
    auto* b = static_cast<const ColliderState*>(w1->getCollisionShape()->getUserPointer());
    // A triangle of a mesh arrives as its own shape; the mesh is the object's.
    if (!a) a = ColliderAt(w0->getCollisionObject(), -1);
    if (!b) b = ColliderAt(w1->getCollisionObject(), -1);
    const PhysicMaterial* ma = MaterialOf(a);
    const PhysicMaterial* mb = MaterialOf(b);
    cp.m_combinedFriction = PhysicMaterial::CombineFriction(ma, mb);
    cp.m_combinedRestitution = PhysicMaterial::CombineBounciness(ma, mb);
    return true;
}

}

void ContactFilter::Install(btDiscreteDynamicsWorld& world) {
    // Bullet keeps this raw pointer, so the filter has to live as long as the world uses it.
    world.getPairCache()->setOverlapFilterCallback(this);
    gCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
    gContactAddedCallback = &CombineMaterials;
}

bool ContactFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    ObjectInfo a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    ObjectInfo b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // Two colliders without a body both have a null body, so null must not count as the same one.
    if (a.body && a.body == b.body) return false;
    if (a.trigger && b.trigger) return false;
    if (Dynamic(a.body) || Dynamic(b.body)) return true;
    // With no dynamic side, a static trigger still meets a kinematic body, but two kinematic
    // solids do not meet.
    return (a.trigger && b.body) || (b.trigger && a.body);
}

}
