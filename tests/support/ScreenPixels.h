#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine::test {

// Reading drawn frames in UI terms: a pixel by screen position (y up, as the UI
// places things) and the screen rectangle of a UI element.
struct Rgb {
    int r = 0, g = 0, b = 0;
    int luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

inline Rgb PixelAt(const Image& image, float x, float yUp) {
    int px = std::clamp(static_cast<int>(x), 0, image.width - 1);
    int py = std::clamp(image.height - 1 - static_cast<int>(yUp), 0, image.height - 1);
    const std::uint8_t* p = image.pixel(px, py);
    return {p[0], p[1], p[2]};
}

// Pixels, y up; empty for an object without a RectTransform.
inline Rect ScreenRectOf(const GameObject* go) {
    auto* rt = go ? go->GetComponent<ui::RectTransform>() : nullptr;
    if (!rt) return {};
    Vector2 c[4];
    rt->GetWorldCorners(c);
    return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

}
