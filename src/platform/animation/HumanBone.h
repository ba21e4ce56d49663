#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

// The bones of a humanoid, by role. A rig names its bone objects after these
// ("Hips", "LeftUpperArm", ...); `HumanSkeleton` finds them by those names.
// Fingers are three bones a hand: the thumb and the four fingers moved as one
// (proximal, then distal), children of the hand.
enum class HumanBone {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LeftThumb,
    LeftFingers,
    LeftFingerTips,
    RightThumb,
    RightFingers,
    RightFingerTips,
};

inline constexpr int kHumanBoneCount = 23;

inline constexpr std::array<std::string_view, kHumanBoneCount> kHumanBoneNames = {
    "Hips",          "Spine",        "Chest",          "Neck",          "Head",
    "LeftUpperArm",  "LeftLowerArm", "LeftHand",       "RightUpperArm", "RightLowerArm",
    "RightHand",     "LeftUpperLeg", "LeftLowerLeg",   "LeftFoot",      "RightUpperLeg",
    "RightLowerLeg", "RightFoot",    "LeftThumb",      "LeftFingers",   "LeftFingerTips",
    "RightThumb",    "RightFingers", "RightFingerTips"};

constexpr std::string_view HumanBoneName(HumanBone bone) {
    return kHumanBoneNames[static_cast<int>(bone)];
}

inline std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (kHumanBoneNames[static_cast<size_t>(i)] == name) return static_cast<HumanBone>(i);
    return std::nullopt;
}

// The four limbs' inverse-kinematics goals.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

inline constexpr int kIKGoalCount = 4;

}
