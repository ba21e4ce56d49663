/*
 * Holds RGBA pixels in memory and moves them to and from image files. Load checks a name, reads
 * the matching PNG file and passes its bytes to LoadImage, which decodes them into the image.
 * GetPixel and SetPixel work on that same image, four bytes per pixel. The two solid textures are
 * made on first use and live until the program ends.
 */
#include "platform/render/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/render/ImageFile.h"

namespace engine {

Texture::~Texture() = default;

Texture2D::Texture2D(int width, int height) {
    // Negative sizes become 0, which gives an empty image that GetPixel reads as clear.
    image.Resize(std::max(width, 0), std::max(height, 0));
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, std::string* error) {
    return ImageFile::Decode(bytes, image, error);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (image.width <= 0 || image.height <= 0) return Color::clear;
    // Reads outside the image give the nearest edge pixel, while SetPixel ignores writes there.
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    const std::uint8_t* p = image.pixel(x, y);
    return Color32(p[0], p[1], p[2], p[3]).ToColor();
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    Color32 c(color);
    // Only the bytes change here; image.version stays the same until Apply().
    std::uint8_t* p = image.pixel(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view name, std::string* error) {
    // The name becomes part of a path. A leading slash would make the path join drop the assets
    // folder, and ".." would climb out of it; a subfolder such as "road/wet" is accepted.
    if (name.empty() || name.find("..") != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.front() == '/') {
        if (error) *error = std::string(name).insert(0, 1, '"') + "\" is not a texture name";
        return nullptr;
    }
    auto path = Application::assetsPath() / "textures" / (std::string(name) + ".png");
    // A missing file is reported only through the error text. Files that exist but cannot be read
    // or decoded are also logged, with the path and the detailed reason.
    if (!std::filesystem::exists(path)) {
        if (error) *error = "no texture named \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string readError;
    std::optional<std::string> bytes = ReadWholeFile(path, &readError);
    if (!bytes) {
        Debug::LogError("Texture " + path.string() + ": " + readError);
        if (error) *error = "texture \"" + std::string(name) + "\" cannot be read";
        return nullptr;
    }
    const std::string& text = *bytes;
    auto texture = std::make_shared<Texture2D>();
    std::string why;
    if (!texture->LoadImage(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), &why)) {
        Debug::LogError("Texture " + path.string() + ": " + why);
        if (error) *error = "texture \"" + std::string(name) + "\" is damaged";
        return nullptr;
    }
    texture->name = std::string(name);
    return texture;
}

namespace {
Texture2D* MakeSolid(std::uint8_t value) {
    auto* t = new Texture2D(4, 4);
    std::fill(t->image.rgba.begin(), t->image.rgba.end(), value);
    // The fill above also set alpha, so each fourth byte is put back to opaque: 4 x 4 pixels are
    // 64 bytes, with alpha at 3, 7 and so on up to 63.
    for (size_t i = 3; i < t->image.rgba.size(); i += 4)
        t->image.rgba[i] = 255;
    return t;
}
}

Texture2D* Texture2D::whiteTexture() {
    // Shared and never deleted, so callers must not delete it, and a change to its pixels reaches
    // each user.
    static Texture2D* white = [] {
        Texture2D* t = MakeSolid(255);
        t->name = "white";
        return t;
    }();
    return white;
}

Texture2D* Texture2D::blackTexture() {
    static Texture2D* black = [] {
        Texture2D* t = MakeSolid(0);
        t->name = "black";
        return t;
    }();
    return black;
}

std::string Texture2D::EncodeToPNG(const Image& image) {
    std::string out;
    // The encoder reads width x height x 4 bytes without knowing the buffer's length, so a
    // mismatched buffer is refused: a 4 x 4 image needs exactly 64.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return out;
    // The encoder hands over its output through this callback, which appends, so it works for one
    // block or several.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        out.clear();
    return out;
}

}
