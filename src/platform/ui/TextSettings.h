#pragma once

#include "platform/core/Reflect.h"
#include "platform/math/Color.h"
#include "platform/render/TextAnchor.h"

namespace engine::ui {

class Font;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
LEANLINE_REFLECT_ENUM(FontStyle, {"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3})

// Wrap breaks lines at the rectangle's width; Overflow lets them run on.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
LEANLINE_REFLECT_ENUM(HorizontalWrapMode, {"Wrap", 0}, {"Overflow", 1})
// Truncate drops lines below the rectangle; Overflow draws them anyway.
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
LEANLINE_REFLECT_ENUM(VerticalWrapMode, {"Truncate", 0}, {"Overflow", 1})

// Everything text layout needs besides the string and the rectangle.
struct TextSettings {
    Font* font = nullptr;
    float fontSize = 14;  // em size in UI units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    Color color = Color::white;
    float lineSpacing = 1;  // multiple of the font's line height
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Screen pixels per UI unit: glyphs are rasterised at fontSize × this.
    float pixelsPerUnit = 1;
};

}
