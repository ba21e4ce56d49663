#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"

namespace engine {

using namespace detail;

namespace {

// Problems reported once per collider.
enum ColliderProblem : std::uint32_t {
    kNoShape = 1,
    kMeshOnBody = 2,
    kTerrainOnBody = 4,
};

// Sleep when slower than these for two seconds (m/s, rad/s).
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;
// Edits of a body's transform beyond these are drawn as jumps, not blended (m, degrees).
constexpr float kSnapDistance = 1.0f;
constexpr float kSnapDegrees = 45.0f;

struct ObjectInfo {
    BodyState* body = nullptr;
    ColliderState* collider = nullptr;
    bool trigger = false;
};

ObjectInfo InfoOf(const btCollisionObject* o) {
    ObjectInfo info;
    if (o->getUserIndex() == kBodyObject) {
        info.body = static_cast<BodyState*>(o->getUserPointer());
    } else if (o->getUserIndex() == kColliderObject) {
        info.collider = static_cast<ColliderState*>(o->getUserPointer());
        info.body = info.collider->body;
        info.trigger = info.collider->trigger;
    }
    return info;
}

// The collider behind a hit or contact on an object: the compound child of a
// body, or the object's own collider.
ColliderState* ColliderAt(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderObject)
        return static_cast<ColliderState*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* body = static_cast<BodyState*>(o->getUserPointer());
    if (body->solids.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) childIndex = 0;
    return body->solids[childIndex];
}

bool Dynamic(const BodyState* b) {
    return b && !b->kinematic;
}

// Pairs the broadphase may build: layers must collide, one side must move under
// forces (or be a trigger meeting a body), and a body never meets itself.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        ObjectInfo a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        ObjectInfo b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (a.body && a.body == b.body) return false;
        if (a.trigger && b.trigger) return false;
        if (Dynamic(a.body) || Dynamic(b.body)) return true;
        return (a.trigger && b.body) || (b.trigger && a.body);
    }
};

// Layers of the colliders inside one compound body can differ, so pairs of
// children are filtered too.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderState*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderState*>(s1->getUserPointer());
    if (!a || !b) return true;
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

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

std::uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
}

// Ray results filtered by layer, triggers and an ignored body.
struct QueryCallback : btCollisionWorld::RayResultCallback {
    std::uint32_t layerMask = 0;
    const BodyState* ignoreBody = nullptr;
    const ColliderState* only = nullptr;
    bool collectAll = false;
    btVector3 from, to;
    struct Found {
        ColliderState* collider;
        float fraction;
        btVector3 normal;
        int triangle;
    };
    std::vector<Found> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) return false;
        ObjectInfo info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (info.trigger && !only) return false;
        if (ignoreBody && info.body == ignoreBody) return false;
        if (only) return info.collider == only || (info.body && info.body == only->body);
        return info.body || info.collider;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int triangle = -1;
        ColliderState* c = nullptr;
        if (r.m_collisionObject->getUserIndex() == kBodyObject) {
            c = ColliderAt(r.m_collisionObject, child);
        } else {
            c = ColliderAt(r.m_collisionObject, -1);
            triangle = child;
        }
        if (!c || (only && c != only) || !(layerMask & (1u << c->layer)))
            return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        if (collectAll) {
            found.push_back({c, r.m_hitFraction, n, triangle});
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        found.assign(1, {c, r.m_hitFraction, n, triangle});
        return r.m_hitFraction;
    }
};

// Passes a compound child's index on with each result (as Bullet's own
// compound ray test does).
struct ChildResult : btCollisionWorld::RayResultCallback {
    btCollisionWorld::RayResultCallback* user = nullptr;
    int index = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = index;
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        btScalar result = user->addSingleResult(r, normalInWorld);
        m_closestHitFraction = user->m_closestHitFraction;
        return result;
    }
};

// Walks the objects whose boxes the ray crosses. Boxes and spheres are cut
// exactly (Bullet's convex casts can miss large boxes); other shapes go to
// Bullet's own ray test. A ray starting inside a solid does not hit it.
struct RayVisitor : btBroadphaseRayCallback {
    QueryCallback& cb;
    btVector3 from, to;
    btTransform fromT, toT;

