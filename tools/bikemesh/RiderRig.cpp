/*
 * Builds the rider's mesh, poses, controller and scene objects from one bone table and one
 * placement of the rider on the bike. Mesh, poses and objects read their joints from RiderBones,
 * while the poses and the objects on the chassis take their points from PlaceRider, so a change to
 * either reaches its users together. Poses are worked out in rider space from joint angles and a
 * two-bone leg solve. The results refer to each other by name or path, so bone, pose and object
 * names have to agree across the functions here.
 */
#include "RiderRig.h"

#include <cmath>
#include <map>

#include "PartMesh.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"

namespace leanline::bikemesh {

using engine::Color;
using engine::DataValue;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// The values index RiderBones(), so this order and the order in which that table is filled have to
// change together. Code below also steps by offset: upper arm + 1 is the lower arm and + 2 the
// hand, the legs run the same way, and thumb + 1 and + 2 are the fingers and their tips.
enum Bone {
    kHips,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftUpperArm,
    kLeftLowerArm,
    kLeftHand,
    kRightUpperArm,
    kRightLowerArm,
    kRightHand,
    kLeftUpperLeg,
    kLeftLowerLeg,
    kLeftFoot,
    kRightUpperLeg,
    kRightLowerLeg,
    kRightFoot,
    kLeftThumb,
    kLeftFingers,
    kLeftFingerTips,
    kRightThumb,
    kRightFingers,
    kRightFingerTips,
};

// Colour cells of the skin textures (4 x 4 cells; only the top row is used):
// the body texture's suit, trim, gloves and boots, dark parts; the helmet
// texture's shell, stripe and visor.
Vector2 Cell(int column) {
    // The centre of a cell, well away from its neighbours' colours: column 1 gives u = 1.5 / 4 =
    // 0.375.
    return {(static_cast<float>(column) + 0.5f) / 4.0f, 0.875f};
}
// The order is the column order, and matches the colour lists given to Palette in
// BuildRiderTextures.
enum BodyCell { kSuit, kTrim, kGear, kDarkCell };
enum HelmetCell { kShell, kStripe, kVisor };

// Rounds to four decimals, 0.12346 to 0.1235. Anything nearer to zero than half a step returns a
// plain 0, because rounding -0.00003 would otherwise give a negative zero.
float Round4(float v) {
    return std::fabs(v) < 5e-5f ? 0.0f : std::round(v * 1e4f) / 1e4f;
}

DataValue Numbers(const std::vector<float>& values) {
    DataValue::Array a;
    a.reserve(values.size());
    for (float v : values)
        a.emplace_back(static_cast<double>(Round4(v)));
    return DataValue(std::move(a));
}

DataValue V3(const Vector3& v) {
    return DataValue(DataValue::Array{Round4(v.x), Round4(v.y), Round4(v.z)});
}

DataValue Component(const std::string& type, DataValue::Members fields = {}) {
    return DataValue(DataValue::Members{{"type", type}, {"fields", DataValue(std::move(fields))}});
}

// Rotation is always zero and tag and layer are fixed, so a turned or inactive object has to be
// written out by hand, as the brake glow is.
DataValue Node(const std::string& name, const Vector3& position, DataValue::Array components,
               DataValue::Array children) {
    DataValue::Members m{{"name", name}, {"tag", "Untagged"}, {"layer", "Racer"}};
    m.emplace_back("transform",
                   DataValue(DataValue::Members{{"position", V3(position)}, {"rotation", V3({})}}));
    m.emplace_back("components", DataValue(std::move(components)));
    if (!children.empty()) m.emplace_back("children", DataValue(std::move(children)));
    return DataValue(std::move(m));
}

}

