#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/render/Texture2D.h"

namespace engine {

// Latin-1 glyphs of the game's font baked once into a texture, for 3D text.
// The font is assets/fonts/DejaVuSans.ttf, else the system's DejaVu Sans;
// without either, text draws as boxes (and says so in the log once).
class GlyphAtlas {
public:
    struct Glyph {
        Vector2 uvMin, uvMax;  // in the atlas, v up
        // Quad relative to the pen on the baseline, in units of the bake size.
        Vector2 offsetMin, offsetMax;
        float advance = 0.0f;
    };

    static GlyphAtlas& Default();

    // The glyph for a code point; unknown ones give '?'.
    const Glyph& Get(std::uint32_t codePoint) const;
    // Line height in units of the bake size (1 = the bake size).
    float lineHeight() const { return lineHeight_; }
    float ascent() const { return ascent_; }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }

private:
    GlyphAtlas();
    std::vector<Glyph> glyphs_;  // code points 0..255
    float lineHeight_ = 1.2f;
    float ascent_ = 0.9f;
    std::shared_ptr<Texture2D> texture_;
};

}
