/*
 * Turns the contacts left by a physics step into enter, stay and exit calls on behaviours.
 * DeliverContacts gathers the touching pairs with CollectPairs, compares them by key with the
 * pairs kept from its previous run, stores the new set, and only then calls DeliverSide for both
 * sides of an event. Receivers picks the behaviours to call. Records hold references rather than
 * raw pointers, and these are tested again before each call, because a callback may destroy or
 * disable what comes next.
 */
#include "platform/physics/ContactDispatcher.h"

#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace engine::detail {

namespace {

// Orders the ids so that both ways round give one key: (7, 3) and (3, 7) both become 3 in the high
// half and 7 in the low. The casts through 32 bits keep a negative id from spilling into the high
// half.
std::uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
}

}

ContactDispatcher::ContactDispatcher(btCollisionDispatcher& dispatcher) : dispatcher_(dispatcher) {}

void ContactDispatcher::CollectPairs(std::vector<PairRecord>& pairs) {
    std::unordered_map<std::uint64_t, std::size_t> index;
    int manifolds = dispatcher_.getNumManifolds();
    float breaking = gContactBreakingThreshold;
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool asleep = !o0->isActive() && !o1->isActive();
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // A compound body has one collision object for many colliders, so each point is traced
            // to its collider by its own index.
            ColliderState* c0 = ColliderAt(o0, pt.m_index0);
            ColliderState* c1 = ColliderAt(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->trigger || c1->trigger;
            float d = pt.getDistance();
            // Triggers need touching or overlapping shapes, while a solid pair counts up to the
            // breaking distance, so a tiny gap does not end the contact.
            if (trigger ? d > 0.0f : d > breaking) continue;
            int id0 = c0->collider->GetInstanceID();
            int id1 = c1->collider->GetInstanceID();
            std::uint64_t key = PairKey(id0, id1);
            auto [it, fresh] = index.try_emplace(key, pairs.size());
            if (fresh) {
                PairRecord rec;
                rec.key = key;
                rec.a = c0->ref;
                rec.b = c1->ref;
                rec.bodyA = c0->body ? c0->body->ref : Ref<Rigidbody>();
                rec.bodyB = c1->body ? c1->body->ref : Ref<Rigidbody>();
                // The velocity from before the step, since the solver has by now changed the
                // bodies' speeds.
                rec.velocityA = c0->body ? c0->body->preStepVelocity : Vector3::zero;
                rec.velocityB = c1->body ? c1->body->preStepVelocity : Vector3::zero;
                rec.trigger = trigger;
                rec.asleep = asleep;
                pairs.push_back(std::move(rec));
            }
            PairRecord& rec = pairs[it->second];
            // The first point fixes which collider is a. A later manifold may list the two the
            // other way round, and its normal is then flipped so that all normals in a record
            // point towards a.
            bool swapped = rec.a.get() != c0->collider;
            Vector3 onA = FromBt(pt.getPositionWorldOnA());
            Vector3 onB = FromBt(pt.getPositionWorldOnB());
            Vector3 normal = FromBt(pt.m_normalWorldOnB);
            rec.points.push_back(
                {(onA + onB) * 0.5f, swapped ? -normal : normal, d, pt.getAppliedImpulse()});
        }
    }
}

void ContactDispatcher::Receivers(Collider* c, Rigidbody* body, std::vector<Ref<Behaviour>>& out) {
    out.clear();
    auto add = [&](GameObject* go) {
        for (auto& comp : go->components())
            if (auto* b = comp->AsBehaviour(); b && b->isActiveAndEnabled()) out.emplace_back(b);
    };
    add(c->gameObject());
    // A body on the collider's own object is skipped so that its behaviours are not called twice.
    if (body && body->gameObject() != c->gameObject()) add(body->gameObject());
}

void ContactDispatcher::DeliverSide(const PairRecord& rec, bool sideA, Phase phase,
                                    std::vector<Ref<Behaviour>>& receivers) {
    Collider* self = sideA ? rec.a.get() : rec.b.get();
    Collider* other = sideA ? rec.b.get() : rec.a.get();
    if (!self || !other) return;
    Rigidbody* selfBody = sideA ? rec.bodyA.get() : rec.bodyB.get();
    Receivers(self, selfBody, receivers);
    if (receivers.empty()) return;
    if (rec.trigger) {
        for (auto& r : receivers) {
            Behaviour* b = r.get();
            if (!b || !b->isActiveAndEnabled() || !rec.a || !rec.b) continue;
            Collider* o = sideA ? rec.b.get() : rec.a.get();
            if (phase == Phase::Enter)
                b->OnTriggerEnter(*o);
            else if (phase == Phase::Stay)
                b->OnTriggerStay(*o);
            else
                b->OnTriggerExit(*o);
        }
        return;
    }
    Collision col;
    col.collider = other;
    col.gameObject = other->gameObject();
    Rigidbody* otherBody = sideA ? rec.bodyB.get() : rec.bodyA.get();
    col.rigidbody = otherBody;
    col.transform = otherBody ? otherBody->transform() : other->transform();
    // The other side minus this one: if a falls at (0, -5, 0) onto a still b, a sees (0, 5, 0) and
    // b sees (0, -5, 0).
    col.relativeVelocity = sideA ? rec.velocityB - rec.velocityA : rec.velocityA - rec.velocityB;
    col.contacts.reserve(rec.points.size());
    for (const auto& p : rec.points) {
        Vector3 n = sideA ? p.normalOnB : -p.normalOnB;
        col.contacts.push_back({p.point, n, p.separation, self, other});
        col.impulse += n * p.impulse;
    }
    for (auto& r : receivers) {
        Behaviour* b = r.get();
        if (!b || !b->isActiveAndEnabled() || !rec.a || !rec.b) continue;
        if (phase == Phase::Enter)
            b->OnCollisionEnter(col);
        else if (phase == Phase::Stay)
            b->OnCollisionStay(col);
        else
            b->OnCollisionExit(col);
    }
}

void ContactDispatcher::DeliverContacts() {
    std::vector<PairRecord> current;
    CollectPairs(current);
    std::unordered_map<std::uint64_t, std::size_t> currentIndex;
    for (std::size_t i = 0; i < current.size(); ++i)
        currentIndex[current[i].key] = i;
    struct Event {
        std::size_t pair;
        bool fromPrevious;
        Phase phase;
    };
    std::vector<Event> events;
    for (std::size_t i = 0; i < current.size(); ++i) {
        bool known = previousIndex_.count(current[i].key) != 0;
        // A sleeping pair gets no stay calls, but it remains in the stored set, so it produces no
        // false exit and no second enter.
        if (known && current[i].asleep) continue;
        events.push_back({i, false, known ? Phase::Stay : Phase::Enter});
    }
    for (std::size_t i = 0; i < previousPairs_.size(); ++i)
        if (!currentIndex.count(previousPairs_[i].key)) events.push_back({i, true, Phase::Exit});
    // The old records must be moved out first, as exit events still index into them; after the
    // next line previousPairs_ holds the current step's records.
    std::vector<PairRecord> previous = std::move(previousPairs_);
    previousPairs_ = std::move(current);
    previousIndex_ = std::move(currentIndex);
    std::vector<Ref<Behaviour>> receivers;
    for (const Event& e : events) {
        const PairRecord& rec = e.fromPrevious ? previous[e.pair] : previousPairs_[e.pair];
        if (!rec.a || !rec.b) continue;
        DeliverSide(rec, true, e.phase, receivers);
        DeliverSide(rec, false, e.phase, receivers);
    }
}

}
