/*
 * Checks the mesh that TextMesh builds from its text, mostly by counting vertices at four per
 * drawn letter. Each test changes fields on one component and calls BuildMesh again, so a rebuild
 * has to follow the current fields.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/TextMesh.h"
#include "support/TestWorld.h"

namespace engine::test {
namespace {

class TextMeshTest : public ::testing::Test {
protected:
    TestWorld world;
    // Needs the world above it, since members are initialised in the order they are declared.
    TextMesh* text = world.Create("Tag")->AddComponent<TextMesh>();
};

TEST_F(TextMeshTest, FourVerticesPerVisibleLetter) {
    text->text = "17M";
    EXPECT_EQ(text->BuildMesh().vertexCount(), 12);
    // The space and the line break add no vertices, so A, B and C give 3 × 4 = 12.
    text->text = "A B\nC";
    EXPECT_EQ(text->BuildMesh().vertexCount(), 12);
    text->text = "";
    EXPECT_EQ(text->BuildMesh().vertexCount(), 0);
    // UTF-8: one letter, and a broken byte shows as one '?'.
    text->text = "\xC3\xA9";
    EXPECT_EQ(text->BuildMesh().vertexCount(), 4);
    text->text = std::string(1, static_cast<char>(0xC3));
    EXPECT_EQ(text->BuildMesh().vertexCount(), 4);
}

TEST_F(TextMeshTest, RichTextColoursSpansAndDropsKnownTags) {
    text->color = Color::white;
    text->text = "<color=#FF0000>A</color><b>B</b><x>";
    const Mesh& m = text->BuildMesh();
    // A, B and the three letters of the unknown tag, which stays as text.
    ASSERT_EQ(m.vertexCount(), 20);
    EXPECT_EQ(m.colors32()[0], Color32(255, 0, 0, 255));
    // Vertex 4 is the first of B: the red ended with its closing tag and the component's own
    // colour is back.
    EXPECT_EQ(m.colors32()[4], Color32(255, 255, 255, 255));
    text->richText = false;
    text->text = "<b>B</b>";
    // With rich text off the tags are plain letters: 8 × 4 = 32.
    EXPECT_EQ(text->BuildMesh().vertexCount(), 32);
}

TEST_F(TextMeshTest, AnchorAndSizePlaceTheBlock) {
    text->text = "MM";
    text->anchor = TextAnchor::MiddleCenter;
    Bounds centred = text->BuildMesh().bounds();
    EXPECT_NEAR(centred.center.x, 0.0f, 0.1f);
    EXPECT_GT(centred.size().y, 0.4f);
    EXPECT_LT(centred.size().y, 1.2f);
    text->anchor = TextAnchor::UpperLeft;
    Bounds left = text->BuildMesh().bounds();
    // Anchored at its upper left, the block runs right and down from the origin, so its left and
    // top edges are both near 0.
    EXPECT_GE(left.min().x, -0.05f);
    EXPECT_LE(left.max().y, 0.05f);
    text->characterSize = 2;
    EXPECT_NEAR(text->BuildMesh().bounds().size().x, left.size().x * 2, 0.05f);
    text->fontSize = 20;
    // characterSize is still 2 here, and the larger font doubles the width again: 2 × 2 = 4.
    EXPECT_NEAR(text->BuildMesh().bounds().size().x, left.size().x * 4, 0.1f);
}

}
}
