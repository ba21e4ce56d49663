#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One face of a TrueType/OpenType font file, read by FreeType (which checks every
// table against the file's bounds, so a damaged or cut-off font is refused rather
// than read past its end). Layout numbers are in font units and unhinted, so text
// measures the same at every size; glyph bitmaps are rendered with light hinting,
// which keeps small text crisp.
class FontFace {
public:
    // A rendered glyph: 8-bit coverage, rows from the top. `left` and `top` place
    // the bitmap's top left relative to the pen on the baseline, in pixels, y down.
    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0;
        std::vector<std::uint8_t> coverage;
    };

    // Largest font file read (bytes); the bundled faces are under 1 MiB.
    static constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;
    // Largest em size a glyph is rendered at, in pixels.
    static constexpr int kMaxPixelSize = 1024;

    // The first face of the file, or nothing with the reason.
    static std::unique_ptr<FontFace> Open(std::vector<std::uint8_t> data, std::string* error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int unitsPerEm() const { return unitsPerEm_; }
    // Above the baseline (positive), below it (positive) and between lines.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineGap() const { return lineGap_; }

    bool HasGlyph(std::uint32_t codepoint) const;
    int Advance(std::uint32_t codepoint) const;
    int Kerning(std::uint32_t left, std::uint32_t right) const;
    // The glyph at an em size of `pixelSize` pixels (fractions allowed); an empty
    // bitmap for a glyph without ink (a space) or one the font cannot render.
    Bitmap Render(std::uint32_t codepoint, float pixelSize) const;

private:
    struct Handles;
    FontFace();
    std::vector<std::uint8_t> data_;  // FreeType reads the face from this memory
    std::unique_ptr<Handles> ft_;
    int unitsPerEm_ = 0;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}
