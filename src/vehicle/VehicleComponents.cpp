/*
 * Makes one RegisterComponent call for each component type listed, passing the type only as a
 * template argument, so what the registration needs comes from the type itself; a further
 * component needs its header and a line here.
 */
#include "vehicle/VehicleComponents.h"

#include "race/RegisterComponent.h"
#include "vehicle/CarController.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/NitroManager.h"
#include "vehicle/Skidmark.h"
#include "vehicle/SurfaceManager.h"
#include "vehicle/VehicleNitro.h"
#include "vehicle/VehiclePaint.h"
#include "vehicle/Wheels.h"

namespace leanline {

void RegisterVehicleComponents() {
    RegisterComponent<VehiclePaint>();
    RegisterComponent<Motorbike_Controller>();
    RegisterComponent<CarController>();
    RegisterComponent<Wheels>();
    RegisterComponent<SurfaceManager>();
    RegisterComponent<Skidmark>();
    RegisterComponent<NitroManager>();
    RegisterComponent<VehicleNitro>();
}

}
