/*
 * Checks how BlendTree shares weight among children placed at points, first on a plane and then on
 * a line. The children are built from bare positions with a null first member, so neither a clip
 * nor a running world is needed. The caller hands in the result vector and can reuse it; weight i
 * belongs to child i.
 */
#include "platform/animation/BlendTree.h"

#include <gtest/gtest.h>

#include <numeric>

namespace engine {
namespace {

std::vector<BlendTree::Child> At(std::initializer_list<Vector2> points) {
    std::vector<BlendTree::Child> out;
    for (const Vector2& p : points)
        out.push_back({nullptr, p});
    return out;
}

// The rider's riding tree: neutral in the middle, leaning left and right,
// tucked in and sat up.
const std::vector<BlendTree::Child> kCross = At({{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}});

TEST(BlendTreeTest, TwoDimensionalWeightsAreNeverNegativeAndSumToOne) {
    std::vector<float> w;
    // Steps of 0.125 are exact in binary, so the sweep lands on the children's own points and on
    // both ends, half a unit outside the cross, without drift.
    for (float x = -1.5f; x <= 1.5f; x += 0.125f)
        for (float y = -1.5f; y <= 1.5f; y += 0.125f) {
            BlendTree::Weights2D(kCross, {x, y}, w);
            ASSERT_EQ(w.size(), kCross.size());
            EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), 1.0f, 1e-5f) << x << "," << y;
            for (float v : w)
                EXPECT_GE(v, 0.0f);
        }
}

TEST(BlendTreeTest, APoseHasAllTheWeightAtItsOwnPoint) {
    std::vector<float> w;
    for (size_t i = 0; i < kCross.size(); ++i) {
        BlendTree::Weights2D(kCross, kCross[i].position, w);
        for (size_t j = 0; j < w.size(); ++j)
            EXPECT_NEAR(w[j], i == j ? 1.0f : 0.0f, 1e-5f);
    }
    // Half way to a lean: neutral and that lean share it.
    BlendTree::Weights2D(kCross, {0.5f, 0}, w);
    EXPECT_NEAR(w[0], 0.5f, 1e-5f);
    EXPECT_NEAR(w[2], 0.5f, 1e-5f);
}

TEST(BlendTreeTest, OneDimensionalWeightsShareBetweenNeighboursAndHoldAtTheEnds) {
    const auto line = At({{-1, 0}, {0, 0}, {2, 0}});
    struct Case {
        float x;
        float w0, w1, w2;
    };
    // Between neighbours the share is linear: 1.5 is three quarters of the way from 0 to 2, giving
    // 0.25 and 0.75.
    for (const Case& c : {Case{-3, 1, 0, 0}, Case{-1, 1, 0, 0}, Case{-0.25f, 0.25f, 0.75f, 0},
                          Case{0, 0, 1, 0}, Case{1.5f, 0, 0.25f, 0.75f}, Case{9, 0, 0, 1}}) {
        std::vector<float> w;
        BlendTree::Weights1D(line, c.x, w);
        EXPECT_NEAR(w[0], c.w0, 1e-5f) << c.x;
        EXPECT_NEAR(w[1], c.w1, 1e-5f) << c.x;
        EXPECT_NEAR(w[2], c.w2, 1e-5f) << c.x;
    }
}

}
}
