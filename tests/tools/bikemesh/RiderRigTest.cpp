/*
 * Checks the rider's skeleton, skinned mesh and riding poses against one another. The bone list
 * from RiderBones() is the common reference: the mesh must carry a bind pose and some weight for
 * each of its bones, and the poses' rotations are applied to its rest joints. The pose test
 * rebuilds the right leg by hand from hip to ankle and compares the end with the bike's peg.
 */
#include "bikemesh/RiderRig.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/animation/HumanBone.h"
#include "platform/data/MeshFile.h"
#include "platform/render/Mesh.h"

namespace leanline::bikemesh {
namespace {

using engine::Vector3;

TEST(RiderRigTest, TheRigHasEveryHumanoidBoneWithItsParentBeforeIt) {
    const auto& bones = RiderBones();
    ASSERT_EQ(bones.size(), static_cast<size_t>(engine::kHumanBoneCount));
    for (size_t i = 0; i < bones.size(); ++i) {
        EXPECT_TRUE(engine::HumanBoneFromName(bones[i].name)) << bones[i].name;
        // The first bone can only pass with a negative parent, and a bone that is its own parent
        // fails.
        EXPECT_LT(bones[i].parent, static_cast<int>(i));
    }
    EXPECT_EQ(bones[0].parent, -1);
}

TEST(RiderRigTest, TheMeshIsSkinnedWithThreeMaterialsAndWeightsThatAddUp) {
    std::string error;
    auto file = engine::MeshFile::Parse(RiderMeshJson(), &error);
    ASSERT_TRUE(file) << error;
    auto mesh = engine::Mesh::FromFile(*file);
    ASSERT_TRUE(mesh->isSkinned());
    EXPECT_EQ(mesh->subMeshCount(), 3);  // suit, gloves and boots, helmet
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(mesh->GetTriangles(s).empty()) << s;
    EXPECT_EQ(mesh->bindposes().size(), RiderBones().size());
    std::set<int> moved;
    for (const engine::BoneWeight& w : mesh->boneWeights()) {
        EXPECT_NEAR(w.weight[0] + w.weight[1] + w.weight[2] + w.weight[3], 1.0f, 1e-3f);
        // Slots of zero weight are skipped, as their index moves nothing and would count a bone
        // that has no skin.
        for (int k = 0; k < 4; ++k)
            if (w.weight[k] > 0) moved.insert(w.boneIndex[k]);
    }
    EXPECT_EQ(moved.size(), RiderBones().size());  // every bone moves some of the body
}

TEST(RiderRigTest, RidingPosesPutTheAnklesOnThePegs) {
    for (const BikeDesign& design : {BikeDesign::Sport(), BikeDesign::Tourer()}) {
        const RiderPlacement place = PlaceRider(design);
        for (const RiderAnimationFile& pose : BuildRiderPoses(design)) {
            SCOPED_TRACE(pose.name);
            // Only the first keyframe of each pose is measured.
            const auto* bones = pose.contents.Find("keyframes")->AsArray()[0].Find("bones");
            ASSERT_TRUE(bones);
            // The right leg's chain in rider space from the pose's rotations.
            auto rot = [&](const char* name) {
                const auto& e = bones->Find(name)->Find("rotation")->AsArray();
                return engine::Quaternion::Euler(static_cast<float>(e[0].AsNumber()),
                                                 static_cast<float>(e[1].AsNumber()),
                                                 static_cast<float>(e[2].AsNumber()));
            };
            const auto& rig = RiderBones();
            auto joint = [&](const char* name) {
                for (const RiderBone& b : rig)
                    if (b.name == name) return b.joint;
                return Vector3();
            };
            // Rotations are relative to the parent bone, so the shin's includes the thigh's. No
            // hips rotation is applied, so the bones above must stay unturned.
            const engine::Quaternion thigh = rot("RightUpperLeg"),
                                     shin = thigh * rot("RightLowerLeg");
            const Vector3 knee =
                joint("RightUpperLeg") + thigh * (joint("RightLowerLeg") - joint("RightUpperLeg"));
            const Vector3 ankle = knee + shin * (joint("RightFoot") - joint("RightLowerLeg"));
            // Taking off the seat gives the peg in the rider's own space, where the joints lie.
            const Vector3 peg = place.peg - place.seat;
            EXPECT_LT(Vector3::Distance(ankle, peg), 0.01f);
            // A leg bent the wrong way could reach the same peg, so distance alone is not enough.
            EXPECT_GT(knee.z, ankle.z - 0.05f);  // knees forward, never backwards
        }
    }
}

}
}
