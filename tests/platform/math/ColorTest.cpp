/*
 * Checks color parsing, blending, byte and text conversion, and the trip between RGB and HSV.
 * Parsed colors are compared as Color32 bytes, while HSV results are compared as floats and then
 * turned back into the starting color. Each test builds its own values, so they can run in any
 * order.
 */
#include "platform/math/Color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ColorTest, FromHexAcceptsHexFormsAndNames) {
    // A short form doubles each digit: "#f80" reads as FF 88 00, which is 255, 136, 0. Without
    // alpha digits alpha is 255. Names ignore case, as "Orange" shows.
    const struct {
        const char* text;
        Color32 expected;
    } cases[] = {
        {"#FF8000", {255, 128, 0, 255}}, {"#ff800080", {255, 128, 0, 128}},
        {"#f80", {255, 136, 0, 255}},    {"#f808", {255, 136, 0, 136}},
        {"red", {255, 0, 0, 255}},       {"Orange", {255, 165, 0, 255}},
        {"grey", {128, 128, 128, 255}},  {"gray", {128, 128, 128, 255}},
        {"lime", {0, 255, 0, 255}},      {"clear", {0, 0, 0, 0}},
        {"purple", {128, 0, 128, 255}},  {"silver", {192, 192, 192, 255}},
        {"brown", {165, 42, 42, 255}},   {"white", {255, 255, 255, 255}},
        {"yellow", {255, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        std::optional<Color> parsed = Color::FromHex(c.text);
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(Color32(*parsed), c.expected) << c.text;
    }
    // Digit counts of 0, 2, 5 and 7 fail. "bad" holds only hex digits, but without the '#' it is
    // treated as an unknown name.
    const char* bad[] = {"", "#", "#12", "#12345", "#1234567", "#GG0000", "FF0000", "redd", "bad"};
    for (const char* text : bad)
        EXPECT_FALSE(Color::FromHex(text).has_value()) << text;
}

TEST(ColorTest, LerpConversionsAndHtml) {
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.5f) == (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 3.0f) == Color::white);
    // Channels clamp to 0..1 first, then 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(Color32(Color{2.0f, -1.0f, 0.5f, 1.0f}), (Color32{255, 0, 128, 255}));
    EXPECT_TRUE(Color32(10, 20, 30, 40).ToColor() ==
                (Color{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}));
    EXPECT_EQ(Color::ToHtmlRGB(Color::red), "FF0000");
    EXPECT_EQ(Color::ToHtmlRGBA(Color{0, 0.5f, 1, 0}), "0080FF00");
    EXPECT_TRUE(Color::clear.a == 0.0f);
    // Scaling applies to alpha as well.
    EXPECT_TRUE(Color::white * 0.5f == (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST(ColorTest, HsvRoundTrip) {
    // Hue is a fraction of a full turn. For the last row max is 0.4 and the spread 0.3, so s = 0.3
    // / 0.4 and h = (2 - 0.1 / 0.3) / 6.
    const struct {
        Color rgb;
        float h, s, v;
    } cases[] = {{Color::red, 0, 1, 1},
                 {Color::green, 1.0f / 3, 1, 1},
                 {Color::blue, 2.0f / 3, 1, 1},
                 {Color::magenta, 5.0f / 6, 1, 1},
                 {Color{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
                 {Color{0.2f, 0.4f, 0.1f}, 0.2777778f, 0.75f, 0.4f}};
    for (const auto& c : cases) {
        // -1 is no valid result, so an output left unwritten fails below.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_TRUE(Color::HSVToRGB(h, s, v) == c.rgb);
    }
    // Hue 1 is a full turn and meets hue 0.
    EXPECT_TRUE(Color::HSVToRGB(1.0f, 1, 1) == Color::red);
}

}
}
