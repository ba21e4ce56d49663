/*
 * Text layout is checked from font loading to finished quads. Each layout test fills in settings,
 * populates a generator for a rectangle, then reads back its quads, lines and carets. Expected
 * sizes are mostly derived from the font's own advances and line height, so box widths and heights
 * are chosen relative to the text. Y grows upwards, so the top of a line is its baseline plus its
 * ascent.
 */
#include "platform/ui/TextGenerator.h"

#include <gtest/gtest.h>

#include "platform/data/Assets.h"
#include "platform/ui/Font.h"
#include "support/TestWorld.h"

namespace engine::ui {
namespace {

class TextGeneratorTest : public ::testing::Test {
protected:
    test::TestWorld world;
    // Settings carry a plain pointer to this font, so the fixture's shared pointer keeps it alive
    // while a test lays out text.
    std::shared_ptr<Font> font = Font::Default();

    TextSettings Settings(float size = 20) {
        TextSettings s;
        s.font = font.get();
        s.fontSize = size;
        return s;
    }
    // Highest edge among the quads. With no quads it returns the starting value of -1e9, which is
    // far below any box used here.
    static float Top(const TextGenerator& g) {
        float top = -1e9f;
        for (const auto& q : g.quads())
            top = std::max(top, q.rect.yMax());
        return top;
    }
};

TEST_F(TextGeneratorTest, BundledFontLoadsWithItsBoldFace) {
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->hasBold());
    EXPECT_TRUE(font->HasCharacter('A'));
    EXPECT_TRUE(font->HasCharacter(0x20AC));  // euro sign
    Font::Metrics m = font->GetMetrics(20, false);
    EXPECT_GT(m.ascent, 14);
    EXPECT_LT(m.ascent, 22);
    EXPECT_GT(m.descent, 2);
    // Bold is wider.
    EXPECT_GT(font->Advance('W', 20, true), font->Advance('W', 20, false));
}

TEST_F(TextGeneratorTest, BadFontDataAndNamesAreRefused) {
    std::string error;
    // Thirteen arbitrary bytes are no font: the result is null and the reason goes into the error
    // string. That string is cleared between attempts so each check sees its own message.
    EXPECT_EQ(Font::FromMemory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {}, &error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    // A name with path parts is refused as a name, which gives a different message from a
    // well-formed name that has no font behind it.
    EXPECT_EQ(Assets::Load<Font>("../config/layers", &error), nullptr);
    EXPECT_NE(error.find("invalid font name"), std::string::npos);
    error.clear();
    EXPECT_EQ(Assets::Load<Font>("NoSuchFont", &error), nullptr);
    EXPECT_NE(error.find("NoSuchFont"), std::string::npos);
}

TEST_F(TextGeneratorTest, GlyphsScaleWithSizeAndRasteriseIntoTheAtlas) {
    TextGenerator small, large;
    ASSERT_TRUE(small.Populate("H", Settings(20), Rect(0, 0, 200, 100)));
    ASSERT_TRUE(large.Populate("H", Settings(40), Rect(0, 0, 200, 100)));
    ASSERT_EQ(small.quads().size(), 1u);
    ASSERT_EQ(large.quads().size(), 1u);
    float hs = small.quads()[0].rect.height, hl = large.quads()[0].rect.height;
    // Doubling the font size should double the glyph height, within a tolerance. At size 20 the
    // next check expects about 14.6 units, give or take 2.
    EXPECT_NEAR(hl / hs, 2.0f, 0.15f);
    // Cap height of DejaVu is about 0.73 em.
    EXPECT_NEAR(hs, 20 * 0.73f, 2.0f);
    // The atlas holds coverage where the quad samples.
    const auto& q = large.quads()[0];
    ASSERT_NE(q.page, nullptr);
    // Texture coordinates are fractions of a page, so multiplying by the page size gives the first
    // pixel of the glyph. The scan then treats one unit of the quad as one pixel and counts those
    // whose fourth channel is nearly full.
    int px = static_cast<int>(q.uv.x * Font::kPageSize),
        py = static_cast<int>(q.uv.y * Font::kPageSize);
    int covered = 0;
    for (int y = py; y < py + static_cast<int>(q.rect.height); ++y)
        for (int x = px; x < px + static_cast<int>(q.rect.width); ++x)
            if (q.page->pixel(x, y)[3] > 200) ++covered;
    EXPECT_GT(covered, 40);
}

TEST_F(TextGeneratorTest, WrapsAtSpacesAndBreaksLongWords) {
    TextGenerator g;
    TextSettings s = Settings(20);
    float word = font->Advance('a', 20, false) * 4;
    // "aaaa aaaa aaaa" in a box that fits about one and a half words.
    g.Populate("aaaa aaaa aaaa", s, Rect(0, 0, word * 1.6f, 200));
    // Two words and a space need more than 1.6 word widths, so each word gets its own line. The
    // space at index 4 belongs to neither neighbour: the first line ends at 4 and the second
    // begins at 5.
    ASSERT_EQ(g.lines().size(), 3u);
    EXPECT_EQ(g.lines()[0].begin, 0);
    EXPECT_EQ(g.lines()[0].end, 4);
    EXPECT_EQ(g.lines()[1].begin, 5);
    // A word longer than the line is broken inside.
    g.Populate("aaaaaaaaaaaa", s, Rect(0, 0, word, 200));
    // Twelve letters in a box four letters wide make three lines.
    EXPECT_EQ(g.lines().size(), 3u);
    // Overflow keeps one line; newlines always break.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    g.Populate("aaaa aaaa aaaa", s, Rect(0, 0, word, 200));
    EXPECT_EQ(g.lines().size(), 1u);
    g.Populate("a\n\nb\n", s, Rect(0, 0, word, 200));
    // The lines are "a", an empty one, "b" and another empty one after the final newline. The five
    // characters, newlines included, plus the end position give six carets.
    EXPECT_EQ(g.lines().size(), 4u);
    EXPECT_EQ(g.carets().size(), 6u);  // one per character plus the end
    EXPECT_GT(g.preferredHeight(), 3.5f * font->GetMetrics(20, false).lineHeight());
}

TEST_F(TextGeneratorTest, AlignmentPlacesLinesInTheRectangle) {
    struct Case {
        TextAnchor anchor;
        float expectLeft;  // fraction of the free width left of the text
        float expectTop;   // fraction of the free height above the text
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                          {TextAnchor::LowerRight, 1, 1}, {TextAnchor::UpperRight, 1, 0},
                          {TextAnchor::LowerLeft, 0, 1},  {TextAnchor::MiddleLeft, 0, 0.5f}};
    // The box starts away from the origin so that a layout ignoring its position would fail. For
    // MiddleCenter the text should start at 10 + (300 - width) / 2.
    Rect box(10, 20, 300, 100);
    for (const auto& c : cases) {
        TextSettings s = Settings(20);
        s.alignment = c.anchor;
        TextGenerator g;
        g.Populate("Lap", s, box);
        ASSERT_EQ(g.lines().size(), 1u);
        float width = g.lines()[0].width;
        float height = g.lines()[0].height;
        float left = g.carets().front().x;
        float lineTop = g.lines()[0].baseline + g.lines()[0].ascent;
        EXPECT_NEAR(left, box.x + (box.width - width) * c.expectLeft, 0.6f)
            << static_cast<int>(c.anchor);
        // Free height is measured downwards from the top edge, y = 120, because y grows upwards.
        EXPECT_NEAR(box.yMax() - lineTop, (box.height - height) * c.expectTop, 0.6f)
            << static_cast<int>(c.anchor);
    }
}

TEST_F(TextGeneratorTest, RichTextSizesAndColoursReachTheQuads) {
    TextGenerator g;
    TextSettings s = Settings(30);
    s.color = Color::white;
    g.Populate("3<size=12>rd</size> <color=#FF0000>X</color>", s, Rect(0, 0, 400, 100));
    // Five characters are visible but the space makes no quad, so index 0 is the 3, 1 and 2 are
    // the suffix, and 3 is the X.
    ASSERT_EQ(g.quads().size(), 4u);
    EXPECT_LT(g.quads()[1].rect.height, g.quads()[0].rect.height * 0.6f);
    EXPECT_FALSE(g.quads()[0].colorTagged);
    EXPECT_TRUE(g.quads()[3].colorTagged);
    EXPECT_EQ(g.quads()[3].color, Color::red);
    // The small suffix sits on the same baseline.
    EXPECT_NEAR(g.quads()[1].baseline, g.quads()[0].baseline, 1e-4f);
    // With markup off the tags are drawn.
    s.richText = false;
    g.Populate("<b>", s, Rect(0, 0, 400, 100));
    EXPECT_EQ(g.quads().size(), 3u);
}

TEST_F(TextGeneratorTest, TruncationDropsLinesThatDoNotFit) {
    TextSettings s = Settings(20);
    float line = font->GetMetrics(20, false).lineHeight();
    TextGenerator g;
    // Room for 2.2 lines holds two whole lines, and the third is dropped rather than cut. The
    // visible letters are 3 + 3 = 6, or 11 once "three" may overflow.
    g.Populate("one\ntwo\nthree", s, Rect(0, 0, 300, line * 2.2f));
    float top = Top(g);
    EXPECT_EQ(g.quads().size(), 6u);  // "one" and "two" only
    s.verticalOverflow = VerticalWrapMode::Overflow;
    g.Populate("one\ntwo\nthree", s, Rect(0, 0, 300, line * 2.2f));
    EXPECT_EQ(g.quads().size(), 11u);
    // The extra line must extend below the box without pushing the first lines up.
    EXPECT_NEAR(Top(g), top, 1e-3f);
}

TEST_F(TextGeneratorTest, NoFontProducesNothing) {
    TextGenerator g;
    // These settings are left without a font, so populating reports false and yields no quads.
    TextSettings s;
    EXPECT_FALSE(g.Populate("text", s, Rect(0, 0, 100, 100)));
    EXPECT_TRUE(g.quads().empty());
}

}
}
