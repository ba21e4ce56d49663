#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"

namespace engine {

// How two friction or bounce values meet: the more slippery or the bouncier
// rule of the pair wins in the order Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };
LEANLINE_REFLECT_ENUM(PhysicMaterialCombine, {"Average", 0}, {"Minimum", 1}, {"Multiply", 2},
                      {"Maximum", 3})

// Surface of a collider: friction (coefficients, no unit) and bounciness
// (0 = no bounce, 1 = no energy lost). Loaded from
// assets/physics_materials/NAME.json with the fields below; a collider hands
// out a runtime copy named "<name> (Instance)" from material().
class PhysicMaterial : public Object {
public:
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string materialName) : name(std::move(materialName)) {}

    static void Reflect(FieldList<PhysicMaterial>& f);

    // Asset loader: assets/physics_materials/NAME.json. Out-of-range values are
    // clamped and logged; only a missing or broken file fails.
    static std::shared_ptr<PhysicMaterial> Load(std::string_view name, std::string* error);

    // Combined values for a contact between two materials (null = defaults).
    static float CombineFriction(const PhysicMaterial* a, const PhysicMaterial* b);
    static float CombineBounciness(const PhysicMaterial* a, const PhysicMaterial* b);
};

}
