/*
 * Turns an image's settings into triangles for the mesh builder. Populate first fits the rectangle
 * to the sprite's aspect if asked, then takes one of three paths: a fill polygon, a nine-cell grid
 * for sliced sprites, or a single quad. FillPolygon cuts bars directly and leaves the radial
 * methods to Pie, which walks the rectangle's outline between two rays. Positions run y up while
 * texture v runs down, so each path flips v.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/UIMeshBuilder.h"

namespace engine::ui {

namespace {

// Texture coordinates of a point of `rect` for a sprite showing `uv`.
Vector2 UVAt(const Vector2& p, const Rect& rect, const Rect& uv) {
    // A rectangle with no width or height maps to 0 on that axis instead of dividing by zero.
    float nx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
    float ny = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
    return {uv.x + nx * uv.width, uv.y + (1 - ny) * uv.height};
}

// Where a ray from `c` (inside or on the rectangle) leaves it.
Vector2 RayExit(const Vector2& c, const Vector2& dir, const Rect& r) {
    // Rounding makes the cosine of 90° a tiny negative number. From a centre on the left edge that
    // would count as leaving at once, giving t = 0 and collapsing the ray to its start, so such
    // components are taken as zero.
    float dx = std::abs(dir.x) < 1e-6f ? 0 : dir.x;
    float dy = std::abs(dir.y) < 1e-6f ? 0 : dir.y;
    float tx = dx > 0 ? (r.xMax() - c.x) / dx : dx < 0 ? (r.xMin() - c.x) / dx : Mathf::Infinity;
    float ty = dy > 0 ? (r.yMax() - c.y) / dy : dy < 0 ? (r.yMin() - c.y) / dy : Mathf::Infinity;
    // The side reached first is where the ray leaves. With no direction at all both are infinite,
    // and the centre itself is returned.
    float t = std::min(tx, ty);
    if (!std::isfinite(t)) t = 0;
    return {c.x + dir.x * t, c.y + dir.y * t};
}

// A pie from `center` starting at `startDeg`, sweeping `sweepDeg` (positive
// counter-clockwise), cut by the rectangle.
void Pie(const Rect& r, const Vector2& center, float startDeg, float sweepDeg,
         std::vector<Vector2>& out) {
    if (std::abs(sweepDeg) < 1e-4f) return;
    // Offsets are measured along the sweep, whichever way it turns, so one ascending sort serves
    // both directions.
    float sign = sweepDeg > 0 ? 1.0f : -1.0f;
    float sweep = std::abs(sweepDeg);
    struct Stop {
        float offset;
        Vector2 point;
    };
    std::vector<Stop> stops;
    auto dirAt = [&](float offset) {
        float a = (startDeg + sign * offset) * Mathf::Deg2Rad;
        return Vector2(std::cos(a), std::sin(a));
    };
    stops.push_back({0, RayExit(center, dirAt(0), r)});
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (const Vector2& k : corners) {
        Vector2 d = k - center;
        // A corner that coincides with the centre, as in Radial90, has no direction from it.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // For a clockwise sweep from 90°, a corner at 45° gives -(45 - 90) = 45. fmod keeps the
        // sign of its input, hence the added turn for negatives. Corners within 0.001° of either
        // end are dropped, as the ray exits already stand there.
        float off = std::fmod(sign * (a - startDeg), 360.0f);
        if (off < 0) off += 360.0f;
        if (off > 1e-3f && off < sweep - 1e-3f) stops.push_back({off, k});
    }
    std::sort(stops.begin(), stops.end(),
              [](const Stop& a, const Stop& b) { return a.offset < b.offset; });
    // Added after the sort, since the corners kept all lie before the end. On a full turn this
    // point meets the first and closes the shape.
    stops.push_back({sweep, RayExit(center, dirAt(sweep), r)});
    out.push_back(center);
    for (const Stop& s : stops)
        out.push_back(s.point);
}

}

void Image::FillPolygon(const Rect& r, FillMethod method, int origin, float amount, bool clockwise,
                        std::vector<Vector2>& out) {
    out.clear();
    // NaN and infinite amounts draw nothing.
    amount = std::isfinite(amount) ? Mathf::Clamp01(amount) : 0.0f;
    if (amount <= 0) return;
    float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
    switch (method) {
        case FillMethod::Horizontal: {
            float w = (x1 - x0) * amount;
            // At amount 0.25 a bar 200 wide keeps its right 50 units for origin 1 and its left 50
            // for any other value.
            if (origin == 1)
                x0 = x1 - w;
            else
                x1 = x0 + w;
            out = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
            return;
        }
        case FillMethod::Vertical: {
            float h = (y1 - y0) * amount;
            if (origin == 1)
                y0 = y1 - h;
            else
                y1 = y0 + h;
            out = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
            return;
        }
        case FillMethod::Radial90: {
            // Around a corner, from the edge that a clockwise sweep starts on.
            static const Vector2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float kClockwiseStart[4] = {90, 0, 270, 180};
            int o = std::clamp(origin, 0, 3);
            Vector2 c = r.NormalizedToPoint(kCorner[o]);
            // Both directions cover the same quarter from opposite edges: at the bottom left,
            // clockwise runs from 90° down to 0° and counter-clockwise from 0° up to 90°.
            float start = clockwise ? kClockwiseStart[o] : kClockwiseStart[o] - 90;
            Pie(r, c, start, (clockwise ? -90.0f : 90.0f) * amount, out);
            return;
        }
        case FillMethod::Radial180: {
            static const Vector2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float kClockwiseStart[4] = {180, 90, 0, 270};
            int o = std::clamp(origin, 0, 3);
            Vector2 c = r.NormalizedToPoint(kEdge[o]);
            // From the bottom edge's middle, clockwise starts towards the left at 180° and
            // counter-clockwise towards the right at 0°; both pass over the top.
            float start = clockwise ? kClockwiseStart[o] : kClockwiseStart[o] - 180;
            Pie(r, c, start, (clockwise ? -180.0f : 180.0f) * amount, out);
            return;
        }
        case FillMethod::Radial360: {
            static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            int o = std::clamp(origin, 0, 3);
            // Both directions start on the same side here. In a square, a clockwise quarter from
            // the top yields the centre, the top middle, the top right corner and the right
            // middle.
            Pie(r, r.center(), kStart[o], (clockwise ? -360.0f : 360.0f) * amount, out);
            return;
        }
    }
}

void Image::Populate(UIMeshBuilder& out, const Rect& rectIn, float /*pixelsPerUnit*/) {
    Sprite* s = sprite.get();
    const engine::Image* texture = s ? s->texture.get() : nullptr;
    Rect uv = s ? s->uvRect() : Rect(0, 0, 1, 1);
    Rect rect = rectIn;
    // The rectangle only shrinks, about its centre: a 100 × 50 sprite in 200 × 200 is drawn at 200
    // × 100.
    if (preserveAspect && s && s->rect.width > 0 && s->rect.height > 0 && rect.height != 0 &&
        type != ImageType::Sliced) {
        float spriteAspect = s->rect.width / s->rect.height;
        float rectAspect = rect.width / rect.height;
        Vector2 c = rect.center();
        if (spriteAspect > rectAspect)
            rect.height = rect.width / spriteAspect;
        else
            rect.width = rect.height * spriteAspect;
        rect.SetCenter(c);
    }

    if (type == ImageType::Filled) {
        std::vector<Vector2> poly;
        FillPolygon(rect, fillMethod, fillOrigin, fillAmount, fillClockwise, poly);
        if (poly.size() < 3) return;
        // Coordinates are taken against the whole rectangle, so a partial fill uncovers part of
        // the picture instead of squeezing all of it in.
        std::vector<Vector2> uvs(poly.size());
        for (size_t i = 0; i < poly.size(); ++i)
            uvs[i] = UVAt(poly[i], rect, uv);
        out.AddPolygon(poly.data(), uvs.data(), static_cast<int>(poly.size()), color, texture);
        return;
    }

    if (type == ImageType::Sliced && s &&
        (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0)) {
        Vector4 b = s->borderUnits();  // left, bottom, right, top
        // Borders shrink together when the rectangle is smaller than they are.
        float sx = b.x + b.z > rect.width && b.x + b.z > 0 ? rect.width / (b.x + b.z) : 1.0f;
        float sy = b.y + b.w > rect.height && b.y + b.w > 0 ? rect.height / (b.y + b.w) : 1.0f;
        // With side borders of 30 each in a width of 40, sx is 2/3 and both inner edges meet at
        // 20. The middle column is then empty and the loop skips it.
        float xs[4] = {rect.xMin(), rect.xMin() + b.x * sx, rect.xMax() - b.z * sx, rect.xMax()};
        float ys[4] = {rect.yMin(), rect.yMin() + b.y * sy, rect.yMax() - b.w * sy, rect.yMax()};
        float tw = texture ? static_cast<float>(texture->width) : 1.0f;
        float th = texture ? static_cast<float>(texture->height) : 1.0f;
        // Texture cuts use the sprite's own border and ignore sx and sy, so shrunken borders show
        // their full art at a smaller scale.
        float us[4] = {uv.x, uv.x + s->border.x / tw, uv.x + uv.width - s->border.z / tw,
                       uv.x + uv.width};
        // v runs down the texture: the bottom border is at the sprite's bottom rows.
        float vs[4] = {uv.y + uv.height, uv.y + uv.height - s->border.y / th,
                       uv.y + s->border.w / th, uv.y};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                Rect cell = Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]);
                // vs falls as j rises, so the upper row's value is the minimum.
                Rect cellUV = Rect::MinMaxRect(us[i], vs[j + 1], us[i + 1], vs[j]);
                out.AddRect(cell, cellUV, color, texture);
            }
        }
        return;
    }
    // Sliced images without a sprite or without borders end up here too.
    out.AddRect(rect, uv, color, texture);
}

}
