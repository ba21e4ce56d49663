#pragma once

#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

// A texture the game hands over at run time, usually a camera's render texture
// (the minimap), drawn over the element's rectangle, or as the disc inscribed
// in it when `circle` is on. Without a texture it draws nothing.
class RawImage final : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    bool circle = false;

    static void Reflect(FieldList<RawImage>& f) {
        ReflectGraphic(f);
        f.Field("circle", &RawImage::circle);
    }

    void Populate(UIMeshBuilder& out, const Rect& rect, float pixelsPerUnit) override;
    bool HitTest(const Vector2& local, const Rect& rect) const override;

    // Corners of the disc drawn for `circle` (a convex fan).
    static constexpr int kCircleSegments = 48;
};

}
