/*
 * Holds the measurements of four bikes and turns one such set into coloured part meshes.
 * BuildBikeMeshes derives positions from the axles, wheel radius, seat height and steering head,
 * so changing a measurement moves the parts tied to it, while the touring flag switches sizes and
 * adds luggage and extra engine parts. Fixed body parts share the Paint, Dark and Metal meshes in
 * the bike's frame. Wheels, handlebars and brake light are built around their own origin, because
 * BuildBikeTemplate places them as separate nodes.
 */
#include "BikeDesign.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace leanline::bikemesh {

using engine::Color;
using engine::Vector3;

// The values are matched to BikeDesign's fields by position, so a reordered or inserted field must
// be followed in all four functions. The wheelbase of 1.40 puts the axles at z = 0.70 and -0.70.
BikeDesign BikeDesign::Sport() {
    return {"SportBike",
            0.31f,
            1.40f,
            0.86f,
            0.98f,
            0.50f,
            0.98f,
            false,
            Color(0.80f, 0.08f, 0.06f, 1),
            Color(0.95f, 0.95f, 0.95f, 1),
            "Sport Bike",
            "SportBikeEngine"};
}

// The only design with touring set, so it alone takes the wider, taller branches in
// BuildBikeMeshes and gets two exhausts.
BikeDesign BikeDesign::Tourer() {
    return {"TourerBike",
            0.34f,
            1.62f,
            0.84f,
            1.10f,
            0.62f,
            1.14f,
            true,
            Color(0.10f, 0.22f, 0.55f, 1),
            Color(0.75f, 0.75f, 0.78f, 1),
            "Tourer",
            "TourerBikeEngine"};
}

BikeDesign BikeDesign::Street() {
    return {"StreetBike",
            0.30f,
            1.36f,
            0.82f,
            0.96f,
            0.48f,
            1.02f,
            false,
            Color(0.10f, 0.62f, 0.22f, 1),
            Color(0.12f, 0.12f, 0.13f, 1),
            "Street Bike",
            "SportBikeEngine"};
}

BikeDesign BikeDesign::Super() {
    return {"SuperBike",
            0.31f,
            1.44f,
            0.88f,
            0.96f,
            0.52f,
            0.94f,
            false,
            Color(0.95f, 0.55f, 0.05f, 1),
            Color(0.08f, 0.08f, 0.10f, 1),
            "Superbike",
            "SportBikeEngine"};
}

namespace {

const Color kDark(0.08f, 0.08f, 0.09f, 1);
const Color kGrey(0.25f, 0.25f, 0.27f, 1);
const Color kMetal(0.72f, 0.72f, 0.74f, 1);
const Color kRed(0.9f, 0.05f, 0.05f, 1);

// A wedge between two cross-sections at z0 and z1: half widths, bottoms and tops.
std::array<Vector3, 8> Section(float z0, float w0, float b0, float t0, float z1, float w1, float b1,
                               float t1) {
    // Corners run bottom left, bottom right, top right, top left at z0, then in the same order at
    // z1, so corner i + 4 is the partner of corner i. Callers here pass the rear section first.
    return {Vector3(-w0, b0, z0), Vector3(w0, b0, z0), Vector3(w0, t0, z0), Vector3(-w0, t0, z0),
            Vector3(-w1, b1, z1), Vector3(w1, b1, z1), Vector3(w1, t1, z1), Vector3(-w1, t1, z1)};
}

}