    RayVisitor(QueryCallback& callback, const btVector3& a, const btVector3& b)
        : cb(callback), from(a), to(b) {
        fromT.setIdentity();
        fromT.setOrigin(a);
        toT.setIdentity();
        toT.setOrigin(b);
        btVector3 d = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = d.dot(b - a);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0.0f) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(object->getBroadphaseHandle())) return true;
        Test(object, object->getCollisionShape(), object->getWorldTransform(), -1);
        return true;
    }

    void Report(btCollisionObject* object, float fraction, const btVector3& normal, int child) {
        if (fraction >= cb.m_closestHitFraction) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult r(object, &info, normal, fraction);
        cb.addSingleResult(r, true);
    }

    void Test(btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose,
              int child) {
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Test(object, compound->getChildShape(i), pose * compound->getChildTransform(i), i);
            return;
        }
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            auto* box = static_cast<const btBoxShape*>(shape);
            btVector3 half = box->getHalfExtentsWithMargin();
            btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
            float enter = 0.0f, leave = 1.0f;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (a[i] < -half[i] || a[i] > half[i]) return;
                    continue;
                }
                float t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > enter) enter = t1, axis = i;
                leave = std::min(leave, t2);
                if (enter > leave) return;
            }
            if (axis < 0) return;  // starts inside
            btVector3 n(0, 0, 0);
            n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
            Report(object, enter, pose.getBasis() * n, child);
            return;
        }
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            float radius = static_cast<const btSphereShape*>(shape)->getRadius();
            btVector3 c = pose.getOrigin(), d = to - from, m = from - c;
            float qa = d.dot(d), qb = m.dot(d), qc = m.dot(m) - radius * radius;
            if (qc <= 0.0f || qa <= 0.0f) return;  // starts inside
            float disc = qb * qb - qa * qc;
            if (disc < 0.0f) return;
            float t = (-qb - std::sqrt(disc)) / qa;
            if (t < 0.0f || t > 1.0f) return;
            Report(object, t, (m + d * t).normalized(), child);
            return;
        }
        if (child >= 0) {
            ChildResult adder;
            adder.user = &cb;
            adder.index = child;
            adder.m_closestHitFraction = cb.m_closestHitFraction;
            adder.m_flags = cb.m_flags;
            btCollisionWorld::rayTestSingle(fromT, toT, object, shape, pose, adder);
        } else {
            btCollisionWorld::rayTestSingle(fromT, toT, object, shape, pose, cb);
        }
    }
};

