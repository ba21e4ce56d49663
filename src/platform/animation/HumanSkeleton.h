#pragma once

#include <array>
#include <string>

#include "platform/animation/HumanBone.h"
#include "platform/animation/SkeletonPose.h"
#include "platform/core/Ref.h"

namespace engine {

class Transform;

// A humanoid rig's bone objects by role, found by name under the rig's root,
// and the rig's rest pose as it was when bound.
class HumanSkeleton {
public:
    // Finds every bone under `root` (any depth). The seventeen body bones are
    // required, fingers are not; false with the missing names in `missing`.
    bool Bind(Transform& root, std::string* missing = nullptr);
    // Bound, and none of the required bones destroyed since.
    bool isBound() const;

    Transform* bone(HumanBone b) const { return bones_[static_cast<size_t>(b)].get(); }
    const SkeletonPose& restPose() const { return rest_; }

    // Sets the bones' local rotations (and the hips' local position) the pose
    // carries; bones it does not carry keep theirs.
    void Apply(const SkeletonPose& pose) const;

private:
    std::array<Ref<Transform>, kHumanBoneCount> bones_{};
    SkeletonPose rest_;
    bool bound_ = false;
};

}
