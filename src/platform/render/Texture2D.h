#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace engine {

// An image texture. Pixels live in `image` (rows from the top); changes made
// with SetPixel reach the screen after Apply(). Assets load from
// assets/textures/NAME.png.
class Texture2D : public Texture {
public:
    Texture2D() = default;
    Texture2D(int width, int height);

    int width() const override { return image.width; }
    int height() const override { return image.height; }

    // Decodes PNG (or JPEG, TGA, BMP) bytes; on failure the texture keeps its
    // pixels and `error` says why.
    bool LoadImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Marks the pixels changed, so they are uploaded again.
    void Apply() { ++image.version; }

    // Asset loader: assets/textures/NAME.png.
    static std::shared_ptr<Texture2D> Load(std::string_view name, std::string* error);
    // PNG bytes of an image (rows from the top); the content tools write
    // textures with it. Empty when the image is empty.
    static std::string EncodeToPNG(const Image& image);
    // Shared 4x4 textures used when a material has none.
    static Texture2D* whiteTexture();
    static Texture2D* blackTexture();

    Image image;
};

}
