#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/DataValue.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

// Pieces of template files shared by the vehicles' templates: vectors, name
// lists, components and objects as the template format writes them.
namespace leanline::bikemesh {

using engine::DataValue;
using engine::Vector3;

inline DataValue V3(float x, float y, float z) {
    return DataValue(DataValue::Array{x, y, z});
}
inline DataValue V3(const Vector3& v) {
    return V3(v.x, v.y, v.z);
}
inline DataValue Rgba(const engine::Color& c) {
    return DataValue(DataValue::Array{c.r, c.g, c.b, c.a});
}
inline DataValue Strings(std::initializer_list<std::string> items) {
    DataValue::Array a;
    for (const auto& s : items)
        a.emplace_back(s);
    return DataValue(std::move(a));
}

inline DataValue Component(const std::string& type, DataValue::Members fields = {}) {
    return DataValue(DataValue::Members{{"type", type}, {"fields", DataValue(std::move(fields))}});
}

struct Node {
    std::string name;
    Vector3 position;
    Vector3 rotation;
    DataValue::Array components;
    DataValue::Array children;
    std::string tag = "Untagged";
    std::string layer = "Racer";
    bool active = true;

    DataValue ToData() const {
        DataValue::Members m{{"name", name}, {"tag", tag}, {"layer", layer}};
        if (!active) m.emplace_back("active", false);
        m.emplace_back("transform", DataValue(DataValue::Members{{"position", V3(position)},
                                                                 {"rotation", V3(rotation)}}));
        m.emplace_back("components", DataValue(components));
        if (!children.empty()) m.emplace_back("children", DataValue(children));
        return DataValue(std::move(m));
    }
};

inline Node MeshNode(const std::string& name, const std::string& mesh, const std::string& material,
                     Vector3 position = {}) {
    Node n{name, position, {}, {}, {}};
    n.components.push_back(Component("MeshFilter", {{"mesh", mesh}}));
    n.components.push_back(Component("MeshRenderer", {{"materials", Strings({material})}}));
    return n;
}

inline DataValue Friction(float extremumSlip, float extremumValue, float asymptoteSlip,
                          float asymptoteValue) {
    return DataValue(DataValue::Members{{"extremumSlip", extremumSlip},
                                        {"extremumValue", extremumValue},
                                        {"asymptoteSlip", asymptoteSlip},
                                        {"asymptoteValue", asymptoteValue},
                                        {"stiffness", 1.0f}});
}

// Who rides a vehicle: the computer driver, or the player's controls with the
// driver standing by for the time-trial run-up, a knock-out and the finish.
// The driver's sensor rays run `sensorHeight` m over the road.
inline void AddDrivers(Node& root, bool player, float sensorHeight) {
    DataValue::Members driver{{"sensorHeight", sensorHeight}};
    if (player) {
        root.components.push_back(Component("PlayerControl", {{"inputType", "Desktop"}}));
        DataValue standby = Component("OpponentControl", std::move(driver));
        standby.Set("enabled", false);
        root.components.push_back(std::move(standby));
    } else {
        root.components.push_back(Component("OpponentControl", std::move(driver)));
    }
}

}
