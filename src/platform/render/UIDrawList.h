#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine {

struct Image;
class Texture;

// What the UI hands to the drawing backend each frame: textured, coloured
// triangles in screen pixels (origin at the top left, y down), in draw order.
struct UIVertex {
    Vector2 position;  // pixels
    Vector2 uv;        // 0..1 over the texture, (0, 0) at its first (top) row
    Color color;       // multiplies the texel (font textures: coverage in alpha)
};

struct UIDrawCommand {
    const Image* texture = nullptr;  // null: plain colour
    bool isFont = false;             // texture holds coverage in alpha
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    bool clip = false;
    Rect clipRect;  // pixels, when `clip`
    // A texture the backend owns (a camera's render texture, the minimap),
    // drawn instead of `texture`; its v = 0 is the bottom row.
    const Texture* sceneTexture = nullptr;
};

struct UIDrawList {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UIDrawCommand> commands;
    int screenWidth = 0;
    int screenHeight = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}
