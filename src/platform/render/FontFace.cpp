/*
 * Checks font bytes, hands them to FreeType and answers glyph questions from the opened face. A
 * FontFace reaches the caller only when each step of Open has succeeded, so the other methods use
 * the face without null checks. HasGlyph, Advance and Kerning do not depend on a pixel size.
 * Render sets the face's size and fills its single glyph slot although it is const, so two threads
 * must not use one FontFace at once.
 */
#include "platform/render/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstring>

namespace engine {

struct FontFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles() {
        // The face goes first, as closing the library also frees its faces. Either may be null
        // after a failed Open.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontFace::FontFace() : ft_(std::make_unique<Handles>()) {}
// Defined here, where Handles is a complete type. ft_ is declared after data_, so the face closes
// before its bytes are freed.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(std::vector<std::uint8_t> data, std::string* error) {
    auto fail = [&](const char* why) -> std::unique_ptr<FontFace> {
        if (error) *error = why;
        return nullptr;
    };
    if (data.size() < 12) return fail("not a TrueType font");
    if (data.size() > kMaxFileBytes) return fail("the font file is larger than 32 MiB");
    std::unique_ptr<FontFace> font(new FontFace());
    // FreeType keeps a pointer into these bytes, so they move to their final owner before the face
    // opens and must not be resized later.
    font->data_ = std::move(data);
    // A library per face: faces are then independent of each other's threads.
    if (FT_Init_FreeType(&font->ft_->library) != 0) return fail("the font reader cannot start");
    if (FT_New_Memory_Face(font->ft_->library, font->data_.data(),
                           static_cast<FT_Long>(font->data_.size()), 0, &font->ft_->face) != 0)
        return fail("not a TrueType font");
    FT_Face face = font->ft_->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return fail("not a scalable font");
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return fail("the font has no Unicode character map");
    font->unitsPerEm_ = face->units_per_EM;
    font->ascent_ = face->ascender;
    font->descent_ = -face->descender;
    // With ascender 1900, descender -500 and height 2500 the gap is 100.
    font->lineGap_ = face->height - (face->ascender - face->descender);
    if (font->lineGap_ < 0) font->lineGap_ = 0;
    return font;
}

bool FontFace::HasGlyph(std::uint32_t codepoint) const {
    return FT_Get_Char_Index(ft_->face, codepoint) != 0;
}

// A codepoint the font lacks maps to glyph 0 and gets the missing-glyph width. An advance of 1024
// at 2048 units per em is 8 pixels at size 16.
int FontFace::Advance(std::uint32_t codepoint) const {
    FT_Fixed advance = 0;
    FT_UInt index = FT_Get_Char_Index(ft_->face, codepoint);
    if (FT_Get_Advance(ft_->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0)
        return 0;
    return static_cast<int>(advance);
}

int FontFace::Kerning(std::uint32_t left, std::uint32_t right) const {
    if (!FT_HAS_KERNING(ft_->face)) return 0;
    FT_Vector kern{};
    if (FT_Get_Kerning(ft_->face, FT_Get_Char_Index(ft_->face, left),
                       FT_Get_Char_Index(ft_->face, right), FT_KERNING_UNSCALED, &kern) != 0)
        return 0;
    return static_cast<int>(kern.x);
}

FontFace::Bitmap FontFace::Render(std::uint32_t codepoint, float pixelSize) const {
    Bitmap out;
    FT_Face face = ft_->face;
    // Written as a negated range so that NaN is refused too.
    if (!(pixelSize >= 1.0f && pixelSize <= static_cast<float>(kMaxPixelSize))) return out;
    // Sizes in 1/64 pixel; at 72 dots per inch a point is a pixel.
    const auto size64 = static_cast<FT_F26Dot6>(pixelSize * 64.0f + 0.5f);
    if (FT_Set_Char_Size(face, 0, size64, 72, 72) != 0) return out;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0) return out;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) return out;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = face->glyph->bitmap_left;
    // FreeType measures up from the baseline and Bitmap down, so a top 10 pixels above it becomes
    // -10.
    out.top = -face->glyph->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 0; row < out.height; ++row) {
        // Rows may be padded, so the source steps by pitch, not width. With a negative pitch the
        // bottom row comes first in memory, so row 0 is read from the end.
        const unsigned char* source = bitmap.pitch >= 0
                                          ? bitmap.buffer + row * bitmap.pitch
                                          : bitmap.buffer + (out.height - 1 - row) * -bitmap.pitch;
        std::memcpy(out.coverage.data() + static_cast<std::size_t>(row) * out.width, source,
                    static_cast<std::size_t>(out.width));
    }
    return out;
}

}
