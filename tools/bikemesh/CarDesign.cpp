/*
 * Turns a car's measurements into the named meshes it is drawn with. Coupe fills in one set of
 * measurements; BuildCarMeshes reads them and appends tapered blocks, boxes, cylinders and beams
 * to PartMesh entries in a map keyed by the car's name plus a suffix. The larger shapes hang on
 * half the width, the axle positions and the sill and belt heights, so blocks that touch use the
 * same expressions for their shared edge. The cabin's length and the small insets are fixed metres
 * and do not scale with the design.
 */
#include "CarDesign.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace leanline::bikemesh {

using engine::Color;
using engine::Vector3;

CarDesign CarDesign::Coupe() {
    // The struct's floats have no default values, so a measurement left out here would be
    // indeterminate. These numbers put the axles at z = ±1.3 and the body's ends at z = ±2.175.
    CarDesign d;
    d.name = "Coupe";
    d.wheelRadius = 0.33f;
    d.wheelbase = 2.6f;
    d.track = 1.56f;
    d.length = 4.35f;
    d.width = 1.82f;
    d.sillHeight = 0.22f;
    d.beltHeight = 0.82f;
    d.roofHeight = 1.28f;
    d.paint = Color(0.10f, 0.32f, 0.78f, 1);
    return d;
}

namespace {

const Color kDark(0.08f, 0.08f, 0.09f, 1);
const Color kGlass(0.12f, 0.16f, 0.22f, 1);
const Color kMetal(0.72f, 0.73f, 0.76f, 1);

// Corners of a block between z0 and z1 whose ends may differ in width and
// height: the -Z end (left-bottom, right-bottom, right-top, left-top), then +Z.
std::array<Vector3, 8> Block(float z0, float halfW0, float y0, float top0, float z1, float halfW1,
                             float y1, float top1) {
    return {Vector3(-halfW0, y0, z0),   Vector3(halfW0, y0, z0),   Vector3(halfW0, top0, z0),
            Vector3(-halfW0, top0, z0), Vector3(-halfW1, y1, z1),  Vector3(halfW1, y1, z1),
            Vector3(halfW1, top1, z1),  Vector3(-halfW1, top1, z1)};
}

}

