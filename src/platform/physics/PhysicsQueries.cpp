/*
 * Answers ray queries on the Bullet world through a bounding-box tree of its own, which leaves
 * triggers out. Sync has to run before Ray whenever the world changed or stepped, because the
 * tree's leaves refer to live objects and their broadphase proxies. A ray passes from the tree's
 * leaves to RayVisitor, which filters each object, cuts its shape and reports hits to
 * QueryCallback; that keeps the nearest hit or collects them all in a shared scratch list. Ray
 * then turns the list into sorted RaycastHit records. Queries for a single collider walk the
 * world's broadphase instead.
 */
#include "platform/physics/PhysicsQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/TriangleRayGrid.h"

namespace engine::detail {

namespace {

// Ray results filtered by layer, triggers and an ignored body.
struct QueryCallback : btCollisionWorld::RayResultCallback {
    // Bit n admits layer n; the default of 0 admits nothing.
    std::uint32_t layerMask = 0;
    const BodyState* ignoreBody = nullptr;
    // When set, hits on other colliders are dropped and triggers become eligible.
    const ColliderState* only = nullptr;
    bool collectAll = false;
    btVector3 from, to;
    using Found = PhysicsQueries::Found;
    // Borrowed storage, emptied on construction, so two callbacks must not use the same list at
    // once.
    std::vector<Found>& found;
    explicit QueryCallback(std::vector<Found>& scratch) : found(scratch) { found.clear(); }

    // Coarse filter on the whole object, before its shape is tested. addSingleResult checks the
    // layer again for the collider actually hit, since each collider carries a layer of its own.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) return false;
        ObjectInfo info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (info.trigger && !only) return false;
        if (ignoreBody && info.body == ignoreBody) return false;
        // An attached solid collider has no object of its own, so its body's object is let through
        // here and addSingleResult picks out the right child.
        if (only) return info.collider == only || (info.body && info.body == only->body);
        return info.body || info.collider;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // The same Bullet field holds the compound child index for a body and the triangle index
        // for a collider with its own object. Child 2 of a body therefore selects solids[2] and
        // leaves the triangle at -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int triangle = -1;
        ColliderState* c = nullptr;
        if (r.m_collisionObject->getUserIndex() == kBodyObject) {
            c = ColliderAt(r.m_collisionObject, child);
        } else {
            c = ColliderAt(r.m_collisionObject, -1);
            triangle = child;
        }
        // Returning the unchanged limit keeps the ray at its present length, so a rejected
        // collider does not hide what lies behind it.
        if (!c || (only && c != only) || !(layerMask & (1u << c->layer)))
            return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        if (collectAll) {
            // The closest fraction is left alone here, otherwise farther hits would be cut off
            // before they could be collected.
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
        // Only results without shape info get the child index; a result that brings its own keeps
        // it.
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        btScalar result = user->addSingleResult(r, normalInWorld);
        // Takes over the caller's limit, so further tests of this child stop at the nearest
        // accepted hit.
        m_closestHitFraction = user->m_closestHitFraction;
        return result;
    }
};

// Hands the triangle hits of a static mesh's grid on as Bullet's own mesh ray
// test does: the nearest hit, of equal ones the first in the tree's order;
// when every collider's hits are collected, the mesh's nearest is handed on
// at the end (the caller keeps one hit per collider, its nearest).
struct MeshResult : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback& user;
    const btCollisionObject* object;
    const btTransform& pose;
    const TriangleRayGrid& grid;
    const bool collectAll;
    bool found = false;
    btScalar best = 1.0f;
    std::uint32_t bestOrder = 0;
    btVector3 bestNormal;
    int bestTriangle = -1, bestPart = 0;

    MeshResult(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb,
               const btCollisionObject* o, const btTransform& p, const TriangleRayGrid& g, bool all)
        : btTriangleRaycastCallback(from, to, cb.m_flags),
          user(cb),
          object(o),
          pose(p),
          grid(g),
          collectAll(all) {}

    // Rotates the normal from mesh space to world space before passing the hit on, hence the true
    // for a world normal.
    btScalar Hand(const btVector3& normal, btScalar fraction, int part, int triangle) {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = triangle;
        btCollisionWorld::LocalRayResult r(object, &info, pose.getBasis() * normal, fraction);
        return user.addSingleResult(r, true);
    }

