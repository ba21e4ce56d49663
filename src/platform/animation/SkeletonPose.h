#pragma once

#include <array>
#include <bitset>

#include "platform/animation/HumanBone.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

// Local rotations of the humanoid's bones and the hips' local position, with
// the bones that carry a value marked. Bones left unmarked keep what lies
// beneath them (the rest pose, or a lower layer).
struct SkeletonPose {
    std::array<Quaternion, kHumanBoneCount> rotation{};
    Vector3 hipsPosition = Vector3::zero;  // m, in the rig's parent space
    std::bitset<kHumanBoneCount> hasRotation;
    bool hasHipsPosition = false;

    SkeletonPose() { rotation.fill(Quaternion::identity); }

    // Sum of poses by weight, each rotation and position normalised by the
    // weight of the poses that carry it (quaternions summed on one
    // hemisphere, then normalised).
    static SkeletonPose Blend(const SkeletonPose* const* poses, const float* weights, int count);
    // `over` laid on `base` by `weight` (0 keeps the base, 1 replaces the
    // bones `over` carries); weights outside 0..1 are clamped.
    static SkeletonPose Layer(const SkeletonPose& base, const SkeletonPose& over, float weight);
};

}
