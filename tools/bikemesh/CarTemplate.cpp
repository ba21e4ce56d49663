#include "CarTemplate.h"

#include <utility>

#include "TemplateNodes.h"

namespace leanline::bikemesh {

// Why each value is what it is: docs/vehicle.md, "The car".
CarTuning CarTuning::Coupe() {
    CarTuning t;
    t.mass = 1250.0f;
    t.centerOfMass = Vector3(0, 0.42f, 0.05f);
    t.topSpeed = 135.0f;
    t.engineTorque = 1200.0f;
    t.boost = 3600.0f;
    t.brakeTorque = 2000.0f;
    t.handbrakeTorque = 3000.0f;
    t.rearGripPulled = 0.25f;
    t.maxSteerAngle = 34.0f;
    t.highSpeedSteerAngle = 9.0f;
    t.downforce = 12.0f;
    t.antiRollStiffness = 9000.0f;
    t.spring = 45000.0f;
    t.damper = 4000.0f;
    t.suspensionDistance = 0.2f;
    t.wheelMass = 25.0f;
    t.forwardGrip = 1.0f;
    t.sidewaysGrip = 1.0f;
    t.nitroBoosterForce = 2.5f;
    return t;
}

namespace {

constexpr float kTargetPosition = 0.5f;

Node CarWheelColliderNode(const std::string& name, const CarDesign& d, const CarTuning& t, float x,
                          float z) {
    Node n{name, Vector3(x, d.wheelRadius + CarWheelColliderLift(t), z), {}, {}, {}};
    n.components.push_back(Component(
        "WheelCollider",
        {{"radius", d.wheelRadius},
         {"mass", t.wheelMass},
         {"suspensionDistance", t.suspensionDistance},
         {"forceAppPointDistance", t.centerOfMass.y * 0.5f},
         {"suspensionSpring",
          DataValue(DataValue::Members{
              {"spring", t.spring}, {"damper", t.damper}, {"targetPosition", kTargetPosition}})},
         {"forwardFriction", Friction(0.3f, t.forwardGrip, 0.9f, 0.75f * t.forwardGrip)},
         {"sidewaysFriction", Friction(0.16f, t.sidewaysGrip, 0.6f, 0.75f * t.sidewaysGrip)}}));
    n.components.push_back(Component("Wheels"));
    n.components.push_back(Component("AudioSource", {{"playOnAwake", false},
                                                     {"loop", true},
                                                     {"volume", 0.0f},
                                                     {"spatialBlend", 1.0f},
                                                     {"minDistance", 2.0f}}));
    return n;
}

}

float CarWheelColliderLift(const CarTuning& t) {
    // Each wheel carries a quarter of the weight at rest.
    const float sag = t.mass * 9.81f * 0.25f / t.spring;
    const float compression = kTargetPosition * t.suspensionDistance + sag;
    return t.suspensionDistance - compression;
}

DataValue BuildCarTemplate(const CarDesign& d, const CarTuning& t, bool player) {
    const std::string& c = d.name;
    Node root{c + (player ? "_Player" : "_Opponent"), {}, {}, {}, {}};
    root.tag = player ? "Player" : "Opponent";
    const auto path = [&root](const std::string& p) { return DataValue(root.name + "/" + p); };

    root.components.push_back(
        Component("Rigidbody", {{"mass", t.mass}, {"interpolation", "Interpolate"}}));
    const char* wheelNames[4] = {"Front Left", "Front Right", "Rear Left", "Rear Right"};
    DataValue::Array colliders, drawn;
    for (const char* w : wheelNames) {
        colliders.emplace_back(path(std::string("Wheel Colliders/") + w + " Wheel Collider"));
        drawn.emplace_back(path(std::string("Wheels/") + w + " Wheel"));
    }
    DataValue::Members car{
        {"_speedUnit", "MPH"},
        {"wheelColliders", DataValue(colliders)},
        {"wheelTransforms", DataValue(drawn)},
        {"engineTorque", t.engineTorque},
        {"boost", t.boost},
        {"brakeTorque", t.brakeTorque},
        {"handbrakeTorque", t.handbrakeTorque},
        {"rearGripPulled", t.rearGripPulled},
        {"maxSteerAngle", t.maxSteerAngle},
        {"highSpeedSteerAngle", t.highSpeedSteerAngle},
        {"topSpeed", t.topSpeed},
        {"centerOfMass", V3(t.centerOfMass)},
        {"downforce", t.downforce},
        {"antiRollStiffness", t.antiRollStiffness},
        {"wheelMass", t.wheelMass},
        {"suspensionSpring", t.spring},
        {"suspensionDamper", t.damper},
        {"engineAudioSource", path("Engine Sound")},
        {"engineSound", c + "Engine"},
        {"crashSounds", DataValue(DataValue::Array{"BikeCrash1", "BikeCrash2", "BikeCrash3"})},
        {"brakelightGroup", path("Body/Brake Lights")}};
    root.components.push_back(Component("CarController", std::move(car)));
    root.components.push_back(Component(
        "Statistics", {{"racerDetails", DataValue(DataValue::Members{{"vehicleName", "Coupe"}})}}));
    root.components.push_back(Component("ProgressTracker"));
    // Sensor rays at bonnet height, over the kerbs.
    AddDrivers(root, player, 0.7f);
    if (player)
        root.components.push_back(
            Component("VehicleNitro", {{"mode", "Acceleration"},
                                       {"forceValue", t.nitroBoosterForce},
                                       {"_maxVelocity", t.topSpeed / 2.237f}}));

    // The body's collider sits above the wheels' contact: only the tyres
    // touch the road.
    Node box{"Body Collider", {}, {}, {}, {}};
    box.components.push_back(Component(
        "BoxCollider", {{"center", V3(0, d.sillHeight + 0.5f * (d.roofHeight - d.sillHeight), 0)},
                        {"size", V3(d.width, d.roofHeight - d.sillHeight, d.length)}}));
    root.children.push_back(box.ToData());

    const float x = d.track * 0.5f;
    const float wheelX[4] = {-x, x, -x, x};
    const float wheelZ[4] = {d.frontAxleZ(), d.frontAxleZ(), d.rearAxleZ(), d.rearAxleZ()};
    Node colliderGroup{"Wheel Colliders", {}, {}, {}, {}};
    Node wheelGroup{"Wheels", {}, {}, {}, {}};
    for (int i = 0; i < 4; ++i) {
        colliderGroup.children.push_back(
            CarWheelColliderNode(std::string(wheelNames[i]) + " Wheel Collider", d, t, wheelX[i],
                                 wheelZ[i])
                .ToData());
        Node wheel{std::string(wheelNames[i]) + " Wheel",
                   Vector3(wheelX[i], d.wheelRadius, wheelZ[i]),
                   {},
                   {},
                   {}};
        wheel.children.push_back(MeshNode("Tyre", c + "-Tyre", "BikeTyre").ToData());
        wheel.children.push_back(MeshNode("Rim", c + "-Rim", "BikeMetal").ToData());
        wheelGroup.children.push_back(wheel.ToData());
    }
    root.children.push_back(colliderGroup.ToData());
    root.children.push_back(wheelGroup.ToData());

    Node body{"Body", {}, {}, {}, {}};
    body.children.push_back(MeshNode("Paint", c + "-Body", c + "Paint").ToData());
    body.children.push_back(MeshNode("Glass", c + "-Glass", c + "Glass").ToData());
    body.children.push_back(MeshNode("Dark Parts", c + "-Dark", "BikeDark").ToData());
    body.children.push_back(MeshNode("Headlights", c + "-Headlights", "BikeMetal").ToData());
    Node lights{
        "Brake Lights", Vector3(0, d.beltHeight - 0.16f, -d.length * 0.5f + 0.08f), {}, {}, {}};
    lights.children.push_back(MeshNode("Lamp", c + "-BrakeLight", "BikeBrakeLight").ToData());
    body.children.push_back(lights.ToData());
    Node hood{"Camera Hood", Vector3(0, d.beltHeight + 0.22f, d.frontAxleZ() - 0.3f), {}, {}, {}};
    hood.components.push_back(Component("ChildCameraPosition", {{"mode", "Fixed"}}));
    body.children.push_back(hood.ToData());
    Node seat{"Camera Seat", Vector3(-0.38f, d.roofHeight - 0.18f, -0.35f), {}, {}, {}};
    seat.components.push_back(Component("ChildCameraPosition", {{"mode", "FirstPerson"}}));
    body.children.push_back(seat.ToData());
    root.children.push_back(body.ToData());

    Node engineSound{"Engine Sound", Vector3(0, 0.5f, d.frontAxleZ()), {}, {}, {}};
    engineSound.components.push_back(Component("AudioSource", {{"playOnAwake", false},
                                                               {"loop", true},
                                                               {"volume", 0.75f},
                                                               {"spatialBlend", 1.0f},
                                                               {"minDistance", 4.0f}}));
    root.children.push_back(engineSound.ToData());
    return root.ToData();
}

}
