/*
 * Turns a string into lines, glyph quads and caret stops. Populate runs its stages in a fixed
 * order over shared vectors: parsing fills chars_, measuring fills advances_, BreakLines groups
 * both into lines_, and placement emits quads_ and carets_. Each stage reads what the earlier ones
 * left, so the order matters, and a run first clears the previous results.
 */
#include "platform/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace engine::ui {

namespace {

// Characters a line may break at and that aligned widths leave off at the end; 0x3000 is the
// ideographic space. A no-break space is not among them, so it holds its words together.
bool IsSpace(std::uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

}

float TextGenerator::Advance(int i, const TextSettings& s) const {
    const StyledChar& c = chars_[static_cast<size_t>(i)];
    if (c.codepoint == '\n') return 0;
    float adv = s.font->Advance(c.codepoint, c.size, c.bold);
    // The pair's kerning moves the next letter, so it belongs to this advance.
    if (i + 1 < static_cast<int>(chars_.size())) {
        const StyledChar& n = chars_[static_cast<size_t>(i + 1)];
        // The pair is looked up with one size and weight, so letters that differ in either get no
        // kerning.
        if (n.size == c.size && n.bold == c.bold && n.codepoint != '\n')
            adv += s.font->Kerning(c.codepoint, n.codepoint, c.size, c.bold);
    }
    return adv;
}

// Fills lines greedily and always yields at least one, even for empty text. With width 30 and
// advances of 10, "ab cd" overflows at c, so the line becomes [0, 2) and the next starts at 3,
// consuming the space.
void TextGenerator::BreakLines(const TextSettings& s, float width) {
    lines_.clear();
    int n = static_cast<int>(chars_.size());
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    int start = 0;
    while (true) {
        Line line;
        line.begin = start;
        float x = 0;
        int lastSpace = -1;
        int i = start;
        int next = n;
        bool more = false;  // a newline or a wrap starts another line
        for (; i < n; ++i) {
            std::uint32_t cp = chars_[static_cast<size_t>(i)].codepoint;
            if (cp == '\n') {
                next = i + 1;
                more = true;
                break;
            }
            float adv = advances_[static_cast<size_t>(i)];
            // The test i > start gives each line at least one character, so a very narrow
            // rectangle cannot stall the loop. Spaces may hang past the edge, and the small
            // tolerance absorbs float rounding.
            if (wrap && i > start && !IsSpace(cp) && x + adv > width + 1e-3f) {
                // A space at the line's very start does not count, as breaking there would leave
                // the line empty.
                if (lastSpace > start) {
                    i = lastSpace;
                    next = lastSpace + 1;
                } else {
                    next = i;  // a word longer than the line breaks inside it
                }
                more = true;
                break;
            }
            if (IsSpace(cp)) lastSpace = i;
            x += adv;
        }
        line.end = i;
        // Trailing spaces take no room when the line is aligned.
        int visibleEnd = line.end;
        while (visibleEnd > line.begin &&
               IsSpace(chars_[static_cast<size_t>(visibleEnd - 1)].codepoint))
            --visibleEnd;
        for (int k = line.begin; k < visibleEnd; ++k)
            line.width += advances_[static_cast<size_t>(k)];
        // Line height from the largest character on it (or the base size).
        float maxAscent = 0, maxDescent = 0, maxHeight = 0;
        auto take = [&](float size, bool bold) {
            Font::Metrics m = s.font->GetMetrics(size, bold);
            maxAscent = std::max(maxAscent, m.ascent);
            maxDescent = std::max(maxDescent, m.descent);
            maxHeight = std::max(maxHeight, m.lineHeight());
        };
        // An empty line, as between two newlines, has no characters to measure and would otherwise
        // have no height.
        if (line.begin == line.end) take(s.fontSize, false);
        for (int k = line.begin; k < line.end; ++k)
            take(chars_[static_cast<size_t>(k)].size, chars_[static_cast<size_t>(k)].bold);
        line.ascent = maxAscent;
        line.descent = maxDescent;
        line.height = maxHeight * s.lineSpacing;
        lines_.push_back(line);
        // A newline at the end of the text still starts another, empty line, so the caret can
        // stand below it.
        if (!more) break;
        start = next;
    }
}

bool TextGenerator::Populate(std::string_view text, const TextSettings& s, const Rect& extents) {
    chars_.clear();
    advances_.clear();
    quads_.clear();
    carets_.clear();
    lines_.clear();
    preferredWidth_ = preferredHeight_ = 0;
    // Without a font even carets_ stays empty; a successful run leaves at least one stop.
    if (!s.font) return false;

    StyledChar base;
    base.color = s.color;
    base.size = s.fontSize;
    base.bold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
    base.italic = s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic;
    RichText::Parse(text, s.richText, base, chars_);
    int n = static_cast<int>(chars_.size());
    advances_.resize(chars_.size());
    for (int i = 0; i < n; ++i)
        advances_[static_cast<size_t>(i)] = Advance(i, s);

    // Preferred width: the longest unwrapped line.
    {
        // Trailing spaces count here, unlike in Line::width.
        float x = 0;
        for (int i = 0; i < n; ++i) {
            if (chars_[static_cast<size_t>(i)].codepoint == '\n') {
                preferredWidth_ = std::max(preferredWidth_, x);
                x = 0;
            } else {
                x += advances_[static_cast<size_t>(i)];
            }
        }
        preferredWidth_ = std::max(preferredWidth_, x);
    }

    BreakLines(s, extents.width);

    float total = 0;
    for (const Line& l : lines_)
        total += l.height;
    // Taken before truncation, so it includes lines that are not shown.
    preferredHeight_ = total;

    // Truncation keeps the lines whose glyphs fit in the rectangle's height.
    size_t shown = lines_.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        float used = 0;
        shown = 0;
        for (const Line& l : lines_) {
            // Tests the glyph extent, not the line height, so spacing below the last line cannot
            // drop it. With ascent 11, descent 3 and height 16, two lines fit in 30, since 16 + 14
            // = 30.
            if (used + l.ascent + l.descent > extents.height + 1e-3f) break;
            used += l.height;
            ++shown;
        }
        // Only the shown lines count when the block is centred or set at the bottom.
        total = 0;
        for (size_t k = 0; k < shown; ++k)
            total += lines_[k].height;
    }

