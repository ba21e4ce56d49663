#pragma once

#include <string>

#include "platform/data/Assets.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextGenerator.h"
#include "platform/ui/TextSettings.h"

namespace engine::ui {

// A UI text: a string in a font, size and style, aligned in its rectangle,
// with the markup tags <color=…>, <b>, <i> and <size=N> when `supportRichText`.
// Without a font it uses the bundled one.
class Text final : public Graphic {
public:
    std::string text;
    AssetRef<Font> font;
    int fontSize = 14;  // UI units (the em size)
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    Text() = default;
    Text(const Text& other);

    static void Reflect(FieldList<Text>& f) {
        ReflectGraphic(f);
        f.Field("text", &Text::text);
        f.Field("font", &Text::font);
        f.Field("fontSize", &Text::fontSize).Range(1, 1000);
        f.Field("fontStyle", &Text::fontStyle);
        f.Field("lineSpacing", &Text::lineSpacing);
        f.Field("supportRichText", &Text::supportRichText);
        f.Field("alignment", &Text::alignment);
        f.Field("horizontalOverflow", &Text::horizontalOverflow);
        f.Field("verticalOverflow", &Text::verticalOverflow);
    }

    void Populate(UIMeshBuilder& out, const Rect& rect, float pixelsPerUnit) override;

    // The font used: `font`, or the bundled one.
    Font* activeFont() const;
    TextSettings GetSettings(float pixelsPerUnit) const;
    // Lays the text out in the current rectangle (without drawing) and gives
    // the generator, for carets and measuring.
    const TextGenerator& Layout(const Rect& rect, float pixelsPerUnit);
    // The width and height the text needs (no wrapping for the width).
    float preferredWidth();
    float preferredHeight();

private:
    TextGenerator generator_;
    // What the generator was last run with, to skip unchanged layouts.
    std::string lastText_;
    TextSettings lastSettings_;
    Rect lastRect_;
    bool laidOut_ = false;
};

}
