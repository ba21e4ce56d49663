#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Image.h"

namespace engine::ui {

// A TrueType font asset with an optional bold face, rasterised on demand: each
// glyph is drawn once per pixel size into atlas pages (RGBA images holding
// white with coverage in alpha) that grow by adding pages, so the texture
// coordinates of glyphs already placed never change.
//
// Assets::Load<Font>("DejaVuSans") reads assets/fonts/DejaVuSans.ttf and, when
// present, assets/fonts/DejaVuSans-Bold.ttf as the bold face.
class Font : public Object {
public:
    static constexpr int kPageSize = 512;  // pixels, square atlas pages
    static constexpr const char* kDefaultName = "DejaVuSans";
    // Every page keeps a 3 × 3 block of full coverage at its top left; its
    // middle texel lets plain-colour quads join a text's draw command.
    static constexpr float kSolidTexelUV = 1.5f / kPageSize;

    // A rasterised glyph. Offsets are in pixels from the pen position on the
    // baseline to the bitmap's top left, y down (as the font rasteriser gives).
    struct Glyph {
        int page = -1;                            // -1: nothing to draw (space)
        int x = 0, y = 0, width = 0, height = 0;  // pixels in the page
        float xOffset = 0, yOffset = 0;
    };
    // Vertical metrics for one size, in pixels: ascent above the baseline,
    // descent below it (positive), and the gap between lines.
    struct Metrics {
        float ascent = 0, descent = 0, lineGap = 0;
        float lineHeight() const { return ascent + descent + lineGap; }
    };

    Font();
    ~Font() override;

    // Null with a reason when the data is not a font.
    static std::shared_ptr<Font> FromMemory(std::vector<std::uint8_t> regular,
                                            std::vector<std::uint8_t> bold, std::string* error);
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& regular,
                                          const std::filesystem::path& bold, std::string* error);
    // Registers the asset loader for assets/fonts/NAME.ttf.
    static void RegisterLoader();
    // The bundled font ("DejaVuSans"); null only if the assets are missing
    // (logged once).
    static std::shared_ptr<Font> Default();

    bool hasBold() const;
    // `size` is the em size in pixels (the text's font size).
    Metrics GetMetrics(float size, bool bold) const;
    float Advance(std::uint32_t codepoint, float size, bool bold) const;
    float Kerning(std::uint32_t left, std::uint32_t right, float size, bool bold) const;
    // Rasterises on first use; `pixelSize` is a whole em size in pixels.
    const Glyph& GetGlyph(std::uint32_t codepoint, int pixelSize, bool bold);
    bool HasCharacter(std::uint32_t codepoint) const;

    const std::vector<std::unique_ptr<engine::Image>>& pages() const { return pages_; }

private:
    struct Face;
    struct Cache;
    std::unique_ptr<Face> regular_;
    std::unique_ptr<Face> bold_;
    std::unique_ptr<Cache> cache_;
    std::vector<std::unique_ptr<engine::Image>> pages_;
    // Shelf packing in the last page.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;

    const Face& FaceFor(bool bold) const;
    bool Place(int width, int height, int& page, int& x, int& y);
};

}