const std::vector<RiderBone>& RiderBones() {
    static const std::vector<RiderBone> bones = [] {
        std::vector<RiderBone> b = {
            {"Hips", -1, {0, 0.10f, 0}},      {"Spine", kHips, {0, 0.18f, 0}},
            {"Chest", kSpine, {0, 0.38f, 0}}, {"Neck", kChest, {0, 0.60f, 0}},
            {"Head", kNeck, {0, 0.68f, 0}},
        };
        for (float side : {-1.0f, 1.0f}) {
            const std::string s = side < 0 ? "Left" : "Right";
            const int upper = static_cast<int>(b.size());
            b.push_back({s + "UpperArm", kChest, {side * 0.20f, 0.56f, 0}});
            b.push_back({s + "LowerArm", upper, {side * 0.20f, 0.56f, 0.32f}});
            b.push_back({s + "Hand", upper + 1, {side * 0.20f, 0.56f, 0.63f}});
        }
        for (float side : {-1.0f, 1.0f}) {
            const std::string s = side < 0 ? "Left" : "Right";
            const int upper = static_cast<int>(b.size());
            b.push_back({s + "UpperLeg", kHips, {side * 0.10f, 0.06f, 0}});
            b.push_back({s + "LowerLeg", upper, {side * 0.10f, -0.36f, 0.0f}});
            b.push_back({s + "Foot", upper + 1, {side * 0.10f, -0.80f, 0.0f}});
        }
        for (float side : {-1.0f, 1.0f}) {
            const std::string s = side < 0 ? "Left" : "Right";
            const int hand = side < 0 ? kLeftHand : kRightHand;
            // The thumb is pushed first, so the fingers land one past the current size: with 17
            // bones so far, the left thumb is 17, the fingers 18, and the tips take 18 as parent.
            const int fingers = static_cast<int>(b.size()) + 1;
            b.push_back({s + "Thumb", hand, {side * 0.16f, 0.56f, 0.65f}});
            b.push_back({s + "Fingers", hand, {side * 0.20f, 0.56f, 0.69f}});
            b.push_back({s + "FingerTips", fingers, {side * 0.20f, 0.56f, 0.73f}});
        }
        return b;
    }();
    return bones;
}

RiderPlacement PlaceRider(const BikeDesign& d) {
    RiderPlacement p;
    // Where the arms reach the grips: the tourer's rider sits further forward on
    // the long seat, nearer its high bars.
    p.seat = {0, d.seatHeight + 0.02f, d.touring ? -0.02f : -0.16f};
    const float barHalf = d.touring ? 0.36f : 0.30f;
    p.grip = {barHalf - 0.06f, 0.0f, 0.0f};
    // Measured from the seat along Z, so the feet move with the rider: z is 0.20 on the tourer and
    // -0.12 otherwise. The height is over the chassis's origin, not over the seat.
    p.peg = {0.17f, 0.36f, p.seat.z + (d.touring ? 0.22f : 0.04f)};
    p.lookPoint = {0, d.seatHeight + 0.7f, 4.0f};
    p.spinePitch = d.touring ? 30.0f : 52.0f;
    return p;
}