    // Bullet stores the returned value as the new limit and offers only hits strictly below it.
    // After a hit at 0.4 with order 7, the limit is the next float above 0.4, so another at 0.4
    // with order 3 still arrives and replaces it.
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part,
                       int triangle) override {
        const std::uint32_t order = grid.order(triangle);
        const bool better = !found || fraction < best || (fraction == best && order < bestOrder);
        if (better) {
            found = true;
            best = fraction;
            bestOrder = order;
            bestNormal = normal;
            bestTriangle = triangle;
            bestPart = part;
        }
        // Keeps the limit as it was, so the nearest hit is found by comparison alone and handed on
        // once by Finish.
        if (collectAll) return m_hitFraction;
        btScalar limit = better ? Hand(normal, fraction, part, triangle) : best;
        // Hits at the same distance are offered again, to be settled by order.
        return std::nextafter(limit, btScalar(2));
    }

    // Call after the walk. Without collectAll it does nothing, as reportHit has already passed the
    // hits on.
    void Finish() {
        if (collectAll && found) Hand(bestNormal, best, bestPart, bestTriangle);
    }
};

// Walks the objects whose boxes the ray crosses. Boxes and spheres are cut
// exactly (Bullet's convex casts can miss large boxes); other shapes go to
// Bullet's own ray test. A ray starting inside a solid does not hit it.
struct RayVisitor : btBroadphaseRayCallback {
    QueryCallback& cb;
    btVector3 from, to;
    btTransform fromT, toT;

    // The two ends must differ, since the direction between them is normalized.
    RayVisitor(QueryCallback& callback, const btVector3& a, const btVector3& b)
        : cb(callback), from(a), to(b) {
        fromT.setIdentity();
        fromT.setOrigin(a);
        toT.setIdentity();
        toT.setOrigin(b);
        btVector3 d = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge inverse in place of a division by zero in the tree's
            // box tests.
            m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // The direction has unit length, so this is the ray's length in metres.
        m_lambda_max = d.dot(b - a);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start, so the remaining objects are
        // skipped.
        if (cb.m_closestHitFraction == 0.0f) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(object->getBroadphaseHandle())) return true;
        Test(object, object->getCollisionShape(), object->getWorldTransform(), -1);
        return true;
    }

    void Report(btCollisionObject* object, float fraction, const btVector3& normal, int child) {
        // Of two equally distant hits the first reported stays. With the limit at its initial 1, a
        // hit exactly at the ray's end is dropped too.
        if (fraction >= cb.m_closestHitFraction) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult r(object, &info, normal, fraction);
        cb.addSingleResult(r, true);
    }

    // Descends into compounds, multiplying the poses on the way; child is the index within the
    // compound, or -1 for an object's own shape.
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
            // In box space the slabs are axis-aligned. d keeps the full ray length, so the values
            // of t below are fractions of the ray. With half extent 1 and x running from -5 to 5,
            // t1 is 0.4 and t2 is 0.6, so the box is entered at 0.4 through its -x face.
            btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
            float enter = 0.0f, leave = 1.0f;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                // Parallel to this pair of faces: the ray either misses the box altogether or is
                // not limited by this axis.
                if (std::fabs(d[i]) < 1e-12f) {
                    if (a[i] < -half[i] || a[i] > half[i]) return;
                    continue;
                }
                float t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > enter) enter = t1, axis = i;
                leave = std::min(leave, t2);
                // Also rejects a box behind the start, where leave is negative while enter is
                // still 0.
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
            // Solves qa*t^2 + 2*qb*t + qc = 0 for the near side. Radius 1, centre 5 m ahead and a
            // 10 m ray give qa 100, qb -50, qc 24 and disc 100, so t = (50 - 10) / 100 = 0.4.
            float qa = d.dot(d), qb = m.dot(d), qc = m.dot(m) - radius * radius;
            if (qc <= 0.0f || qa <= 0.0f) return;  // starts inside
            float disc = qb * qb - qa * qc;
            if (disc < 0.0f) return;
            float t = (-qb - std::sqrt(disc)) / qa;
            if (t < 0.0f || t > 1.0f) return;
            Report(object, t, (m + d * t).normalized(), child);
            return;
        }
        if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && child < 0) {
            const auto* state = static_cast<const ColliderState*>(shape->getUserPointer());
            if (state && state->rayGrid) {
                // A rigid transform preserves ratios along the ray, so fractions found in mesh
                // space hold in the world as well.
                const btTransform toLocal = pose.inverse();
                MeshResult result(toLocal * from, toLocal * to, cb, object, pose, *state->rayGrid,
                                  cb.collectAll);
                // Starts from the nearest hit so far, so triangles behind another object's hit are
                // not reported.
                result.m_hitFraction = cb.m_closestHitFraction;
                state->rayGrid->Walk(result.m_from, result.m_to, result, result.m_hitFraction);
                result.Finish();
                return;
            }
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

// Hands the ray tree's leaves to the visitor as the world's broadphase does.
struct LeafVisitor : btDbvt::ICollide {
    RayVisitor& visitor;
    explicit LeafVisitor(RayVisitor& v) : visitor(v) {}
    void Process(const btDbvtNode* leaf) override {
        visitor.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
};

// Metres a moving object's box in the ray tree is widened by, so that an
// object at rest or creeping is not reinserted every step.
constexpr float kLeafMargin = 0.2f;

btDbvtVolume ProxyVolume(const btBroadphaseProxy& proxy) {
    return btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
}

}

PhysicsQueries::PhysicsQueries(btCollisionWorld& world, btBroadphaseInterface& broadphase)
    : world_(world), broadphase_(broadphase) {}

PhysicsQueries::~PhysicsQueries() {
    tree_.clear();
}

// The version is compared first because Refit dereferences every stored object, and one of them
// may have left the world. An unchanged version with a new step only moves boxes; if both match,
// the tree is kept as it is.
void PhysicsQueries::Sync(std::uint64_t worldVersion, std::int64_t step) {
    if (worldVersion != version_) {
        Rebuild();
    } else if (step != step_) {
        Refit();
    }
    version_ = worldVersion;
    step_ = step;
}

void PhysicsQueries::Rebuild() {
    tree_.clear();
    leaves_.clear();
    const btCollisionObjectArray& objects = world_.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy || InfoOf(object).trigger) continue;
        // The node is remembered so that Refit can move this leaf in place. Boxes go in without a
        // margin and gain one the first time they are outgrown.
        leaves_.push_back({object, tree_.insert(ProxyVolume(*proxy), proxy)});
    }
}

