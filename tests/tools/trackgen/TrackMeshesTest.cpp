#include "trackgen/TrackMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TrackFixtures.h"

namespace leanline::trackgen {
namespace {

using engine::Vector3;

Vector3 Vertex(const MeshData& m, int i) {
    return {m.vertices[i * 3], m.vertices[i * 3 + 1], m.vertices[i * 3 + 2]};
}
Vector3 Normal(const MeshData& m, int i) {
    return {m.normals[i * 3], m.normals[i * 3 + 1], m.normals[i * 3 + 2]};
}

// Every array has one entry per vertex, every index points at a vertex, and
// every triangle faces the way its vertex normals say (the renderer culls
// the other side, so a wrong winding would make the road invisible).
void ExpectWellFormed(const MeshData& m, const char* what) {
    SCOPED_TRACE(what);
    const int n = m.vertexCount();
    ASSERT_GT(n, 0);
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    EXPECT_EQ(m.uvs.size(), static_cast<size_t>(n) * 2);
    EXPECT_EQ(m.colors.size(), static_cast<size_t>(n) * 4);
    ASSERT_EQ(m.triangles.size() % 3, 0u);
    int wrong = 0;
    for (size_t t = 0; t < m.triangles.size(); t += 3) {
        int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        ASSERT_TRUE(a >= 0 && a < n && b >= 0 && b < n && c >= 0 && c < n);
        Vector3 face = Vector3::Cross(Vertex(m, b) - Vertex(m, a), Vertex(m, c) - Vertex(m, a));
        if (face.sqrMagnitude() < 1e-10f) continue;
        if (Vector3::Dot(face, Normal(m, a) + Normal(m, b) + Normal(m, c)) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(Normal(m, i).magnitude(), 1.0f, 1e-3f);
}

class TrackMeshesTest : public ::testing::Test {
protected:
    TrackDescription d = [] {
        TrackDescription s = test::Stadium(300.0f, 50.0f);
        // Some climb, so heights are checked too.
        for (auto& cp : s.controlPoints)
            cp.y = 0.02f * cp.x;
        return s;
    }();
    CentreLine line = CentreLine::FromControlPoints(d.controlPoints, d.sampleSpacing);
};

TEST_F(TrackMeshesTest, TheRoadCoversTheCentreLineEdgeToEdgeFacingUp) {
    MeshData road = TrackMeshes::BuildRoad(line, d);
    ExpectWellFormed(road, "road");
    // One quad per segment, closed around the lap.
    EXPECT_EQ(road.triangleCount(), 2 * static_cast<int>(line.samples().size()));
    for (int i = 0; i < road.vertexCount(); ++i) {
        Vector3 v = Vertex(road, i);
        EXPECT_GT(Normal(road, i).y, 0.99f);
        // Each vertex lies on a road edge at the height of the centre line there.
        float best = 1e9f, height = 0.0f;
        for (const auto& s : line.samples()) {
            float dist = std::fabs(Vector3::Distance(v, s.position) - 0.5f * s.width);
            if (dist < best) best = dist, height = s.position.y;
        }
        EXPECT_LT(best, 0.01f);
        EXPECT_NEAR(v.y, height, 0.01f);
    }
}

TEST_F(TrackMeshesTest, MarkingsLieJustAboveTheRoadAndTheChequersAtTheLine) {
    MeshData marks = TrackMeshes::BuildRoadMarkings(line, d);
    ExpectWellFormed(marks, "markings");
    int dark = 0;
    for (int i = 0; i < marks.vertexCount(); ++i) {
        if (marks.colors[i * 4] < 0.1f) {
            ++dark;
            // Dark chequers only on the first metres after the line.
            EXPECT_LT(std::fabs(Vertex(marks, i).x), 3.0f);
        }
    }
    EXPECT_GT(dark, 0);
}

// Every bend of Harbour Ring, the fast ones too, has red and white kerbs on its
// edges; straights keep the plain white edge line.
TEST(TrackMeshesHarbourRingTest, EveryBendHasKerbs) {
    std::vector<std::string> errors;
    auto d = TrackDescription::FromFile(
        (std::filesystem::path(LEANLINE_SOURCE_DIR) / "tools/trackgen/tracks/HarbourRing.json")
            .string(),
        &errors);
    ASSERT_TRUE(d.has_value());
    CentreLine line = CentreLine::FromControlPoints(d->controlPoints, d->sampleSpacing);
    MeshData marks = TrackMeshes::BuildRoadMarkings(line, *d);
    auto isRed = [&](int i) {
        return marks.colors[i * 4] > 0.5f && marks.colors[i * 4 + 1] < 0.3f;
    };
    // Bends: runs of cross-sections tighter than 200 m.
    const auto& samples = line.samples();
    int bends = 0;
    for (size_t k = 0; k < samples.size();) {
        if (line.RadiusAt(samples[k].distance) >= 200.0f) {
            ++k;
            continue;
        }
        size_t end = k;
        while (end < samples.size() && line.RadiusAt(samples[end].distance) < 200.0f)
            ++end;
        const Vector3 middle = samples[(k + end) / 2].position;
        int red = 0;
        for (int i = 0; i < marks.vertexCount(); ++i)
            if (isRed(i) && Vector3::Distance(Vertex(marks, i), middle) < 12.0f) ++red;
        EXPECT_GT(red, 0) << "bend at " << samples[k].distance << " m";
        ++bends;
        k = end;
    }
    EXPECT_GE(bends, 7);
}

TEST_F(TrackMeshesTest, TheGroundLiesJustUnderTheRoadAndSpreadsBeyondIt) {
    MeshData ground = TrackMeshes::BuildGround(line, d);
    ExpectWellFormed(ground, "ground");
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < ground.vertexCount(); ++i) {
        Vector3 v = Vertex(ground, i);
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        EXPECT_GT(Normal(ground, i).y, 0.9f);
        // Never above the road nearby: the nearest centre-line sample is higher.
        float best = 1e9f, height = 0.0f, half = 0.0f;
        for (const auto& s : line.samples()) {
            float dist = std::hypot(v.x - s.position.x, v.z - s.position.z);
            if (dist < best) best = dist, height = s.position.y, half = 0.5f * s.width;
        }
        if (best < half - 0.2f) {
            EXPECT_LT(v.y, height - 0.1f) << v.x << ", " << v.z;
        }
        if (best < half + d.vergeWidth) {
            EXPECT_LT(v.y, height + 0.05f) << v.x << ", " << v.z;
        }
    }
    EXPECT_LT(minX, -150.0f - 50.0f - d.groundMargin + d.groundCellSize);
    EXPECT_GT(maxX, 150.0f + 50.0f + d.groundMargin - d.groundCellSize);
}

TEST_F(TrackMeshesTest, BarriersStandOnBothSidesFacingTheRoad) {
    MeshData barriers = TrackMeshes::BuildBarriers(line, d);
    ExpectWellFormed(barriers, "barriers");
    const CentreSample& s = line.samples()[20];  // on the first straight
    float inner = 0.5f * s.width + d.vergeWidth;
    int left = 0, right = 0;
    for (int i = 0; i < barriers.vertexCount(); ++i) {
        Vector3 v = Vertex(barriers, i);
        if (std::fabs(v.x - s.position.x) > 0.01f) continue;
        float lateral = Vector3::Dot(v - s.position, s.right);
        EXPECT_GE(std::fabs(lateral), inner - 0.01f);
        EXPECT_LE(std::fabs(lateral), inner + d.barrierThickness + 0.01f);
        EXPECT_LE(v.y - s.position.y, d.barrierHeight + 0.01f);
        (lateral < 0 ? left : right)++;
        // A face on the road side points back at the road.
        if (std::fabs(std::fabs(lateral) - inner) < 0.01f &&
            std::fabs(Normal(barriers, i).y) < 0.5f) {
            EXPECT_LT(Vector3::Dot(Normal(barriers, i), s.right) * lateral, 0.0f);
        }
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

}
}
