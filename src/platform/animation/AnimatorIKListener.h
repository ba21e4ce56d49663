#pragma once

namespace engine {

// A component on an `Animator`'s object that hears its passes each frame:
// once the layers have posed the skeleton, and then in the inverse-kinematics
// pass, where it sets the goals the animator solves right after.
class AnimatorIKListener {
public:
    virtual ~AnimatorIKListener() = default;
    virtual void OnAnimatorPosed() {}
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

}
