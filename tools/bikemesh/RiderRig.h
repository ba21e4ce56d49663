#pragma once

#include <string>
#include <vector>

#include "BikeDesign.h"
#include "platform/core/DataValue.h"
#include "platform/math/Vector3.h"

namespace leanline::bikemesh {

// The rider every bike carries: a humanoid rig (bones named as the engine's
// humanoid mapping), its skinned mesh, its poses and animator controller.
// Rider space: origin on the seat under the hips, +Z forward, +Y up, metres.
// At rest the rider stands with legs straight down and arms straight ahead;
// every bone's rest rotation is the identity.
struct RiderBone {
    std::string name;
    int parent;             // index, -1 for the root bone (the hips)
    engine::Vector3 joint;  // rest position, rider space
};

// Parents before children.
const std::vector<RiderBone>& RiderBones();

// Where the rider sits on the bike's chassis, and the points the rider
// reaches for, in the chassis's frame (the grips relative to the handlebars).
struct RiderPlacement {
    engine::Vector3 seat;
    engine::Vector3 grip;       // right grip from the handlebars' centre; the left mirrors it
    engine::Vector3 peg;        // right foot peg (ankle); the left mirrors it
    engine::Vector3 lookPoint;  // straight ahead at eye height
    float spinePitch;           // degrees the upper body leans forward riding
};
RiderPlacement PlaceRider(const BikeDesign& design);

// The rider mesh file (shared by every bike): three submeshes (suit, gloves
// and boots, helmet), UVs into the skin textures' colour cells, bone names,
// bind poses and weights.
std::string RiderMeshJson();

// Pose files "<Bike>Rider<Pose>" for Neutral, LeanLeft, LeanRight, Tuck,
// SitUp, Upright and Standing, and the controller "<Bike>Rider".
struct RiderAnimationFile {
    std::string name;
    engine::DataValue contents;
};
std::vector<RiderAnimationFile> BuildRiderPoses(const BikeDesign& design);
engine::DataValue BuildRiderController(const BikeDesign& design);

// Skins "RiderSuit<N>" and "RiderHelmet<N>", N from 1.
inline constexpr int kRiderSkinCount = 6;
// The skin textures: 16 x 16 images of 4 x 4 colour cells.
struct RiderTextureFile {
    std::string name;
    std::string png;
};
std::vector<RiderTextureFile> BuildRiderTextures();

// What the rider adds below a bike template's "Chassis": the "Rider" object
// with its bones, the look target, the foot pegs and the brake-light
// projector; `chassisPath` is the chassis's path within the template.
engine::DataValue::Array BuildRiderChassisNodes(const BikeDesign& design,
                                                const std::string& chassisPath, bool player);
// The grips, children of the handlebars (they turn with the steering).
engine::DataValue::Array BuildGripNodes(const BikeDesign& design);

}