std::string RiderMeshJson() {
    const auto& bones = RiderBones();
    PartMesh mesh;
    std::vector<int> vertexBone;  // the bone each vertex follows
    std::vector<int> submeshOf;   // per triangle
    std::vector<float> uvs;
    // Runs `add` and claims whatever it appended: the new vertices get the bone and the colour
    // cell, the new triangles the submesh. It relies on the mesh growing at its end, and on `add`
    // leaving two UV values per vertex for it to overwrite.
    auto part = [&](int bone, int submesh, Vector2 uv, auto add) {
        const int firstVertex = mesh.vertexCount();
        const size_t firstTriangle = mesh.triangles.size() / 3;
        add();
        for (int v = firstVertex; v < mesh.vertexCount(); ++v) {
            vertexBone.push_back(bone);
            mesh.uvs[static_cast<size_t>(v) * 2] = uv.x;
            mesh.uvs[static_cast<size_t>(v) * 2 + 1] = uv.y;
        }
        submeshOf.resize(mesh.triangles.size() / 3, submesh);
        (void)firstTriangle;
    };
    const Color white = Color::white;
    auto joint = [&](int b) { return bones[static_cast<size_t>(b)].joint; };
    // Body: pelvis, belly, chest and shoulders.
    part(kHips, 0, Cell(kTrim), [&] { mesh.AddBox({0, 0.10f, 0}, {0.34f, 0.16f, 0.24f}, white); });
    part(kSpine, 0, Cell(kSuit),
         [&] { mesh.AddBeam(joint(kSpine), joint(kChest), 0.32f, 0.20f, white); });
    part(kChest, 0, Cell(kSuit),
         [&] { mesh.AddBeam(joint(kChest), joint(kNeck), 0.40f, 0.24f, white); });
    part(kNeck, 0, Cell(kDarkCell),
         [&] { mesh.AddBeam(joint(kNeck), joint(kHead), 0.10f, 0.10f, white); });
    // Helmet: shell, a stripe over the top and the visor in front.
    part(kHead, 2, Cell(kShell), [&] {
        mesh.AddEllipsoid({0, 0.81f, 0.01f}, {0.14f, 0.15f, 0.16f}, 14, white);
    });
    part(kHead, 2, Cell(kStripe), [&] {
        mesh.AddBox({0, 0.955f, 0.0f}, {0.05f, 0.02f, 0.26f}, white);
    });
    part(kHead, 2, Cell(kVisor), [&] {
        mesh.AddBox({0, 0.82f, 0.14f}, {0.22f, 0.08f, 0.06f}, white);
    });
    for (int side = 0; side < 2; ++side) {
        const int arm = side == 0 ? kLeftUpperArm : kRightUpperArm;
        const int leg = side == 0 ? kLeftUpperLeg : kRightUpperLeg;
        const int thumb = side == 0 ? kLeftThumb : kRightThumb;
        part(arm, 0, Cell(kSuit),
             [&] { mesh.AddBeam(joint(arm), joint(arm + 1), 0.10f, 0.10f, white); });
        part(arm + 1, 0, Cell(kTrim),
             [&] { mesh.AddBeam(joint(arm + 1), joint(arm + 2), 0.09f, 0.09f, white); });
        part(arm + 2, 1, Cell(kGear), [&] {
            mesh.AddBox(joint(arm + 2) + Vector3(0, 0, 0.03f), {0.08f, 0.05f, 0.08f}, white);
        });
        part(thumb, 1, Cell(kGear), [&] {
            mesh.AddBeam(joint(thumb), joint(thumb) + Vector3(0, 0, 0.05f), 0.025f, 0.025f, white);
        });
        part(thumb + 1, 1, Cell(kGear),
             [&] { mesh.AddBeam(joint(thumb + 1), joint(thumb + 2), 0.075f, 0.03f, white); });
        part(thumb + 2, 1, Cell(kGear), [&] {
            mesh.AddBeam(joint(thumb + 2), joint(thumb + 2) + Vector3(0, 0, 0.04f), 0.075f, 0.028f,
                         white);
        });
        part(leg, 0, Cell(kSuit),
             [&] { mesh.AddBeam(joint(leg), joint(leg + 1), 0.15f, 0.16f, white); });
        part(leg + 1, 0, Cell(kSuit),
             [&] { mesh.AddBeam(joint(leg + 1), joint(leg + 2), 0.12f, 0.13f, white); });
        part(leg + 2, 1, Cell(kGear), [&] {
            mesh.AddBox(joint(leg + 2) + Vector3(0, -0.03f, 0.05f), {0.10f, 0.08f, 0.24f}, white);
        });
    }

    // Weights: a vertex follows its bone; near the bone's own joint it shares
    // with the parent, so elbows, knees and the waist bend without gaps.
    std::vector<float> weights;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const int b = vertexBone[static_cast<size_t>(v)];
        const int parent = bones[static_cast<size_t>(b)].parent;
        const Vector3 p(mesh.vertices[static_cast<size_t>(v) * 3],
                        mesh.vertices[static_cast<size_t>(v) * 3 + 1],
                        mesh.vertices[static_cast<size_t>(v) * 3 + 2]);
        float share = 0.0f;
        // At the joint a vertex splits evenly between bone and parent, and the parent's share
        // falls to nothing 6 cm away: at 3 cm it is 0.5 * (1 - 0.5) = 0.25. The head is left out,
        // so the helmet moves as one rigid piece.
        if (parent >= 0 && b != kHead) {
            const float d = Vector3::Distance(p, joint(b));
            share = d < 0.06f ? 0.5f * (1.0f - d / 0.06f) : 0.0f;
        }
        // Eight numbers per vertex: four bone indices, then their four weights, which sum to 1.
        // The hips write index 0 for the parent they lack, which counts for nothing at weight
        // zero.
        weights.insert(weights.end(),
                       {static_cast<float>(b), static_cast<float>(parent < 0 ? 0 : parent), 0.0f,
                        0.0f, 1.0f - share, share, 0.0f, 0.0f});
    }
    // The list index is the material slot, so the order suit, gear, helmet has to match the
    // renderer's materials in RiderNode.
    DataValue::Array submeshes(3, DataValue::MakeArray());
    for (size_t t = 0; t < submeshOf.size(); ++t)
        for (size_t k = 0; k < 3; ++k)
            submeshes[static_cast<size_t>(submeshOf[t])].Push(mesh.triangles[t * 3 + k]);
    DataValue::Array names, triangles;
    std::vector<float> bindposes;
    for (const RiderBone& bone : bones) {
        names.emplace_back(bone.name);
        // The inverse of the bone's rest transform. Moving by minus the joint is enough because
        // rest rotations are the identity; a turned rest bone would need its rotation undone here
        // too.
        const engine::Matrix4x4 bind = engine::Matrix4x4::Translate(-bone.joint);
        for (int i = 0; i < 16; ++i)
            bindposes.push_back(bind[i]);
    }
    for (int i : mesh.triangles)
        triangles.emplace_back(i);
    DataValue file(DataValue::Members{{"vertices", Numbers(mesh.vertices)},
                                      {"triangles", DataValue(std::move(triangles))},
                                      {"normals", Numbers(mesh.normals)},
                                      {"uvs", Numbers(mesh.uvs)},
                                      {"submeshes", DataValue(std::move(submeshes))},
                                      {"bones", DataValue(std::move(names))},
                                      {"bindposes", Numbers(bindposes)},
                                      {"boneWeights", Numbers(weights)}});
    return file.ToJson(0) + "\n";
}

