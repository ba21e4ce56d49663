/*
 * Turns a string into a mesh of textured quads, one per visible letter, using the metrics of the
 * default glyph atlas. BuildMesh does the work in three passes: it splits the text into lines of
 * coloured letters, measures the lines, then places the quads around the anchor. The result is
 * kept in mesh_ together with a key of its inputs, so asking again without a change costs only the
 * key. PrepareMesh and bounds() both go through BuildMesh, so whichever comes first builds the
 * mesh.
 */
#include "platform/render/TextMesh.h"

#include <algorithm>
#include <optional>

#include "platform/core/Transform.h"
#include "platform/render/GlyphAtlas.h"

namespace engine {

namespace {

std::shared_ptr<Material> DefaultTextMaterial() {
    // Built on first use and then shared by each text without a material of its own, so a change
    // to it shows on all of them.
    static std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("GUI/Text Shader"));
        m->name = "Font Material";
        m->SetMainTexture(std::static_pointer_cast<Texture>(GlyphAtlas::Default().texture()));
        return m;
    }();
    return material;
}

// Next code point of UTF-8 text; bad bytes read as '?'.
std::uint32_t NextCodePoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte's top bits give the number of bytes that follow: 110 one, 1110 two, 11110
    // three. A stray continuation byte matches none and gives -1.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return '?';
    // The mask keeps the payload bits of the lead byte. For C3 A9 that is C3 & 1F = 3, then 3 << 6
    // | 29 = E9, the letter é.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is read again as the start of the next
        // character. The size test comes first and covers text cut off inside a sequence.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// The colour is settled while the tags are parsed, so the layout passes need not know about rich
// text.
struct Letter {
    std::uint32_t cp;
    Color color;
};

}

TextMesh::TextMesh() {
    castShadows = false;
    receiveShadows = false;
}

// mesh_ and builtKey_ are left out on purpose of the copy: each text owns its mesh, and the copy
// builds one on first use. A new public field has to be added to this list.
TextMesh::TextMesh(const TextMesh& other)
    : Renderer(other),
      text(other.text),
      offsetZ(other.offsetZ),
      characterSize(other.characterSize),
      lineSpacing(other.lineSpacing),
      anchor(other.anchor),
      alignment(other.alignment),
      fontSize(other.fontSize),
      richText(other.richText),
      color(other.color) {}

void TextMesh::Reflect(FieldList<TextMesh>& f) {
    ReflectRenderer(f);
    f.Field("text", &TextMesh::text);
    f.Field("offsetZ", &TextMesh::offsetZ).Unit("m");
    f.Field("characterSize", &TextMesh::characterSize);
    f.Field("lineSpacing", &TextMesh::lineSpacing);
    f.Field("anchor", &TextMesh::anchor);
    f.Field("alignment", &TextMesh::alignment);
    f.Field("fontSize", &TextMesh::fontSize).Range(0, 500);
    f.Field("richText", &TextMesh::richText);
    f.Field("color", &TextMesh::color);
}

void TextMesh::Awake() {
    // Only an empty list is filled, so materials assigned beforehand are kept.
    if (sharedMaterials.empty()) SetSharedMaterial(DefaultTextMaterial());
}

