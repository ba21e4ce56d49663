/*
 * Defines a float colour and its byte counterpart, with arithmetic, blending and conversion
 * between the two. Float arithmetic is not clamped, so sums and products may leave 0..1 until
 * conversion to Color32 clamps and rounds each channel through ToByte. The way back divides by
 * 255, and a byte survives the round trip unchanged. Alpha takes part in the operators and blends
 * just as the other channels do.
 */
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Mathf.h"
#include "platform/math/Vector4.h"

namespace engine {

struct Color32;

// Linear RGBA colour with components nominally in 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // A class is still incomplete inside its own body, so these can only be declared here; their
    // constexpr definitions follow the struct.
    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // The assert is the only range check; with NDEBUG, an index other than 0, 1 or 2 reaches a.
    float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
    }
    float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
    }

    // The weights sum to 1, so white gives 1 and pure green 0.587; alpha is ignored.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(r, g, b); }
    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
    static constexpr Color FromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too: opaque white times 0.5 ends up with alpha 0.5.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    Color& operator+=(const Color& o) { return *this = *this + o; }
    Color& operator-=(const Color& o) { return *this = *this - o; }
    Color& operator*=(const Color& o) { return *this = *this * o; }
    Color& operator*=(float s) { return *this = *this * s; }
    Color& operator/=(float s) { return *this = *this / s; }
    // Approximate, like the vectors.
    constexpr bool operator==(const Color& o) const {
        // Compares the squared distance, so colours less than about 1e-5 apart match without a
        // square root. A single 8-bit step, about 0.0039, still counts as different.
        return Vector4::Dot(ToVector4() - o.ToVector4(), ToVector4() - o.ToVector4()) < 1e-10f;
    }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    // t is not limited: going from 0.2 to 0.6 with t = 1.5 gives 0.8, and a larger t can leave
    // 0..1.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }

    // Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour
    // name as used in rich-text colour tags ("red", "orange", ..., case-insensitive).
    // Anything else gives nothing.
    static std::optional<Color> FromHex(std::string_view text);
    // Hue, saturation and value, each 0..1, of the colour's RGB.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    // Opaque colour from hue, saturation and value (each 0..1; hue wraps).
    static Color HSVToRGB(float h, float s, float v);
    // "RRGGBB" and "RRGGBBAA" in upper-case hex, without '#'.
    static std::string ToHtmlRGB(const Color& c);
    static std::string ToHtmlRGBA(const Color& c);
};

// Lets the scalar stand on the left, as in 0.5f * c.
constexpr Color operator*(float s, const Color& c) {
    return c * s;
}

// Being inline, these constants can be defined in a header that several sources include.
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// A warm yellow that reads better on screen than pure (1, 1, 0).
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// 8-bit RGBA colour, the layout of texture pixels.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Components are clamped to 0..1 and rounded.
    explicit Color32(const Color& c)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    // Explicit, like the constructor from Color, so neither type turns into the other without a
    // visible cast.
    explicit constexpr operator Color() const { return ToColor(); }
    constexpr bool operator==(const Color32& o) const = default;

    static Color32 Lerp(const Color32& x, const Color32& y, float t) {
        // With t in 0..1 each mix stays between its two bytes, so the narrowing cast cannot
        // overflow.
        t = Mathf::Clamp01(t);
        // The bytes promote to int, so v - u may be negative: 200 towards 100 at t = 0.25 gives
        // 175.
        auto mix = [t](uint8_t u, uint8_t v) {
            return static_cast<uint8_t>(std::lround(u + (v - u) * t));
        };
        return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
    }

    // Clamping before scaling bounds the result to 0..255: 1.2 gives 255, -0.1 gives 0, and 0.5
    // gives 127.5, which lround takes up to 128.
    static uint8_t ToByte(float f) {
        return static_cast<uint8_t>(std::lround(Mathf::Clamp01(f) * 255.0f));
    }
};

}
