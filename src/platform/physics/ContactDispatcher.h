#pragma once

// Trigger and collision hooks. Internal to src/platform/physics.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {
class Behaviour;
}

namespace engine::detail {

// After each step, reads Bullet's contact manifolds into one record per pair of
// colliders and calls the enter, stay and exit hooks of the behaviours on both
// sides (and on their bodies' objects). Pairs come in manifold order, so the
// calls are repeatable.
class ContactDispatcher {
public:
    explicit ContactDispatcher(btCollisionDispatcher& dispatcher);

    void DeliverContacts();

private:
    // One pair of colliders as recorded after a step.
    struct PairRecord {
        std::uint64_t key = 0;
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        Vector3 velocityA, velocityB;
        bool trigger = false;
        bool asleep = false;
        struct Point {
            Vector3 point;
            Vector3 normalOnB;  // from b towards a
            float separation;
            float impulse;
        };
        std::vector<Point> points;
    };
    enum class Phase { Enter, Stay, Exit };

    void CollectPairs(std::vector<PairRecord>& pairs);
    static void Receivers(Collider* c, Rigidbody* body, std::vector<Ref<Behaviour>>& out);
    // Calls the hooks of one side: `self` is the receiving collider.
    static void DeliverSide(const PairRecord& rec, bool sideA, Phase phase,
                            std::vector<Ref<Behaviour>>& receivers);

    btCollisionDispatcher& dispatcher_;
    std::vector<PairRecord> previousPairs_;
    std::unordered_map<std::uint64_t, std::size_t> previousIndex_;
};

}
