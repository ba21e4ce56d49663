/*
 * Stores a shader pointer with four maps of named property values, and builds such materials from
 * JSON files. Setters insert or replace an entry; getters fall back to a default when there is
 * none. Load checks the name, reads the file and hands the text to FromJson, which fills a new
 * material member by member and returns null at the first malformed one. A half-filled material
 * therefore never reaches the caller, while a texture that cannot be loaded costs only a warning.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataValue.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/render/Texture2D.h"

namespace engine {

// Null is replaced here and in SetShader, because other methods follow shader_ without testing it.
Material::Material(Shader* shader) : shader_(shader ? shader : Shader::errorShader()) {}

// Texture slots are copied with both of their pointers, so the copy refers to the same textures
// and shares ownership of those that were handed over as shared pointers.
Material::Material(const Material& other)
    : Object(other),
      name(other.name),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      colors_(other.colors_),
      textures_(other.textures_),
      floats_(other.floats_),
      vectors_(other.vectors_) {}

// Property values stay when the shader changes. The plain color() may still read another entry
// afterwards, as the new shader's features choose between "_Color" and "_TintColor".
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
    // The maps can be searched with a string_view, but storing a key needs a std::string of its
    // own.
    colors_.insert_or_assign(std::string(property), color);
}

Texture* Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

void Material::SetTexture(std::string_view property, Texture* texture) {
    // The empty second pointer means the material does not own this texture. Replacing the slot
    // also gives up the share in a texture kept there before.
    textures_.insert_or_assign(std::string(property), TextureSlot{Ref<Texture>(texture), nullptr});
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    // Taken before the shared pointer is moved from, since the slot needs both.
    Texture* raw = texture.get();
    textures_.insert_or_assign(std::string(property),
                               TextureSlot{Ref<Texture>(raw), std::move(texture)});
}

Vector2 Material::mainTextureScale() const {
    // Scale sits in x and y, offset in z and w; unset means scale 1 and no offset. Setting a scale
    // of (2, 3) on a new material stores (2, 3, 0, 0).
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
    // The whole vector is written below, so the half that must survive is read first.
    Vector2 offset = mainTextureOffset();
    vectors_["_MainTex_ST"] = Vector4(scale.x, scale.y, offset.x, offset.y);
}
void Material::SetMainTextureOffset(const Vector2& offset) {
    Vector2 scale = mainTextureScale();
    vectors_["_MainTex_ST"] = Vector4(scale.x, scale.y, offset.x, offset.y);
}

// The defaults apply only while no entry exists: a stored 0 for "_Wetness" comes back as 0, not 1.
float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    if (it != floats_.end()) return it->second;
    if (property == "_ReflectionStrength") return 0.5f;
    // The wet road: wet all over, puddles about 3 m across when less.
    if (property == "_Wetness") return 1.0f;
    if (property == "_PuddleScale") return 3.0f;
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

// The built-in defaults of the getters do not count here, only what the shader knows or what was
// stored.
bool Material::HasProperty(std::string_view property) const {
    return shader_->HasProperty(property) || colors_.count(property) || textures_.count(property) ||
           floats_.count(property) || vectors_.count(property);
}

namespace {

bool ReadColor(const DataValue& j, Color& out) {
    if (!j.isArray() || (j.AsArray().size() != 3 && j.AsArray().size() != 4)) return false;
    // Alpha stays 1 when three numbers are given, so [1, 0.5, 0] reads as (1, 0.5, 0, 1). Values
    // are not clamped, and `out` is written only once every element has proved to be a number.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.AsArray().size(); ++i) {
        if (!j.AsArray()[i].isNumber()) return false;
        c[i] = static_cast<float>(j.AsArray()[i].AsNumber());
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// A texture that cannot be had leaves its slot empty (drawn white) with a
// warning, so a material survives a missing picture.
bool LoadTexture(const DataValue& j, std::shared_ptr<Texture>& out, std::string* error) {
    // False is kept for a member of the wrong kind. A name that fails to load returns true with
    // `out` null, and the callers then skip setting the slot.
    if (!j.isString()) {
        if (error) *error = "a texture is not given by name";
        return false;
    }
    std::string why;
    out = Assets::Load<Texture2D>(j.AsString(), &why);
    if (!out) Debug::LogWarning("Material texture \"" + j.AsString() + "\" left out: " + why);
    return true;
}

// An object's members in key order, so a file's settings apply in one order
// whatever order it lists them in.
std::vector<const DataValue::Member*> SortedMembers(const DataValue& object) {
    // The pointers lead into `object`, which must outlive the result.
    std::vector<const DataValue::Member*> members;
    for (const DataValue::Member& m : object.AsObject())
        members.push_back(&m);
    std::sort(members.begin(), members.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    return members;
}

// 3.0 passes and 3.5 does not; NaN fails because it never equals itself. The limits also keep a
// later cast to int exact.
bool IsWholeNumberIn(const DataValue& value, double lowest, double highest) {
    return value.isNumber() && value.AsNumber() == std::floor(value.AsNumber()) &&
           value.AsNumber() >= lowest && value.AsNumber() <= highest;
}

}

std::shared_ptr<Material> Material::FromJson(std::string_view text, std::string* error) {
    std::string parseError;
    // Text that parses but is, say, an array fails in the same branch, without a parse message to
    // append.
    std::optional<DataValue> j = DataValue::Parse(text, &parseError);
    if (!j || !j->isObject()) {
        if (error) *error = j ? "not a JSON object" : "not a JSON object (" + parseError + ")";
        return nullptr;
    }
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    const DataValue* shader = j->Find("shader");
    if (!shader || !shader->isString()) return fail("\"shader\" is missing");
    // An unknown shader still gives a material (drawn in the error colour),
    // with the reason logged by Shader::Find.
    auto material = std::make_shared<Material>(Shader::Find(shader->AsString()));
    // The shader had to be read before this loop, because SetColor(c) picks its property from the
    // shader's features. In key order "color" precedes "colors" and "mainTexture" precedes
    // "textures", so an entry for the same property in the longer lists wins.
    for (const DataValue::Member* member : SortedMembers(*j)) {
        const auto& [key, value] = *member;
        if (key == "shader") continue;
        if (key == "color") {
            Color c;
            if (!ReadColor(value, c)) return fail("\"color\" is not a colour [r, g, b, a]");
            material->SetColor(c);
        } else if (key == "mainTexture") {
            // Null stands for no main texture. Inside "textures" a null is not accepted and fails
            // the whole material.
            if (value.isNull()) continue;
            std::shared_ptr<Texture> texture;
            // LoadTexture has already filled in the error, so `fail` is not used here.
            if (!LoadTexture(value, texture, error)) return nullptr;
            if (texture) material->SetMainTexture(std::move(texture));
        } else if (key == "textures") {
            if (!value.isObject()) return fail("\"textures\" is not an object");
            for (const DataValue::Member* tex : SortedMembers(value)) {
                std::shared_ptr<Texture> texture;
                if (!LoadTexture(tex->second, texture, error)) return nullptr;
                if (texture) material->SetTexture(tex->first, std::move(texture));
            }
        } else if (key == "colors") {
            if (!value.isObject()) return fail("\"colors\" is not an object");
            for (const DataValue::Member* col : SortedMembers(value)) {
                Color c;
                if (!ReadColor(col->second, c))
                    return fail("colour \"" + col->first + "\" is not [r, g, b, a]");
                material->SetColor(col->first, c);
            }
        } else if (key == "floats") {
            if (!value.isObject()) return fail("\"floats\" is not an object");
            for (const DataValue::Member* f : SortedMembers(value)) {
                if (!f->second.isNumber())
                    return fail("float \"" + f->first + "\" is not a number");
                material->SetFloat(f->first, static_cast<float>(f->second.AsNumber()));
            }
        } else if (key == "renderQueue") {
            if (!IsWholeNumberIn(value, 0, 5000))
                return fail("\"renderQueue\" is not a whole number 0..5000");
            material->SetRenderQueue(static_cast<int>(value.AsNumber()));
        } else if (key == "mainTextureScale" || key == "mainTextureOffset") {
            const bool pair = value.isArray() && value.AsArray().size() == 2 &&
                              value.AsArray()[0].isNumber() && value.AsArray()[1].isNumber();
            if (!pair) return fail("\"" + key + "\" is not [x, y]");
            Vector2 v(static_cast<float>(value.AsArray()[0].AsNumber()),
                      static_cast<float>(value.AsArray()[1].AsNumber()));
            // Each setter keeps the other's half of the vector, so the order of the two keys does
            // not matter.
            if (key == "mainTextureScale")
                material->SetMainTextureScale(v);
            else
                material->SetMainTextureOffset(v);
        } else {
            // An unknown key rejects the file, so a misspelt setting is reported instead of
            // silently ignored.
            return fail("unknown member \"" + key + "\"");
        }
    }
    return material;
}

std::shared_ptr<Material> Material::Load(std::string_view name, std::string* error) {
    // The name becomes part of a path. "cars/red" is accepted and means cars/red.json below the
    // materials folder. The test for an empty name must come first, as front() needs a character.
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
    // Takes the reason from whichever step fails, reading or parsing. The log gets that detail
    // with the path, the caller only a short message.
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
