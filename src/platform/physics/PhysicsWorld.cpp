/*
 * Runs the physics step and the ray queries on one Bullet world, with the public methods
 * forwarding to Impl. A step first brings bodies and colliders in line with the scene, then
 * gathers wheel and script forces, advances Bullet, and last writes poses and delivers contacts.
 * Rays share the structure and the step counter with it: they resolve pending changes first, then
 * use the counter to tell when the ray tree is out of date.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/data/Engine.h"
#include "platform/physics/ContactDispatcher.h"
#include "platform/physics/ContactFilter.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsBodies.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsQueries.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TransformSync.h"
#include "platform/physics/WheelCollider.h"

namespace engine {

using namespace detail;

// The Bullet world and the parts that work on it. Members are built in this
// order and torn down in reverse: the bodies leave the world before it goes.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Bullet keeps these four as plain pointers and does not delete them, so they must be declared
    // before the world and outlive it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    ContactFilter filter;
    LayerCollisionMatrix matrix;
    PhysicsBodies bodies{world, matrix};
    TransformSync sync{bodies, world};
    ContactDispatcher contacts{dispatcher};
    PhysicsQueries queries{world, broadphase};
    std::vector<WheelCollider*> wheels;
    std::vector<RaycastHit> hits;  // Raycast's, kept from ray to ray
    std::int64_t steps = 0;

    Impl() {
        // Bullet's world would otherwise start with a downward pull of its own; gravity() and
        // SetGravity() go through `bodies` instead.
        world.setGravity(btVector3(0, 0, 0));
        filter.Install(world);
        world.getSolverInfo().m_numIterations = 10;
        std::string error;
        auto file = Application::assetsPath() / "config" / "layers.json";
        // A missing file is no error and leaves the matrix as constructed; a file that fails to
        // load is logged and start-up goes on.
        if (std::filesystem::exists(file) && !matrix.Load(file, &error))
            Debug::LogError("Collision matrix: " + error);
    }

    // Every wheel probes the ground before any body is simulated, including wheels without a body,
    // which are then left out. Wheels joined as A1, B1, A2 give the groups A {A1, A2} and B {B1}.
    void Wheels(float dt) {
        // The wheels of one body are solved together, bodies in the order their
        // first wheel joined.
        std::vector<std::pair<Rigidbody*, std::vector<WheelCollider*>>> groups;
        // A copy, so a wheel joining or leaving during the loop does not invalidate its iterators.
        std::vector<WheelCollider*> list = wheels;
        for (WheelCollider* w : list) {
            w->ProbeGround();
            Rigidbody* rb = w->attachedRigidbody();
            if (!rb) continue;
            auto it = std::find_if(groups.begin(), groups.end(),
                                   [&](const auto& g) { return g.first == rb; });
            if (it == groups.end())
                groups.push_back({rb, {w}});
            else
                it->second.push_back(w);
        }
        for (auto& [rb, group] : groups)
            WheelCollider::SimulateBody(*rb, group, dt);
    }

    void Step(float dt) {
        // Written as a negation so that NaN is turned away along with zero and negative steps.
        if (!(dt > 0.0f)) return;
        bodies.ResolveIfDirty();
        sync.SyncBodies();
        sync.SyncColliders();
        // Resolves again in case the two syncs marked the structure dirty; the bodies rebuilt next
        // must match the current colliders.
        bodies.ResolveIfDirty();
        bodies.RebuildDirtyBodies();
        sync.PlaceAttachedTriggers();
        // Has to come before ApplyPendingForces, so that forces the wheels queue on a body count
        // in this step.
        Wheels(dt);
        bodies.ApplyPendingForces(dt);
        sync.GuardBeforeStep();
        // With zero substeps Bullet advances once by exactly `dt`, without its own time
        // accumulator.
        world.stepSimulation(dt, 0, dt);
        // Counted before the hooks run, so a ray cast from a contact hook sees a new step and
        // refits the tree to the moved boxes.
        ++steps;
        sync.AfterStep();
        contacts.DeliverContacts();
    }

    bool Ray(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
             const BodyState* ignore, const ColliderState* only, bool all,
             std::vector<RaycastHit>& out) {
        // Must come before Sync, since resolving can change the world version that Sync compares.
        // Unlike Step, this calls neither SyncBodies nor SyncColliders.
        bodies.ResolveIfDirty();
        queries.Sync(bodies.worldVersion(), steps);
        return queries.Ray(origin, direction, maxDistance, mask, ignore, only, all, out);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// Needs a current engine. Code that is tearing down should call Find, which never creates a world.
PhysicsWorld& PhysicsWorld::Get() {
    Engine* engine = Engine::current();
    assert(engine && "physics needs an engine");
    if (auto* w = engine->GetModule<PhysicsWorld>()) return *w;
    return *engine->AddModule(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* engine = Engine::current();
    return engine ? engine->GetModule<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::BeginFrame() {
    impl_->sync.RestoreSimulatedPoses();
}

void PhysicsWorld::PhysicsStep(float seconds) {
    impl_->Step(seconds);
}

void PhysicsWorld::AfterPhysics() {
    impl_->sync.WriteDrawnPoses();
}

// `hit` is written only when the ray hits. The shared list is overwritten by the next call, so the
// nearest hit is copied out. An `ignoreBody` that has no state excludes nothing.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit, const Rigidbody* ignoreBody) {
    std::vector<RaycastHit>& hits = impl_->hits;
    const BodyState* ignore = ignoreBody ? ignoreBody->link_.state : nullptr;
    if (!impl_->Ray(origin, direction, maxDistance, layerMask, ignore, nullptr, false, hits))
        return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    impl_->Ray(origin, direction, maxDistance, layerMask, nullptr, nullptr, true, hits);
    return hits;
}

// The full mask keeps the collider's layer from ruling it out. A collider without a state counts
// as a miss.
bool PhysicsWorld::RaycastCollider(const Collider& collider, const Vector3& origin,
                                   const Vector3& direction, float maxDistance, RaycastHit& hit) {
    ColliderState* state = collider.link_.state;
    if (!state) return false;
    std::vector<RaycastHit> hits;
    if (!impl_->Ray(origin, direction, maxDistance, 0xFFFFFFFFu, nullptr, state, false, hits))
        return false;
    hit = hits.front();
    return true;
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->bodies.gravity();
}

// A non-finite value is dropped without a message and the former gravity stays.
void PhysicsWorld::SetGravity(const Vector3& value) {
    if (!IsFinite(value)) return;
    impl_->bodies.SetGravity(value);
}

LayerCollisionMatrix& PhysicsWorld::layerMatrix() {
    return impl_->matrix;
}
void PhysicsWorld::RefreshLayers() {
    impl_->sync.MarkLayersDirty();
}
std::int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
void PhysicsWorld::MarkStructureDirty() {
    impl_->bodies.MarkStructureDirty();
}

void PhysicsWorld::Register(Rigidbody& rb) {
    impl_->bodies.Register(rb);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    impl_->bodies.Unregister(rb);
}

void PhysicsWorld::Register(Collider& c) {
    impl_->bodies.Register(c);
}

void PhysicsWorld::Unregister(Collider& c) {
    impl_->bodies.Unregister(c);
}

// Joining twice has no effect. The order kept here decides the order in which Wheels handles the
// bodies.
void PhysicsWorld::Register(WheelCollider& w) {
    auto& v = impl_->wheels;
    if (std::find(v.begin(), v.end(), &w) == v.end()) v.push_back(&w);
}

// Keeps the order of the remaining wheels, and does nothing for a wheel that is not listed.
void PhysicsWorld::Unregister(WheelCollider& w) {
    auto& v = impl_->wheels;
    v.erase(std::remove(v.begin(), v.end(), &w), v.end());
}

}
