/*
 * Turns the bytes of a PNG file into RGBA pixels through stb_image. The cheap checks run first
 * (size, signature, chunk lengths, header dimensions), and the full decode starts once they have
 * passed. The target image is written at the very end, so a failure at any step leaves it as it
 * was.
 */
#include "platform/render/ImageFile.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace engine {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t ReadBigEndian(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// Every chunk of a PNG file must fit in the file: the decoder sizes its buffer
// for the compressed data from the chunks' lengths before it reads them.
bool ChunksFitInTheFile(std::span<const std::uint8_t> bytes) {
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum: 12 bytes besides
    // the data.
    std::size_t pos = sizeof kPngSignature;
    while (pos + 12 <= bytes.size()) {
        const std::uint32_t length = ReadBigEndian(bytes.data() + pos);
        // Cannot wrap below zero, as the loop condition holds 12 bytes ready. With 100 bytes and
        // pos 33, left is 55, so a length of 56 is refused.
        const std::size_t left = bytes.size() - pos - 12;  // after length, type and checksum
        if (length > left) return false;
        if (std::memcmp(bytes.data() + pos + 4, "IEND", 4) == 0) return true;
        pos += 12 + length;
    }
    // Without an IEND chunk, the last chunk must end exactly where the file does.
    return pos == bytes.size();
}

}

bool ImageFile::Decode(std::span<const std::uint8_t> bytes, Image& out, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // stb_image takes the length as an int, so this limit keeps the cast below exact.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return fail("no image data");
    // The game's pictures are PNG files; other formats are not decoded at all.
    if (bytes.size() < sizeof kPngSignature ||
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0)
        return fail("not a readable image (not a PNG picture)");
    if (!ChunksFitInTheFile(bytes))
        return fail("not a readable image (the picture is cut off or damaged)");
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
        return fail(std::string("not a readable image (") + stbi_failure_reason() + ")");
    // 4096x4096 makes exactly 64 MiB and passes; 8192x4096 makes 128 MiB and fails.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 > kMaxDecodedBytes)
        return fail("the image is " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels, more than the " + std::to_string(kMaxSide) + "x" +
                    std::to_string(kMaxSide) + " and " + std::to_string(kMaxDecodedBytes >> 20) +
                    " MiB a picture may have");
    int dw = 0, dh = 0;
    // The 4 asks for RGBA whatever the file stores; `channels` still receives the file's own
    // count.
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