void PhysicsQueries::Refit() {
    const btVector3 margin(kLeafMargin, kLeafMargin, kLeafMargin);
    for (Leaf& leaf : leaves_) {
        const btBroadphaseProxy& proxy = *leaf.object->getBroadphaseHandle();
        btDbvtVolume box = ProxyVolume(proxy);
        // An oversized box costs at most an extra shape test, as hits are decided on the shape
        // itself. Once widened, a box that only slides stays put for up to 0.2 m along an axis.
        if (leaf.node->volume.Contain(box)) continue;
        box = btDbvtVolume::FromMM(proxy.m_aabbMin - margin, proxy.m_aabbMax + margin);
        tree_.update(leaf.node, box);
    }
}

bool PhysicsQueries::Ray(const Vector3& origin, const Vector3& direction, float maxDistance,
                         std::uint32_t mask, const BodyState* ignore, const ColliderState* only,
                         bool all, std::vector<RaycastHit>& out) {
    // Cleared before the checks, so a rejected query does not leave old hits behind.
    out.clear();
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) return false;
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero || !(maxDistance > 0.0f)) return false;
    // Brings an infinite distance down to a finite one, which keeps the ray's end point finite.
    maxDistance = std::min(maxDistance, 1e7f);
    QueryCallback cb(found_);
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.layerMask = mask;
    cb.ignoreBody = ignore;
    cb.only = only;
    cb.collectAll = all;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * maxDistance);
    RayVisitor visitor(cb, cb.from, cb.to);
    // Triggers are missing from the query tree, so they can only be reached through the
    // broadphase.
    if (only) {
        // One collider, which may be a trigger: the world's own tree.
        broadphase_.rayTest(cb.from, cb.to, visitor);
    } else {
        LeafVisitor leaves(visitor);
        const btVector3 none(0, 0, 0);
        tree_.rayTestInternal(tree_.m_root, cb.from, cb.to, visitor.m_rayDirectionInverse,
                              visitor.m_signs, visitor.m_lambda_max, none, none, stack_, leaves);
    }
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
            // A collider may have several entries when all hits are collected; the nearest of them
            // is kept.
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
    if (out.size() > 1)
        std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
            return a.distance < b.distance;
        });
    return !out.empty();
}

}
