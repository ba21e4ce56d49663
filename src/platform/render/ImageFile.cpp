#include "platform/render/ImageFile.h"

#include <stb_image.h>

#include <climits>

namespace engine {

bool ImageFile::Decode(std::span<const std::uint8_t> bytes, Image& out, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return fail("no image data");
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
        return fail(std::string("not a readable image (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 > kMaxDecodedBytes)
        return fail("the image is " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels, more than the " + std::to_string(kMaxSide) + "x" +
                    std::to_string(kMaxSide) + " and " + std::to_string(kMaxDecodedBytes >> 20) +
                    " MiB a picture may have");
    int dw = 0, dh = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &dw, &dh, &channels, 4);
    if (!pixels) return fail(std::string("not a readable image (") + stbi_failure_reason() + ")");
    if (dw != w || dh != h) {
        stbi_image_free(pixels);
        return fail("the image's size changed while decoding");
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    ++out.version;
    stbi_image_free(pixels);
    return true;
}

}
