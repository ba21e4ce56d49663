#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of a game object, relative to its parent. World
// values are composed from the parent chain when asked for (hierarchies here
// are shallow: a racer is a few levels deep).
class Transform final : public Component {
public:
    Transform() : cleared_(clock_) {}
    Transform(const Transform& other);
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& value);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& value);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& value);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // Scale in world space, ignoring skew (as a mainstream engine's lossy scale).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(const Vector3& direction);

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Rotation only: directions keep their length.
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    // Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up);

    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Keeps the world pose by default, like a mainstream engine.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by name or by a path of names, "Body/Handlebars".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    // Whether the world pose changed (this transform or one above it was
    // moved, turned, scaled or re-parented) since ClearChanged, or since it was
    // made; the physics layer clears it after reading.
    bool hasChanged() const;
    void ClearChanged() { cleared_ = clock_; }

private:
    friend class World;
    // Stamps a change of this transform's own values or parent. What lies
    // below sees it through its parent chain, so nothing below is visited (a
    // racer's pose is written several times a step, over a tree of dozens).
    void MarkChanged() { changed_ = ++clock_; }
    // Whether nothing on the parent chain changed since `clock` (0: never).
    bool Unchanged(std::uint64_t since) const;
    // Drops the remembered world pose here and below (the parent went away).
    void ForgetWorldPose();

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // Counts changes to any transform; the stamps below are its values.
    static inline std::uint64_t clock_ = 1;
    std::uint64_t changed_ = 0;  // this transform's own last change
    std::uint64_t cleared_;      // ClearChanged, or when made
    // The world pose as position() and rotation() last worked it out (the
    // same arithmetic each time, so the same bits), kept while nothing on the
    // parent chain changes: a racer's parts ask for it many times a step.
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable std::uint64_t positionAt_ = 0;  // clock_ when worked out; 0: not known
    mutable std::uint64_t rotationAt_ = 0;
};

}
