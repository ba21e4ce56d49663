/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand
 * by going up the parent chain. Setters write local values and call MarkChanged; position() and
 * rotation() keep their last result until this transform or an ancestor carries a later change
 * stamp. World setters convert through the parent and end in the same local writes. The parent_
 * pointer and the parent's children_ list describe the same link, so SetParent and the destructor
 * update both.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace engine {

// A copied transform is detached: the world rebuilds the hierarchy of a clone.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_),
      cleared_(clock_) {}

Transform::~Transform() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Transform* child : children_) {
        // A child that had seen a change keeps it without this parent.
        if (child->hasChanged()) child->MarkChanged();
        // Cut only after hasChanged has walked up through it. The cached world pose was worked out
        // under the lost parent, so it is dropped; the child's local values now serve as its world
        // values.
        child->parent_ = nullptr;
        child->ForgetWorldPose();
    }
}

// A stamp of 0 reads as never worked out in Unchanged. The whole subtree is reset because each
// descendant caches a pose that depended on the chain above it.
void Transform::ForgetWorldPose() {
    positionAt_ = rotationAt_ = 0;
    for (Transform* child : children_)
        child->ForgetWorldPose();
}

// A change to an ancestor counts too, since it moves this transform, but it is measured against
// this transform's own cleared_ stamp.
bool Transform::hasChanged() const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t->changed_ > cleared_) return true;
    return false;
}

// A stamp equal to since counts as already seen: for a pose cached at 7, a change stamped 7 keeps
// it and one stamped 8 drops it.
bool Transform::Unchanged(std::uint64_t since) const {
    if (since == 0) return false;  // never worked out
    for (const Transform* t = this; t; t = t->parent_)
        if (t->changed_ > since) return false;
    return true;
}

void Transform::SetLocalPosition(const Vector3& value) {
    localPosition_ = value;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    localRotation_ = Quaternion::Normalize(value);
    MarkChanged();
}

void Transform::SetLocalScale(const Vector3& value) {
    localScale_ = value;
    MarkChanged();
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    SetLocalRotation(Quaternion::Euler(degrees));
}

Vector3 Transform::position() const {
    if (!Unchanged(positionAt_)) {
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        positionAt_ = clock_;
    }
    return worldPosition_;
}

// Where a parent's scale is 0 on an axis, the inverse gives 0 there, so the requested position
// cannot be reached on that axis.
void Transform::SetPosition(const Vector3& value) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(value) : value);
}

Quaternion Transform::rotation() const {
    if (!Unchanged(rotationAt_)) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        rotationAt_ = clock_;
    }
    return worldRotation_;
}

// World rotation is parent times local, so the parent's inverse goes on the left to solve for
// local.
void Transform::SetRotation(const Quaternion& value) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * value : value);
}

void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(Quaternion::Euler(degrees));
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // As SetPosition then SetRotation, with the hierarchy below marked once
    // (a racer's tree is marked at least twice a step).
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    // Both local values are derived from the parent alone, so the position just written does not
    // affect this one.
    localRotation_ = Quaternion::Normalize(
        parent_ ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation);
    MarkChanged();
}

// Multiplies scales axis by axis and ignores rotations, so it is exact only when no rotated,
// unevenly scaled parent skews the axes. A parent of (2, 1, 1) over a local (3, 1, 1) gives (6, 1,
// 1).
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetForward(const Vector3& direction) {
    SetRotation(Quaternion::LookRotation(direction));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Scales, then rotates, then moves, and hands the result up to the parent. Without rotation, (1,
// 0, 0) at scale 2 and position (5, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(const Vector3& point) const {
    Vector3 p = localRotation_ * Vector3::Scale(point, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, starting from the root: 7 less the position 5, divided by the
// scale 2, is 1 again. A zero scale has no inverse, so that axis gives 0 instead of infinity or
// NaN.
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(point) : point;
    p = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

// Subtracting the transformed origin cancels every translation in the chain and leaves rotation
// and scale, whereas TransformDirection applies rotation only.
Vector3 Transform::TransformVector(const Vector3& vector) const {
    return TransformPoint(vector) - TransformPoint(Vector3::zero);
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    return InverseTransformPoint(vector) - InverseTransformPoint(Vector3::zero);
}

// In Self space the translation is turned but not scaled, so its length is in world units even
// under a scaled parent.
void Transform::Translate(const Vector3& translation, Space relativeTo) {
    SetPosition(position() +
                (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion delta = Quaternion::Euler(eulerDegrees);
    // A delta on the right turns about the transform's own axes, one on the left about the world
    // axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // The offset from the pivot is turned, then the transform itself by the same amount: half a
    // turn about the y axis through the origin takes (1, 0, 0) to (-1, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A transform under itself or its own descendant would form a loop, and the walks up parent_
    // would never end.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;
    // Taken before the links change, since afterwards these would be worked out under the new
    // parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one;
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
        // A world scale of 3 under a parent scale of 2 needs a local 1.5; an axis where the
        // parent's scale is 0 gets 0.
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
        SetRotation(worldRot);
        SetPosition(worldPos);
    }
    // Needed even when the local values are kept, because the poses cached here and below came
    // from the old parent.
    MarkChanged();
    // The world is told last, when both child lists and the local values are final.
    if (World* world = World::current(); world && gameObject())
        world->OnParentChanged(*gameObject());
}

int Transform::GetSiblingIndex() const {
    // Roots have no parent list, so their order comes from the world.
    if (!parent_) return World::current() ? World::current()->RootIndexOf(*gameObject()) : 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts places after this transform has been taken out: in A, B, C, moving A to 1
    // gives B, A, C. Values past either end go to that end, and SetAsLastSibling relies on this.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Each part of the path is matched against direct children only, and the first match is final:
// with two children named "A", "A/B" is searched under the first alone. An empty path gives null,
// not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject()->name == part) {
                next = child;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// Counts a transform as a child of itself; a null other gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}
