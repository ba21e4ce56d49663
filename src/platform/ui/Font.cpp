/*
 * Loads a regular face and an optional bold one, answers measurements from them, and turns glyphs
 * into atlas pixels on demand. Loading by name or path ends in FromMemory, which returns either a
 * font with every supplied face opened or null with a reason. Metrics, advances and kerning are
 * read from the face on each call, scaled from font units to pixels. GetGlyph is the only way into
 * the atlas: it looks in the cache, then renders, has Place reserve room, and copies coverage into
 * the page's alpha. Cached glyphs and pages are never removed, so earlier positions stay valid.
 */
#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/render/FontFace.h"

namespace engine::ui {

// Pairs an opened face with its scale, which Init sets only once opening has succeeded. Pixels are
// font units times unitsToEm times the size: with 2048 units per em, an ascent of 1900 at size 32
// gives 29.6875 pixels.
struct Font::Face {
    std::unique_ptr<FontFace> face;
    float unitsToEm = 1;  // scale for an em of 1 pixel

    bool Init(std::vector<std::uint8_t> data, std::string* error) {
        face = FontFace::Open(std::move(data), error);
        if (!face) return false;
        unitsToEm = 1.0f / static_cast<float>(face->unitsPerEm());
        return true;
    }
};

struct Font::Cache {
    // Key: codepoint, pixel size and face packed into one number.
    std::unordered_map<std::uint64_t, Glyph> glyphs;
};

namespace {

// Bit 0 holds bold, bits 1 to 23 the size, and the codepoint starts at bit 24, so the parts cannot
// overlap. For 'A' (65) at size 32 in bold this is 65 << 24, plus 64, plus 1.
std::uint64_t GlyphKey(std::uint32_t codepoint, int size, bool bold) {
    return (static_cast<std::uint64_t>(codepoint) << 24) |
           (static_cast<std::uint64_t>(size & 0x7FFFFF) << 1) | (bold ? 1u : 0u);
}

bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // One read of the whole face (a few hundred kB) rather than a byte at a time.
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which must not reach resize as a huge unsigned size.
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), size);
    // A short read sets the stream's fail state, so a partly read file is reported as a failure.
    return static_cast<bool>(in);
}

}

Font::Font() : cache_(std::make_unique<Cache>()) {}
// Defined here, where Face and Cache are complete; the header only declares them, and unique_ptr
// needs the full types to delete them.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> regular,
                                       std::vector<std::uint8_t> bold, std::string* error) {
    auto font = std::make_shared<Font>();
    font->regular_ = std::make_unique<Face>();
    if (!font->regular_->Init(std::move(regular), error)) return nullptr;
    // Empty bold data means there is no bold face. Data that is present but cannot be opened fails
    // the whole font instead of dropping to regular alone.
    if (!bold.empty()) {
        font->bold_ = std::make_unique<Face>();
        std::string boldError;
        if (!font->bold_->Init(std::move(bold), &boldError)) {
            if (error) *error = "bold face: " + boldError;
            return nullptr;
        }
    }
    return font;
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& regular,
                                     const std::filesystem::path& bold, std::string* error) {
    std::vector<std::uint8_t> data, boldData;
    if (!ReadFile(regular, data)) {
        if (error) *error = "cannot read font file " + regular.string();
        return nullptr;
    }
    std::error_code ec;
    // A missing bold file is fine and leaves boldData empty, but one that exists and cannot be
    // read is an error. The error_code overload keeps exists from throwing.
    if (!bold.empty() && std::filesystem::exists(bold, ec) && !ReadFile(bold, boldData)) {
        if (error) *error = "cannot read font file " + bold.string();
        return nullptr;
    }
    std::string why;
    auto font = FromMemory(std::move(data), std::move(boldData), &why);
    if (!font && error) *error = regular.string() + ": " + why;
    return font;
}

void Font::RegisterLoader() {
    Assets::RegisterLoader<Font>([](std::string_view name, std::string* error) {
        // Names are plain file stems; anything that could leave the fonts folder
        // is refused.
        if (name.empty() || name.find_first_of("/\\") != std::string_view::npos ||
            name.find("..") != std::string_view::npos) {
            if (error) *error = "invalid font name \"" + std::string(name) + "\"";
            return std::shared_ptr<Font>();
        }
        auto folder = Application::assetsPath() / "fonts";
        std::string stem(name);
        return LoadFile(folder / (stem + ".ttf"), folder / (stem + "-Bold.ttf"), error);
    });
}

