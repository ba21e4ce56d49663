#include "EffectAssets.h"

#include <cmath>
#include <string>

#include "PartMesh.h"
#include "platform/math/Mathf.h"
#include "platform/render/Image.h"
#include "platform/render/Texture2D.h"

namespace leanline::bikemesh {

namespace {

std::string SpeedLinesPng() {
    // Fine streaks round the edge of the view, clear of its middle where the
    // road and the bike are: a hint of speed, not a curtain over the screen.
    constexpr int kSize = 256;
    constexpr int kStreaks = 56;
    engine::Image image;
    image.width = image.height = kSize;
    image.rgba.assign(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float turn = (std::atan2(dy, dx) / (2.0f * engine::Mathf::PI) + 0.5f) * kStreaks;
            // Thin streaks, each a little off the even spacing, brighter outwards.
            const float k = std::floor(turn);
            const float centre = 0.5f + 0.3f * std::sin(k * 2.4f);
            const float across = std::fabs(turn - k - centre);
            const float line = std::fmin(1.0f, std::fmax(0.0f, 1.5f - across / 0.1f));
            const float start = 0.45f + 0.25f * (0.5f + 0.5f * std::sin(k * 1.7f));
            const float radial = engine::Mathf::Clamp01((r - start) / 0.25f);
            image.rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(255.0f * 0.6f * line * radial));
        }
    return engine::Texture2D::EncodeToPNG(image);
}

std::string QuadJson() {
    // 0.25 m ahead of a camera of 60 degrees and up to 2:1 wide, with a margin.
    const float h = 0.25f * std::tan(engine::Mathf::Deg2Rad * 30.0f) * 1.1f, w = h * 2.0f;
    PartMesh quad;
    const engine::Vector3 n(0, 0, -1);
    const engine::Color c = engine::Color::white;
    quad.AppendVertex({-w, -h, 0}, n, {0, 0}, c);
    quad.AppendVertex({-w, h, 0}, n, {0, 1}, c);
    quad.AppendVertex({w, h, 0}, n, {1, 1}, c);
    quad.AppendVertex({w, -h, 0}, n, {1, 0}, c);
    // Clockwise seen from the camera behind it (-Z).
    quad.triangles = {0, 1, 2, 0, 2, 3};
    return quad.ToJson();
}

}

std::vector<BikeAssetFile> BuildEffectAssets() {
    return {
        {"textures/SpeedLines.png", SpeedLinesPng()},
        {"meshes/SpeedLinesQuad.json", QuadJson()},
        {"materials/SpeedLines.json",
         "{ \"shader\": \"Unlit/Transparent\", \"mainTexture\": \"SpeedLines\", \"color\": [1, 1, "
         "1, 0] }\n"}};
}

}
