#include "platform/render/Material.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/render/Texture2D.h"

namespace engine {

Material::Material(Shader* shader) : shader_(shader ? shader : Shader::errorShader()) {}

Material::Material(const Material& other)
    : Object(other),
      name(other.name),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      colors_(other.colors_),
      textures_(other.textures_),
      floats_(other.floats_),
      vectors_(other.vectors_) {}

void Material::SetShader(Shader* shader) {
    shader_ = shader ? shader : Shader::errorShader();
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    if (it != colors_.end()) return it->second;
    // The particle tint defaults to mid grey, as its shader doubles it.
    if (property == "_TintColor") return {0.5f, 0.5f, 0.5f, 0.5f};
    return Color::white;
}

void Material::SetColor(std::string_view property, const Color& color) {
    colors_.insert_or_assign(std::string(property), color);
}

Texture* Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

void Material::SetTexture(std::string_view property, Texture* texture) {
    textures_.insert_or_assign(std::string(property), TextureSlot{Ref<Texture>(texture), nullptr});
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    Texture* raw = texture.get();
    textures_.insert_or_assign(std::string(property),
                               TextureSlot{Ref<Texture>(raw), std::move(texture)});
}

Vector2 Material::mainTextureScale() const {
    Vector4 st =
        vectors_.count("_MainTex_ST") ? vectors_.find("_MainTex_ST")->second : Vector4(1, 1, 0, 0);
    return {st.x, st.y};
}
Vector2 Material::mainTextureOffset() const {
    Vector4 st =
        vectors_.count("_MainTex_ST") ? vectors_.find("_MainTex_ST")->second : Vector4(1, 1, 0, 0);
    return {st.z, st.w};
}
void Material::SetMainTextureScale(const Vector2& scale) {
    Vector2 offset = mainTextureOffset();
    vectors_["_MainTex_ST"] = Vector4(scale.x, scale.y, offset.x, offset.y);
}
void Material::SetMainTextureOffset(const Vector2& offset) {
    Vector2 scale = mainTextureScale();
    vectors_["_MainTex_ST"] = Vector4(scale.x, scale.y, offset.x, offset.y);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    if (it != floats_.end()) return it->second;
    if (property == "_ReflectionStrength") return 0.5f;
    return 0.0f;
}
void Material::SetFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
}
Vector4 Material::GetVector(std::string_view property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? Vector4::zero : it->second;
}
void Material::SetVector(std::string_view property, const Vector4& value) {
    vectors_.insert_or_assign(std::string(property), value);
}

bool Material::HasProperty(std::string_view property) const {
    return shader_->HasProperty(property) || colors_.count(property) || textures_.count(property) ||
           floats_.count(property) || vectors_.count(property);
}

namespace {

bool ReadColor(const nlohmann::json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// A texture that cannot be had leaves its slot empty (drawn white) with a
// warning, so a material survives a missing picture.
bool LoadTexture(const nlohmann::json& j, std::shared_ptr<Texture>& out, std::string* error) {
    if (!j.is_string()) {
        if (error) *error = "a texture is not given by name";
        return false;
    }
    std::string why;
    out = Assets::Load<Texture2D>(j.get<std::string>(), &why);
    if (!out)
        Debug::LogWarning("Material texture \"" + j.get<std::string>() + "\" left out: " + why);
    return true;
}

}

std::shared_ptr<Material> Material::FromJson(std::string_view text, std::string* error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return nullptr;
    }
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!j.contains("shader") || !j["shader"].is_string()) return fail("\"shader\" is missing");
    std::string shaderName = j["shader"].get<std::string>();
    // An unknown shader still gives a material (drawn in the error colour),
    // with the reason logged by Shader::Find.
    auto material = std::make_shared<Material>(Shader::Find(shaderName));
    for (const auto& [key, value] : j.items()) {
        if (key == "shader") continue;
        if (key == "color") {
            Color c;
            if (!ReadColor(value, c)) return fail("\"color\" is not a colour [r, g, b, a]");
            material->SetColor(c);
        } else if (key == "mainTexture") {
            if (value.is_null()) continue;
            std::shared_ptr<Texture> texture;
            if (!LoadTexture(value, texture, error)) return nullptr;
            if (texture) material->SetMainTexture(std::move(texture));
        } else if (key == "textures") {
            if (!value.is_object()) return fail("\"textures\" is not an object");
            for (const auto& [prop, tex] : value.items()) {
                std::shared_ptr<Texture> texture;
                if (!LoadTexture(tex, texture, error)) return nullptr;
                if (texture) material->SetTexture(prop, std::move(texture));
            }
        } else if (key == "colors") {
            if (!value.is_object()) return fail("\"colors\" is not an object");
            for (const auto& [prop, col] : value.items()) {
                Color c;
                if (!ReadColor(col, c)) return fail("colour \"" + prop + "\" is not [r, g, b, a]");
                material->SetColor(prop, c);
            }
        } else if (key == "floats") {
            if (!value.is_object()) return fail("\"floats\" is not an object");
            for (const auto& [prop, f] : value.items()) {
                if (!f.is_number()) return fail("float \"" + prop + "\" is not a number");
                material->SetFloat(prop, f.get<float>());
            }
        } else if (key == "renderQueue") {
            if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 5000)
                return fail("\"renderQueue\" is not a whole number 0..5000");
            material->SetRenderQueue(value.get<int>());
        } else if (key == "mainTextureScale" || key == "mainTextureOffset") {
            if (!value.is_array() || value.size() != 2 || !value[0].is_number() ||
                !value[1].is_number())
                return fail("\"" + key + "\" is not [x, y]");
            Vector2 v(value[0].get<float>(), value[1].get<float>());
            if (key == "mainTextureScale")
                material->SetMainTextureScale(v);
            else
                material->SetMainTextureOffset(v);
        } else {
            return fail("unknown member \"" + key + "\"");
        }
    }
    return material;
}

std::shared_ptr<Material> Material::Load(std::string_view name, std::string* error) {
    if (name.empty() || name.find("..") != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.front() == '/') {
        if (error) *error = "\"" + std::string(name) + "\" is not a material name";
        return nullptr;
    }
    auto path = Application::assetsPath() / "materials" / (std::string(name) + ".json");
    if (!std::filesystem::exists(path)) {
        if (error) *error = "no material named \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string why;
    std::optional<std::string> text = ReadWholeFile(path, &why);
    std::shared_ptr<Material> material = text ? FromJson(*text, &why) : nullptr;
    if (!material) {
        Debug::LogError("Material " + path.string() + ": " + why);
        if (error) *error = "material \"" + std::string(name) + "\" is damaged";
        return nullptr;
    }
    material->name = std::string(name);
    return material;
}

}
