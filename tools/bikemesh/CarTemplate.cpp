/*
 * Assembles the data tree for one car, player or opponent, from its measurements and its handling
 * values. BuildCarTemplate makes the root with its controller, then hangs the body collider, wheel
 * colliders, drawn wheels, body meshes, cameras and engine sound under it. The controller finds
 * several of those nodes by path text, so a node's name and its path must change together.
 * Children are stored as data, not as nodes, which is why each group is filled first and converted
 * with ToData afterwards.
 */
#include "CarTemplate.h"

#include <utility>

#include "TemplateNodes.h"

namespace leanline::bikemesh {

// Why each value is what it is: docs/vehicle.md, "The car".
CarTuning CarTuning::Coupe() {
    // As with CarDesign, no field has a default, so a new one must also be given a value here.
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

// For the coupe the load is 1250 * 9.81 / 4 = 3066 N on a 45000 N/m spring, a compression of about
// 0.068 m out of 0.2 m of travel. A change of mass or spring therefore moves the collider's height
// as well as the handling.
float CarWheelColliderLift(const CarTuning& t) {
    // Each wheel carries a quarter of the weight at rest.
    return WheelColliderLiftAtRest(t.mass * 9.81f * 0.25f, t.spring, t.suspensionDistance);
}

DataValue BuildCarTemplate(const CarDesign& d, const CarTuning& t, bool player) {
    const std::string& c = d.name;
    Node root = RacerRootNode(c, player, t.mass);
    // Prefixes the root's own name, so the paths follow whatever name the root was given for a
    // player or an opponent.
    const auto path = [&root](const std::string& p) { return DataValue(root.name + "/" + p); };

    // This order is shared by the controller's two wheel lists and by wheelX and wheelZ below.
    // Reordering one alone would put a wheel's name at another wheel's corner.
    const char* wheelNames[4] = {"Front Left", "Front Right", "Rear Left", "Rear Right"};
    DataValue::Array colliders, drawn;
    for (const char* w : wheelNames) {
        colliders.emplace_back(path(std::string("Wheel Colliders/") + w + " Wheel Collider"));
        drawn.emplace_back(path(std::string("Wheels/") + w + " Wheel"));
    }
    DataValue::Members car{{"_speedUnit", "MPH"},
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
                           {"crashSounds", CrashSounds()},
                           {"brakelightGroup", path("Body/Brake Lights")}};
    root.components.push_back(Component("CarController", std::move(car)));
    AddRacerRecords(root, "Coupe");
    // Sensor rays at bonnet height, over the kerbs.
    AddDrivers(root, player, 0.7f);
    // An opponent gets no nitro component. The top speed handed over is the same value the
    // controller holds, so the two cannot drift apart.
    if (player)
        root.components.push_back(
            Component("VehicleNitro", NitroMeterFields(t.nitroBoosterForce, t.topSpeed)));

    // The body's collider sits above the wheels' contact: only the tyres
    // touch the road.
    Node box{"Body Collider", {}, {}, {}, {}};
    // One box from sill to roof over the body's full length and width. For the coupe the centre is
    // 0.22 + 0.53 = 0.75 and the height 1.06, so it spans y 0.22 to 1.28.
    box.components.push_back(Component(
        "BoxCollider", {{"center", V3(0, d.sillHeight + 0.5f * (d.roofHeight - d.sillHeight), 0)},
                        {"size", V3(d.width, d.roofHeight - d.sillHeight, d.length)}}));
    root.children.push_back(box.ToData());

    const float x = d.track * 0.5f;
    // Left is -X, so the coupe's wheels stand at x = ±0.78, left before right, and the front pair
    // at +Z comes first.
    const float wheelX[4] = {-x, x, -x, x};
    const float wheelZ[4] = {d.frontAxleZ(), d.frontAxleZ(), d.rearAxleZ(), d.rearAxleZ()};
    Node colliderGroup{"Wheel Colliders", {}, {}, {}, {}};
    Node wheelGroup{"Wheels", {}, {}, {}, {}};
    // In both Friction calls the last value is three quarters of the grip, so tuning a grip scales
    // the two together and keeps their ratio.
    const WheelColliderSpec spec{d.wheelRadius,
                                 t.wheelMass,
                                 t.suspensionDistance,
                                 t.centerOfMass.y * 0.5f,
                                 t.spring,
                                 t.damper,
                                 Friction(0.3f, t.forwardGrip, 0.9f, 0.75f * t.forwardGrip),
                                 Friction(0.16f, t.sidewaysGrip, 0.6f, 0.75f * t.sidewaysGrip)};
    const float lift = CarWheelColliderLift(t);
    for (int i = 0; i < 4; ++i) {
        const std::string name = wheelNames[i];
        // The collider is placed above the axle by the lift, while the drawn wheel below sits at
        // wheelRadius, which puts the bottom of its tyre at y = 0.
        colliderGroup.children.push_back(
            WheelColliderNode(name + " Wheel Collider",
                              Vector3(wheelX[i], d.wheelRadius + lift, wheelZ[i]), spec)
                .ToData());
        wheelGroup.children.push_back(
            WheelNode(name + " Wheel", c, Vector3(wheelX[i], d.wheelRadius, wheelZ[i])).ToData());
    }
    root.children.push_back(colliderGroup.ToData());
    root.children.push_back(wheelGroup.ToData());

    Node body{"Body", {}, {}, {}, {}};
    // The second argument must match a key made by BuildCarMeshes. These meshes are already in the
    // car's frame, so they need no offset; the lamp, built round its own origin, gets one from its
    // parent node.
    body.children.push_back(MeshNode("Paint", c + "-Body", c + "Paint").ToData());
    body.children.push_back(MeshNode("Glass", c + "-Glass", c + "Glass").ToData());
    body.children.push_back(MeshNode("Dark Parts", c + "-Dark", "BikeDark").ToData());
    body.children.push_back(MeshNode("Headlights", c + "-Headlights", "BikeMetal").ToData());
    // For the coupe the group sits at y 0.66, z -2.095. The lamp is 0.03 m deep and so spans z
    // -2.11 to -2.08, just behind the tail block's end at -2.075.
    Node lights{
        "Brake Lights", Vector3(0, d.beltHeight - 0.16f, -d.length * 0.5f + 0.08f), {}, {}, {}};
    lights.children.push_back(MeshNode("Lamp", c + "-BrakeLight", "BikeBrakeLight").ToData());
    body.children.push_back(lights.ToData());
    body.children.push_back(CameraMountNode("Camera Hood",
                                            Vector3(0, d.beltHeight + 0.22f, d.frontAxleZ() - 0.3f),
                                            "Fixed")
                                .ToData());
    // Negative X puts this camera on the left-hand seat, 0.18 m below the roof.
    body.children.push_back(
        CameraMountNode("Camera Seat", Vector3(-0.38f, d.roofHeight - 0.18f, -0.35f), "FirstPerson")
            .ToData());
    root.children.push_back(body.ToData());

    Node engineSound{"Engine Sound", Vector3(0, 0.5f, d.frontAxleZ()), {}, {}, {}};
    engineSound.components.push_back(LoopingSound(0.75f, 4.0f));
    root.children.push_back(engineSound.ToData());
    return root.ToData();
}

}
