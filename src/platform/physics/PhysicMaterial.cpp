/*
 * Loads surface materials from JSON and combines two of them into the friction and bounce of a
 * contact. Load runs the file through the reflected fields, gathers field errors in a
 * MaterialLoadContext, then pulls the numbers into range with a warning. The two public combine
 * functions replace a null material with default values and let the higher-ranked mode of the pair
 * pick the formula.
 */
#include "platform/physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/DataValue.h"
#include "platform/core/Debug.h"

namespace engine {

void PhysicMaterial::Reflect(FieldList<PhysicMaterial>& f) {
    f.Field("name", &PhysicMaterial::name);
    f.Field("dynamicFriction", &PhysicMaterial::dynamicFriction).Range(0, 1e3f);
    f.Field("staticFriction", &PhysicMaterial::staticFriction).Range(0, 1e3f);
    f.Field("bounciness", &PhysicMaterial::bounciness).Range(0, 1);
    f.Field("frictionCombine", &PhysicMaterial::frictionCombine);
    f.Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

namespace {
// Errors of a material file, collected with the field they belong to.
class MaterialLoadContext : public LoadContext {
public:
    std::string errors;
    // Appends instead of overwriting, so one load can report several bad fields.
    void Error(std::string_view message) override {
        if (!errors.empty()) errors += "; ";
        errors += fieldPath + ": " + std::string(message);
    }
    void DeferReference(std::string, std::function<bool(GameObject*, std::string*)>) override {
        Error("materials hold no object references");
    }
};

// For 0.6 and 0.2, Minimum gives 0.2, Multiply 0.12, Maximum 0.6 and Average 0.4.
float Combine(PhysicMaterialCombine mode, float a, float b) {
    switch (mode) {
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
        case PhysicMaterialCombine::Average:
            break;
    }
    return (a + b) * 0.5f;
}

// The enum's numeric values are the ranking, so renumbering them changes which rule wins: Average
// against Maximum gives Maximum.
PhysicMaterialCombine Stronger(PhysicMaterialCombine a, PhysicMaterialCombine b) {
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}
}

std::shared_ptr<PhysicMaterial> PhysicMaterial::Load(std::string_view name, std::string* error) {
    auto file = Application::assetsPath() / "physics_materials" / (std::string(name) + ".json");
    auto value = DataValue::ReadObjectFile(file, error);
    if (!value) return nullptr;
    // The asset name goes in first; a "name" field in the file can replace it.
    auto material = std::make_shared<PhysicMaterial>(std::string(name));
    MaterialLoadContext ctx;
    if (!ReadFields(FieldsOf<PhysicMaterial>(), *value, material.get(), ctx)) {
        if (error) *error = file.string() + ": " + ctx.errors;
        return nullptr;
    }
    auto clamp = [&](float& v, float lo, float hi, const char* field) {
        if (std::isfinite(v) && v >= lo && v <= hi) return;
        // A finite value moves to the nearest bound, so a bounciness of 1.5 becomes 1; NaN and
        // infinity have no usable nearest bound and become `lo`.
        float fixed = std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
        Debug::LogWarning(file.string() + ": " + field + " " + std::to_string(v) +
                          " is out of range; using " + std::to_string(fixed));
        v = fixed;
    };
    clamp(material->dynamicFriction, 0.0f, 1e3f, "dynamicFriction");
    clamp(material->staticFriction, 0.0f, 1e3f, "staticFriction");
    clamp(material->bounciness, 0.0f, 1.0f, "bounciness");
    return material;
}

float PhysicMaterial::CombineFriction(const PhysicMaterial* a, const PhysicMaterial* b) {
    // Built once, on first use, from the member defaults: two null materials give (0.6 + 0.6) *
    // 0.5 = 0.6.
    static const PhysicMaterial fallback("Default");
    if (!a) a = &fallback;
    if (!b) b = &fallback;
    return Combine(Stronger(a->frictionCombine, b->frictionCombine), a->dynamicFriction,
                   b->dynamicFriction);
}

float PhysicMaterial::CombineBounciness(const PhysicMaterial* a, const PhysicMaterial* b) {
    static const PhysicMaterial fallback("Default");
    if (!a) a = &fallback;
    if (!b) b = &fallback;
    // A material with bounciness 0.8 and mode Maximum against a null one gives max(0.8, 0) = 0.8.
    return Combine(Stronger(a->bounceCombine, b->bounceCombine), a->bounciness, b->bounciness);
}

}
