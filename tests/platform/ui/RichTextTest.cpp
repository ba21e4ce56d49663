/*
 * Markup strings are parsed into one styled character per visible code point, and the tests check
 * both the remaining text and the style on each character. Two helpers carry most cases: one
 * parses with a known base style, the other encodes the code points back to UTF-8 for comparison.
 * The last test feeds the decoder and encoder directly.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

std::string Visible(const std::vector<StyledChar>& chars) {
    std::string s;
    for (const auto& c : chars)
        RichText::AppendUtf8(c.codepoint, s);
    return s;
}

// The base is white at size 14, so a character showing other values got them from a tag.
std::vector<StyledChar> Parse(std::string_view text, bool rich = true) {
    StyledChar base;
    base.color = Color::white;
    base.size = 14;
    std::vector<StyledChar> out;
    RichText::Parse(text, rich, base, out);
    return out;
}

TEST(RichTextTest, TagsStyleTheirSpanAndNest) {
    // Indices follow the visible text "3rd red": 0 is the 3, 1 and 2 are the small suffix, 3 is
    // the space, and 4 to 6 are the red word with its bold middle letter.
    auto chars = Parse("3<size=12>rd</size> <color=#FF0000>r<b>e</b>d</color>");
    ASSERT_EQ(Visible(chars), "3rd red");
    EXPECT_EQ(chars[0].size, 14);
    EXPECT_EQ(chars[1].size, 12);
    EXPECT_EQ(chars[2].size, 12);
    EXPECT_EQ(chars[3].size, 14);
    EXPECT_EQ(chars[4].color, Color::red);
    EXPECT_TRUE(chars[4].colorTagged);
    EXPECT_FALSE(chars[4].bold);
    EXPECT_TRUE(chars[5].bold);
    EXPECT_EQ(chars[5].color, Color::red);
    EXPECT_FALSE(chars[6].bold);
    EXPECT_FALSE(chars[0].colorTagged);
}

TEST(RichTextTest, NamedColoursQuotesAndAlpha) {
    // The last two hex digits are alpha: 80 is 128, so about 0.502 after division by 255.
    auto named = Parse("<color=Orange>a</color><color=\"#00FF0080\">b</color>");
    ASSERT_EQ(Visible(named), "ab");
    EXPECT_EQ(named[0].color, Color(1, 165 / 255.0f, 0, 1));
    EXPECT_NEAR(named[1].color.g, 1.0f, 1e-6f);
    EXPECT_NEAR(named[1].color.a, 128 / 255.0f, 1e-3f);
}

TEST(RichTextTest, MalformedOrUnknownTagsStayAsText) {
    const char* kept[] = {"a<b",          "<color=nonsense>x", "</b>x",   "<size=-3>x",
                          "<size=12px>x", "<u>x</u>",          "<3 love", "a < b > c"};
    for (const char* text : kept)
        EXPECT_EQ(Visible(Parse(text)), text) << text;
    // Unclosed tags run to the end.
    auto open = Parse("<b>bold");
    ASSERT_EQ(Visible(open), "bold");
    EXPECT_TRUE(open.back().bold);
    // Without rich text everything is literal.
    EXPECT_EQ(Visible(Parse("<b>x</b>", false)), "<b>x</b>");
    EXPECT_EQ(RichText::StripTags("No. <color=#fff>1</color>"), "No. 1");
}

TEST(RichTextTest, Utf8DecodingReplacesMalformedBytes) {
    std::vector<std::uint32_t> cps;
    RichText::DecodeUtf8("Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x8F\x8D", cps);
    EXPECT_EQ(cps, (std::vector<std::uint32_t>{'Z', 'o', 0xEB, ' ', 0x20AC, ' ', 0x1F3CD}));
    cps.clear();
    // A lone continuation byte, a truncated sequence, an overlong '/' and a surrogate.
    RichText::DecodeUtf8(
        "\x80"
        "a\xE2\x82"
        "\xC0\xAF"
        "\xED\xA0\x80",
        cps);
    // The number of replacement characters is left open. What matters is that the letter between
    // the bad bytes survives exactly once.
    for (std::uint32_t c : cps)
        EXPECT_TRUE(c == 'a' || c == 0xFFFD);
    EXPECT_EQ(std::count(cps.begin(), cps.end(), 'a'), 1);
    // One code point for each UTF-8 length, from one byte to four.
    std::string round;
    for (std::uint32_t c : {0x41u, 0xE9u, 0x20ACu, 0x1F3CDu})
        RichText::AppendUtf8(c, round);
    EXPECT_EQ(round, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x8D");
}

}
}