const Mesh& TextMesh::BuildMesh() {
    // Holds each input that shapes the mesh. A new field that affects the layout or colours must
    // be added here, or changing it would leave the old mesh in place.
    std::string key = text + '\x1f' + std::to_string(offsetZ) + '/' +
                      std::to_string(characterSize) + '/' + std::to_string(lineSpacing) + '/' +
                      std::to_string(static_cast<int>(anchor)) + '/' +
                      std::to_string(static_cast<int>(alignment)) + '/' + std::to_string(fontSize) +
                      '/' + (richText ? "1" : "0") + Color::ToHtmlRGBA(color);
    if (mesh_ && key == builtKey_) return *mesh_;
    builtKey_ = std::move(key);
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "Text";
        mesh_->MarkDynamic();
    }
    const GlyphAtlas& atlas = GlyphAtlas::Default();
    // Letters per line, with colours from the rich-text tags.
    std::vector<std::vector<Letter>> lines(1);
    // The bottom entry is the text's own colour and is never popped, so back() is valid even after
    // a surplus closing tag.
    std::vector<Color> colorStack{color};
    for (size_t i = 0; i < text.size();) {
        if (richText && text[i] == '<') {
            size_t close = text.find('>', i);
            // A '<' without a closing '>' is not a tag and is drawn as a letter.
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.rfind("color=", 0) == 0) {
                    std::string value = tag.substr(6);
                    if (!value.empty() && value.front() == '"' && value.back() == '"' &&
                        value.size() >= 2)
                        value = value.substr(1, value.size() - 2);
                    std::optional<Color> c = Color::FromHex(value);
                    if (!c && value.front() != '#') c = Color::FromHex(value);
                    if (c)
                        colorStack.push_back(Color(c->r, c->g, c->b, c->a * color.a));
                    else
                        known = false;
                } else if (tag == "/color") {
                    if (colorStack.size() > 1) colorStack.pop_back();
                } else if (!(tag == "b" || tag == "/b" || tag == "i" || tag == "/i" ||
                             tag == "/size" || tag.rfind("size=", 0) == 0)) {
                    known = false;
                }
                // Tags that are not understood fall through and are drawn as written, starting
                // with their '<'.
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        std::uint32_t cp = NextCodePoint(text, i);
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        if (cp == '\r') continue;
        lines.back().push_back({cp, colorStack.back()});
    }
    // Scale from atlas units to object units: characterSize 0.5 with fontSize 20 gives 1.0, with
    // fontSize 0 it gives 0.5.
    const float unit = characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) / 10.0f;
    const float lineStep = atlas.lineHeight() * lineSpacing * unit;
    std::vector<float> widths;
    float maxWidth = 0.0f;
    for (const auto& line : lines) {
        float w = 0.0f;
        for (const Letter& l : line)
            w += atlas.Get(l.cp).advance * unit;
        widths.push_back(w);
        maxWidth = std::max(maxWidth, w);
    }
    const float totalHeight = lineStep * static_cast<float>(lines.size());
    // The enum's values run row by row in threes, which this split relies on: MiddleRight is 5, so
    // column 2 and row 1.
    const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    // The block's top-left corner relative to the object's origin.
    float left = col == 0 ? 0.0f : col == 1 ? -maxWidth * 0.5f : -maxWidth;
    float top = row == 0 ? 0.0f : row == 1 ? totalHeight * 0.5f : totalHeight;
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color32> colors;
    std::vector<int> tri;
    for (size_t li = 0; li < lines.size(); ++li) {
        // Alignment moves a line within the widest one, separately from the anchor: with widths 4
        // and 6 the shorter line starts 1 further right when centred and 2 when right-aligned.
        float x = left + (alignment == TextAlignment::Left     ? 0.0f
                          : alignment == TextAlignment::Center ? (maxWidth - widths[li]) * 0.5f
                                                               : maxWidth - widths[li]);
        // Y points up, so later lines are lower. With top 0, line step 1.2, ascent 0.8 and unit 1,
        // the second baseline is at -2.0.
        float baseline = top - lineStep * static_cast<float>(li) - atlas.ascent() * unit;
        for (const Letter& l : lines[li]) {
            const GlyphAtlas::Glyph& g = atlas.Get(l.cp);
            // A space gets no quad but still moves the pen below.
            if (l.cp != ' ') {
                // Seen from -Z, +X runs to the viewer's right.
                float x0 = x + g.offsetMin.x * unit, x1 = x + g.offsetMax.x * unit;
                float y0 = baseline + g.offsetMin.y * unit, y1 = baseline + g.offsetMax.y * unit;
                int base = static_cast<int>(v.size());
                v.insert(
                    v.end(),
                    {{x0, y0, offsetZ}, {x1, y0, offsetZ}, {x0, y1, offsetZ}, {x1, y1, offsetZ}});
                uv.insert(uv.end(), {{g.uvMin.x, g.uvMin.y},
                                     {g.uvMax.x, g.uvMin.y},
                                     {g.uvMin.x, g.uvMax.y},
                                     {g.uvMax.x, g.uvMax.y}});
                Color32 c(l.color);
                colors.insert(colors.end(), {c, c, c, c});
                // Corners are stored bottom left, bottom right, top left, top right, and both
                // triangles run clockwise as seen from -Z. The third quad has base 8 and gives 8,
                // 10, 9 and 10, 11, 9.
                tri.insert(tri.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
            }
            x += g.advance * unit;
        }
    }
    // The old indices go first, since a shorter text would otherwise leave them pointing past the
    // new vertices. The new ones are set once the vertices are in place.
    mesh_->SetTriangles({});
    mesh_->SetVertices(std::move(v));
    mesh_->SetUVs(std::move(uv));
    mesh_->SetColors32(std::move(colors));
    std::vector<Vector3> normals(mesh_->vertexCount(), Vector3::back);
    mesh_->SetNormals(std::move(normals));
    mesh_->SetTriangles(std::move(tri));
    mesh_->RecalculateBounds();
    return *mesh_;
}

const Mesh* TextMesh::PrepareMesh(const Camera&, Matrix4x4& localToWorld) {
    const Mesh& m = BuildMesh();
    localToWorld = transform()->localToWorldMatrix();
    return &m;
}

Bounds TextMesh::bounds() const {
    // mesh() is null before the first build and stale after a text change, so the mesh is brought
    // up to date first. The cast writes to mesh_ and builtKey_, so a TextMesh must not itself be
    // defined const.
    const_cast<TextMesh*>(this)->BuildMesh();
    return Renderer::bounds();
}

}