std::map<std::string, PartMesh> BuildCarMeshes(const CarDesign& d) {
    std::map<std::string, PartMesh> parts;
    // References into a std::map stay valid while other keys are inserted, so these three can be
    // held while the later parts are added.
    PartMesh& body = parts[d.name + "-Body"];
    PartMesh& glass = parts[d.name + "-Glass"];
    PartMesh& dark = parts[d.name + "-Dark"];
    const float half = d.width * 0.5f;
    const float front = d.length * 0.5f, rear = -d.length * 0.5f;
    const float sill = d.sillHeight, belt = d.beltHeight;

    // Lower body in three blocks: a nose sloping down to the bumper, the
    // middle, and a tail a little higher than the nose.
    body.AddHull(Block(d.frontAxleZ() - 0.2f, half, sill, belt, front - 0.12f, half - 0.06f,
                       sill + 0.04f, belt - 0.18f),
                 d.paint);
    // The nose and tail start on these same two planes, z = ±1.1 for the coupe, with equal width
    // and heights. Moving a joint here means moving it in the neighbouring block too, or a gap or
    // step opens.
    body.AddHull(
        Block(d.rearAxleZ() + 0.2f, half, sill, belt, d.frontAxleZ() - 0.2f, half, sill, belt),
        d.paint);
    body.AddHull(Block(rear + 0.10f, half - 0.05f, sill + 0.06f, belt - 0.04f, d.rearAxleZ() + 0.2f,
                       half, sill, belt),
                 d.paint);
    // Cabin: a glass house narrower than the body, raked front and back, with
    // the roof in paint on top.
    const float roofFront = 0.35f, roofRear = -0.75f;
    glass.AddHull(Block(roofRear - 0.55f, half - 0.12f, belt, belt + 0.02f, roofFront + 0.75f,
                        half - 0.12f, belt, belt + 0.02f),
                  kGlass);
    // The slope comes from one end being 1 cm high and the other reaching the roof: for the coupe
    // the top climbs from 0.83 to 1.24 over 0.5 m. The windscreen does the reverse over 0.70 m.
    glass.AddHull(Block(roofRear - 0.50f, half - 0.14f, belt, belt + 0.01f, roofRear, half - 0.2f,
                        belt, d.roofHeight - 0.04f),
                  kGlass);
    glass.AddHull(Block(roofRear, half - 0.2f, belt, d.roofHeight - 0.04f, roofFront, half - 0.2f,
                        belt, d.roofHeight - 0.04f),
                  kGlass);
    glass.AddHull(Block(roofFront, half - 0.2f, belt, d.roofHeight - 0.04f, roofFront + 0.70f,
                        half - 0.14f, belt, belt + 0.01f),
                  kGlass);
    // For the coupe this panel spans y 1.235 to 1.285, so it sinks 5 mm into the glass top at 1.24
    // instead of sharing its plane, and overhangs the flat roof by 3 cm at each end.
    body.AddBox({0, d.roofHeight - 0.02f, (roofFront + roofRear) * 0.5f},
                {d.width - 0.42f, 0.05f, roofFront - roofRear + 0.06f}, d.paint);
    // Bumpers, grille, side skirts and mirrors.
    dark.AddBox({0, sill + 0.10f, front - 0.06f}, {d.width - 0.06f, 0.20f, 0.14f}, kDark);
    dark.AddBox({0, sill + 0.12f, rear + 0.05f}, {d.width - 0.04f, 0.22f, 0.12f}, kDark);
    dark.AddBox({0, sill + 0.32f, front - 0.11f}, {0.70f, 0.14f, 0.04f}, kDark);
    for (float side : {-1.0f, 1.0f}) {
        // The 0.9 m taken off the wheelbase keeps the skirt clear of the tyres: it ends at z =
        // ±0.85, while the coupe's front tyre reaches back to 1.3 - 0.33 = 0.97.
        dark.AddBox({side * (half + 0.01f), sill + 0.04f, 0}, {0.04f, 0.10f, d.wheelbase - 0.9f},
                    kDark);
        body.AddBox({side * (half + 0.08f), belt + 0.08f, roofFront + 0.55f}, {0.14f, 0.08f, 0.10f},
                    d.paint);
    }
    // Spoiler on the tail.
    dark.AddBox({0, belt + 0.10f, rear + 0.22f}, {d.width - 0.30f, 0.03f, 0.22f}, kDark);
    for (float side : {-0.55f, 0.55f})
        dark.AddBox({side, belt + 0.04f, rear + 0.24f}, {0.05f, 0.10f, 0.08f}, kDark);

    PartMesh& lights = parts[d.name + "-Headlights"];
    for (float side : {-1.0f, 1.0f})
        lights.AddBox({side * (half - 0.28f), belt - 0.24f, front - 0.13f}, {0.36f, 0.09f, 0.05f},
                      Color(1.0f, 0.97f, 0.85f, 1));

    // Tyre and a five-spoke rim, centred on the axle.
    const float tyreTube = 0.09f;
    const float r = d.wheelRadius;
    PartMesh& tyre = parts[d.name + "-Tyre"];
    // The ring's centre line is pulled in by the tube's radius so that the outside lands on
    // wheelRadius: 0.24 + 0.09 = 0.33 m.
    tyre.AddTorusX({0, 0, 0}, r - tyreTube, tyreTube, 28, kDark);
    // A solid disc fills the ring's hole, its faces at x = ±0.10 forming the dark backing for the
    // spokes.
    tyre.AddCylinder({-0.10f, 0, 0}, {0.10f, 0, 0}, r - tyreTube, 20, kDark);
    PartMesh& rim = parts[d.name + "-Rim"];
    rim.AddCylinder({-0.11f, 0, 0}, {0.11f, 0, 0}, 0.06f, 12, kMetal);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * engine::Mathf::PI * static_cast<float>(i) / 5.0f;
        const Vector3 out(0, std::cos(a), std::sin(a));
        // Each spoke starts inside the 0.06 m hub and stops 1 cm short of the disc's edge. It is
        // 0.03 m thick along X around x = 0.105, so it shows 2 cm proud of the disc; the second
        // beam repeats it on the other face, so one mesh serves both sides of the car.
        rim.AddBeam(out * 0.05f + Vector3(0.105f, 0, 0),
                    out * (r - tyreTube - 0.01f) + Vector3(0.105f, 0, 0), 0.03f, 0.05f, kMetal);
        rim.AddBeam(out * 0.05f - Vector3(0.105f, 0, 0),
                    out * (r - tyreTube - 0.01f) - Vector3(0.105f, 0, 0), 0.03f, 0.05f, kMetal);
    }

    // The tail lamps, one bar across the back.
    PartMesh& lamp = parts[d.name + "-BrakeLight"];
    for (float side : {-1.0f, 1.0f})
        lamp.AddBox({side * (half - 0.25f), 0, 0}, {0.40f, 0.08f, 0.03f},
                    Color(1, 0.08f, 0.05f, 1));
    return parts;
}

}
