#pragma once

#include <map>
#include <string>

#include "PartMesh.h"

namespace leanline::bikemesh {

// The measurements of one car model, shared by its meshes and its template.
// The car's origin is on the ground at the middle of the wheelbase; +Z
// forward, +Y up, +X right.
struct CarDesign {
    std::string name;   // "Coupe"
    float wheelRadius;  // m, tyre outside
    float wheelbase;    // m, axle to axle
    float track;        // m, between the left and right tyres' middles
    float length;       // m, bumper to bumper
    float width;        // m, body
    float sillHeight;   // m, underside of the body
    float beltHeight;   // m, where the windows start
    float roofHeight;   // m
    engine::Color paint;

    float frontAxleZ() const { return wheelbase * 0.5f; }
    float rearAxleZ() const { return -wheelbase * 0.5f; }

    static CarDesign Coupe();
};

// Every mesh of a car by file name: "<name>-Body" (paint), "-Glass", "-Dark"
// (bumpers, grille, under-body), "-Headlights", "-Tyre", "-Rim" and
// "-BrakeLight". Body parts are in the car's frame; tyre and rim are centred on
// their axle (axis X); the brake light on the middle of the tail.
std::map<std::string, PartMesh> BuildCarMeshes(const CarDesign& design);

}
