#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationPose.h"
#include "platform/math/Vector2.h"

namespace engine {

// Poses placed along one parameter (1D) or on the plane of two (2D); the
// parameters pick a mix of them. One pose alone is a tree too.
//
// 1D: the two neighbours around the value share it linearly; beyond the ends
// the end pose holds. 2D (freeform, Cartesian): each pose's weight is the
// smallest of its gradient-band values against every other pose, so a pose
// has all the weight at its own point and the weight falls off towards its
// neighbours. Weights are never negative and add up to one.
class BlendTree {
public:
    enum class Kind { Single, Simple1D, Freeform2D };
    struct Child {
        std::shared_ptr<AnimationPose> pose;
        Vector2 position;  // parameter values where this pose is whole
    };

    Kind kind = Kind::Single;
    std::string parameterX, parameterY;
    std::vector<Child> children;

    // One weight per child for the parameter values.
    void Weights(float x, float y, std::vector<float>& out) const;
    // The tree's pose at `x`, `y` and time `seconds`.
    SkeletonPose Evaluate(float x, float y, float seconds) const;

    static void Weights1D(const std::vector<Child>& children, float x, std::vector<float>& out);
    static void Weights2D(const std::vector<Child>& children, Vector2 p, std::vector<float>& out);
};

}