namespace {

// A pose under construction: bone name to local rotation (Euler degrees) and
// the hips' position.
struct PoseBuilder {
    std::map<std::string, Vector3> euler;

    void Set(int bone, const Vector3& degrees) {
        euler[RiderBones()[static_cast<size_t>(bone)].name] = degrees;
    }
    void Set(int bone, const Quaternion& q) { Set(bone, q.eulerAngles()); }

    DataValue ToData() const {
        DataValue::Members bones;
        for (const auto& [name, e] : euler)
            bones.emplace_back(name, DataValue(DataValue::Members{{"rotation", V3(e)}}));
        // The hips get an entry even though no pose turns them, because theirs also carries the
        // position, here the rest joint.
        bones.emplace_back("Hips",
                           DataValue(DataValue::Members{
                               {"rotation", V3(euler.count("Hips") ? euler.at("Hips") : Vector3())},
                               {"position", V3(RiderBones()[kHips].joint)}}));
        DataValue frame(DataValue::Members{{"time", 0.0f}, {"bones", DataValue(std::move(bones))}});
        return DataValue(
            DataValue::Members{{"keyframes", DataValue(DataValue::Array{std::move(frame)})}});
    }
};

// The leg's rotations that put the ankle on `ankle` (rider space, hips
// unturned), the knee bent forward: thigh, shin and a level foot.
void PlaceLeg(PoseBuilder& pose, int upperLeg, const Vector3& ankle) {
    const auto& bones = RiderBones();
    const Vector3 hip = bones[static_cast<size_t>(upperLeg)].joint;
    const Vector3 restKnee = bones[static_cast<size_t>(upperLeg) + 1].joint;
    const Vector3 restAnkle = bones[static_cast<size_t>(upperLeg) + 2].joint;
    const float thigh = Vector3::Distance(hip, restKnee),
                shin = Vector3::Distance(restKnee, restAnkle);
    Vector3 toAnkle = ankle - hip;
    // Stops just short of a straight leg, at about 0.859 m of 0.86, so a point too far away is
    // approached along the same line and the triangle below still closes.
    const float reach = std::fmin(toAnkle.magnitude(), (thigh + shin) * 0.999f);
    const Vector3 dir = toAnkle.normalized();
    // The part of forward that is square to the hip-ankle line, the side the knee moves to. It
    // vanishes when the ankle lies straight ahead of the hip, so targets have to be clearly below
    // it.
    Vector3 bend = Vector3::forward - dir * Vector3::Dot(Vector3::forward, dir);
    bend = bend.normalized();
    // Law of cosines for the angle at the hip. With a reach of 0.60, cosA = (0.1764 + 0.36 -
    // 0.1936) / 0.504 = 0.68 and sinA is about 0.73, which puts the knee 0.29 m along the line and
    // 0.31 m in front of it.
    const float cosA = (thigh * thigh + reach * reach - shin * shin) / (2.0f * thigh * reach);
    const float sinA = std::sqrt(std::fmax(0.0f, 1.0f - cosA * cosA));
    const Vector3 knee = hip + (dir * cosA + bend * sinA) * thigh;
    const Vector3 foot = hip + dir * reach;
    // Both rotations are in rider space, from the rest direction to the wanted one, which is why
    // the hips have to stay unturned.
    const Quaternion upper = Quaternion::FromToRotation(restKnee - hip, knee - hip);
    const Quaternion lower = Quaternion::FromToRotation(restAnkle - restKnee, foot - knee);
    pose.Set(upperLeg, upper);
    // A bone's rotation is relative to its parent, so the thigh's turn is taken out of the shin's.
    // The foot then undoes the shin's whole turn, which leaves it level as at rest.
    pose.Set(upperLeg + 1, Quaternion::Inverse(upper) * lower);
    pose.Set(upperLeg + 2, Quaternion::Inverse(lower));
}

// Hands round the grips, elbows out; the upper body by pitch and roll (degrees).
PoseBuilder RidingPose(const BikeDesign& d, float pitch, float roll) {
    const RiderPlacement place = PlaceRider(d);
    PoseBuilder pose;
    // Spine and chest share the lean, and their parts add up to the whole: 52 degrees become 28.6
    // and 23.4. A positive roll tips the body to the rider's left.
    pose.Set(kSpine, Vector3(pitch * 0.55f, 0, roll * 0.6f));
    pose.Set(kChest, Vector3(pitch * 0.45f, 0, roll * 0.4f));
    // The head stays level and looks ahead.
    pose.Set(kNeck, Vector3(-pitch * 0.5f, 0, -roll * 0.5f));
    // Neck and head take back the full pitch, half each, but nine tenths of the roll, so a 16
    // degree lean leaves the head tipped by about 1.6 degrees.
    pose.Set(kHead, Vector3(-pitch * 0.5f, 0, -roll * 0.4f));
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;
        const int arm = side == 0 ? kLeftUpperArm : kRightUpperArm;
        const int thumb = side == 0 ? kLeftThumb : kRightThumb;
        // Angles about Y swap sign between the sides to mirror the arms; angles about X are the
        // same on both.
        pose.Set(arm, Vector3(10, s * 12.0f, 0));
        pose.Set(arm + 1, Vector3(8, -s * 22.0f, 0));
        pose.Set(thumb, Vector3(30, -s * 20.0f, 0));
        pose.Set(thumb + 1, Vector3(65, 0, 0));
        pose.Set(thumb + 2, Vector3(55, 0, 0));
        const int leg = side == 0 ? kLeftUpperLeg : kRightUpperLeg;
        // From the chassis's frame to rider space, whose origin is the seat. With a seat height of
        // 0.80 the peg's y becomes 0.36 - 0.82 = -0.46.
        const Vector3 peg(s * place.peg.x, place.peg.y - place.seat.y, place.peg.z - place.seat.z);
        PlaceLeg(pose, leg, peg);
    }
    return pose;
}

}

