#pragma once

#include <map>
#include <string>

#include "PartMesh.h"

namespace leanline::bikemesh {

// The measurements of one bike model, shared by its meshes and its template.
// The bike's origin is on the ground between the wheels; +Z forward, +Y up.
struct BikeDesign {
    std::string name;     // "SportBike", "TourerBike", "StreetBike", "SuperBike"
    float wheelRadius;    // m, tyre outside
    float wheelbase;      // m, axle to axle
    float seatHeight;     // m
    float tankHeight;     // m, top of the tank
    float steeringHeadZ;  // m ahead of the origin
    float steeringHeadY;  // m, where the handlebars sit
    bool touring;         // windscreen, panniers, top box, upright rider
    engine::Color paint;
    engine::Color trim;
    std::string vehicleName;  // in the grid and results tables
    std::string engineSound;  // clip name

    float frontAxleZ() const { return wheelbase * 0.5f; }
    float rearAxleZ() const { return -wheelbase * 0.5f; }

    static BikeDesign Sport();
    static BikeDesign Tourer();
    static BikeDesign Street();  // a light naked bike: short, nimble
    static BikeDesign Super();   // a long, low superbike
};

// Every mesh of a bike by file name: "<name>-Paint", "-Dark", "-Metal",
// "-Tyre", "-Rim", "-Handlebars", "-BrakeLight". Body parts are in
// the bike's frame; the tyre and rim are centred on their axle (axis X);
// handlebars are centred on the steering head; the brake light on its lamp.
std::map<std::string, PartMesh> BuildBikeMeshes(const BikeDesign& design);

}
