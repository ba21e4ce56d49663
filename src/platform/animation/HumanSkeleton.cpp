/*
 * Ties a pose's bone slots to the transforms of a rig. Bind looks the bones up by name and records
 * their rest values; Apply later writes a pose through the stored references, skipping bones that
 * are absent.
 */
#include "platform/animation/HumanSkeleton.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. `t` itself is not tested.
Transform* FindBelow(Transform& t, std::string_view name) {
    for (Transform* child : t.children()) {
        if (child->gameObject()->name == name) return child;
        if (Transform* deeper = FindBelow(*child, name)) return deeper;
    }
    return nullptr;
}

// Relies on the enum listing the body bones first, with RightFoot last among them (index 16, so 17
// bones).
constexpr int kRequiredBones = static_cast<int>(HumanBone::RightFoot) + 1;

}

bool HumanSkeleton::Bind(Transform& root, std::string* missing) {
    std::string absent;
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto b = static_cast<size_t>(i);
        bones_[b] = Ref<Transform>(FindBelow(root, kHumanBoneNames[b]));
        if (!bones_[b] && i < kRequiredBones)
            absent += (absent.empty() ? "" : ", ") + std::string(kHumanBoneNames[b]);
        if (bones_[b]) {
            // Recorded even when other bones turn out to be missing.
            rest_.rotation[b] = bones_[b]->localRotation();
            rest_.hasRotation.set(b);
        }
    }
    if (Transform* hips = bones_[0].get()) {
        rest_.hipsPosition = hips->localPosition();
        rest_.hasHipsPosition = true;
    }
    bound_ = absent.empty();
    if (missing) *missing = absent;
    return bound_;
}

bool HumanSkeleton::isBound() const {
    if (!bound_) return false;
    // bound_ tells just how Bind ended, so the references are tested again on each call.
    for (int i = 0; i < kRequiredBones; ++i)
        if (!bones_[static_cast<size_t>(i)]) return false;
    return true;
}

void HumanSkeleton::Apply(const SkeletonPose& pose) const {
    for (size_t b = 0; b < kHumanBoneCount; ++b)
        if (Transform* t = bones_[b].get(); t && pose.hasRotation[b])
            t->SetLocalRotation(pose.rotation[b]);
    if (Transform* hips = bones_[0].get(); hips && pose.hasHipsPosition)
        hips->SetLocalPosition(pose.hipsPosition);
}

}
