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

// A looping 3D sound that waits to be started (engine, nitro, skid): `volume`
// 0..1, full loudness within `minDistance` m.
inline DataValue LoopingSound(float volume, float minDistance) {
    return Component("AudioSource", {{"playOnAwake", false},
                                     {"loop", true},
                                     {"volume", volume},
                                     {"spatialBlend", 1.0f},
                                     {"minDistance", minDistance}});
}

// Where the suspension settles: the middle of its travel.
inline constexpr float kSuspensionTarget = 0.5f;

// Wheel collider height above the axle at rest, m: the spring (N/m) sits past
// its target by the sag of the wheel's share of the weight `load` (N), and the
// wheel hangs the rest of the travel (m) below.
inline float WheelColliderLiftAtRest(float load, float spring, float travel) {
    const float sag = load / spring;
    const float compression = kSuspensionTarget * travel + sag;
    return travel - compression;
}

// One wheel's suspension and tyre as its collider takes them.
struct WheelColliderSpec {
    float radius;                 // m
    float mass;                   // kg
    float suspensionDistance;     // m of travel
    float forceAppPointDistance;  // m above the wheel's centre where tyre forces act
    float spring;                 // N/m
    float damper;                 // N s/m
    // Forward slip is a ratio, sideways slip an angle in radians.
    DataValue forwardFriction;
    DataValue sidewaysFriction;
};

// A wheel collider's object: the collider, the wheel behaviour and the skid
// loop (Wheels picks the surface's clip and sets the volume).
inline Node WheelColliderNode(const std::string& name, const Vector3& position,
                              const WheelColliderSpec& s) {
    Node n{name, position, {}, {}, {}};
    n.components.push_back(Component(
        "WheelCollider",
        {{"radius", s.radius},
         {"mass", s.mass},
         {"suspensionDistance", s.suspensionDistance},
         {"forceAppPointDistance", s.forceAppPointDistance},
         {"suspensionSpring",
          DataValue(DataValue::Members{
              {"spring", s.spring}, {"damper", s.damper}, {"targetPosition", kSuspensionTarget}})},
         {"forwardFriction", s.forwardFriction},
         {"sidewaysFriction", s.sidewaysFriction}}));
    n.components.push_back(Component("Wheels"));
    n.components.push_back(LoopingSound(0.0f, 2.0f));
    return n;
}

// A drawn wheel: the tyre and rim meshes of vehicle `vehicle` at the axle.
inline Node WheelNode(const std::string& name, const std::string& vehicle, const Vector3& axle) {
    Node wheel{name, axle, {}, {}, {}};
    wheel.children.push_back(MeshNode("Tyre", vehicle + "-Tyre", "BikeTyre").ToData());
    wheel.children.push_back(MeshNode("Rim", vehicle + "-Rim", "BikeMetal").ToData());
    return wheel;
}

// A mount the chase camera's views take their place from ("Fixed", "FirstPerson").
inline Node CameraMountNode(const std::string& name, const Vector3& position,
                            const std::string& mode) {
    Node n{name, position, {}, {}, {}};
    n.components.push_back(Component("ChildCameraPosition", {{"mode", mode}}));
    return n;
}

// A racer's root: "<name>_Player" (tag "Player") or "<name>_Opponent", with its
// body of `mass` kg.
inline Node RacerRootNode(const std::string& name, bool player, float mass) {
    Node root{name + (player ? "_Player" : "_Opponent"), {}, {}, {}, {}};
    root.tag = player ? "Player" : "Opponent";
    root.components.push_back(
        Component("Rigidbody", {{"mass", mass}, {"interpolation", "Interpolate"}}));
    return root;
}

// The race's view of a racer: its vehicle's name in the grid and results
// tables, and its progress along the track.
inline void AddRacerRecords(Node& root, const std::string& vehicleName) {
    root.components.push_back(
        Component("Statistics",
                  {{"racerDetails", DataValue(DataValue::Members{{"vehicleName", vehicleName}})}}));
    root.components.push_back(Component("ProgressTracker"));
}

// The player's nitro meter: a booster of `force` m/s^2 up to the top speed
// (mph, turned into m/s).
inline DataValue::Members NitroMeterFields(float force, float topSpeed) {
    return {{"mode", "Acceleration"}, {"forceValue", force}, {"_maxVelocity", topSpeed / 2.237f}};
}

// The impacts' sounds every vehicle plays.
inline DataValue CrashSounds() {
    return Strings({"BikeCrash1", "BikeCrash2", "BikeCrash3"});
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