std::vector<RiderAnimationFile> BuildRiderPoses(const BikeDesign& d) {
    // The poses are offsets from the bike's own riding pitch: a 52 degree bike tucks at 70 and
    // sits up at 40, the tourer at 48 and 18. The names have to match those BuildRiderController
    // writes.
    const float pitch = PlaceRider(d).spinePitch;
    const std::string p = d.name + "Rider";
    std::vector<RiderAnimationFile> files;
    files.push_back({p + "Neutral", RidingPose(d, pitch, 0).ToData()});
    files.push_back({p + "LeanLeft", RidingPose(d, pitch + 4.0f, 16.0f).ToData()});
    files.push_back({p + "LeanRight", RidingPose(d, pitch + 4.0f, -16.0f).ToData()});
    files.push_back({p + "Tuck", RidingPose(d, pitch + 18.0f, 0).ToData()});
    files.push_back({p + "SitUp", RidingPose(d, pitch - 12.0f, 0).ToData()});
    // Upright: a scooter's seat, back straight; not used on a motorbike.
    files.push_back({p + "Upright", RidingPose(d, 4.0f, 0).ToData()});
    // Standing: sat up, the left foot down on the road beside the bike, the
    // right one on its peg.
    PoseBuilder standing = RidingPose(d, pitch - 8.0f, 0);
    // Takes the chassis's origin to be at road level, so the road is the seat's height below the
    // rider's origin: a seat.y of 0.82 gives -0.70.
    const float ground = -PlaceRider(d).seat.y + 0.12f;  // ankle over the road
    // Replaces the left leg that RidingPose had put on the peg, since setting a bone again
    // overwrites its entry.
    PlaceLeg(standing, kLeftUpperLeg, {-0.30f, ground, 0.10f});
    files.push_back({p + "Standing", standing.ToData()});
    return files;
}

