/*
 * Moves poses between the game's transforms and Bullet around each physics step. SyncBodies and
 * SyncColliders push edits in, AfterStep shifts the current pose to the previous one and stores
 * the new one, and WriteDrawnPoses derives the drawn pose of interpolated bodies, which
 * RestoreSimulatedPoses later undoes. The transform's changed flag ties these together: a set flag
 * means a game edit still to be read, so poses written here go through WritePose, which clears it.
 * The body and collider states come from PhysicsBodies and are shared by all the passes.
 */
#include "platform/physics/TransformSync.h"

#include <algorithm>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBodies.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/Rigidbody.h"

namespace engine::detail {

namespace {

// Edits of a body's transform beyond these are drawn as jumps, not blended (m, degrees).
constexpr float kSnapDistance = 1.0f;
constexpr float kSnapDegrees = 45.0f;

}

TransformSync::TransformSync(PhysicsBodies& bodies, btDiscreteDynamicsWorld& world)
    : bodies_(bodies), world_(world) {}

void TransformSync::SyncBodies() {
    for (auto& bp : bodies_.bodyStates()) {
        BodyState& b = *bp;
        Rigidbody& rb = *b.rb;
        // Becoming kinematic or dynamic re-adds the body at once, so that
        // a pose set in the same step still counts.
        if (rb.isKinematic != b.kinematic || b.dirty) bodies_.RebuildBody(b);
        // The game can write these fields at any time, so edits are found by comparing them with
        // the values kept in the body state.
        if (rb.mass != b.mass || static_cast<int>(rb.constraints) != b.constraints)
            bodies_.ApplyMass(b);
        if (rb.useGravity != b.useGravity) {
            bodies_.ApplyGravity(b);
            // Bullet does not integrate a sleeping body, so without waking it the new gravity
            // would have no effect.
            b.body->activate();
        }
        Transform* t = rb.transform();
        btRigidBody& body = *b.body;
        if (t->hasChanged()) {
            // A small correction (the game keeping a bike upright) keeps the
            // drawn motion smooth; a jump (a respawn) is drawn at once.
            Vector3 p = t->position();
            Quaternion r = t->rotation();
            // Either limit alone makes a jump: moving 0.2 m while turning 90 degrees is one,
            // moving exactly 1 m without turning is not.
            bool jump = (p - b.currentPosition).sqrMagnitude() > kSnapDistance * kSnapDistance ||
                        Quaternion::Angle(r, b.currentRotation) > kSnapDegrees;
            Teleport(b, p, r, jump);
            t->ClearChanged();
        }
        if (b.hasMovePosition || b.hasMoveRotation) {
            // The half that was not requested comes from the current pose, which already includes
            // a transform edit handled just above.
            Vector3 p = b.hasMovePosition ? b.movePosition : b.currentPosition;
            Quaternion r = b.hasMoveRotation ? b.moveRotation : b.currentRotation;
            b.hasMovePosition = b.hasMoveRotation = false;
            btTransform pose = BulletPose(b, p, r);
            if (b.kinematic) {
                // Bullet derives the sweep velocity from the previous pose.
                body.setWorldTransform(pose);
            } else {
                // The stored current pose is left alone here, so AfterStep still sees the old one
                // and records this move as the way from previous to current.
                body.setCenterOfMassTransform(pose);
                body.activate();
            }
        }
    }
}

void TransformSync::Teleport(BodyState& b, const Vector3& position, const Quaternion& rotation,
                             bool snap) {
    btTransform pose = BulletPose(b, position, rotation);
    b.body->setCenterOfMassTransform(pose);
    // For a kinematic body the call above keeps the old pose as the interpolation pose, from which
    // Bullet derives velocity. Overwriting it keeps a teleport from counting as a fast sweep.
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate();
    b.currentPosition = position;
    b.currentRotation = Quaternion::Normalize(rotation);
    if (snap) {
        b.previousPosition = b.currentPosition;
        b.previousRotation = b.currentRotation;
    }
}

void TransformSync::SyncColliders() {
    for (auto& cp : bodies_.colliderStates()) {
        ColliderState& c = *cp;
        Collider& col = *c.collider;
        if (!bodies_.StillAttached(c) || col.isTrigger != c.trigger) {
            bodies_.MarkStructureDirty();
            // The complement never equals the key it was made from, so the stored key stops
            // matching and the shape counts as out of date.
            if (col.isTrigger != c.trigger) c.hasShape = false, c.key = ~col.shapeKey();
            continue;
        }
        Transform* t = col.transform();
        bool rebuild = col.shapeKey() != c.key;
        // A matrix edit leaves the layer numbers as they were, so layersDirty_ makes a collider
        // count as changed even when its own layer is the same.
        bool layerChanged = col.gameObject()->layer() != c.layer || layersDirty_;
        // A move alone keeps the shape; a different scale needs a new one.
        if (t->hasChanged() && !rebuild && t->lossyScale() != c.scale) rebuild = true;
        if (rebuild) {
            PhysicsShapes::BuildShape(c);
            // A collider on a body is rebuilt through that body, as SyncBodies calls RebuildBody
            // for a dirty one. A collider without a body has a collision object of its own, which
            // is added directly.
            if (c.body)
                c.body->dirty = true;
            else
                bodies_.AddObject(c);
            t->ClearChanged();
            continue;
        }
        if (layerChanged) {
            bodies_.SetLayer(c);
            if (c.body)
                c.body->dirty = true;
            else
                bodies_.AddObject(c);
        }
        if (!t->hasChanged()) continue;
        t->ClearChanged();
        if (!c.hasShape) continue;
        if (!c.body) {
            if (c.inWorld) {
                btTransform pose = PhysicsShapes::ShapeWorldPose(c);
                c.object->setWorldTransform(pose);
                c.object->setInterpolationWorldTransform(pose);
                // The object was moved by hand, so its broadphase box has to be brought to the new
                // pose.
                world_.updateSingleAabb(c.object.get());
            }
            continue;
        }
        Vector3 oldPosition = c.localPosition;
        Quaternion oldRotation = c.localRotation;
        PhysicsShapes::ComputeLocalPose(c);
        // The local pose is relative to the body: when both move together it stays equal and the
        // compound needs no update.
        if (c.localPosition == oldPosition && c.localRotation == oldRotation) continue;
        // Triggers are left out because PlaceAttachedTriggers positions them from the new local
        // pose. The final true makes Bullet recompute the compound's bounds.
        if (!c.trigger && c.childIndex >= 0 && c.body->compound &&
            c.childIndex < c.body->compound->getNumChildShapes())
            c.body->compound->updateChildTransform(c.childIndex,
                                                   PhysicsShapes::ChildTransform(*c.body, c), true);
    }
    layersDirty_ = false;
}

void TransformSync::PlaceAttachedTriggers() {
    for (auto& bp : bodies_.bodyStates()) {
        BodyState& b = *bp;
        if (b.triggers.empty() || !b.inWorld) continue;
        Vector3 p;
        Quaternion r;
        ObjectPose(b, p, r);
        for (ColliderState* t : b.triggers) {
            if (!t->inWorld) continue;
            // The local offset is turned by the body's rotation before the body's position is
            // added: an offset of (0, 1, 0) on an unturned body at (10, 0, 0) puts the trigger at
            // (10, 1, 0).
            btTransform pose(ToBt(r * t->localRotation), ToBt(p + r * t->localPosition));
            t->object->setWorldTransform(pose);
            t->object->setInterpolationWorldTransform(pose);
        }
    }
}

// Writing a body's pose can move its colliders' transforms too. Their flags are cleared with the
// body's own, or the next sync would take the simulation's result for a game edit.
void TransformSync::ClearColliderFlags(BodyState& b) {
    for (ColliderState* c : b.solids)
        c->collider->transform()->ClearChanged();
    for (ColliderState* c : b.triggers)
        c->collider->transform()->ClearChanged();
    b.rb->transform()->ClearChanged();
}

void TransformSync::WritePose(BodyState& b, const Vector3& p, const Quaternion& r) {
    b.rb->transform()->SetPositionAndRotation(p, r);
    ClearColliderFlags(b);
}

void TransformSync::ResetToLastFinitePose(BodyState& b) {
    // The flag keeps a body that fails on many steps from filling the log.
    if (!b.reportedNonFinite)
        Debug::LogError("Rigidbody on " + b.rb->gameObject()->path() +
                        " became non-finite; reset to its last finite pose");
    b.reportedNonFinite = true;
    // Forces go along with the velocities, or the next step would carry the same non-finite values
    // back into the pose.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    Teleport(b, b.lastFinitePosition, b.lastFiniteRotation, true);
}

void TransformSync::GuardBeforeStep() {
    for (auto& bp : bodies_.bodyStates()) {
        BodyState& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        // Forces and torques are checked too, since the step turns them into velocity: an infinite
        // force would spoil a body whose velocity is still finite.
        if (!IsFinite(FromBt(b.body->getLinearVelocity())) ||
            !IsFinite(FromBt(b.body->getAngularVelocity())) ||
            !IsFinite(FromBt(b.body->getTotalForce())) ||
            !IsFinite(FromBt(b.body->getTotalTorque())))
            ResetToLastFinitePose(b);
    }
}

void TransformSync::AfterStep() {
    for (auto& bp : bodies_.bodyStates()) {
        BodyState& b = *bp;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        Vector3 p;
        Quaternion r;
        if (!b.kinematic && body.isActive()) PhysicsBodies::Limit(b);
        ObjectPose(b, p, r);
        bool finite = IsFinite(p) && IsFinite(r) && IsFinite(FromBt(body.getLinearVelocity())) &&
                      IsFinite(FromBt(body.getAngularVelocity()));
        if (!finite) {
            ResetToLastFinitePose(b);
            // The values just read are replaced so that the stores below keep the last finite pose
            // finite. The reset has already put the current pose there, so the shift to previous
            // leaves nothing to blend.
            p = b.lastFinitePosition;
            r = b.lastFiniteRotation;
        }
        // A body that went from x = 1 to x = 2 in this step ends with previous 1 and current 2.
        b.previousPosition = b.currentPosition;
        b.previousRotation = b.currentRotation;
        b.currentPosition = b.lastFinitePosition = p;
        b.currentRotation = b.lastFiniteRotation = r;
        // A body at rest is not written again. A set flag forces the write, so the simulated pose
        // replaces an edit made since the sync.
        if (b.previousPosition != p || b.previousRotation != r || b.rb->transform()->hasChanged())
            WritePose(b, p, r);
    }
}

void TransformSync::RestoreSimulatedPoses() {
    // The drawn pose of interpolated bodies goes back to the simulated one, so
    // that FixedUpdate and the step never start from a blended pose. A
    // transform moved by the game since the last frame keeps its new pose.
    for (auto& bp : bodies_.bodyStates()) {
        BodyState& b = *bp;
        if (!b.inWorld || b.rb->interpolation == RigidbodyInterpolation::None) continue;
        if (b.rb->transform()->hasChanged()) continue;
        WritePose(b, b.currentPosition, b.currentRotation);
    }
}

void TransformSync::WriteDrawnPoses() {
    float dt = Time::fixedDeltaTime();
    float since = static_cast<float>(Time::time() - Time::fixedTime());
    // With steps of 0.02 s and 0.005 s since the last one, alpha is 0.25, so a body going from x =
    // 1 to x = 2 is drawn at 1.25.
    float alpha = std::clamp(since / dt, 0.0f, 1.0f);
    for (auto& bp : bodies_.bodyStates()) {
        BodyState& b = *bp;
        if (!b.inWorld || b.rb->interpolation == RigidbodyInterpolation::None) continue;
        if (b.rb->transform()->hasChanged()) continue;
        Vector3 p;
        Quaternion r;
        if (b.rb->interpolation == RigidbodyInterpolation::Interpolate) {
            p = Vector3::Lerp(b.previousPosition, b.currentPosition, alpha);
            r = Quaternion::Slerp(b.previousRotation, b.currentRotation, alpha);
        } else {
            // Runs ahead of the simulated pose by at most one step: at 10 m/s and 0.005 s that is
            // 0.05 m. The rotation is not extrapolated.
            p = b.currentPosition + FromBt(b.body->getLinearVelocity()) * std::min(since, dt);
            r = b.currentRotation;
        }
        // Clearing the flag after this write lets RestoreSimulatedPoses tell a drawn pose from a
        // game edit.
        WritePose(b, p, r);
    }
}

}
