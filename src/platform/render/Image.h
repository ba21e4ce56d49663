#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

// Pixels in memory, RGBA 8 bits per channel, rows from the top. Textures and
// font atlases keep one; the drawing backend uploads it again whenever
// `version` changes. Every image (a copy too) has its own `uid`, so that the
// backend's texture cache never mistakes a new image at a reused address for
// an old one. UI draw lists address an image with v = 0 at its first (top)
// row; materials use the 3D convention, v = 0 at the bottom row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 1;
    std::uint64_t uid = NextUid();

    Image() = default;
    Image(const Image& o) : width(o.width), height(o.height), rgba(o.rgba), version(o.version) {}
    Image& operator=(const Image& o) {
        width = o.width;
        height = o.height;
        rgba = o.rgba;
        ++version;
        return *this;
    }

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

    static std::uint64_t NextUid() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
};

}
