/*
 * Turns convex polygons in element space into the vertices, indices and commands of one draw list.
 * Each polygon passes the size and alpha checks, gets a command whose state matches, and is
 * appended as a triangle fan through the current transform. Transform, colour multiplier and clip
 * are sticky state, so a caller sets them before adding geometry and they hold until changed.
 * Drawing order is the order of the calls, since only the last command can ever be extended.
 */
#include "platform/ui/UIMeshBuilder.h"

#include "platform/ui/Font.h"

namespace engine::ui {

UIDrawCommand& UIMeshBuilder::CommandFor(const engine::Image* texture, bool isFont,
                                         const engine::Texture* sceneTexture) {
    // Only the last command is a candidate: joining an earlier one would draw this polygon beneath
    // what was added in between.
    if (!list_.commands.empty()) {
        UIDrawCommand& last = list_.commands.back();
        bool sameClip = last.clip == clip_.has_value() && (!clip_ || last.clipRect == *clip_);
        // The command's index range must also end at the tail of the list, because a command
        // describes one unbroken run of indices.
        if (last.texture == texture && last.isFont == isFont && last.sceneTexture == sceneTexture &&
            sameClip && last.firstIndex + last.indexCount == list_.indices.size())
            return last;
    }
    UIDrawCommand cmd;
    cmd.texture = texture;
    cmd.isFont = isFont;
    cmd.sceneTexture = sceneTexture;
    cmd.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
    cmd.clip = clip_.has_value();
    if (clip_) cmd.clipRect = *clip_;
    list_.commands.push_back(cmd);
    return list_.commands.back();
}

void UIMeshBuilder::AddPolygon(const Vector2* positions, const Vector2* uvs, int count,
                               const Color& color, const engine::Image* texture, bool isFont) {
    if (count < 3) return;
    Color c = color * multiplier_;
    // Leaving before CommandFor keeps an invisible polygon from adding an empty command.
    if (c.a <= 0.0f) return;
    // A plain-colour polygon right after text joins the text's command by
    // sampling the atlas page's solid block: fewer draw calls for the usual
    // panel, label, panel, label order.
    bool solid = false;
    if (!texture && !isFont && !list_.commands.empty()) {
        const UIDrawCommand& last = list_.commands.back();
        bool sameClip = last.clip == clip_.has_value() && (!clip_ || last.clipRect == *clip_);
        if (last.isFont && last.texture && sameClip) {
            texture = last.texture;
            isFont = true;
            solid = true;
        }
    }
    // The reference from CommandFor points into the command vector. It holds here because
    // AppendFan grows only vertices and indices.
    AppendFan(CommandFor(texture, isFont), positions, uvs, count, c, solid);
}

void UIMeshBuilder::AddPolygon(const Vector2* positions, const Vector2* uvs, int count,
                               const Color& color, const engine::Texture* sceneTexture) {
    if (count < 3) return;
    Color c = color * multiplier_;
    if (c.a <= 0.0f) return;
    AppendFan(CommandFor(nullptr, false, sceneTexture), positions, uvs, count, c, false);
}

void UIMeshBuilder::AppendFan(UIDrawCommand& cmd, const Vector2* positions, const Vector2* uvs,
                              int count, const Color& c, bool solid) {
    auto base = static_cast<std::uint32_t>(list_.vertices.size());
    float height = static_cast<float>(list_.screenHeight);
    for (int i = 0; i < count; ++i) {
        Vector2 p = transform_.Apply(positions[i]);
        Vector2 uv = solid ? Vector2(Font::kSolidTexelUV, Font::kSolidTexelUV) : uvs[i];
        // With a height of 720, a point at y 700 lands at 20, near the top.
        list_.vertices.push_back({{p.x, height - p.y}, uv, c});
    }
    // Four corners with base 8 give 8, 9, 10 and 8, 10, 11: two triangles, so the command grows by
    // (4 - 2) * 3 = 6 indices.
    for (int i = 1; i + 1 < count; ++i) {
        list_.indices.push_back(base);
        list_.indices.push_back(base + static_cast<std::uint32_t>(i));
        list_.indices.push_back(base + static_cast<std::uint32_t>(i + 1));
    }
    cmd.indexCount += static_cast<std::uint32_t>((count - 2) * 3);
}

void UIMeshBuilder::AddRect(const Rect& r, const Rect& uv, const Color& color,
                            const engine::Image* texture, bool isFont) {
    const Vector2 p[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // Texture rows run from the top: the rectangle's bottom takes the larger v.
    const Vector2 t[4] = {{uv.x, uv.y + uv.height},
                          {uv.x, uv.y},
                          {uv.x + uv.width, uv.y},
                          {uv.x + uv.width, uv.y + uv.height}};
    AddPolygon(p, t, 4, color, texture, isFont);
}

}
