#include "SurfaceTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace leanline::trackgen {

namespace {

// A fixed integer hash of a texel, 0..1: no library random numbers, so the
// files never change between machines.
float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smooth value noise with `cells` cells across a tile of `size` texels,
// wrapping at the tile's edges.
float TiledNoise(int x, int y, int size, int cells, int seed) {
    float fx = static_cast<float>(x) * cells / size, fy = static_cast<float>(y) * cells / size;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    auto at = [&](int cx, int cy) { return Hash(cx % cells, cy % cells, seed); };
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

template <typename Shade>
engine::Image Make(int size, Shade shade) {
    engine::Image image;
    image.Resize(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            auto v = static_cast<std::uint8_t>(
                std::lround(255.0f * std::clamp(shade(x, y), 0.0f, 1.0f)));
            std::uint8_t* px = image.pixel(x, y);
            px[0] = px[1] = px[2] = v;
            px[3] = 255;
        }
    }
    return image;
}

}

engine::Image SurfaceTextures::Asphalt() {
    constexpr int kSize = 128;
    return Make(kSize, [](int x, int y) {
        float grain = 0.84f + 0.16f * (Hash(x, y, 1) - 0.5f);
        float patches = 0.08f * (TiledNoise(x, y, kSize, 4, 2) - 0.5f);
        // One texel in thirty is a pale stone, one in forty a dark pit.
        float stone = Hash(x, y, 3);
        float chip = stone > 0.967f ? 0.14f : (stone < 0.025f ? -0.16f : 0.0f);
        return grain + patches + chip;
    });
}

engine::Image SurfaceTextures::Grass() {
    constexpr int kSize = 128;
    return Make(kSize, [](int x, int y) {
        // Blades: noise stretched four times along y.
        float blades = 0.16f * (TiledNoise(x, y / 4, kSize, 64, 4) - 0.5f);
        float clumps = 0.12f * (TiledNoise(x, y, kSize, 8, 5) - 0.5f);
        return 0.86f + blades + clumps + 0.06f * (Hash(x, y, 6) - 0.5f);
    });
}

engine::Image SurfaceTextures::BarrierPanel() {
    constexpr int kSize = 64;
    return Make(kSize, [](int x, int y) {
        // x follows u (up the face), y follows v (along the road, 10 m a tile).
        float u = (x + 0.5f) / kSize;
        int along = y % (kSize / 5);  // five 2 m panels a tile
        float shade = 0.95f + 0.05f * (Hash(x, y, 7) - 0.5f);
        if (along == 0) shade = 0.35f;              // joint between panels
        if (u > 0.78f && u < 0.84f) shade *= 0.6f;  // groove under the top edge
        if (u < 0.12f) shade *= 0.7f + 2.5f * u;    // road dirt at the foot
        return shade;
    });
}

}
