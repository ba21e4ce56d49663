#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector4.h"
#include "platform/render/Image.h"

namespace engine::ui {

// A picture for UI images: a texture and the part of it to show.
// Assets::Load<Sprite>("Icon") reads assets/textures/Icon.png whole.
class Sprite : public Object {
public:
    std::shared_ptr<engine::Image> texture;
    Rect rect;  // pixels of the texture, from its top left
    // Nine-slice borders in pixels: left, bottom, right, top.
    Vector4 border;
    // Texture pixels per 100 UI units: at 100 a pixel of border is a UI unit.
    float pixelsPerUnit = 100;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<engine::Image> texture);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<engine::Image> texture, const Rect& rect);
    // Reads a PNG (or any picture stb_image reads); null with a reason.
    static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& path, std::string* error);
    static void RegisterLoader();

    // The sprite's rectangle in texture coordinates, v = 0 at the top row.
    Rect uvRect() const;
    // Borders in UI units (pixels scaled by 100 / pixelsPerUnit).
    Vector4 borderUnits() const;
};

}
