/*
 * Combines poses bone by bone, minding which bones each pose carries. Blend averages poses of
 * equal standing, while Layer lays one over another; in both, a value missing on one side never
 * pulls the result towards identity or zero.
 */
#include "platform/animation/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace engine {

SkeletonPose SkeletonPose::Blend(const SkeletonPose* const* poses, const float* weights,
                                 int count) {
    SkeletonPose out;
    for (int b = 0; b < kHumanBoneCount; ++b) {
        float total = 0.0f;
        // The sum starts at zero, as starting from identity would add a rotation no pose asked
        // for.
        Quaternion sum(0, 0, 0, 0);
        Quaternion first = Quaternion::identity;
        bool any = false;
        for (int i = 0; i < count; ++i) {
            if (weights[i] <= 0.0f || !poses[i]->hasRotation[static_cast<size_t>(b)]) continue;
            Quaternion q = poses[i]->rotation[static_cast<size_t>(b)];
            if (!any) first = q;
            any = true;
            // q and -q are the same rotation; sum on the first one's side.
            const float s = Quaternion::Dot(first, q) < 0.0f ? -weights[i] : weights[i];
            sum = Quaternion(sum.x + q.x * s, sum.y + q.y * s, sum.z + q.z * s, sum.w + q.w * s);
            total += weights[i];
        }
        // The bone stays unmarked, so whatever lies beneath shows through.
        if (!any || total <= 0.0f) continue;
        out.rotation[static_cast<size_t>(b)] = Quaternion::Normalize(sum);
        out.hasRotation.set(static_cast<size_t>(b));
    }
    float total = 0.0f;
    Vector3 hips = Vector3::zero;
    for (int i = 0; i < count; ++i) {
        if (weights[i] <= 0.0f || !poses[i]->hasHipsPosition) continue;
        hips += poses[i]->hipsPosition * weights[i];
        total += weights[i];
    }
    if (total > 0.0f) {
        // Carriers weighing 0.5 and 0.25 are divided by 0.75, so a pose without a hips position
        // doesn't drag the hips towards the origin.
        out.hipsPosition = hips / total;
        out.hasHipsPosition = true;
    }
    return out;
}

SkeletonPose SkeletonPose::Layer(const SkeletonPose& base, const SkeletonPose& over, float weight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    SkeletonPose out = base;
    // Returning here keeps bones that just `over` carries from being marked at weight zero.
    if (w <= 0.0f) return out;
    for (int b = 0; b < kHumanBoneCount; ++b) {
        const auto i = static_cast<size_t>(b);
        if (!over.hasRotation[i]) continue;
        // With nothing in the base to mix with, `over` counts in full at any weight above zero,
        // even 0.1.
        out.rotation[i] = base.hasRotation[i]
                              ? Quaternion::Slerp(base.rotation[i], over.rotation[i], w)
                              : over.rotation[i];
        out.hasRotation.set(i);
    }
    // The hips position follows the same rule as the rotations.
    if (over.hasHipsPosition) {
        out.hipsPosition = base.hasHipsPosition
                               ? Vector3::Lerp(base.hipsPosition, over.hipsPosition, w)
                               : over.hipsPosition;
        out.hasHipsPosition = true;
    }
    return out;
}

}
