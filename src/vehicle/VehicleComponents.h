#pragma once

namespace leanline {

// Registers the vehicle's components under their scene-file names.
void RegisterVehicleComponents();

}
