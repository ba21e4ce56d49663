/*
 * Bakes the characters 32 to 255 of a font into one 512 x 512 texture and answers lookups of their
 * texture rectangles, quads and advances. All work happens in the constructor, which Default runs
 * on its first call: it finds a font file, packs the rendered glyphs in rows into a coverage
 * buffer, and copies that into the texture's alpha. If no font opens or the glyphs do not fit,
 * each entry becomes the same box, so lookups still give something to draw.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/render/FontFace.h"

namespace engine {

namespace {
constexpr int kAtlasSize = 512;
// Glyph metrics are divided by this, so callers can scale them by any text height.
constexpr float kBakePixels = 48.0f;
}

// The static local is built on the first call, which therefore pays for reading the font and
// baking it.
GlyphAtlas& GlyphAtlas::Default() {
    static GlyphAtlas atlas;
    return atlas;
}

// Entries start with an advance of 0, which Get treats as missing.
GlyphAtlas::GlyphAtlas() : glyphs_(256) {
    texture_ = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
    texture_->name = "Font Texture";
    texture_->wrapMode = TextureWrapMode::Clamp;
    std::optional<std::string> font;
    for (const std::filesystem::path& path :
         {Application::assetsPath() / "fonts" / "DejaVuSans.ttf",
          std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
        // The overload with an error code reports failure as false instead of throwing, so the
        // search moves on to the next path.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) font = ReadWholeFile(path);
        if (font) break;
    }
    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    bool ok = false;
    std::unique_ptr<FontFace> face;
    if (font) face = FontFace::Open(std::vector<std::uint8_t>(font->begin(), font->end()), nullptr);
    // The sum is a divisor below, so a font with no height takes the box path.
    if (face && face->ascent() + face->descent() > 0) {
        // kBakePixels is the height from the lowest descender to the highest ascender.
        const float unitsToBake =
            kBakePixels / static_cast<float>(face->ascent() + face->descent());
        // With ascent 1900, descent 500 and 2048 units per em, unitsToBake is 48 / 2400 = 0.02 and
        // the em is 40.96 pixels. ascent_ becomes 38 / 48, about 0.79, and the line height is 1 if
        // there is no line gap.
        const float emPixels = unitsToBake * static_cast<float>(face->unitsPerEm());
        ascent_ = static_cast<float>(face->ascent()) * unitsToBake / kBakePixels;
        lineHeight_ = static_cast<float>(face->ascent() + face->descent() + face->lineGap()) *
                      unitsToBake / kBakePixels;
        // Shelves, left to right and top to bottom, with a gap against bleeding.
        constexpr int kPad = 2;
        int shelfX = kPad, shelfY = kPad, shelfHeight = 0;
        ok = true;
        for (std::uint32_t cp = 32; cp < 256 && ok; ++cp) {
            FontFace::Bitmap bitmap = face->Render(cp, emPixels);
            // At shelfX 490 a glyph 25 wide needs 490 + 25 + 2 = 517 > 512, so it starts a new
            // shelf below the tallest glyph of the current one.
            if (shelfX + bitmap.width + kPad > kAtlasSize) {
                shelfX = kPad;
                shelfY += shelfHeight + kPad;
                shelfHeight = 0;
            }
            // Running out of rows abandons the font entirely; the box fallback then replaces the
            // glyphs already packed.
            if (shelfY + bitmap.height + kPad > kAtlasSize) {
                ok = false;
                break;
            }
            for (int row = 0; row < bitmap.height; ++row)
                for (int col = 0; col < bitmap.width; ++col)
                    coverage[static_cast<size_t>(shelfY + row) * kAtlasSize +
                             static_cast<size_t>(shelfX + col)] =
                        bitmap.coverage[static_cast<size_t>(row) * bitmap.width +
                                        static_cast<size_t>(col)];
            const auto x0 = static_cast<float>(shelfX), y0 = static_cast<float>(shelfY);
            const float x1 = x0 + static_cast<float>(bitmap.width);
            const float y1 = y0 + static_cast<float>(bitmap.height);
            // A glyph 40 high at shelfY 2 covers v from 1 - 42/512 to 1 - 2/512.
            Glyph& g = glyphs_[cp];
            // Atlas rows from the top; the texture's v runs up from the bottom row.
            g.uvMin = {x0 / kAtlasSize, 1.0f - y1 / kAtlasSize};
            g.uvMax = {x1 / kAtlasSize, 1.0f - y0 / kAtlasSize};
            const auto left = static_cast<float>(bitmap.left), top = static_cast<float>(bitmap.top);
            // The bitmap's top counts downwards from the baseline, while the quad's y goes up,
            // hence the minus signs. Top -30 and height 40 give a quad from -10/48 to 30/48.
            g.offsetMin = {left / kBakePixels,
                           -(top + static_cast<float>(bitmap.height)) / kBakePixels};
            g.offsetMax = {(left + static_cast<float>(bitmap.width)) / kBakePixels,
                           -top / kBakePixels};
            g.advance = static_cast<float>(face->Advance(cp)) * unitsToBake / kBakePixels;
            shelfX += bitmap.width + kPad;
            shelfHeight = std::max(shelfHeight, bitmap.height);
        }
    }
    if (!ok) {
        // Clears glyphs that were packed before the atlas ran full.
        std::fill(coverage.begin(), coverage.end(), 0);
        Debug::LogWarning("No font for 3D text; letters draw as boxes");
        // A filled box per glyph.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                coverage[static_cast<size_t>(y) * kAtlasSize + x] = 255;
        // The box is 0.5 wide inside an advance of 0.6, so neighbouring letters stay apart.
        for (auto& g : glyphs_) {
            g.uvMin = {0.0f, 1.0f - 8.0f / kAtlasSize};
            g.uvMax = {8.0f / kAtlasSize, 1.0f};
            g.offsetMin = {0.05f, 0.0f};
            g.offsetMax = {0.55f, 0.7f};
            g.advance = 0.6f;
        }
    }
    // Coverage rows from the top, as the image keeps them.
    Image& img = texture_->image;
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x) {
            std::uint8_t* px = img.pixel(x, y);
            // Colour is white throughout and only alpha carries the shape, so filtering at the
            // edges brings in no dark fringe.
            px[0] = px[1] = px[2] = 255;
            px[3] = coverage[static_cast<size_t>(y) * kAtlasSize + x];
        }
    texture_->Apply();
}

// Codes 1 to 31, codes past the table and entries without an advance give '?'. Entry 0 has an
// advance only in the box fallback, so with a baked font it gives '?' too.
const GlyphAtlas::Glyph& GlyphAtlas::Get(std::uint32_t codePoint) const {
    if (codePoint < glyphs_.size() && (codePoint >= 32 || codePoint == 0) &&
        glyphs_[codePoint].advance > 0.0f)
        return glyphs_[codePoint];
    return glyphs_['?'];
}

}