    int anchor = static_cast<int>(s.alignment);
    // The anchor is row * 3 + column: 5 gives row 1 and column 2, centred vertically and aligned
    // right.
    int column = anchor % 3, row = anchor / 3;
    float top = row == 0   ? extents.yMax()
                : row == 1 ? extents.center().y + total * 0.5f
                           : extents.yMin() + total;

    float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1;
    float y = top;
    for (size_t li = 0; li < shown; ++li) {
        Line& line = lines_[li];
        float baseline = y - line.ascent;
        line.baseline = baseline;
        float x = column == 0   ? extents.xMin()
                  : column == 1 ? extents.center().x - line.width * 0.5f
                                : extents.xMax() - line.width;
        for (int i = line.begin; i < line.end; ++i) {
            const StyledChar& c = chars_[static_cast<size_t>(i)];
            // Every character gets a stop, even one without a glyph, so stops stay in step with
            // character indices.
            carets_.push_back({x, baseline, line.ascent, line.descent});
            // Glyphs are fetched at their screen size, so their metrics are in pixels and are
            // divided by ppu below. Size 14 at 1.5 pixels per unit asks for 21.
            int pixelSize = std::max(1, static_cast<int>(std::lround(c.size * ppu)));
            const Font::Glyph& g = s.font->GetGlyph(c.codepoint, pixelSize, c.bold);
            if (g.page >= 0 && !IsSpace(c.codepoint)) {
                const engine::Image* page = s.font->pages()[static_cast<size_t>(g.page)].get();
                // Whole screen pixels keep small text sharp.
                float left = std::round((x + g.xOffset / ppu) * ppu) / ppu;
                // Only the quad is snapped; x keeps its fraction, so rounding errors do not add up
                // along the line.
                float glyphTop = std::round((baseline - g.yOffset / ppu) * ppu) / ppu;
                float w = g.width / ppu, h = g.height / ppu;
                float P = static_cast<float>(Font::kPageSize);
                GlyphQuad q;
                q.rect = Rect(left, glyphTop - h, w, h);
                q.uv = Rect(g.x / P, g.y / P, g.width / P, g.height / P);
                q.color = c.color;
                q.colorTagged = c.colorTagged;
                q.page = page;
                q.baseline = baseline;
                q.italic = c.italic;
                q.fauxBold = c.bold && !s.font->hasBold();
                quads_.push_back(q);
            }
            x += advances_[static_cast<size_t>(i)];
        }
        // Stops for the newline or the breaking space between this line and
        // the next sit at this line's end; the last line gets its end stop.
        int gapEnd = li + 1 < lines_.size() ? lines_[li + 1].begin : line.end + 1;
        for (int k = line.end; k < gapEnd; ++k)
            carets_.push_back({x, baseline, line.ascent, line.descent});
        y -= line.height;
    }
    // Happens when truncation dropped even the first line; total is then 0, so top is the
    // rectangle's edge or centre.
    if (carets_.empty()) {
        Font::Metrics m = s.font->GetMetrics(s.fontSize, false);
        float x = column == 0 ? extents.xMin() : column == 1 ? extents.center().x : extents.xMax();
        carets_.push_back({x, top - m.ascent, m.ascent, m.descent});
    }
    return true;
}

}
