#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanBone.h"
#include "platform/animation/HumanSkeleton.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

// Poses a humanoid rig below its object each frame (in LateUpdate, after
// every Update has set parameters): the controller's layers, lowest first,
// each a blend tree over authored poses picked by the float parameters and
// laid over the layers below by the layer's weight. Then the object's
// `AnimatorIKListener`s set inverse-kinematics goals, and the animator
// reaches them: hands and feet by two-bone IK (knees and elbows towards
// their hints, by default where the animation put them), the head (and a
// share of the chest) towards the look-at point. Goals and weights stay as
// set until changed.
class Animator : public Behaviour {
public:
    Animator() = default;
    Animator(const Animator& other);

    AssetRef<AnimatorController> controller;
    float speed = 1.0f;  // time scale of the poses' keyframes

    static void Reflect(FieldList<Animator>& f) {
        f.Field("controller", &Animator::controller);
        f.Field("speed", &Animator::speed).Range(0, 10);
    }

    // A rig was found under the object (bound on first use).
    bool isHuman();
    Transform* GetBoneTransform(HumanBone bone);

    // Unknown names are ignored with one warning per name.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    int layerCount() const { return static_cast<int>(layerWeights_.size()); }
    // Weights outside 0..1 are kept as given and clamped where layers mix.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    // Where the knee or elbow points, mixed in by `weight` with where the
    // animation has it.
    void SetIKHintPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKHintPositionWeight(AvatarIKGoal goal, float weight);
    void SetLookAtPosition(const Vector3& position);
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float clampWeight = 0.5f);
    float GetLookAtWeight() const { return look_.weight; }

    // One pass: pose, listeners, IK. LateUpdate runs it with the frame time.
    void Evaluate(float seconds);

    void Awake() override;
    void LateUpdate() override;

private:
    struct Goal {
        Vector3 position;
        Quaternion rotation = Quaternion::identity;
        float positionWeight = 0.0f, rotationWeight = 0.0f;
        Vector3 hint;
        float hintWeight = 0.0f;
    };
    struct Look {
        Vector3 position;
        float weight = 0.0f, body = 0.0f, head = 1.0f, clamp = 0.5f;
    };

    void Setup();
    int ParameterIndex(std::string_view name) const;
    float ParameterValue(const std::string& name) const;
    void SolveGoal(AvatarIKGoal goal);

    HumanSkeleton skeleton_;
    bool setUp_ = false;
    bool warnedRig_ = false;
    std::vector<float> parameters_;  // by the controller's parameters
    std::vector<float> layerWeights_;
    std::vector<std::string> warnedNames_;
    float time_ = 0.0f;  // s of pose time
    std::array<Goal, kIKGoalCount> goals_{};
    Look look_;
};

}
