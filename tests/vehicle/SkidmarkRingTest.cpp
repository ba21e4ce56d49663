#include "vehicle/SkidmarkRing.h"

#include <gtest/gtest.h>

#include <memory>

namespace leanline {
namespace {

using engine::Vector3;

const Vector3 kUp(0, 1, 0);

TEST(SkidmarkRingTest, SectionsAreSpacedAtLeastOneMetreApart) {
    auto ring = std::make_unique<SkidmarkRing>();
    // Put the strip away from slot 0, which is never distance-tested.
    ring->markIndex = 5;
    int last = ring->AddSkidMark(Vector3(0, 0, 0), kUp, 0.5f, -1);
    ASSERT_EQ(last, 5);
    std::vector<int> laidAt;
    for (int frame = 1; frame <= 8; ++frame) {
        const int before = ring->markIndex;
        last = ring->AddSkidMark(Vector3(0, 0, 0.5f * frame), kUp, 0.5f, last);
        if (ring->markIndex != before) laidAt.push_back(frame);
    }
    // 0.25 m^2 is too close, 1.0 m^2 is not: a section every second frame.
    EXPECT_EQ(laidAt, (std::vector<int>{2, 4, 6, 8}));
    EXPECT_EQ(last, 9);
}

TEST(SkidmarkRingTest, SlotZeroIsNeverDistanceTested) {
    auto ring = std::make_unique<SkidmarkRing>();
    int last = ring->AddSkidMark(Vector3(0, 0, 0), kUp, 0.5f, -1);
    ASSERT_EQ(last, 0);
    last = ring->AddSkidMark(Vector3(0, 0, 0.1f), kUp, 0.5f, last);
    EXPECT_EQ(last, 1);
}

TEST(SkidmarkRingTest, RingWrapsAfter1024Sections) {
    auto ring = std::make_unique<SkidmarkRing>();
    int last = -1;
    for (int i = 0; i < SkidmarkRing::MAX_MARKS; ++i)
        last = ring->AddSkidMark(Vector3(0, 0, 2.0f * i), kUp, 0.5f, last);
    EXPECT_EQ(last, 1023);
    EXPECT_EQ(ring->markIndex, 0);
    last = ring->AddSkidMark(Vector3(0, 0, 2.0f * 1024), kUp, 0.5f, last);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(ring->skidmarks[0].LastIndex, 1023);
    EXPECT_EQ(ring->markIndex, 1);
    // The wrapped slot's quad joins slot 1023 to the new section.
    EXPECT_EQ(ring->vertices[2], ring->skidmarks[0].Posl);
    EXPECT_EQ(ring->vertices[0], ring->skidmarks[1023].Posl);
}

TEST(SkidmarkRingTest, FirstQuadOfAStripHasNoLengthAndQuadsFaceUp) {
    auto ring = std::make_unique<SkidmarkRing>();
    ring->markIndex = 10;
    const int first = ring->AddSkidMark(Vector3(0, 0, 0), kUp, 0.5f, -1);
    // A strip's first section makes no quad of its own.
    EXPECT_FALSE(ring->updated);
    for (int i = 40; i < 46; ++i)
        EXPECT_EQ(ring->triangles[static_cast<size_t>(60 + i - 40)], 0);

    const int second = ring->AddSkidMark(Vector3(0, 0, 2), kUp, 0.5f, first);
    ASSERT_EQ(second, 11);
    EXPECT_TRUE(ring->updated);
    const MarkSection& a = ring->skidmarks[10];
    const MarkSection& b = ring->skidmarks[11];
    // The first section took the second's edge points: a quad of zero length.
    EXPECT_EQ(a.Posl, b.Posl);
    EXPECT_EQ(a.Posr, b.Posr);
    EXPECT_EQ(a.Tangent, b.Tangent);
    EXPECT_NEAR((b.Posl - b.Posr).magnitude(), 0.2f, 1e-5f);
    EXPECT_NEAR(b.Pos.y, 0.02f, 1e-6f);
    // Moving +Z on flat ground, the across direction is along X.
    EXPECT_NEAR(std::abs(b.Tangent.x), 1.0f, 1e-5f);
    EXPECT_EQ(b.Tangent.w, 1.0f);

    const std::vector<int> expected{44, 46, 45, 46, 47, 45};
    EXPECT_EQ(std::vector<int>(ring->triangles.begin() + 66, ring->triangles.begin() + 72),
              expected);
    EXPECT_EQ(ring->vertices[44], a.Posl);
    EXPECT_EQ(ring->vertices[47], b.Posr);
    EXPECT_EQ(ring->uvs[45], engine::Vector2(1, 0));
    EXPECT_EQ(ring->uvs[46], engine::Vector2(0, 1));

    // The third section makes a quad of full length from the second.
    const int third = ring->AddSkidMark(Vector3(0, 0, 4), kUp, 0.5f, second);
    EXPECT_NEAR((ring->vertices[static_cast<size_t>(third) * 4 + 2] -
                 ring->vertices[static_cast<size_t>(third) * 4])
                    .magnitude(),
                2.0f, 1e-5f);
}

TEST(SkidmarkRingTest, IntensityIsStoredAsATruncatedByte) {
    struct Case {
        float intensity;
        int stored;
    } cases[] = {{2.0f, 255}, {1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {0.999f, 254}};
    for (const Case& c : cases) {
        auto ring = std::make_unique<SkidmarkRing>();
        EXPECT_EQ(ring->AddSkidMark(Vector3(), kUp, c.intensity, -1), 0);
        EXPECT_EQ(ring->skidmarks[0].Intensity, c.stored) << c.intensity;
    }
    auto ring = std::make_unique<SkidmarkRing>();
    ring->AddSkidMark(Vector3(), kUp, 0.5f, -1);
    ring->AddSkidMark(Vector3(0, 0, 3), kUp, 1.0f, 0);
    EXPECT_EQ(ring->colors[4].a, 127);  // the previous section's opacity
    EXPECT_EQ(ring->colors[6].a, 255);
    EXPECT_EQ(ring->colors[6].r, 0);
}

TEST(SkidmarkRingTest, NegativeIntensityAndBadIndicesLayNothingHarmful) {
    auto ring = std::make_unique<SkidmarkRing>();
    EXPECT_EQ(ring->AddSkidMark(Vector3(), kUp, -0.1f, 7), -1);
    EXPECT_EQ(ring->markIndex, 0);
    // An index from outside the ring starts a new strip instead of reading past it.
    EXPECT_EQ(ring->AddSkidMark(Vector3(), kUp, 0.5f, 5000), 0);
    EXPECT_EQ(ring->skidmarks[0].LastIndex, -1);
    EXPECT_EQ(ring->AddSkidMark(Vector3(0, 0, 3), kUp, 0.5f, -7), 1);
    EXPECT_EQ(ring->skidmarks[1].LastIndex, -1);
}

TEST(SkidmarkRingTest, ClearingEmptiesTheMeshButKeepsTheRing) {
    auto ring = std::make_unique<SkidmarkRing>();
    const int a = ring->AddSkidMark(Vector3(), kUp, 0.5f, -1);
    ring->AddSkidMark(Vector3(0, 0, 3), kUp, 0.5f, a);
    ring->ClearMeshArrays();
    EXPECT_EQ(ring->markIndex, 2);
    EXPECT_EQ(ring->skidmarks[1].LastIndex, 0);
    EXPECT_EQ(ring->vertices.size(), 4096u);
    EXPECT_EQ(ring->triangles.size(), 6144u);
    EXPECT_EQ(ring->vertices[6], Vector3());
    EXPECT_EQ(ring->triangles[6], 0);
}

}
}
