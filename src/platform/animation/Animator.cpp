/*
 * Runs the pose pass for a humanoid rig. The setters only store parameters, layer weights and
 * goals; LateUpdate calls Evaluate, which reads them, mixes the layers, writes the bones, lets the
 * listeners react and then solves the IK. That order matters, because the IK starts from the bones
 * as the layers left them. Setup copies the controller's defaults once, and the skeleton is bound
 * on demand.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/animation/AnimatorIKListener.h"
#include "platform/animation/LookAtIK.h"
#include "platform/animation/TwoBoneIK.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {

struct Limb {
    HumanBone upper, lower, end;
};

// Indexed by the AvatarIKGoal value, so the rows must stay in that enum's order.
constexpr Limb kLimbs[kIKGoalCount] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};

}

// The copy binds its own rig on first use; the goals and parameters carry over.
Animator::Animator(const Animator& other)
    : Behaviour(other),
      controller(other.controller),
      speed(other.speed),
      parameters_(other.parameters_),
      layerWeights_(other.layerWeights_),
      time_(other.time_),
      goals_(other.goals_),
      look_(other.look_) {
    // A copy that carries values counts as set up; otherwise Setup would append the controller's
    // defaults behind them. A copy with both lists empty takes the defaults on its own first use.
    setUp_ = !parameters_.empty() || !layerWeights_.empty();
}

void Animator::Awake() {
    Setup();
}

// Runs its body once, from Awake or from whichever caller comes first. The flag is set even
// without a controller, so the controller has to be assigned before that.
void Animator::Setup() {
    if (setUp_) return;
    setUp_ = true;
    if (!controller) return;
    for (const auto& p : controller->parameters)
        parameters_.push_back(p.value);
    for (const auto& l : controller->layers)
        layerWeights_.push_back(l.weight);
}

// Binding is tried again on each call until it succeeds, so a rig attached later is still found,
// while the warning about missing bones appears once.
bool Animator::isHuman() {
    if (!skeleton_.isBound()) {
        std::string missing;
        if (!skeleton_.Bind(*transform(), &missing) && !warnedRig_) {
            Debug::LogWarning("Animator on " + gameObject()->name +
                              " finds no humanoid rig; missing bones: " + missing);
            warnedRig_ = true;
        }
    }
    return skeleton_.isBound();
}

Transform* Animator::GetBoneTransform(HumanBone bone) {
    return isHuman() ? skeleton_.bone(bone) : nullptr;
}

// The index serves both the controller's list and `parameters_`, which share their order; the
// second bound keeps it valid while `parameters_` is still empty. Returns -1 for an unknown name.
int Animator::ParameterIndex(std::string_view name) const {
    if (!controller) return -1;
    for (size_t i = 0; i < controller->parameters.size() && i < parameters_.size(); ++i)
        if (controller->parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Feeds the blend trees' axes: a name that is not among the parameters gives 0, without a warning.
float Animator::ParameterValue(const std::string& name) const {
    const int i = ParameterIndex(name);
    return i < 0 ? 0.0f : parameters_[static_cast<size_t>(i)];
}

void Animator::SetFloat(std::string_view name, float value) {
    // Another component may set a value before this one's Awake. Without this call the list would
    // be empty and a known name would be reported as missing.
    Setup();
    const int i = ParameterIndex(name);
    if (i >= 0) {
        parameters_[static_cast<size_t>(i)] = value;
        return;
    }
    const std::string key(name);
    if (std::find(warnedNames_.begin(), warnedNames_.end(), key) != warnedNames_.end()) return;
    warnedNames_.push_back(key);
    Debug::LogWarning("Animator on " + gameObject()->name + " has no parameter \"" + key + "\"");
}

// Being const, it cannot run Setup: until that has happened it returns 0, whatever default the
// controller gives.
float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name);
    return i < 0 ? 0.0f : parameters_[static_cast<size_t>(i)];
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Fills the layer list first, as the range check below would otherwise reject every index.
    // Layers out of range are ignored.
    Setup();
    if (layer >= 0 && layer < layerCount()) layerWeights_[static_cast<size_t>(layer)] = weight;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layerWeights_[static_cast<size_t>(layer)] : 0.0f;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    goals_[static_cast<size_t>(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    goals_[static_cast<size_t>(goal)].rotation = rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[static_cast<size_t>(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return goals_[static_cast<size_t>(goal)].rotationWeight;
}
void Animator::SetIKHintPosition(AvatarIKGoal goal, const Vector3& position) {
    goals_[static_cast<size_t>(goal)].hint = position;
}
void Animator::SetIKHintPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].hintWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetLookAtPosition(const Vector3& position) {
    look_.position = position;
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight,
                               float clampWeight) {
    // Only the overall weight is limited here; the body, head and clamp values are stored as
    // given.
    look_.weight = std::clamp(weight, 0.0f, 1.0f);
    look_.body = bodyWeight;
    look_.head = headWeight;
    look_.clamp = clampWeight;
}

// A headless run skips the whole pass: the listeners are not called and the pose time stands
// still.
void Animator::LateUpdate() {
    // Poses are only ever drawn.
    if (Application::isHeadless()) return;
    Evaluate(Time::deltaTime());
}

void Animator::Evaluate(float seconds) {
    Setup();
    if (!isHuman()) return;
    time_ += seconds * speed;
    if (controller) {
        // Each pass starts from the rest pose, not from the last result, so bends made by the
        // previous frame's IK do not build up.
        SkeletonPose pose = skeleton_.restPose();
        for (size_t i = 0; i < controller->layers.size() && i < layerWeights_.size(); ++i) {
            const BlendTree& tree = controller->layers[i].tree;
            const SkeletonPose layer = tree.Evaluate(ParameterValue(tree.parameterX),
                                                     ParameterValue(tree.parameterY), time_);
            pose = SkeletonPose::Layer(pose, layer, layerWeights_[i]);
        }
        skeleton_.Apply(pose);
    }
    std::vector<AnimatorIKListener*> listeners;
    gameObject()->GetComponents(listeners);
    // The listener type need not be a component, hence the cast; one that is not a component
    // counts as active. The test is repeated in the second loop, so a listener disabled during the
    // first gets no IK call.
    auto active = [](AnimatorIKListener* l) {
        auto* c = dynamic_cast<Component*>(l);
        return !c || c->isActiveAndEnabled();
    };
    // Every active listener sees the finished pose before the first one is asked for goals, hence
    // two loops instead of one.
    for (AnimatorIKListener* l : listeners)
        if (active(l)) l->OnAnimatorPosed();
    for (AnimatorIKListener* l : listeners)
        if (active(l)) l->OnAnimatorIK(0);
    // Solved after the listeners, so goals they set in this pass take effect in the same frame.
    for (int g = 0; g < kIKGoalCount; ++g)
        SolveGoal(static_cast<AvatarIKGoal>(g));
    if (look_.weight > 0.0f)
        LookAtIK::Solve(skeleton_.bone(HumanBone::Chest), *skeleton_.bone(HumanBone::Head),
                        look_.position, look_.weight, look_.body, look_.head, look_.clamp);
}

void Animator::SolveGoal(AvatarIKGoal goal) {
    const Goal& g = goals_[static_cast<size_t>(goal)];
    // With both weights at zero the limb keeps the pose the layers gave it.
    if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) return;
    const Limb& limb = kLimbs[static_cast<size_t>(goal)];
    Transform* upper = skeleton_.bone(limb.upper);
    Transform* lower = skeleton_.bone(limb.lower);
    Transform* end = skeleton_.bone(limb.end);
    // Has to be read before Solve moves the joint. At hint weight 0 this is the animated knee or
    // elbow itself; with the joint at x = 0, the hint at x = 1 and a weight of 0.25, the target is
    // x = 0.25.
    const Vector3 hint = Vector3::Lerp(lower->position(), g.hint, g.hintWeight);
    TwoBoneIK::Solve(*upper, *lower, *end, g.position, g.rotation, g.positionWeight,
                     g.rotationWeight, hint);
}

}
