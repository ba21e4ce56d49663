#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace engine {

// A shader with its property values: colours ("_Color", "_TintColor"),
// textures ("_MainTex", "_ReflectionTex"), floats and vectors. Textures are
// held weakly (a destroyed render texture reads as none) unless handed over as
// shared pointers. Assets load from assets/materials/NAME.json:
//   { "shader": "Standard", "color": [r, g, b, a], "mainTexture": "name",
//     "textures": { "_Prop": "name" }, "colors": { "_Prop": [r, g, b, a] },
//     "floats": { "_Prop": 0.5 }, "renderQueue": 3000 }
class Material : public Object {
public:
    explicit Material(Shader* shader = nullptr);
    // A copy with the same shader and values (a renderer's material instance).
    Material(const Material& other);

    std::string name;

    Shader* shader() const { return shader_; }
    // Null gives the error shader.
    void SetShader(Shader* shader);

    Color color() const { return GetColor(colorProperty()); }
    void SetColor(const Color& color) { SetColor(colorProperty(), color); }
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& color);

    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }
    void SetMainTexture(std::shared_ptr<Texture> texture) {
        SetTexture("_MainTex", std::move(texture));
    }
    Texture* GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, Texture* texture);
    // Keeps the texture alive as long as the material holds it.
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    Vector2 mainTextureScale() const;
    Vector2 mainTextureOffset() const;
    void SetMainTextureScale(const Vector2& scale);
    void SetMainTextureOffset(const Vector2& offset);

    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    Vector4 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, const Vector4& value);

    // The shader reads it, or a value was set for it.
    bool HasProperty(std::string_view property) const;

    // The material's own queue when set (>= 0), else the shader's.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    // Drawn after the opaque geometry, back to front.
    bool isTransparent() const { return renderQueue() > 2500; }

    static std::shared_ptr<Material> FromJson(std::string_view text, std::string* error);
    // Asset loader: assets/materials/NAME.json.
    static std::shared_ptr<Material> Load(std::string_view name, std::string* error);

private:
    struct TextureSlot {
        Ref<Texture> texture;
        std::shared_ptr<Texture> keep;
    };
    const char* colorProperty() const {
        return shader_->features().tintColor ? "_TintColor" : "_Color";
    }

    Shader* shader_;
    int renderQueue_ = -1;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
};

}
