#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/render/Image.h"

namespace engine {

// Decodes PNG pictures into RGBA pixels. The size in the file's header and the
// length of every chunk are checked before anything is decoded, so a small
// damaged file cannot ask for gigabytes.
struct ImageFile {
    static constexpr int kMaxSide = 8192;                                   // pixels
    static constexpr std::size_t kMaxDecodedBytes = std::size_t{64} << 20;  // RGBA bytes

    // False with the reason (without the file's name) when the bytes are no
    // picture or one too large; `out` is then untouched.
    static bool Decode(std::span<const std::uint8_t> bytes, Image& out, std::string* error);
};

}
