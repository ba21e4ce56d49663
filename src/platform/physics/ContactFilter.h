#pragma once

// Which pairs may touch. Internal to src/platform/physics.

#include "platform/physics/PhysicsInternal.h"

namespace engine::detail {

// Decides which pairs the broadphase may build: layers must collide, one side
// must move under forces (or be a trigger meeting a body), and a body never
// meets itself. Also filters the children of compound bodies by layer and
// gives each new contact point the friction and bounce of the two materials.
class ContactFilter : public btOverlapFilterCallback {
public:
    // Hooks this filter and the child and material callbacks into the world.
    void Install(btDiscreteDynamicsWorld& world);

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}