std::map<std::string, PartMesh> BuildBikeMeshes(const BikeDesign& d) {
    std::map<std::string, PartMesh> parts;
    const float r = d.wheelRadius, fz = d.frontAxleZ(), rz = d.rearAxleZ();
    const float headZ = d.steeringHeadZ, headY = d.steeringHeadY;

    // References into a std::map stay valid when entries are added, so these three can be filled
    // while the later parts are inserted. BuildBikeTemplate asks for the meshes by these names, so
    // a changed suffix must change there too.
    PartMesh& paint = parts[d.name + "-Paint"];
    PartMesh& dark = parts[d.name + "-Dark"];
    PartMesh& metal = parts[d.name + "-Metal"];

    // Tank: a rounded lump ahead of the seat.
    const float tankTop = d.tankHeight;
    // The centre lies one vertical radius below tankHeight, so the top meets it: for the sport
    // bike 0.98 - 0.12 = 0.86.
    paint.AddEllipsoid({0, tankTop - 0.12f, headZ - 0.32f},
                       {d.touring ? 0.22f : 0.17f, 0.12f, d.touring ? 0.30f : 0.26f}, 16, d.paint);
    // Front fairing: wide at the tank, narrowing to the nose.
    const float noseZ = fz + (d.touring ? 0.05f : 0.02f);
    // For the sport bike this runs from z = 0.30 to 0.72, while the half width shrinks from 0.20
    // to 0.10 and the top drops from 0.96 to 0.80.
    paint.AddHull(Section(headZ - 0.20f, d.touring ? 0.28f : 0.20f, r + 0.12f, headY - 0.02f, noseZ,
                          d.touring ? 0.16f : 0.10f, r + 0.22f, headY - 0.18f),
                  d.paint);
    // Lower fairing / belly pan around the engine.
    paint.AddHull(Section(-0.15f, 0.17f, 0.24f, r + 0.22f, headZ - 0.20f, d.touring ? 0.26f : 0.19f,
                          0.26f, r + 0.30f),
                  d.trim);
    // Tail: rises and narrows to the back.
    const float seatY = d.seatHeight;
    paint.AddHull(Section(rz - 0.08f, 0.06f, seatY - 0.02f, seatY + 0.10f, -0.25f, 0.15f,
                          seatY - 0.16f, seatY + 0.02f),
                  d.paint);
    // Front mudguard over the wheel.
    paint.AddBeam({0, r + 0.06f, fz - 0.20f}, {0, r + 0.04f, fz + 0.18f}, 0.14f, 0.04f, d.paint);

    // Seat.
    if (d.touring) {
        // Two hulls meet at z = -0.35 with the same underside; the rear one climbs to 10 cm above
        // seatY at its back end.
        dark.AddHull(Section(-0.70f, 0.20f, seatY - 0.02f, seatY + 0.10f, -0.35f, 0.20f,
                             seatY - 0.03f, seatY + 0.05f),
                     kDark);
        dark.AddHull(Section(-0.35f, 0.19f, seatY - 0.03f, seatY + 0.04f, headZ - 0.52f, 0.16f,
                             seatY - 0.02f, seatY + 0.06f),
                     kDark);
    } else {
        dark.AddHull(Section(-0.52f, 0.10f, seatY + 0.02f, seatY + 0.07f, headZ - 0.56f, 0.14f,
                             seatY - 0.05f, seatY + 0.02f),
                     kDark);
    }
    // Engine block and cylinders.
    dark.AddBox({0, r + 0.10f, 0.02f}, {d.touring ? 0.42f : 0.34f, 0.34f, 0.46f}, kGrey);
    if (d.touring) {
        // Flat twin: cylinders stick out to each side.
        dark.AddCylinder({-0.40f, r + 0.06f, 0.20f}, {0.40f, r + 0.06f, 0.20f}, 0.08f, 12, kGrey);
    }
    // Swingarm from the engine to the rear axle.
    for (float side : {-1.0f, 1.0f})
        dark.AddBeam({side * 0.10f, r + 0.10f, -0.08f}, {side * 0.10f, r, rz}, 0.04f, 0.07f, kDark);
    // Windscreen: dark tint, tall on the tourer.
    dark.AddHull(
        Section(headZ - 0.05f, d.touring ? 0.24f : 0.13f, headY - 0.04f,
                headY + (d.touring ? 0.34f : 0.10f), headZ + 0.06f, d.touring ? 0.22f : 0.11f,
                headY - 0.08f, headY + (d.touring ? 0.18f : 0.02f)),
        Color(0.15f, 0.18f, 0.22f, 1));
    // Luggage is placed from the rear axle: with rz = -0.81 the panniers are centred at z = -0.56
    // and the top box at -0.79.
    if (d.touring) {
        // Panniers and top box.
        for (float side : {-1.0f, 1.0f})
            paint.AddBox({side * 0.30f, r + 0.22f, rz + 0.25f}, {0.16f, 0.34f, 0.52f}, d.paint);
        paint.AddBox({0, seatY + 0.22f, rz + 0.02f}, {0.42f, 0.30f, 0.38f}, d.paint);
    }

    // Forks from the steering head to the front axle.
    for (float side : {-1.0f, 1.0f})
        metal.AddCylinder({side * 0.09f, headY - 0.02f, headZ}, {side * 0.09f, r, fz},
                          d.touring ? 0.032f : 0.026f, 10, kMetal);
    // Exhaust along the right side, ending under the tail.
    metal.AddCylinder({0.13f, 0.20f, 0.05f}, {0.17f, d.touring ? 0.40f : 0.62f, rz + 0.20f},
                      d.touring ? 0.055f : 0.05f, 12, kMetal);
    // The left pipe mirrors the right one. BuildBikeTemplate repeats the pipe ends' x and height
    // for its nitro flames, 2 cm further back, so move both together.
    if (d.touring)
        metal.AddCylinder({-0.13f, 0.20f, 0.05f}, {-0.17f, 0.40f, rz + 0.20f}, 0.055f, 12, kMetal);
    // Headlight.
    metal.AddEllipsoid({0, headY - 0.14f, noseZ}, {0.08f, 0.06f, 0.03f}, 12,
                       Color(1.0f, 0.97f, 0.85f, 1));

    // Wheel: tyre ring and a five-spoke rim, centred on the axle.
    PartMesh& tyre = parts[d.name + "-Tyre"];
    const float tyreTube = d.touring ? 0.075f : 0.07f;
    // The ring's centre line is one tube radius inside wheelRadius, so the tyre's outside lands
    // exactly on it: 0.24 + 0.07 = 0.31 for the sport bike.
    tyre.AddTorusX({0, 0, 0}, r - tyreTube, tyreTube, 28, kDark);
    PartMesh& rim = parts[d.name + "-Rim"];
    rim.AddCylinder({-0.05f, 0, 0}, {0.05f, 0, 0}, 0.06f, 12, kMetal);
    for (int i = 0; i < 5; ++i) {
        // Steps of 72 degrees around the X axle; spoke 0 points straight up.
        const float a = 2.0f * engine::Mathf::PI * static_cast<float>(i) / 5.0f;
        const Vector3 out(0, std::cos(a), std::sin(a));
        // Spokes start inside the 0.06 hub and end 1 cm past the tyre's inner edge, leaving no
        // gap: on the sport bike they reach 0.18 and the tyre begins at 0.17.
        rim.AddBeam(out * 0.05f, out * (r - 2.0f * tyreTube + 0.01f), 0.03f, 0.035f, d.trim);
    }

    // Handlebars: a bar across the steering head with dark grips.
    PartMesh& bars = parts[d.name + "-Handlebars"];
    const float barHalf = d.touring ? 0.36f : 0.30f;
    // The metal bar stops 10 cm short of each end and the grips start 12 cm short, so they overlap
    // by 2 cm: with barHalf 0.30, bar to 0.20 and grip from 0.18.
    bars.AddCylinder({-barHalf + 0.10f, 0, 0}, {barHalf - 0.10f, 0, 0}, 0.014f, 8, kMetal);
    for (float side : {-1.0f, 1.0f})
        bars.AddCylinder({side * (barHalf - 0.12f), 0, 0}, {side * barHalf, 0, 0}, 0.02f, 8, kDark);
    bars.AddCylinder({0, -0.10f, 0}, {0, 0.01f, 0}, 0.03f, 8, kMetal);

    // Centred on its own origin, since the template's Brake Lights node supplies the position
    // behind the rear axle.
    PartMesh& lamp = parts[d.name + "-BrakeLight"];
    lamp.AddBox({0, 0, 0}, {d.touring ? 0.22f : 0.12f, 0.05f, 0.02f}, kRed);
    return parts;
}

}
