#include "BikeTemplate.h"

#include <utility>

#include "RiderRig.h"
#include "TemplateNodes.h"

namespace leanline::bikemesh {

using engine::DataValue;
using engine::Vector3;

// Why each value is what it is: docs/vehicle.md, "Tuning". In short: drive
// with as much rear torque as the tyre can pass, since only the torque follows
// the throttle's depth, and make up the rest with the boost force; brake
// at about 1.3 g, keep the downforce inside the springs' travel.
BikeTuning BikeTuning::Sport() {
    BikeTuning t;
    t.mass = 250.0f;
    t.centerOfMass = Vector3(0, 0.32f, 0.05f);
    t.topSpeed = 150.0f;
    t.engineTorque = 500.0f;
    t.boost = 1800.0f;
    t.brakeTorque = 1000.0f;
    t.brakeForce = 2600.0f;
    t.maxSteerAngle = 30.0f;
    t.downforce = 30.0f;
    t.leanAmount = 60.0f;
    t.maxLeanAngle = 45.0f;
    t.leanDamping = 2.5f;
    t.steerHelper = 0.5f;
    t.traction = 0.5f;
    t.suspensionDistance = 0.25f;
    t.forwardGrip = 1.0f;
    t.sidewaysGrip = 1.0f;
    t.nitroBoosterForce = 3.0f;
    return t;
}

BikeTuning BikeTuning::Tourer() {
    BikeTuning t;
    t.mass = 360.0f;
    t.centerOfMass = Vector3(0, 0.38f, -0.05f);
    t.topSpeed = 125.0f;
    t.engineTorque = 550.0f;
    t.boost = 1900.0f;
    t.brakeTorque = 1200.0f;
    t.brakeForce = 3600.0f;
    t.maxSteerAngle = 26.0f;
    t.downforce = 35.0f;
    t.leanAmount = 50.0f;
    t.maxLeanAngle = 36.0f;
    t.leanDamping = 1.8f;
    t.steerHelper = 0.6f;
    t.traction = 0.6f;
    t.suspensionDistance = 0.28f;
    t.forwardGrip = 1.0f;
    t.sidewaysGrip = 1.0f;
    t.nitroBoosterForce = 2.0f;
    return t;
}

namespace {

constexpr float kSpring = 60000.0f;  // N/m, what the controller sets up
// A bike wheel's suspension and tyre. Tyre forces act at the height of the
// centre of mass: driving and braking neither lift nor bury the front wheel.
WheelColliderSpec BikeWheelSpec(const BikeDesign& d, const BikeTuning& t) {
    return {d.wheelRadius,
            150.0f,
            t.suspensionDistance,
            t.centerOfMass.y,
            kSpring,
            4500.0f,
            Friction(0.3f, t.forwardGrip, 0.9f, 0.7f * t.forwardGrip),
            Friction(0.18f, t.sidewaysGrip, 0.6f, 0.7f * t.sidewaysGrip)};
}

Node FlameNode(const std::string& name, const Vector3& position, const std::string& material,
               float emissionRate, engine::Color colour) {
    // Particles leave along the emitter's +Z; turned to blow backwards.
    Node n{name, position, Vector3(0, 180, 0), {}, {}};
    n.components.push_back(Component(
        "ParticleSystem",
        {{"materials", Strings({material})},
         {"castShadows", false},
         {"receiveShadows", false},
         {"loop", true},
         {"playOnAwake", true},
         {"startLifetime", 0.22f},
         {"startSpeed", 5.0f},
         {"startSize", 0.22f},
         {"startColor", DataValue(DataValue::Array{colour.r, colour.g, colour.b, colour.a})},
         {"maxParticles", 80},
         {"enableEmission", true},
         {"emissionRate", emissionRate},
         {"shapeAngle", 6.0f},
         {"shapeRadius", 0.03f},
         {"simulationSpace", "World"},
         {"endSizeMultiplier", 0.3f},
         {"fadeOut", true}}));
    return n;
}

}

Vector3 FixedCameraMount(const BikeDesign& d) {
    // Clear of the windscreen's top and 12 cm ahead of the steering head.
    return Vector3(0, d.steeringHeadY + (d.touring ? 0.40f : 0.25f), d.steeringHeadZ + 0.12f);
}

float WheelColliderLift(const BikeTuning& t) {
    // At rest each wheel carries half the weight.
    return WheelColliderLiftAtRest(t.mass * 9.81f * 0.5f, kSpring, t.suspensionDistance);
}

// Lighter than the sport bike, a little less top speed, more steering lock and lean.
BikeTuning BikeTuning::Street() {
    BikeTuning t = Sport();
    t.mass = 230.0f;
    t.centerOfMass = Vector3(0, 0.32f, 0.04f);
    t.topSpeed = 140.0f;
    t.engineTorque = 480.0f;
    t.boost = 1700.0f;
    t.brakeTorque = 950.0f;
    t.brakeForce = 2500.0f;
    t.maxSteerAngle = 32.0f;
    t.downforce = 28.0f;
    t.leanAmount = 62.0f;
    t.maxLeanAngle = 47.0f;
    t.leanDamping = 2.6f;
    t.steerHelper = 0.55f;
    t.traction = 0.55f;
    return t;
}

// The fastest: more drive and top speed, a little more downforce to keep it planted.
BikeTuning BikeTuning::Super() {
    BikeTuning t = Sport();
    t.mass = 245.0f;
    t.centerOfMass = Vector3(0, 0.31f, 0.06f);
    t.topSpeed = 170.0f;
    t.engineTorque = 540.0f;
    t.boost = 2200.0f;
    t.brakeTorque = 1050.0f;
    t.brakeForce = 2800.0f;
    t.maxSteerAngle = 29.0f;
    t.downforce = 34.0f;
    t.maxLeanAngle = 47.0f;
    t.suspensionDistance = 0.24f;
    t.nitroBoosterForce = 3.5f;
    return t;
}

DataValue BuildBikeTemplate(const BikeDesign& d, const BikeTuning& t, bool player) {
    const float r = d.wheelRadius;
    const std::string& b = d.name;
    Node root = RacerRootNode(b, player, t.mass);

    // Exhaust tips, where the nitro flames sit.
    std::vector<Vector3> tips;
    if (d.touring)
        tips = {Vector3(0.17f, 0.40f, d.rearAxleZ() + 0.18f),
                Vector3(-0.17f, 0.40f, d.rearAxleZ() + 0.18f)};
    else
        tips = {Vector3(0.17f, 0.62f, d.rearAxleZ() + 0.18f)};

    // Object references are paths from the template's root.
    const auto path = [&root](const std::string& p) { return DataValue(root.name + "/" + p); };
    DataValue::Members bike{{"_speedUnit", "MPH"},
                            {"frontWheelTransform", path("Chassis/Front Wheel")},
                            {"rearWheelTransform", path("Chassis/Rear Wheel")},
                            {"frontWheelCollider", path("Wheel Colliders/Front Wheel Collider")},
                            {"rearWheelCollider", path("Wheel Colliders/Rear Wheel Collider")},
                            {"engineTorque", t.engineTorque},
                            {"brakeTorque", t.brakeTorque},
                            {"maxSteerAngle", t.maxSteerAngle},
                            {"topSpeed", t.topSpeed},
                            {"boost", t.boost},
                            {"brakeForce", t.brakeForce},
                            {"centerOfMass", V3(t.centerOfMass)},
                            {"downforce", t.downforce},
                            {"leanAmount", t.leanAmount},
                            {"maxLeanAngle", t.maxLeanAngle},
                            {"leanDamping", t.leanDamping},
                            {"steerHelper", t.steerHelper},
                            {"traction", t.traction},
                            {"engineAudioSource", path("Engine Sound")},
                            {"nitroAudioSource", path("Nitro Sound")},
                            {"engineSound", d.engineSound},
                            {"nitroSound", "BikeNitroBurn"},
                            {"crashSounds", CrashSounds()},
                            {"enableSlipstream", true},
                            {"enableNitro", true},
                            {"chassis", path("Chassis")},
                            {"handlebars", path("Chassis/Handlebars")},
                            {"brakelightGroup", path("Chassis/Brake Lights")},
                            {"slipstreamRayHeight", 0.7f},
                            {"nitroGroup", path("Chassis/Nitro")}};
    root.components.push_back(Component("Motorbike_Controller", std::move(bike)));
    AddRacerRecords(root, d.vehicleName);
    // The player's bike turns the scene's waypoint arrow towards the next point.
    if (player) root.components.push_back(Component("WaypointArrow"));
    // Who rides it: the computer driver, or the player's controls with the
    // driver standing by for the time-trial run-up, a knock-out and the finish.
    // The sensor rays run at the height of the body collider.
    AddDrivers(root, player, 0.6f);
    if (player) {
        DataValue::Members nitro = NitroMeterFields(t.nitroBoosterForce, t.topSpeed);
        nitro.emplace_back("AfterBurnerEffects",
                           DataValue(DataValue::Array{path("Chassis/Booster/Afterburner")}));
        root.components.push_back(Component("VehicleNitro", std::move(nitro)));
    }

    // The player's bike wears the paint and rims chosen in the set-up menu:
    // entry i is the menu's item i, entry 0 the factory finish.
    if (player) {
        DataValue::Array paints{Rgba(d.paint), Rgba({0.06f, 0.30f, 0.85f, 1}),
                                Rgba({0.45f, 0.85f, 0.10f, 1}), Rgba({0.92f, 0.92f, 0.90f, 1}),
                                Rgba({0.05f, 0.05f, 0.06f, 1})};
        DataValue::Array rims{Rgba({0.72f, 0.72f, 0.75f, 1}), Rgba({0.85f, 0.66f, 0.18f, 1}),
                              Rgba({0.06f, 0.06f, 0.07f, 1}), Rgba({0.75f, 0.08f, 0.08f, 1})};
        root.components.push_back(Component(
            "VehiclePaint",
            {{"vehicleName", b},
             {"bodyRenderers", DataValue(DataValue::Array{path("Chassis/Paint")})},
             {"rimRenderers", DataValue(DataValue::Array{path("Chassis/Front Wheel/Rim"),
                                                         path("Chassis/Rear Wheel/Rim")})},
             {"paints", DataValue(paints)},
             {"rims", DataValue(rims)}}));
    }

    // The body's collider: above the wheels, so that only the wheels touch
    // the road while the bike stands.
    // It spans the whole bike, wheels included, so that the body's pitch
    // inertia (taken from its colliders) keeps the stiff suspension stable at
    // the 50 Hz physics step.
    const float length = d.wheelbase + 2.0f * r;
    Node body{"Body Collider", {}, {}, {}, {}};
    body.components.push_back(Component(
        "BoxCollider",
        {{"center", V3(0, r + 0.5f, 0)}, {"size", V3(d.touring ? 0.75f : 0.5f, 1.2f, length)}}));
    root.children.push_back(body.ToData());

    Node wheels{"Wheel Colliders", {}, {}, {}, {}};
    const WheelColliderSpec spec = BikeWheelSpec(d, t);
    const float lift = WheelColliderLift(t);
    for (auto [name, z] : {std::pair{"Front Wheel Collider", d.frontAxleZ()},
                           std::pair{"Rear Wheel Collider", d.rearAxleZ()}})
        wheels.children.push_back(WheelColliderNode(name, Vector3(0, r + lift, z), spec).ToData());
    root.children.push_back(wheels.ToData());

    Node chassis{"Chassis", {}, {}, {}, {}};
    chassis.children.push_back(MeshNode("Paint", b + "-Paint", b + "Paint").ToData());
    chassis.children.push_back(MeshNode("Dark Parts", b + "-Dark", "BikeDark").ToData());
    chassis.children.push_back(MeshNode("Metal Parts", b + "-Metal", "BikeMetal").ToData());
    for (auto [name, z] :
         {std::pair{"Front Wheel", d.frontAxleZ()}, std::pair{"Rear Wheel", d.rearAxleZ()}})
        chassis.children.push_back(WheelNode(name, b, Vector3(0, r, z)).ToData());
    Node handlebars = MeshNode("Handlebars", b + "-Handlebars", "BikeMetal",
                               Vector3(0, d.steeringHeadY, d.steeringHeadZ));
    handlebars.children = BuildGripNodes(d);
    chassis.children.push_back(handlebars.ToData());
    Node lights{"Brake Lights",
                Vector3(0, d.seatHeight + (d.touring ? 0.12f : 0.06f), d.rearAxleZ() - 0.10f),
                {},
                {},
                {}};
    lights.children.push_back(MeshNode("Lamp", b + "-BrakeLight", "BikeBrakeLight").ToData());
    chassis.children.push_back(lights.ToData());
    Node nitro{"Nitro", {}, {}, {}, {}};
    for (size_t i = 0; i < tips.size(); ++i)
        nitro.children.push_back(FlameNode(i == 0 ? "Flame Right" : "Flame Left", tips[i],
                                           "BikeNitroFlame", 0.0f,
                                           engine::Color(1.0f, 0.55f, 0.15f, 1.0f))
                                     .ToData());
    chassis.children.push_back(nitro.ToData());
    if (player) {
        Node booster{"Booster", {}, {}, {}, {}};
        Node flame = FlameNode("Afterburner", tips[0], "BikeNitroFlame", 60.0f,
                               engine::Color(0.35f, 0.6f, 1.0f, 1.0f));
        flame.active = false;
        booster.children.push_back(flame.ToData());
        chassis.children.push_back(booster.ToData());
    }
    // Camera mounts: a fixed view over the bars and the rider's eyes.
    chassis.children.push_back(
        CameraMountNode("Camera Tank", FixedCameraMount(d), "Fixed").ToData());
    const float eyeY = d.seatHeight + (d.touring ? 0.80f : 0.64f);
    const float eyeZ = d.touring ? -0.12f : 0.22f;
    chassis.children.push_back(
        CameraMountNode("Camera Seat", Vector3(0, eyeY, eyeZ), "FirstPerson").ToData());
    for (DataValue& node : BuildRiderChassisNodes(d, root.name + "/Chassis", player))
        chassis.children.push_back(std::move(node));
    root.children.push_back(chassis.ToData());

    auto sound = [](const std::string& name, const Vector3& at, float volume) {
        Node n{name, at, {}, {}, {}};
        n.components.push_back(LoopingSound(volume, 3.0f));
        return n.ToData();
    };
    root.children.push_back(sound("Engine Sound", Vector3(0, r + 0.1f, 0), 0.75f));
    root.children.push_back(sound("Nitro Sound", tips[0], 0.0f));
    return root.ToData();
}

DataValue BuildSkidParticle(bool dust) {
    Node n{dust ? "SkidDust" : "SkidSmoke", {}, {}, {}, {}};
    n.layer = "Default";
    const engine::Color colour =
        dust ? engine::Color(0.55f, 0.45f, 0.3f, 0.6f) : engine::Color(0.85f, 0.85f, 0.85f, 0.5f);
    n.components.push_back(Component(
        "ParticleSystem",
        {{"materials", Strings({dust ? "BikeSkidDust" : "BikeSkidSmoke"})},
         {"castShadows", false},
         {"receiveShadows", false},
         {"loop", true},
         {"playOnAwake", true},
         {"startLifetime", dust ? 1.2f : 1.6f},
         {"startSpeed", dust ? 1.5f : 0.8f},
         {"startSize", dust ? 0.5f : 0.7f},
         {"startColor", DataValue(DataValue::Array{colour.r, colour.g, colour.b, colour.a})},
         {"gravityModifier", dust ? 0.05f : -0.02f},
         {"maxParticles", 200},
         {"enableEmission", false},
         {"emissionRate", 0.0f},
         {"shapeAngle", 35.0f},
         {"shapeRadius", 0.15f},
         {"simulationSpace", "World"},
         {"endSizeMultiplier", 3.0f},
         {"fadeOut", true}}));
    return n.ToData();
}

DataValue BuildTrackSurfaces() {
    Node root{"Track Surfaces", {}, {}, {}, {}};
    root.layer = "Default";
    auto entry = [](const char* name, const char* type, const char* keyField, const char* key,
                    const char* particle, const char* sound, bool marks) {
        return DataValue(DataValue::Members{{"surfaceName", name},
                                            {"surfaceType", type},
                                            {keyField, key},
                                            {"skidParticle", particle},
                                            {"skidSound", sound},
                                            {"allowSkidmark", marks},
                                            {"isPenaltySurface", false}});
    };
    DataValue::Array materials{
        entry("Road", "OnRoad", "physicMaterial", "Asphalt", "SkidSmoke", "BikeSkidAsphalt", true),
        entry("Kerb and barrier", "OnRoad", "physicMaterial", "Concrete", "SkidSmoke",
              "BikeSkidAsphalt", true),
        entry("Grass", "OffRoad", "physicMaterial", "Grass", "SkidDust", "BikeSkidGrass", false)};
    DataValue::Array textures{
        entry("Road", "OnRoad", "texture", "road", "SkidSmoke", "BikeSkidAsphalt", true),
        entry("Grass", "OffRoad", "texture", "grass", "SkidDust", "BikeSkidGrass", false),
        entry("Dirt", "OffRoad", "texture", "dirt", "SkidDust", "BikeSkidGrass", false),
        entry("Sand", "OffRoad", "texture", "sand", "SkidDust", "BikeSkidGrass", false)};
    root.components.push_back(
        Component("SurfaceManager", {{"terrainSurfaceTypes", DataValue(textures)},
                                     {"physicMaterialSurface", DataValue(materials)}}));
    Node marks{"Skidmarks", {}, {}, {}, {}};
    marks.layer = "Default";
    marks.components.push_back(Component("Skidmark", {{"skidmarksMaterial", "BikeSkidmarks"}}));
    root.children.push_back(marks.ToData());
    return root.ToData();
}

}
