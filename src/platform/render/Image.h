#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Pixels in memory, RGBA 8 bits per channel, rows from the top. Textures and
// font atlases keep one; the drawing backend uploads it again whenever
// `version` changes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 1;

    void Resize(int w, int h) {
        width = w;
        height = h;
        rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        ++version;
    }
    std::uint8_t* pixel(int x, int y) {
        return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    }
};

}
