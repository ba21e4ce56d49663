/*
 * Lays out a text and turns the resulting glyph quads into mesh quads. Layout reruns the generator
 * only when the string, the settings or the rectangle differ from the last run, and both drawing
 * and the preferred sizes go through it, so they share one cached result. Populate then adds the
 * slant, the fake bold and the current colour, none of which touch the cached quads.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIMeshBuilder.h"

namespace engine::ui {

namespace {

// Decides whether a cached layout still holds, so a new setting that affects glyph placement must
// be compared here too. Colour is left out because Populate applies it.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle &&
           a.alignment == b.alignment && a.richText == b.richText &&
           a.lineSpacing == b.lineSpacing && a.horizontalOverflow == b.horizontalOverflow &&
           a.verticalOverflow == b.verticalOverflow && a.pixelsPerUnit == b.pixelsPerUnit;
}

}

// The layout cache is per instance; a copy lays itself out again.
Text::Text(const Text& other)
    : Graphic(other),
      text(other.text),
      font(other.font),
      fontSize(other.fontSize),
      fontStyle(other.fontStyle),
      lineSpacing(other.lineSpacing),
      supportRichText(other.supportRichText),
      alignment(other.alignment),
      horizontalOverflow(other.horizontalOverflow),
      verticalOverflow(other.verticalOverflow) {}

Font* Text::activeFont() const {
    if (font) return font.get();
    // Shared by all texts without a font and created on first need. The static pointer keeps the
    // font alive behind the raw pointer returned here.
    static std::shared_ptr<Font> fallback;
    if (!fallback) fallback = Font::Default();
    return fallback.get();
}

TextSettings Text::GetSettings(float pixelsPerUnit) const {
    TextSettings s;
    s.font = activeFont();
    // Zero and negative sizes become 1, so the generator gets a positive size.
    s.fontSize = static_cast<float>(fontSize > 0 ? fontSize : 1);
    s.fontStyle = fontStyle;
    s.alignment = alignment;
    s.richText = supportRichText;
    s.color = color;
    // NaN never equals itself, so letting it through would make SameSettings fail and force a new
    // layout on every call.
    s.lineSpacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.pixelsPerUnit = pixelsPerUnit;
    return s;
}

const TextGenerator& Text::Layout(const Rect& rect, float pixelsPerUnit) {
    TextSettings s = GetSettings(pixelsPerUnit);
    // `laidOut_` covers the first call, when the remembered values describe no layout yet.
    if (!laidOut_ || text != lastText_ || !SameSettings(s, lastSettings_) || rect != lastRect_) {
        generator_.Populate(text, s, rect);
        lastText_ = text;
        lastSettings_ = s;
        lastRect_ = rect;
        laidOut_ = true;
    }
    return generator_;
}

void Text::Populate(UIMeshBuilder& out, const Rect& rect, float pixelsPerUnit) {
    const TextGenerator& gen = Layout(rect, pixelsPerUnit);
    for (const auto& q : gen.quads()) {
        // Corners run from (xMin, yMin) up, across and down. `p` is a fresh array, so the shifts
        // below leave the generator's quads alone.
        Vector2 p[4] = {{q.rect.xMin(), q.rect.yMin()},
                        {q.rect.xMin(), q.rect.yMax()},
                        {q.rect.xMax(), q.rect.yMax()},
                        {q.rect.xMax(), q.rect.yMin()}};
        if (q.italic) {
            // A slant of about 12 degrees, pivoting on the baseline.
            for (auto& v : p)
                v.x += (v.y - q.baseline) * 0.21f;
        }
        // Same corner order as `p`, with v running the other way: the yMin corners take the larger
        // v.
        const Vector2 uv[4] = {{q.uv.x, q.uv.y + q.uv.height},
                               {q.uv.x, q.uv.y},
                               {q.uv.x + q.uv.width, q.uv.y},
                               {q.uv.x + q.uv.width, q.uv.y + q.uv.height}};
        // The text's colour applies at drawing time, so fades do not lay the
        // text out again; tagged colours keep their hue and fade with the text.
        Color c =
            q.colorTagged ? Color(q.color.r, q.color.g, q.color.b, q.color.a * color.a) : color;
        out.AddQuad(p, uv, c, q.page, true);
        if (q.fauxBold) {
            // One pixel in layout units, so 0.5 at two pixels per unit. The glyph is drawn a
            // second time that far to the right, after any slant, which thickens its strokes.
            float dx = 1.0f / (pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f);
            for (auto& v : p)
                v.x += dx;
            out.AddQuad(p, uv, c, q.page, true);
        }
    }
}

float Text::preferredWidth() {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    // Measures at the scale of the last layout, so asking between draws with nothing changed
    // reuses the cache instead of replacing it. A scale that is not positive falls back to 1.
    return Layout(r, lastSettings_.pixelsPerUnit > 0 ? lastSettings_.pixelsPerUnit : 1)
        .preferredWidth();
}

float Text::preferredHeight() {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    // Uses the same rectangle and scale as preferredWidth, so reading both in a row needs at most
    // one layout.
    return Layout(r, lastSettings_.pixelsPerUnit > 0 ? lastSettings_.pixelsPerUnit : 1)
        .preferredHeight();
}

}
