#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextSettings.h"

namespace engine::ui {

// Lays text out in a rectangle: markup, line breaks, word wrap, alignment and
// truncation, and produces one textured quad per visible glyph in the
// rectangle's space (UI units, y up).
class TextGenerator {
public:
    struct GlyphQuad {
        Rect rect;  // UI units, y up
        Rect uv;    // v = 0 at the atlas page's top row
        Color color;
        bool colorTagged = false;  // colour from markup; otherwise the text's colour
        const engine::Image* page = nullptr;
        float baseline = 0;     // y of the line's baseline, for slanting
        bool italic = false;    // slant the top (no italic face is bundled)
        bool fauxBold = false;  // draw twice (bold asked of a font without a bold face)
    };
    // Where a caret stands before character i (i == count: after the last).
    struct CaretStop {
        float x = 0, baseline = 0, ascent = 0, descent = 0;
    };
    struct Line {
        int begin = 0, end = 0;  // character indices, end exclusive
        float width = 0, ascent = 0, descent = 0, height = 0, baseline = 0;
    };

    // Lays out `text` in `extents`. Returns false (and produces nothing) when
    // the settings have no font.
    bool Populate(std::string_view text, const TextSettings& settings, const Rect& extents);

    const std::vector<GlyphQuad>& quads() const { return quads_; }
    const std::vector<Line>& lines() const { return lines_; }
    // One stop per visible character plus one after the last; characters of
    // lines dropped by truncation have no stops beyond the last shown line.
    const std::vector<CaretStop>& carets() const { return carets_; }
    int characterCount() const { return static_cast<int>(chars_.size()); }
    // Size the text needs without wrapping (width) and with the rectangle's
    // wrapping (height), in UI units.
    float preferredWidth() const { return preferredWidth_; }
    float preferredHeight() const { return preferredHeight_; }

private:
    float Advance(int index, const TextSettings& s) const;
    void BreakLines(const TextSettings& s, float width);

    std::vector<StyledChar> chars_;
    std::vector<float> advances_;
    std::vector<Line> lines_;
    std::vector<GlyphQuad> quads_;
    std::vector<CaretStop> carets_;
    float preferredWidth_ = 0, preferredHeight_ = 0;
};

}