// One side of a contact pair as recorded after a step.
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

}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    OverlapFilter filter;
    LayerCollisionMatrix matrix;
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<WheelCollider*> wheels;
    std::unordered_set<const Transform*> bodyTransforms;
    bool structureDirty = true;
    bool layersDirty = false;
    std::int64_t steps = 0;
    int nextOrder = 0;

    std::vector<PairRecord> previousPairs;
    std::unordered_map<std::uint64_t, std::size_t> previousIndex;

    Impl() {
        world.setGravity(btVector3(0, 0, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.getSolverInfo().m_numIterations = 10;
        gCompoundChildShapePairCallback = &ChildPairFilter;
        gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
        gContactAddedCallback = &CombineMaterials;
        std::string error;
        auto file = Application::assetsPath() / "config" / "layers.json";
        if (std::filesystem::exists(file) && !matrix.Load(file, &error))
            Debug::LogError("Collision matrix: " + error);
    }

    ~Impl() {
        for (auto& c : colliders)
            RemoveObject(*c);
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& c : colliders)
            if (c->collider) c->collider->link_.state = nullptr;
        for (auto& b : bodies)
            if (b->rb) b->rb->link_.state = nullptr;
    }

    // ---- structure -------------------------------------------------------

    BodyState* FindBody(const Collider& c) const {
        if (c.shapeKind() == Collider::ShapeKind::HeightField) return nullptr;
        for (Transform* t = c.transform(); t; t = t->parent()) {
            if (!bodyTransforms.count(t)) continue;
            for (auto& comp : t->gameObject()->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->link_.state)
                    return rb->link_.state;
        }
        return nullptr;
    }

    // True when the collider still hangs below the same body (or, for a static
    // collider, below none).
    bool StillAttached(const ColliderState& c) const {
        const Transform* bodyTransform = c.body ? c.body->rb->transform() : nullptr;
        for (const Transform* t = c.collider->transform(); t; t = t->parent()) {
            if (t == bodyTransform) return true;
            if (bodyTransforms.count(t)) return false;
        }
        return bodyTransform == nullptr;
    }

    void SetLayer(ColliderState& c) {
        c.layer = c.collider->gameObject()->layer();
        c.group = static_cast<int>(1u << c.layer);
        c.mask = static_cast<int>(matrix.MaskOf(c.layer));
    }

    void RemoveObject(ColliderState& c) {
        if (c.object && c.inWorld) world.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }

    // Builds the collider's Bullet shape from its fields and scale.
    void BuildShape(ColliderState& c) {
        Collider& col = *c.collider;
        c.shape.reset();
        c.innerShape.reset();
        c.meshInterface.reset();
        c.vertices.clear();
        c.indices.clear();
        c.hasShape = false;
        c.key = col.shapeKey();
        c.scale = col.transform()->lossyScale();
        c.shapeOffset = Vector3::zero;
        Vector3 scale = Abs(c.scale);
        float maxScale = std::max({scale.x, scale.y, scale.z});
        const std::string path = col.gameObject()->path();
        btCollisionShape* shape = nullptr;
        switch (col.shapeKind()) {
            case Collider::ShapeKind::None:
                return;
            case Collider::ShapeKind::Box: {
                auto& box = static_cast<BoxCollider&>(col);
                Vector3 half = Vector3::Scale(Abs(box.size), scale) * 0.5f;
                half = Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
                shape = new btBoxShape(ToBt(half));
                c.shapeOffset = Vector3::Scale(box.center, c.scale);
                break;
            }
            case Collider::ShapeKind::Sphere: {
                auto& sphere = static_cast<SphereCollider&>(col);
                if (sphere.radius < 0.0f)
                    col.ReportOnce(kNoShape,
                                   "SphereCollider on " + path + " has a negative radius; using 0");
                float r = std::max(sphere.radius, 0.0f) * maxScale;
                shape = new btSphereShape(std::max(r, 1e-4f));
                c.shapeOffset = Vector3::Scale(sphere.center, c.scale);
                break;
            }
            case Collider::ShapeKind::Capsule: {
                auto& cap = static_cast<CapsuleCollider&>(col);
                int axis = std::clamp(cap.direction, 0, 2);
                if (cap.radius < 0.0f || cap.height < 0.0f)
                    col.ReportOnce(kNoShape,
                                   "CapsuleCollider on " + path + " has a negative size; using 0");
                float axisScale = scale[axis];
                float radiusScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
                float r = std::max(std::max(cap.radius, 0.0f) * radiusScale, 1e-4f);
                float h = std::max(std::max(cap.height, 0.0f) * axisScale - 2.0f * r, 0.0f);
                if (axis == 0)
                    shape = new btCapsuleShapeX(r, h);
                else if (axis == 1)
                    shape = new btCapsuleShape(r, h);
                else
                    shape = new btCapsuleShapeZ(r, h);
                c.shapeOffset = Vector3::Scale(cap.center, c.scale);
                break;
            }
            case Collider::ShapeKind::ConvexMesh:
            case Collider::ShapeKind::TriangleMesh: {
                auto& meshCol = static_cast<MeshCollider&>(col);
                const CollisionMesh* mesh = meshCol.sharedMesh.get();
                std::string problem = mesh ? mesh->Validate() : "no mesh";
                if (!problem.empty()) {
                    col.ReportOnce(kNoShape, "MeshCollider on " + path + " is ignored: " + problem);
                    return;
                }
                bool convex = col.shapeKind() == Collider::ShapeKind::ConvexMesh;
                if (!convex && c.body) {
                    col.ReportOnce(kMeshOnBody, "MeshCollider on " + path +
                                                    " belongs to a Rigidbody; it collides as its "
                                                    "convex hull");
                    convex = true;
                }
                for (const Vector3& v : mesh->vertices) {
                    Vector3 s = Vector3::Scale(v, c.scale);
                    c.vertices.insert(c.vertices.end(), {s.x, s.y, s.z});
                }
                if (convex) {
                    auto* hull = new btConvexHullShape();
                    for (std::size_t i = 0; i + 2 < c.vertices.size(); i += 3)
                        hull->addPoint(
                            btVector3(c.vertices[i], c.vertices[i + 1], c.vertices[i + 2]), false);
                    hull->recalcLocalAabb();
                    hull->optimizeConvexHull();
                    shape = hull;
                } else {
                    c.indices = mesh->triangles;
                    c.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                        static_cast<int>(c.indices.size() / 3), c.indices.data(),
                        static_cast<int>(3 * sizeof(int)), static_cast<int>(c.vertices.size() / 3),
                        c.vertices.data(), static_cast<int>(3 * sizeof(float)));
                    shape = new btBvhTriangleMeshShape(c.meshInterface.get(), true);
                }
                break;
            }
            case Collider::ShapeKind::HeightField: {
                auto& terrain = static_cast<TerrainCollider&>(col);
                const TerrainData* data = terrain.terrainData.get();
                if (!data) {
                    col.ReportOnce(kNoShape, "TerrainCollider on " + path + " has no terrain data");
                    return;
                }
                int res = data->heightmapResolution();
                Vector3 size = data->size();
                c.vertices.resize(static_cast<std::size_t>(res) * res);
                float lo = 1e30f, hi = -1e30f;
                for (std::size_t i = 0; i < c.vertices.size(); ++i) {
                    c.vertices[i] = data->heights()[i] * size.y;
                    lo = std::min(lo, c.vertices[i]);
                    hi = std::max(hi, c.vertices[i]);
                }
                auto* field =
                    new btHeightfieldTerrainShape(res, res, c.vertices.data(), lo, hi, 1, false);
                field->setLocalScaling(btVector3(size.x / (res - 1), 1.0f, size.z / (res - 1)));
                shape = field;
                // Bullet centres a height field on its box.
                c.shapeOffset = Vector3(size.x * 0.5f, (lo + hi) * 0.5f, size.z * 0.5f);
                break;
            }
        }
        c.shape.reset(shape);
        c.shape->setUserPointer(&c);
        c.hasShape = true;
    }

    // Pose of the shape in the world (collider pose plus its centre offset).
    btTransform ShapeWorldPose(const ColliderState& c) const {
        const Transform* t = c.collider->transform();
        Quaternion r = c.collider->shapeKind() == Collider::ShapeKind::HeightField
                           ? Quaternion::identity
                           : t->rotation();
        return btTransform(ToBt(r), ToBt(t->position() + r * c.shapeOffset));
    }

    void ComputeLocalPose(ColliderState& c) {
        const Transform* bt = c.body->rb->transform();
        const Transform* t = c.collider->transform();
        Quaternion inv = Quaternion::Inverse(bt->rotation());
        c.localRotation = inv * t->rotation();
        c.localPosition = inv * (t->position() - bt->position()) + c.localRotation * c.shapeOffset;
    }

    btTransform ChildTransform(const BodyState& b, const ColliderState& c) const {
        return btTransform(ToBt(c.localRotation), ToBt(c.localPosition - b.centerOfMass));
    }

    // Adds a static collider or a trigger as its own object.
    void AddObject(ColliderState& c) {
        RemoveObject(c);
        if (!c.hasShape) return;
        if (!c.object) c.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c.object;
        o.setCollisionShape(c.shape.get());
        o.setUserIndex(kColliderObject);
        o.setUserPointer(&c);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |=
            c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        o.setCollisionFlags(flags);
        if (c.body) o.forceActivationState(DISABLE_DEACTIVATION);
        btTransform pose = ShapeWorldPose(c);
        if (c.body) {
            Vector3 p;
            Quaternion r;
            ObjectPose(*c.body, p, r);
            pose = btTransform(ToBt(r * c.localRotation), ToBt(p + r * c.localPosition));
        }
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        o.setFriction(0.6f);
        world.addCollisionObject(&o, c.group, c.mask);
        c.inWorld = true;
    }

    void ApplyMass(BodyState& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        b.mass = rb.mass;
        b.constraints = static_cast<int>(rb.constraints);
        b.kinematic = rb.isKinematic;
        float mass = std::max(rb.mass, 0.001f);
        if (!(rb.mass > 0.0f))
            rb.ReportOnce(1, "Rigidbody on " + rb.gameObject()->path() + " has a mass of " +
                                 std::to_string(rb.mass) + "; using 0.001 kg");
        btVector3 inertia(1, 1, 1);
        if (!b.solids.empty())
            b.compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(0.4f, 0.4f, 0.4f) * mass;
        b.inertia = FromBt(inertia);
        using RC = RigidbodyConstraints;
        if (HasFlag(rb.constraints, RC::FreezeRotationX)) inertia.setX(0);
        if (HasFlag(rb.constraints, RC::FreezeRotationY)) inertia.setY(0);
        if (HasFlag(rb.constraints, RC::FreezeRotationZ)) inertia.setZ(0);
        int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (b.kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setCollisionFlags(flags);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_STATIC_OBJECT));
            body.setMassProps(mass, inertia);
            if (body.getActivationState() == DISABLE_DEACTIVATION)
                body.forceActivationState(ACTIVE_TAG);
        }
        body.setLinearFactor(btVector3(HasFlag(rb.constraints, RC::FreezePositionX) ? 0 : 1,
                                       HasFlag(rb.constraints, RC::FreezePositionY) ? 0 : 1,
                                       HasFlag(rb.constraints, RC::FreezePositionZ) ? 0 : 1));
        body.updateInertiaTensor();
        ApplyGravity(b);
    }

    void ApplyGravity(BodyState& b) {
        b.useGravity = b.rb->useGravity;
        b.body->setGravity(b.useGravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    }

    // Rebuilds the compound shape and mass of a body and puts it (back) into the world.
    void RebuildBody(BodyState& b) {
        Vector3 position;
        Quaternion rotation;
        if (b.inWorld) {
            ObjectPose(b, position, rotation);
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        } else {
            position = b.rb->transform()->position();
            rotation = b.rb->transform()->rotation();
        }
        b.solids.clear();
        b.triggers.clear();
        for (auto& c : colliders) {
            if (c->body != &b || !c->hasShape) continue;
            (c->trigger ? b.triggers : b.solids).push_back(c.get());
        }
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        b.group = 0;
        b.mask = 0;
        float volume = 0.0f;
        Vector3 weighted;
        for (ColliderState* c : b.solids) {
            ComputeLocalPose(*c);
            btVector3 lo, hi;
            c->shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 extent = hi - lo;
            float v = std::max(extent.x() * extent.y() * extent.z(), 1e-9f);
            Vector3 centre = c->localPosition + c->localRotation * FromBt((lo + hi) * 0.5f);
            weighted += centre * v;
            volume += v;
            b.group |= c->group;
            b.mask |= c->mask;
        }
        b.autoCenterOfMass = volume > 0.0f ? weighted / volume : Vector3::zero;
        b.centerOfMass = b.rb->centerOfMassSet_ ? b.rb->centerOfMass_ : b.autoCenterOfMass;
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            b.compound->addChildShape(ChildTransform(b, *b.solids[i]), b.solids[i]->shape.get());
            b.solids[i]->childIndex = static_cast<int>(i);
        }
        btRigidBody& body = *b.body;
        body.setCollisionShape(b.solids.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                                                : b.compound.get());
        ApplyMass(b);
        btTransform pose = BulletPose(b, position, rotation);
        body.setCenterOfMassTransform(pose);
        body.setInterpolationWorldTransform(pose);
        b.currentPosition = b.previousPosition = b.lastFinitePosition = position;
        b.currentRotation = b.previousRotation = b.lastFiniteRotation = rotation;
        world.addRigidBody(&body, b.group, b.mask);
        b.inWorld = true;
        b.dirty = false;
        for (ColliderState* t : b.triggers) {
            ComputeLocalPose(*t);
            AddObject(*t);
        }
    }

    void ResolveStructure() {
        structureDirty = false;
        for (auto& c : colliders) {
            BodyState* body = FindBody(*c->collider);
            if (body != c->body ||
                (!c->hasShape && c->collider->shapeKind() != Collider::ShapeKind::None &&
                 c->key != c->collider->shapeKey())) {
                if (c->body) c->body->dirty = true;
                RemoveObject(*c);
                c->body = body;
                if (body) body->dirty = true;
                SetLayer(*c);
                c->trigger = c->collider->isTrigger;
                BuildShape(*c);
                if (!body) AddObject(*c);
            } else if (!c->body && !c->inWorld && c->hasShape) {
                AddObject(*c);
            }
        }
        for (auto& b : bodies)
            if (b->dirty) RebuildBody(*b);
    }

    // ---- per step: picking up edits ---------------------------------------

    void SyncBodies() {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            Rigidbody& rb = *b.rb;
            // Becoming kinematic or dynamic re-adds the body at once, so that
            // a pose set in the same step still counts.
            if (rb.isKinematic != b.kinematic || b.dirty) RebuildBody(b);
            if (rb.mass != b.mass || static_cast<int>(rb.constraints) != b.constraints)
                ApplyMass(b);
            if (rb.useGravity != b.useGravity) {
                ApplyGravity(b);
                b.body->activate();
            }
            Transform* t = rb.transform();
            btRigidBody& body = *b.body;
            if (t->hasChanged) {
                // A small correction (the game keeping a bike upright) keeps the
                // drawn motion smooth; a jump (a respawn) is drawn at once.
                Vector3 p = t->position();
                Quaternion r = t->rotation();
                bool jump =
                    (p - b.currentPosition).sqrMagnitude() > kSnapDistance * kSnapDistance ||
                    Quaternion::Angle(r, b.currentRotation) > kSnapDegrees;
                Teleport(b, p, r, jump);
                t->hasChanged = false;
            }
            if (b.hasMovePosition || b.hasMoveRotation) {
                Vector3 p = b.hasMovePosition ? b.movePosition : b.currentPosition;
                Quaternion r = b.hasMoveRotation ? b.moveRotation : b.currentRotation;
                b.hasMovePosition = b.hasMoveRotation = false;
                btTransform pose = BulletPose(b, p, r);
                if (b.kinematic) {
                    // Bullet derives the sweep velocity from the previous pose.
                    body.setWorldTransform(pose);
                } else {
                    body.setCenterOfMassTransform(pose);
                    body.activate();
                }
            }
        }
    }

    void Teleport(BodyState& b, const Vector3& position, const Quaternion& rotation, bool snap) {
        btTransform pose = BulletPose(b, position, rotation);
        b.body->setCenterOfMassTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate();
        b.currentPosition = position;
        b.currentRotation = Quaternion::Normalize(rotation);
        if (snap) {
            b.previousPosition = b.currentPosition;
            b.previousRotation = b.currentRotation;
        }
    }

    void SyncColliders() {
        for (auto& cp : colliders) {
            ColliderState& c = *cp;
            Collider& col = *c.collider;
            if (!StillAttached(c) || col.isTrigger != c.trigger) {
                structureDirty = true;
                if (col.isTrigger != c.trigger) c.hasShape = false, c.key = ~col.shapeKey();
                continue;
            }
            Transform* t = col.transform();
            bool rebuild = col.shapeKey() != c.key;
            bool layerChanged = col.gameObject()->layer() != c.layer || layersDirty;
            if (t->hasChanged && !rebuild && t->lossyScale() != c.scale) rebuild = true;
            if (rebuild) {
                BuildShape(c);
                if (c.body)
                    c.body->dirty = true;
                else
                    AddObject(c);
                t->hasChanged = false;
                continue;
            }
            if (layerChanged) {
                SetLayer(c);
                if (c.body)
                    c.body->dirty = true;
                else
                    AddObject(c);
            }
            if (!t->hasChanged) continue;
            t->hasChanged = false;
            if (!c.hasShape) continue;
            if (!c.body) {
                if (c.inWorld) {
                    btTransform pose = ShapeWorldPose(c);
                    c.object->setWorldTransform(pose);
                    c.object->setInterpolationWorldTransform(pose);
                    world.updateSingleAabb(c.object.get());
                }
                continue;
            }
            Vector3 oldPosition = c.localPosition;
            Quaternion oldRotation = c.localRotation;
            ComputeLocalPose(c);
            if (c.localPosition == oldPosition && c.localRotation == oldRotation) continue;
            if (!c.trigger && c.childIndex >= 0 && c.body->compound &&
                c.childIndex < c.body->compound->getNumChildShapes())
                c.body->compound->updateChildTransform(c.childIndex, ChildTransform(*c.body, c),
                                                       true);
        }
        layersDirty = false;
    }

    // Places triggers carried by bodies where their body is now.
    void PlaceAttachedTriggers() {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            if (b.triggers.empty() || !b.inWorld) continue;
            Vector3 p;
            Quaternion r;
            ObjectPose(b, p, r);
            for (ColliderState* t : b.triggers) {
                if (!t->inWorld) continue;
                btTransform pose(ToBt(r * t->localRotation), ToBt(p + r * t->localPosition));
                t->object->setWorldTransform(pose);
                t->object->setInterpolationWorldTransform(pose);
            }
        }
    }

    // Freezes and the angular speed limit, in the body's own axes.
    static void Limit(BodyState& b) {
        btRigidBody& body = *b.body;
        Rigidbody& rb = *b.rb;
        btVector3 w = body.getAngularVelocity();
        using RC = RigidbodyConstraints;
        int frozen = static_cast<int>(rb.constraints) & static_cast<int>(RC::FreezeRotation);
        if (frozen) {
            const btMatrix3x3& basis = body.getWorldTransform().getBasis();
            btVector3 local = basis.transpose() * w;
            if (HasFlag(rb.constraints, RC::FreezeRotationX)) local.setX(0);
            if (HasFlag(rb.constraints, RC::FreezeRotationY)) local.setY(0);
            if (HasFlag(rb.constraints, RC::FreezeRotationZ)) local.setZ(0);
            w = basis * local;
        }
        float limit = std::max(rb.maxAngularVelocity, 0.0f);
        float len = w.length();
        if (len > limit && len > 0.0f) w *= limit / len;
        body.setAngularVelocity(w);
        btVector3 v = body.getLinearVelocity() * body.getLinearFactor();
        body.setLinearVelocity(v);
    }

    void ApplyPendingForces(float dt) {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            btRigidBody& body = *b.body;
            if (!b.kinematic && b.inWorld) {
                if (b.wakeRequested) body.activate();
                if (body.isActive()) {
                    body.applyCentralForce(b.force);
                    body.applyTorque(b.torque);
                    body.applyCentralImpulse(b.impulse);
                    body.applyTorqueImpulse(b.angularImpulse);
                    body.setLinearVelocity(body.getLinearVelocity() +
                                           b.velocityChange * body.getLinearFactor());
                    body.setAngularVelocity(body.getAngularVelocity() + b.angularVelocityChange +
                                            b.angularAcceleration * dt);
                    float lin = std::max(0.0f, 1.0f - b.rb->drag * dt);
                    float ang = std::max(0.0f, 1.0f - b.rb->angularDrag * dt);
                    body.setLinearVelocity(body.getLinearVelocity() * lin);
                    body.setAngularVelocity(body.getAngularVelocity() * ang);
                    Limit(b);
                }
            }
            b.force.setZero();
            b.torque.setZero();
            b.impulse.setZero();
            b.angularImpulse.setZero();
            b.velocityChange.setZero();
            b.angularVelocityChange.setZero();
            b.angularAcceleration.setZero();
            b.wakeRequested = false;
            b.preStepVelocity = FromBt(body.getLinearVelocity());
        }
    }

    // ---- after the step ---------------------------------------------------

    static void ClearColliderFlags(BodyState& b) {
        for (ColliderState* c : b.solids)
            c->collider->transform()->hasChanged = false;
        for (ColliderState* c : b.triggers)
            c->collider->transform()->hasChanged = false;
        b.rb->transform()->hasChanged = false;
    }

    static void WritePose(BodyState& b, const Vector3& p, const Quaternion& r) {
        b.rb->transform()->SetPositionAndRotation(p, r);
        ClearColliderFlags(b);
    }

    void ResetToLastFinitePose(BodyState& b) {
        if (!b.reportedNonFinite)
            Debug::LogError("Rigidbody on " + b.rb->gameObject()->path() +
                            " became non-finite; reset to its last finite pose");
        b.reportedNonFinite = true;
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->clearForces();
        Teleport(b, b.lastFinitePosition, b.lastFiniteRotation, true);
    }

    // Velocities that overflowed before the step (a huge velocity change) never
    // reach the solver: infinite bounds can corrupt its broadphase.
    void GuardBeforeStep() {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            if (!b.inWorld || b.kinematic) continue;
            if (!IsFinite(FromBt(b.body->getLinearVelocity())) ||
                !IsFinite(FromBt(b.body->getAngularVelocity())) ||
                !IsFinite(FromBt(b.body->getTotalForce())) ||
                !IsFinite(FromBt(b.body->getTotalTorque())))
                ResetToLastFinitePose(b);
        }
    }

    void AfterStep() {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            if (!b.inWorld) continue;
            btRigidBody& body = *b.body;
            Vector3 p;
            Quaternion r;
            if (!b.kinematic && body.isActive()) Limit(b);
            ObjectPose(b, p, r);
            bool finite = IsFinite(p) && IsFinite(r) &&
                          IsFinite(FromBt(body.getLinearVelocity())) &&
                          IsFinite(FromBt(body.getAngularVelocity()));
            if (!finite) {
                ResetToLastFinitePose(b);
                p = b.lastFinitePosition;
                r = b.lastFiniteRotation;
            }
            b.previousPosition = b.currentPosition;
            b.previousRotation = b.currentRotation;
            b.currentPosition = b.lastFinitePosition = p;
            b.currentRotation = b.lastFiniteRotation = r;
            if (b.previousPosition != p || b.previousRotation != r || b.rb->transform()->hasChanged)
                WritePose(b, p, r);
        }
    }

    ColliderState* StateOf(const Collider& c) const { return c.link_.state; }

    void CollectPairs(std::vector<PairRecord>& pairs) {
        std::unordered_map<std::uint64_t, std::size_t> index;
        int manifolds = dispatcher.getNumManifolds();
        float breaking = gContactBreakingThreshold;
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int n = m->getNumContacts();
            if (n == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            bool asleep = !o0->isActive() && !o1->isActive();
            for (int k = 0; k < n; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                ColliderState* c0 = ColliderAt(o0, pt.m_index0);
                ColliderState* c1 = ColliderAt(o1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                bool trigger = c0->trigger || c1->trigger;
                float d = pt.getDistance();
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
                    rec.velocityA = c0->body ? c0->body->preStepVelocity : Vector3::zero;
                    rec.velocityB = c1->body ? c1->body->preStepVelocity : Vector3::zero;
                    rec.trigger = trigger;
                    rec.asleep = asleep;
                    pairs.push_back(std::move(rec));
                }
                PairRecord& rec = pairs[it->second];
                bool swapped = rec.a.get() != c0->collider;
                Vector3 onA = FromBt(pt.getPositionWorldOnA());
                Vector3 onB = FromBt(pt.getPositionWorldOnB());
                Vector3 normal = FromBt(pt.m_normalWorldOnB);
                rec.points.push_back(
                    {(onA + onB) * 0.5f, swapped ? -normal : normal, d, pt.getAppliedImpulse()});
            }
        }
    }

    static void Receivers(Collider* c, Rigidbody* body, std::vector<Ref<Behaviour>>& out) {
        out.clear();
        auto add = [&](GameObject* go) {
            for (auto& comp : go->components())
                if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->isActiveAndEnabled())
                    out.emplace_back(b);
        };
        add(c->gameObject());
        if (body && body->gameObject() != c->gameObject()) add(body->gameObject());
    }

    enum class Phase { Enter, Stay, Exit };

    // Calls the hooks of one side: `self` is the receiving collider.
    static void DeliverSide(const PairRecord& rec, bool sideA, Phase phase,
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
        col.relativeVelocity =
            sideA ? rec.velocityB - rec.velocityA : rec.velocityA - rec.velocityB;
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

    void DeliverContacts() {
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
            bool known = previousIndex.count(current[i].key) != 0;
            if (known && current[i].asleep) continue;
            events.push_back({i, false, known ? Phase::Stay : Phase::Enter});
        }
        for (std::size_t i = 0; i < previousPairs.size(); ++i)
            if (!currentIndex.count(previousPairs[i].key)) events.push_back({i, true, Phase::Exit});
        std::vector<PairRecord> previous = std::move(previousPairs);
        previousPairs = std::move(current);
        previousIndex = std::move(currentIndex);
        std::vector<Ref<Behaviour>> receivers;
        for (const Event& e : events) {
            const PairRecord& rec = e.fromPrevious ? previous[e.pair] : previousPairs[e.pair];
            if (!rec.a || !rec.b) continue;
            DeliverSide(rec, true, e.phase, receivers);
            DeliverSide(rec, false, e.phase, receivers);
        }
    }

    void Wheels(float dt) {
        // The wheels of one body are solved together, bodies in the order their
        // first wheel joined.
        std::vector<std::pair<Rigidbody*, std::vector<WheelCollider*>>> groups;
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
        if (!(dt > 0.0f)) return;
        if (structureDirty) ResolveStructure();
        SyncBodies();
        SyncColliders();
        if (structureDirty) ResolveStructure();
        for (auto& b : bodies)
            if (b->dirty) RebuildBody(*b);
        PlaceAttachedTriggers();
        Wheels(dt);
        ApplyPendingForces(dt);
        GuardBeforeStep();
        world.stepSimulation(dt, 0, dt);
        ++steps;
        AfterStep();
        DeliverContacts();
    }

    bool Ray(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
             const BodyState* ignore, const ColliderState* only, bool all,
             std::vector<RaycastHit>& out) {
        out.clear();
        if (structureDirty) ResolveStructure();
        if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) return false;
        Vector3 dir = direction.normalized();
        if (dir == Vector3::zero || !(maxDistance > 0.0f)) return false;
        maxDistance = std::min(maxDistance, 1e7f);
        QueryCallback cb;
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        cb.layerMask = mask;
        cb.ignoreBody = ignore;
        cb.only = only;
        cb.collectAll = all;
        cb.from = ToBt(origin);
        cb.to = ToBt(origin + dir * maxDistance);
        RayVisitor visitor(cb, cb.from, cb.to);
        broadphase.rayTest(cb.from, cb.to, visitor);
        for (const auto& f : cb.found) {
            RaycastHit hit;
            hit.distance = f.fraction * maxDistance;
            hit.point = origin + dir * hit.distance;
            hit.normal = FromBt(f.normal).normalized();
            // Convex casts report either side's normal; the surface faces the ray.
            if (Vector3::Dot(hit.normal, dir) > 0.0f) hit.normal = -hit.normal;
            hit.collider = f.collider->collider;
            hit.triangleIndex = f.triangle;
            if (all) {
                auto same = std::find_if(out.begin(), out.end(), [&](const RaycastHit& h) {
                    return h.collider == hit.collider;
                });
                if (same != out.end()) {
                    if (hit.distance < same->distance) *same = hit;
                    continue;
                }
            }
            out.push_back(hit);
        }
        std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
            return a.distance < b.distance;
        });
        return !out.empty();
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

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
    // The drawn pose of interpolated bodies goes back to the simulated one, so
    // that FixedUpdate and the step never start from a blended pose. A
    // transform moved by the game since the last frame keeps its new pose.
    for (auto& bp : impl_->bodies) {
        BodyState& b = *bp;
        if (!b.inWorld || b.rb->interpolation == RigidbodyInterpolation::None) continue;
        if (b.rb->transform()->hasChanged) continue;
        Impl::WritePose(b, b.currentPosition, b.currentRotation);
    }
}

