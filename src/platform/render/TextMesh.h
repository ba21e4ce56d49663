#pragma once

#include <memory>
#include <string>

#include "platform/core/Reflect.h"
#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextAnchor.h"

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
LEANLINE_REFLECT_ENUM(TextAlignment, {"Left", 0}, {"Center", 1}, {"Right", 2})

// Text as a mesh in the world (name tags, the 3D speedometer). The letters
// lie in the object's XY plane, read from its -Z side (as a quad faces a
// default camera), one line = characterSize × fontSize / 10 world units
// (fontSize 0 counts as 10). UTF-8 text; Latin-1 letters are drawn. With
// `richText`, <color=#RRGGBB>..</color> (or a colour name) colours a span;
// other tags (<b>, <i>, <size=..>) are taken out.
class TextMesh : public Renderer {
public:
    TextMesh();
    TextMesh(const TextMesh& other);

    std::string text;
    float offsetZ = 0.0f;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    int fontSize = 0;
    bool richText = true;
    Color color = Color::white;

    static void Reflect(FieldList<TextMesh>& f);

    void Awake() override;
    const Mesh* PrepareMesh(const Camera& camera, Matrix4x4& localToWorld) override;
    Bounds bounds() const override;
    // The mesh for the current text (rebuilt when anything changed).
    const Mesh& BuildMesh();

protected:
    const Mesh* mesh() const override { return mesh_.get(); }

private:
    std::shared_ptr<Mesh> mesh_;
    std::string builtKey_;
};

}
