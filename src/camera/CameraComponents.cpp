#include "camera/CameraComponents.h"

#include "camera/CameraManager.h"
#include "camera/CinematicCamera.h"
#include "camera/OrbitAroundCamera.h"
#include "camera/PlayerCamera.h"
#include "race/RegisterComponent.h"

namespace leanline {

void RegisterCameraComponents() {
    RegisterComponent<CameraManager>();
    RegisterComponent<PlayerCamera>();
    RegisterComponent<CinematicCamera>();
    RegisterComponent<OrbitAroundCamera>();
}

}
