/*
 * Converts colours to and from text, 8-bit channels, and hue, saturation and value. Parsing looks
 * text up in the name table unless it starts with '#', in which case it decodes the digits; both
 * routes end in Color32::ToColor. Formatting also passes through Color32, which clamps and rounds
 * before any digit is written. No state is kept between calls.
 */
#include "platform/math/Color.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// The colour names accepted in rich-text colour tags, with their web values.
constexpr std::array<NamedColor, 24> kNamedColors{{
    {"aqua", 0x00ffffff},     {"black", 0x000000ff},   {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},    {"clear", 0x00000000},   {"cyan", 0x00ffffff},
    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"gray", 0x808080ff},
    {"green", 0x008000ff},    {"grey", 0x808080ff},    {"lightblue", 0xadd8e6ff},
    {"lime", 0x00ff00ff},     {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},
    {"navy", 0x000080ff},     {"olive", 0x808000ff},   {"orange", 0xffa500ff},
    {"purple", 0x800080ff},   {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},     {"white", 0xffffffff},   {"yellow", 0xffff00ff},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Red sits in the top byte and each cast keeps the low eight bits: 0xffa500ff gives 255, 165, 0
// and alpha 255.
Color FromRgba(uint32_t v) {
    return Color32{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                   static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}
        .ToColor();
}

// Only a is lowered, so b must already be lower case, as the table names are.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

std::string Hex(const Color& c, bool withAlpha) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Quantising first means 0.5 becomes 128 and prints as "80", and out-of-range components still
    // fit two digits.
    Color32 c32(c);
    uint8_t parts[4] = {c32.r, c32.g, c32.b, c32.a};
    std::string out;
    for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
        out += kDigits[parts[i] >> 4];
        out += kDigits[parts[i] & 15];
    }
    return out;
}

}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        for (const NamedColor& named : kNamedColors)
            if (EqualsIgnoreCase(text, named.name)) return FromRgba(named.rgba);
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    size_t n = hex.size();
    // Rejecting other lengths, including a lone "#", also keeps the loop below within digits[8].
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    int digits[8];
    for (size_t i = 0; i < n; ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    // Alpha stays 255 when the text supplies only three channels.
    uint8_t parts[4] = {0, 0, 0, 255};
    bool shortForm = n <= 4;
    size_t count = shortForm ? n : n / 2;
    for (size_t i = 0; i < count; ++i) {
        // Short forms repeat each digit: "#f80" == "#ff8800".
        parts[i] = shortForm ? static_cast<uint8_t>(digits[i] * 17)
                             : static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    return Color32{parts[0], parts[1], parts[2], parts[3]}.ToColor();
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    float mx = Mathf::Max(rgb.r, rgb.g, rgb.b);
    float mn = Mathf::Min(rgb.r, rgb.g, rgb.b);
    float delta = mx - mn;
    v = mx;
    s = mx > 0.0f ? delta / mx : 0.0f;
    // Greys have no hue; returning here also avoids dividing by a zero delta.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    // Hue in sixths of the colour wheel: red 0, green 2, blue 4.
    float sixths;
    if (mx == rgb.r) {
        sixths = (rgb.g - rgb.b) / delta;
    } else if (mx == rgb.g) {
        sixths = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        sixths = 4.0f + (rgb.r - rgb.g) / delta;
    }
    // Red with more blue than green gives negative sixths: (1, 0, 0.5) yields -0.5, which wraps to
    // about 0.917.
    h = Mathf::Repeat(sixths / 6.0f, 1.0f);
    // Repeat can return its upper end after rounding, and 1 is the same hue as 0.
    if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    s = Mathf::Clamp01(s);
    // A hue that wraps to exactly 1 would give sector 6; held at 5 with f = 1 it produces the same
    // channels as hue 0.
    int sector = Mathf::Clamp(Mathf::FloorToInt(h), 0, 5);
    // Hue 0.25 with s = v = 1 scales to 1.5: sector 1, f = 0.5, q = 0.5, so the result is (0.5, 1,
    // 0).
    float f = h - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

std::string Color::ToHtmlRGB(const Color& c) {
    return Hex(c, false);
}
std::string Color::ToHtmlRGBA(const Color& c) {
    return Hex(c, true);
}

}
