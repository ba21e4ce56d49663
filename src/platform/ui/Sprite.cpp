/*
 * Builds sprites from images and loads them by name for the asset system. Once RegisterLoader has
 * run, a requested name is checked, turned into a PNG path under the textures folder and passed to
 * LoadFile, which decodes the file and wraps the whole picture in a sprite. Failures give null,
 * with the reason in `error` when the caller supplied one.
 */
#include "platform/ui/Sprite.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Application.h"
#include "platform/data/Assets.h"
#include "platform/render/ImageFile.h"

namespace engine::ui {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<engine::Image> texture) {
    // Measured before the pointer is moved on below. A null texture gives a default rectangle.
    Rect r = texture ? Rect(0, 0, static_cast<float>(texture->width),
                            static_cast<float>(texture->height))
                     : Rect();
    return Create(std::move(texture), r);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<engine::Image> texture, const Rect& rect) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    return s;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read picture " + path.string();
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // An empty file is reported as unreadable before decoding, and the upper limit keeps the byte
    // count within a signed 32-bit integer.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "cannot read picture " + path.string();
        return nullptr;
    }
    auto image = std::make_shared<engine::Image>();
    // A separate string gives the decoder somewhere to write when `error` is null, and lets the
    // path be put in front.
    std::string why;
    if (!ImageFile::Decode(bytes, *image, &why)) {
        if (error) *error = path.string() + ": " + why;
        return nullptr;
    }
    return Create(std::move(image));
}

void Sprite::RegisterLoader() {
    Assets::RegisterLoader<Sprite>([](std::string_view name, std::string* error) {
        // Emptiness is tested first because front() needs a character. Inner slashes are accepted,
        // so "icons/Star" reads textures/icons/Star.png.
        if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/' ||
            name.find('\\') != std::string_view::npos) {
            if (error) *error = "invalid picture name \"" + std::string(name) + "\"";
            return std::shared_ptr<Sprite>();
        }
        return LoadFile(Application::assetsPath() / "textures" / (std::string(name) + ".png"),
                        error);
    });
}

Rect Sprite::uvRect() const {
    // Without a usable size the full 0 to 1 range is returned, which also avoids dividing by zero.
    if (!texture || texture->width <= 0 || texture->height <= 0) return Rect(0, 0, 1, 1);
    float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    // In a 256 by 128 texture, the rectangle (64, 32, 128, 64) becomes (0.25, 0.25, 0.5, 0.5).
    return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

Vector4 Sprite::borderUnits() const {
    // At 200 pixels per unit a 12 pixel border becomes 6 UI units. Zero or negative values leave
    // the border unscaled.
    float k = pixelsPerUnit > 0 ? 100.0f / pixelsPerUnit : 1.0f;
    return border * k;
}

}