std::shared_ptr<Font> Font::Default() {
    std::string error;
    auto font = Assets::Load<Font>(kDefaultName, &error);
    if (!font) {
        // Shared by all calls, so later failures return null without logging again.
        static bool reported = false;
        if (!reported) Debug::LogError("The UI font is missing: " + error);
        reported = true;
    }
    return font;
}

bool Font::hasBold() const {
    return bold_ != nullptr;
}

const Font::Face& Font::FaceFor(bool bold) const {
    // Bold requests use the regular face when there is no bold one. regular_ must already be set,
    // as FromMemory does before handing out a font.
    return bold && bold_ ? *bold_ : *regular_;
}

Font::Metrics Font::GetMetrics(float size, bool bold) const {
    const Face& f = FaceFor(bold);
    float s = f.unitsToEm * size;
    return {static_cast<float>(f.face->ascent()) * s, static_cast<float>(f.face->descent()) * s,
            static_cast<float>(f.face->lineGap()) * s};
}

float Font::Advance(std::uint32_t codepoint, float size, bool bold) const {
    const Face& f = FaceFor(bold);
    return static_cast<float>(f.face->Advance(codepoint)) * f.unitsToEm * size;
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float size, bool bold) const {
    const Face& f = FaceFor(bold);
    return static_cast<float>(f.face->Kerning(left, right)) * f.unitsToEm * size;
}

bool Font::HasCharacter(std::uint32_t codepoint) const {
    // Asks the regular face only, even when a bold one is loaded.
    return regular_->face->HasGlyph(codepoint);
}

bool Font::Place(int width, int height, int& page, int& x, int& y) {
    constexpr int kPad = 1;  // keeps bilinear filtering from bleeding neighbours in
    if (width + kPad > kPageSize || height + kPad > kPageSize) return false;
    // A row without enough width left is closed, and the next starts below its tallest glyph. This
    // runs before the page test, which needs the new shelfY_.
    if (pages_.empty() || shelfX_ + width + kPad > kPageSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + height + kPad > kPageSize) {
        auto image = std::make_unique<engine::Image>();
        image->Resize(kPageSize, kPageSize);
        // White everywhere: the coverage lives in alpha, so the vertex colour
        // alone decides the glyph's colour.
        for (size_t i = 0; i < image->rgba.size(); i += 4)
            image->rgba[i] = image->rgba[i + 1] = image->rgba[i + 2] = 255;
        // The solid block spans three texels so that its middle one has opaque neighbours on every
        // side when filtered.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                image->pixel(x, y)[3] = 255;
        pages_.push_back(std::move(image));
        // Glyphs start right of the solid block.
        shelfX_ = 3 + kPad;
        shelfY_ = 0;
        shelfHeight_ = 3 + kPad;
    }
    page = static_cast<int>(pages_.size()) - 1;
    x = shelfX_;
    y = shelfY_;
    // On a new page a 20 × 30 glyph lands at (4, 0) and a 12 × 24 one at (25, 0). The shelf is
    // then 31 high, so the next row starts at y = 31.
    shelfX_ += width + kPad;
    if (height + kPad > shelfHeight_) shelfHeight_ = height + kPad;
    return true;
}

const Font::Glyph& Font::GetGlyph(std::uint32_t codepoint, int pixelSize, bool bold) {
    // Settled before the key is built, so without a bold face both requests share one cache entry
    // and one place in the atlas.
    bool useBold = bold && bold_;
    std::uint64_t key = GlyphKey(codepoint, pixelSize, useBold);
    auto it = cache_->glyphs.find(key);
    if (it != cache_->glyphs.end()) return it->second;

    const Face& f = FaceFor(useBold);
    Glyph glyph;
    FontFace::Bitmap bitmap = f.face->Render(codepoint, pixelSize);
    const int w = bitmap.width, h = bitmap.height;
    int page = 0, px = 0, py = 0;
    // An empty bitmap, or one Place refuses, keeps page at -1. That result is cached too, so it is
    // not rendered again.
    if (w > 0 && h > 0 && Place(w, h, page, px, py)) {
        engine::Image& image = *pages_[static_cast<size_t>(page)];
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                image.pixel(px + col, py + row)[3] =
                    bitmap.coverage[static_cast<size_t>(row) * static_cast<size_t>(w) +
                                    static_cast<size_t>(col)];
        ++image.version;
        glyph.page = page;
        glyph.x = px;
        glyph.y = py;
        glyph.width = w;
        glyph.height = h;
        glyph.xOffset = static_cast<float>(bitmap.left);
        glyph.yOffset = static_cast<float>(bitmap.top);
    }
    // References to unordered_map elements survive rehashing and nothing erases entries, so the
    // returned glyph stays valid as long as the font.
    return cache_->glyphs.emplace(key, glyph).first->second;
}

}