void PhysicsWorld::PhysicsStep(float seconds) {
    impl_->Step(seconds);
}

void PhysicsWorld::AfterPhysics() {
    float dt = Time::fixedDeltaTime();
    float since = static_cast<float>(Time::time() - Time::fixedTime());
    float alpha = std::clamp(since / dt, 0.0f, 1.0f);
    for (auto& bp : impl_->bodies) {
        BodyState& b = *bp;
        if (!b.inWorld || b.rb->interpolation == RigidbodyInterpolation::None) continue;
        if (b.rb->transform()->hasChanged) continue;
        Vector3 p;
        Quaternion r;
        if (b.rb->interpolation == RigidbodyInterpolation::Interpolate) {
            p = Vector3::Lerp(b.previousPosition, b.currentPosition, alpha);
            r = Quaternion::Slerp(b.previousRotation, b.currentRotation, alpha);
        } else {
            p = b.currentPosition + FromBt(b.body->getLinearVelocity()) * std::min(since, dt);
            r = b.currentRotation;
        }
        Impl::WritePose(b, p, r);
    }
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& hit, const Rigidbody* ignoreBody) {
    std::vector<RaycastHit> hits;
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
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    if (!IsFinite(value)) return;
    impl_->gravity = value;
    for (auto& b : impl_->bodies) {
        impl_->ApplyGravity(*b);
        b->body->activate();
    }
}

