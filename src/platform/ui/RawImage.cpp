/*
 * Draws the texture as a four-cornered quad or a many-sided disc and tests pointer hits against
 * the matching shape. The disc follows the rectangle's proportions, so a non-square one yields an
 * ellipse.
 */
#include "platform/ui/RawImage.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/ui/UIMeshBuilder.h"

namespace engine::ui {

void RawImage::Populate(UIMeshBuilder& out, const Rect& rect, float) {
    if (!texture) return;
    if (!circle) {
        const Vector2 p[4] = {{rect.xMin(), rect.yMin()},
                              {rect.xMin(), rect.yMax()},
                              {rect.xMax(), rect.yMax()},
                              {rect.xMax(), rect.yMin()}};
        // Render textures keep their bottom row at v = 0, as the rectangle's bottom.
        const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        out.AddPolygon(p, uv, 4, color, texture.get());
        return;
    }
    Vector2 p[kCircleSegments];
    Vector2 uv[kCircleSegments];
    const Vector2 centre = rect.center();
    // Round the outline from the top; any convex outline makes a good fan.
    for (int i = 0; i < kCircleSegments; ++i) {
        // The negative angle runs counter-clockwise with y up: i = 12 gives -90 degrees, the
        // middle of the left edge, with texture coordinate (0, 0.5).
        const float a = -2.0f * Mathf::PI * static_cast<float>(i) / kCircleSegments;
        const float cx = std::sin(a), cy = std::cos(a);
        p[i] = {centre.x + cx * rect.width * 0.5f, centre.y + cy * rect.height * 0.5f};
        uv[i] = {0.5f + cx * 0.5f, 0.5f + cy * 0.5f};
    }
    out.AddPolygon(p, uv, kCircleSegments, color, texture.get());
}

bool RawImage::HitTest(const Vector2& local, const Rect& rect) const {
    if (!circle) return rect.Contains(local);
    // An empty rectangle has no inside, and its zero half-size would be a divisor below.
    if (rect.width <= 0 || rect.height <= 0) return false;
    const Vector2 c = rect.center();
    // Scales the ellipse to a unit circle: in a 200 by 100 rectangle, (50, 25) from the centre
    // gives 0.25 + 0.25, a hit.
    const float dx = (local.x - c.x) / (rect.width * 0.5f);
    const float dy = (local.y - c.y) / (rect.height * 0.5f);
    return dx * dx + dy * dy <= 1.0f;
}

}