// Base holds Neutral, Riding blends five poses over two parameters, and Standing starts at weight
// 0, so it stays without effect until that weight is raised.
DataValue BuildRiderController(const BikeDesign& d) {
    const std::string p = d.name + "Rider";
    auto single = [&](const std::string& name, const std::string& pose, float weight) {
        return DataValue(DataValue::Members{
            {"name", name},
            {"weight", weight},
            {"tree", DataValue(DataValue::Members{
                         {"type", "single"},
                         {"children", DataValue(DataValue::Array{
                                          DataValue(DataValue::Members{{"pose", p + pose}})})}})}});
    };
    // Places a pose in the 2D blend: x is `lean`, -1 for left and 1 for right; y is `moveAlong`, 1
    // for the tuck and -1 for sitting up. Both start at 0, where Neutral sits.
    auto child = [&](const std::string& pose, float x, float y) {
        return DataValue(
            DataValue::Members{{"pose", p + pose}, {"at", DataValue(DataValue::Array{x, y})}});
    };
    DataValue riding(DataValue::Members{
        {"name", "Riding"},
        {"weight", 1.0f},
        {"tree", DataValue(DataValue::Members{
                     {"type", "2D"},
                     {"x", "lean"},
                     {"y", "moveAlong"},
                     {"children",
                      DataValue(DataValue::Array{child("Neutral", 0, 0), child("LeanLeft", -1, 0),
                                                 child("LeanRight", 1, 0), child("Tuck", 0, 1),
                                                 child("SitUp", 0, -1)})}})}});
    return DataValue(DataValue::Members{
        {"parameters", DataValue(DataValue::Members{{"lean", 0.0f}, {"moveAlong", 0.0f}})},
        {"layers", DataValue(DataValue::Array{single("Base", "Neutral", 1.0f), std::move(riding),
                                              single("Upright", "Upright", 1.0f),
                                              single("Standing", "Standing", 0.0f)})}});
}

