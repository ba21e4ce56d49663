#pragma once

#include <optional>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/Affine2D.h"

namespace engine::ui {

// Appends the triangles of UI elements to a draw list. Elements give their
// geometry in their own rectangle's space (y up); the builder maps it to
// screen pixels (origin top left, y down), multiplies colours by the element's
// tint and group alpha, and merges consecutive triangles that share a texture
// and clip into one draw command. Plain-colour triangles that follow text join
// the text's command (drawn through the atlas page's solid block).
class UIMeshBuilder {
public:
    explicit UIMeshBuilder(UIDrawList& list) : list_(list) {}

    // `localToScreen` maps to screen pixels with y up, `screenHeight` flips.
    void SetTransform(const Affine2D& localToScreen) { transform_ = localToScreen; }
    const Affine2D& transform() const { return transform_; }
    void SetColorMultiplier(const Color& multiplier) { multiplier_ = multiplier; }
    // Clip in screen pixels, y down (as the draw list); none draws unclipped.
    void SetClip(const std::optional<Rect>& clip) { clip_ = clip; }

    // A convex polygon as a fan from its first corner.
    void AddPolygon(const Vector2* positions, const Vector2* uvs, int count, const Color& color,
                    const engine::Image* texture, bool isFont = false);
    // Corners in the order bottom left, top left, top right, bottom right.
    void AddQuad(const Vector2 (&positions)[4], const Vector2 (&uvs)[4], const Color& color,
                 const engine::Image* texture, bool isFont = false) {
        AddPolygon(positions, uvs, 4, color, texture, isFont);
    }
    // A convex polygon showing a render texture (UVs with v = 0 at its bottom row).
    void AddPolygon(const Vector2* positions, const Vector2* uvs, int count, const Color& color,
                    const engine::Texture* sceneTexture);
    // A rectangle with a texture rectangle in UV units, v = 0 at the texture's top
    // row (as the draw list); the texture's top lands on the rectangle's top.
    void AddRect(const Rect& rect, const Rect& uv, const Color& color, const engine::Image* texture,
                 bool isFont = false);

private:
    UIDrawCommand& CommandFor(const engine::Image* texture, bool isFont,
                              const engine::Texture* sceneTexture = nullptr);
    void AppendFan(UIDrawCommand& cmd, const Vector2* positions, const Vector2* uvs, int count,
                   const Color& color, bool solid);

    UIDrawList& list_;
    Affine2D transform_;
    Color multiplier_ = Color::white;
    std::optional<Rect> clip_;
};

}
