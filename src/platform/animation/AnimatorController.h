#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/BlendTree.h"
#include "platform/core/Object.h"

namespace engine {

class DataValue;

// What an `Animator` plays: its float parameters with their starting values
// and its layers, lowest first, each a blend tree laid over the layers below
// by the layer's weight.
//
// Files: assets/animators/NAME.json, written by the tools:
//   { "parameters": { "lean": 0, "moveAlong": 0 },
//     "layers": [ { "name": "Riding", "weight": 1,
//                   "tree": { "type": "2D", "x": "lean", "y": "moveAlong",
//                             "children": [ { "pose": "RiderNeutral", "at": [0, 0] }, ... ] } } ] }
// "type" is "single", "1D" or "2D"; "at" is one number for 1D; poses are
// AnimationPose asset names.
class AnimatorController : public Object {
public:
    struct Parameter {
        std::string name;
        float value = 0.0f;
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;
        BlendTree tree;
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    // Null with the reason in `error` when the tree is not a controller file.
    static std::shared_ptr<AnimatorController> FromData(const DataValue& file, std::string* error);
    // Asset loader: assets/animators/NAME.json (the reason is logged once).
    static std::shared_ptr<AnimatorController> Load(std::string_view name, std::string* error);
};

}