namespace {

DataValue::Members SkinFields(bool player) {
    DataValue::Members fields{{"bodyTex", "RiderSuit1"}, {"helmetTex", "RiderHelmet1"}};
    if (!player) {
        DataValue::Array variants;
        // Starts at 2 because skin 1 is the player's; with six skins an opponent's list holds five
        // variants.
        for (int i = 2; i <= kRiderSkinCount; ++i)
            variants.emplace_back(
                DataValue::Members{{"bodyTex", "RiderSuit" + std::to_string(i)},
                                   {"helmetTex", "RiderHelmet" + std::to_string(i)}});
        fields.emplace_back("variants", DataValue(std::move(variants)));
    }
    return fields;
}

DataValue RiderNode(const BikeDesign& d, const std::string& chassisPath, bool player) {
    const auto& bones = RiderBones();
    const RiderPlacement place = PlaceRider(d);
    // Bones as objects, each at its joint relative to its parent.
    std::vector<DataValue::Array> children(bones.size());
    DataValue hips;
    // Walks backwards so a bone's children are finished before the bone itself is built, which
    // works because parents come first in the table. Inserting at the front of the parent's list
    // then keeps siblings in table order.
    for (size_t i = bones.size(); i-- > 0;) {
        const RiderBone& b = bones[i];
        const Vector3 parentJoint =
            b.parent < 0 ? Vector3() : bones[static_cast<size_t>(b.parent)].joint;
        // The offset from the parent is a plain difference, since no bone is turned at rest: the
        // chest sits at 0.38 - 0.18 = 0.20 above the spine.
        DataValue node = Node(b.name, b.joint - parentJoint, {}, std::move(children[i]));
        if (b.parent < 0)
            hips = std::move(node);
        else
            children[static_cast<size_t>(b.parent)].insert(
                children[static_cast<size_t>(b.parent)].begin(), std::move(node));
    }
    const std::string self = chassisPath + "/Rider";
    // These paths repeat object names from BuildGripNodes and BuildRiderChassisNodes, so renaming
    // an object there means changing it here.
    auto path = [&](const std::string& p) { return DataValue(chassisPath + "/" + p); };
    DataValue::Array components{
        Component("Animator", {{"controller", d.name + "Rider"}}),
        Component(
            "SkinnedMeshRenderer",
            {{"materials", DataValue(DataValue::Array{"RiderSuit", "RiderGear", "RiderHelmet"})},
             {"mesh", "Rider"},
             {"rootBone", DataValue(self)}}),
        Component("IKRacer", {{"rightHandTarget", path("Handlebars/Right Grip")},
                              {"leftHandTarget", path("Handlebars/Left Grip")},
                              {"driverLookTarget", path("Driver Look Target")},
                              {"seatPosition", V3(place.seat)}}),
        // The player wears the first skin; opponents take the others in turn.
        Component("RiderSkin", SkinFields(player)),
    };
    // Placing the object at the seat makes its origin the rider-space origin, so the hips' joint
    // can be used unchanged below it.
    return Node("Rider", place.seat, std::move(components), DataValue::Array{std::move(hips)});
}

}

DataValue::Array BuildGripNodes(const BikeDesign& d) {
    const Vector3 grip = PlaceRider(d).grip;
    // The grip's frame is the palm's: fingers ahead (+Z), back of the hand up.
    return {Node("Right Grip", grip, {}, {}),
            Node("Left Grip", Vector3(-grip.x, grip.y, grip.z), {}, {})};
}

DataValue::Array BuildRiderChassisNodes(const BikeDesign& d, const std::string& chassisPath,
                                        bool player) {
    const RiderPlacement place = PlaceRider(d);
    DataValue::Array nodes;
    nodes.push_back(RiderNode(d, chassisPath, player));
    nodes.push_back(Node("Driver Look Target", place.lookPoint, {}, {}));
    nodes.push_back(Node("Right Peg", place.peg, {}, {}));
    nodes.push_back(Node("Left Peg", Vector3(-place.peg.x, place.peg.y, place.peg.z), {}, {}));
    // The brake lights' glow on the road behind: a projector looking down
    // and back from above the tail, lit while the rider brakes. Racers
    // receive none of it (layer "Racer").
    DataValue::Members projector{{"nearClipPlane", 0.1f},        {"farClipPlane", 3.0f},
                                 {"fieldOfView", 70.0f},         {"aspectRatio", 1.0f},
                                 {"material", "BrakeLightGlow"}, {"ignoreLayers", 1 << 8}};
    // Written out by hand because Node() takes neither the inactive flag nor a rotation. The pitch
    // of 60 degrees and the half turn aim it down and to the rear.
    DataValue::Members glow{
        {"name", "Brake Glow"}, {"tag", "Untagged"}, {"layer", "Racer"}, {"active", false}};
    glow.emplace_back("transform", DataValue(DataValue::Members{{"position", V3({})},
                                                                {"rotation", V3({60, 180, 0})}}));
    glow.emplace_back("components",
                      DataValue(DataValue::Array{Component("Projector", std::move(projector))}));
    // The path spells out the names of the two objects built here, and has to follow any renaming.
    DataValue::Array projectorComponents{Component(
        "BrakeLightProjector",
        {{"lightProjectors", DataValue(DataValue::Array{
                                 DataValue(chassisPath + "/Brake Light Projector/Brake Glow")})}})};
    nodes.push_back(
        Node("Brake Light Projector", Vector3(0, d.seatHeight + 0.3f, d.rearAxleZ() - 0.15f),
             std::move(projectorComponents), DataValue::Array{DataValue(std::move(glow))}));
    return nodes;
}

}
