#include <gtest/gtest.h>

#include <cmath>

#include "bikemesh/BikeDesign.h"
#include "bikemesh/BikeTemplate.h"
#include "bikemesh/RiderRig.h"
#include "platform/data/MeshFile.h"

namespace leanline::bikemesh {
namespace {

using engine::Vector3;

TEST(BikeMeshTest, EveryPartIsAValidOutwardFacingMesh) {
    for (const BikeDesign& design : {BikeDesign::Sport(), BikeDesign::Tourer()}) {
        const auto parts = BuildBikeMeshes(design);
        EXPECT_EQ(parts.size(), 7u);  // the rider is a mesh of its own (RiderRig)
        for (const auto& [name, mesh] : parts) {
            ASSERT_GT(mesh.triangleCount(), 0) << name;
            EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
            EXPECT_EQ(mesh.uvs.size() / 2, mesh.vertices.size() / 3);
            EXPECT_EQ(mesh.colors.size() / 4, mesh.vertices.size() / 3);
            for (int index : mesh.triangles) {
                ASSERT_GE(index, 0);
                ASSERT_LT(index, mesh.vertexCount()) << name;
            }
            // Each triangle faces the way its vertices' normals point.
            int against = 0;
            for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
                auto at = [&](int i) {
                    const size_t k = static_cast<size_t>(i) * 3;
                    return Vector3(mesh.vertices[k], mesh.vertices[k + 1], mesh.vertices[k + 2]);
                };
                auto normal = [&](int i) {
                    const size_t k = static_cast<size_t>(i) * 3;
                    return Vector3(mesh.normals[k], mesh.normals[k + 1], mesh.normals[k + 2]);
                };
                const int a = mesh.triangles[t], b = mesh.triangles[t + 1],
                          c = mesh.triangles[t + 2];
                const Vector3 face = Vector3::Cross(at(b) - at(a), at(c) - at(a));
                if (Vector3::Dot(face, normal(a) + normal(b) + normal(c)) < 0.0f) ++against;
            }
            EXPECT_EQ(against, 0) << name;
        }
    }
}

TEST(BikeMeshTest, TheBodyHasAMotorbikesProportions) {
    for (const BikeDesign& design : {BikeDesign::Sport(), BikeDesign::Tourer()}) {
        const auto parts = BuildBikeMeshes(design);
        Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (const char* part : {"-Paint", "-Dark", "-Metal"}) {
            const PartMesh& m = parts.at(design.name + part);
            lo = Vector3::Min(lo, m.Min());
            hi = Vector3::Max(hi, m.Max());
        }
        // The rider on the seat, as the mesh stands at rest (its highest point
        // is the helmet whatever the pose).
        std::string error;
        const auto rider = engine::MeshFile::Parse(RiderMeshJson(), &error);
        ASSERT_TRUE(rider) << error;
        for (const Vector3& v : rider->vertices) {
            const Vector3 onBike = v + PlaceRider(design).seat;
            if (onBike.y < 0.5f) continue;  // the legs hang down only at rest
            lo = Vector3::Min(lo, onBike);
            hi = Vector3::Max(hi, onBike);
        }
        const Vector3 size = hi - lo;
        EXPECT_GT(size.z, design.wheelbase);  // long
        EXPECT_LT(size.x, 1.2f);              // narrow
        EXPECT_GT(hi.y, 1.3f);                // the rider's helmet
        EXPECT_LT(hi.y, 1.9f);
        const PartMesh& tyre = parts.at(design.name + "-Tyre");
        EXPECT_NEAR(tyre.Max().y, design.wheelRadius, 0.01f);
    }
}

// The fixed view looks ahead from its mount: nothing of the bike or its rider
// above the mount's height (the helmet, the shoulders) stands in front of it,
// where it would show as an arc across the top of the picture.
TEST(BikeTemplateTest, TheFixedViewSeesNoneOfTheRiderAhead) {
    for (const BikeDesign& design : {BikeDesign::Sport(), BikeDesign::Tourer()}) {
        const Vector3 mount = FixedCameraMount(design);
        for (const auto& [name, mesh] : BuildBikeMeshes(design)) {
            if (name.ends_with("-Tyre") || name.ends_with("-Rim") || name.ends_with("-Handlebars"))
                continue;  // parts placed elsewhere in the template
            int ahead = 0;
            for (int i = 0; i < mesh.vertexCount(); ++i) {
                const float y = mesh.vertices[static_cast<size_t>(i) * 3 + 1];
                const float z = mesh.vertices[static_cast<size_t>(i) * 3 + 2];
                if (y > mount.y - 0.05f && z > mount.z - 0.05f) ++ahead;
            }
            EXPECT_EQ(ahead, 0) << name;
        }
    }
}

TEST(BikeTemplateTest, WheelsHangSoTheTyresTouchTheGroundAtRest) {
    for (const BikeTuning& tuning : {BikeTuning::Sport(), BikeTuning::Tourer()}) {
        const float lift = WheelColliderLift(tuning);
        EXPECT_GT(lift, 0.0f);
        EXPECT_LT(lift, tuning.suspensionDistance * 0.5f);
    }
}

}
}
