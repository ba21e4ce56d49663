#pragma once

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

namespace engine {

// Axis-aligned 2D rectangle from (x, y) with width and height; screen and UI space have y up.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return Mathf::Min(x, x + width); }
    constexpr float xMax() const { return Mathf::Max(x, x + width); }
    constexpr float yMin() const { return Mathf::Min(y, y + height); }
    constexpr float yMax() const { return Mathf::Max(y, y + height); }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    void SetCenter(const Vector2& c) {
        x = c.x - width * 0.5f;
        y = c.y - height * 0.5f;
    }
    // Moves the minimum corner and keeps the maximum one.
    void SetMinMax(const Vector2& mn, const Vector2& mx) {
        x = mn.x;
        y = mn.y;
        width = mx.x - mn.x;
        height = mx.y - mn.y;
    }

    // Min edges inclusive, max edges exclusive; works for negative sizes too.
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // Point inside the rectangle for normalised coordinates (0..1 each, clamped).
    constexpr Vector2 NormalizedToPoint(const Vector2& n) const {
        return {Mathf::Lerp(x, x + width, n.x), Mathf::Lerp(y, y + height, n.y)};
    }
    // Normalised coordinates (0..1, clamped) of a point.
    constexpr Vector2 PointToNormalized(const Vector2& p) const {
        return {Mathf::InverseLerp(x, x + width, p.x), Mathf::InverseLerp(y, y + height, p.y)};
    }

    constexpr bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

}
