#include "platform/render/GlyphAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"

namespace engine {

namespace {
constexpr int kAtlasSize = 512;
constexpr float kBakePixels = 48.0f;
}

GlyphAtlas& GlyphAtlas::Default() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() : glyphs_(256) {
    texture_ = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
    texture_->name = "Font Texture";
    texture_->wrapMode = TextureWrapMode::Clamp;
    std::optional<std::string> font;
    for (const std::filesystem::path& path :
         {Application::assetsPath() / "fonts" / "DejaVuSans.ttf",
          std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) font = ReadWholeFile(path);
        if (font) break;
    }
    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_packedchar packed[224] = {};
    bool ok = false;
    if (font) {
        const auto* data = reinterpret_cast<const unsigned char*>(font->data());
        stbtt_fontinfo info;
        stbtt_pack_context pc;
        if (stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)) &&
            stbtt_PackBegin(&pc, coverage.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
            stbtt_PackSetOversampling(&pc, 1, 1);
            ok = stbtt_PackFontRange(&pc, data, 0, kBakePixels, 32, 224, packed) != 0;
            stbtt_PackEnd(&pc);
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
            float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
            ascent_ = static_cast<float>(ascent) * scale / kBakePixels;
            lineHeight_ = static_cast<float>(ascent - descent + gap) * scale / kBakePixels;
        }
    }
    if (!ok) {
        Debug::LogWarning("No font for 3D text; letters draw as boxes");
        // A filled box per glyph.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                coverage[static_cast<size_t>(y) * kAtlasSize + x] = 255;
        for (auto& g : glyphs_) {
            g.uvMin = {0.0f, 1.0f - 8.0f / kAtlasSize};
            g.uvMax = {8.0f / kAtlasSize, 1.0f};
            g.offsetMin = {0.05f, 0.0f};
            g.offsetMax = {0.55f, 0.7f};
            g.advance = 0.6f;
        }
    } else {
        for (int i = 0; i < 224; ++i) {
            const stbtt_packedchar& p = packed[i];
            Glyph& g = glyphs_[static_cast<size_t>(32 + i)];
            // Atlas rows from the top; the texture's v runs up from the bottom row.
            g.uvMin = {p.x0 / static_cast<float>(kAtlasSize),
                       1.0f - p.y1 / static_cast<float>(kAtlasSize)};
            g.uvMax = {p.x1 / static_cast<float>(kAtlasSize),
                       1.0f - p.y0 / static_cast<float>(kAtlasSize)};
            g.offsetMin = {p.xoff / kBakePixels, -p.yoff2 / kBakePixels};
            g.offsetMax = {p.xoff2 / kBakePixels, -p.yoff / kBakePixels};
            g.advance = p.xadvance / kBakePixels;
        }
    }
    // Coverage rows from the top, as the image keeps them.
    Image& img = texture_->image;
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x) {
            std::uint8_t* px = img.pixel(x, y);
            px[0] = px[1] = px[2] = 255;
            px[3] = coverage[static_cast<size_t>(y) * kAtlasSize + x];
        }
    texture_->Apply();
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(std::uint32_t codePoint) const {
    if (codePoint < glyphs_.size() && (codePoint >= 32 || codePoint == 0) &&
        glyphs_[codePoint].advance > 0.0f)
        return glyphs_[codePoint];
    return glyphs_['?'];
}

}