LayerCollisionMatrix& PhysicsWorld::layerMatrix() {
    return impl_->matrix;
}
void PhysicsWorld::RefreshLayers() {
    impl_->layersDirty = true;
}
std::int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
void PhysicsWorld::MarkStructureDirty() {
    impl_->structureDirty = true;
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.link_.state) return;
    auto state = std::make_unique<BodyState>();
    state->rb = &rb;
    state->ref = Ref<Rigidbody>(&rb);
    state->order = impl_->nextOrder++;
    state->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, state->empty.get());
    info.m_friction = 0.6f;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    state->body = std::make_unique<btRigidBody>(info);
    state->body->setUserIndex(kBodyObject);
    state->body->setUserPointer(state.get());
    state->body->setFlags(state->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    state->body->setLinearVelocity(ToBt(rb.velocity_));
    state->body->setAngularVelocity(ToBt(rb.angularVelocity_));
    state->kinematic = rb.isKinematic;
    rb.link_.state = state.get();
    impl_->bodyTransforms.insert(rb.transform());
    impl_->bodies.push_back(std::move(state));
    impl_->structureDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    BodyState* state = rb.link_.state;
    if (!state) return;
    rb.velocity_ = FromBt(state->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(state->body->getAngularVelocity());
    if (state->inWorld) impl_->world.removeRigidBody(state->body.get());
    for (ColliderState* t : state->triggers)
        impl_->RemoveObject(*t);
    for (auto& c : impl_->colliders)
        if (c->body == state) {
            c->body = nullptr;
            c->childIndex = -1;
            c->hasShape = false;
            c->key = ~c->collider->shapeKey();
        }
    impl_->bodyTransforms.erase(rb.transform());
    rb.link_.state = nullptr;
    auto& v = impl_->bodies;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == state; }), v.end());
    impl_->structureDirty = true;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.link_.state) return;
    auto state = std::make_unique<ColliderState>();
    state->collider = &c;
    state->ref = Ref<Collider>(&c);
    state->order = impl_->nextOrder++;
    // Forces the first build in ResolveStructure.
    state->key = ~c.shapeKey();
    state->hasShape = false;
    c.link_.state = state.get();
    impl_->colliders.push_back(std::move(state));
    impl_->structureDirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderState* state = c.link_.state;
    if (!state) return;
    impl_->RemoveObject(*state);
    if (state->body) state->body->dirty = true;
    c.link_.state = nullptr;
    auto& v = impl_->colliders;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == state; }), v.end());
    // The body drops the child at the next step; until then no step runs, but
    // queries may: rebuild now so that no shape of a gone collider stays.
    for (auto& b : impl_->bodies)
        if (b->dirty) impl_->RebuildBody(*b);
    impl_->structureDirty = true;
}

void PhysicsWorld::Register(WheelCollider& w) {
    auto& v = impl_->wheels;
    if (std::find(v.begin(), v.end(), &w) == v.end()) v.push_back(&w);
}

void PhysicsWorld::Unregister(WheelCollider& w) {
    auto& v = impl_->wheels;
    v.erase(std::remove(v.begin(), v.end(), &w), v.end());
}

}
