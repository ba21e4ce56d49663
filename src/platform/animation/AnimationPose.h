#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/SkeletonPose.h"
#include "platform/core/Object.h"

namespace engine {

class DataValue;

// An authored pose of the humanoid: one or more keyframes in time, each
// giving some bones' local rotations and perhaps the hips' position. A pose
// of one keyframe holds still; more keyframes play in a loop of the last
// keyframe's time, blended linearly between neighbours.
//
// Files: assets/animations/NAME.json, written by the tools:
//   { "keyframes": [ { "time": 0,
//                      "bones": { "Hips": { "rotation": [x, y, z], "position": [x, y, z] },
//                                 "Spine": { "rotation": [x, y, z] }, ... } } ] }
// rotations in Euler degrees, positions in metres; bone names are the
// `HumanBone` names.
class AnimationPose : public Object {
public:
    struct Keyframe {
        float time = 0.0f;  // s
        SkeletonPose pose;
    };

    std::string name;
    std::vector<Keyframe> keyframes;  // by time, at least one

    float length() const { return keyframes.empty() ? 0.0f : keyframes.back().time; }
    // The pose at `seconds`, looped over the length.
    SkeletonPose Sample(float seconds) const;

    // Null with the reason in `error` when the tree is not a pose file.
    static std::shared_ptr<AnimationPose> FromData(const DataValue& file, std::string* error);
    // Asset loader: assets/animations/NAME.json (the reason is logged once).
    static std::shared_ptr<AnimationPose> Load(std::string_view name, std::string* error);
};

}
