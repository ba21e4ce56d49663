#include "camera/CameraComponents.h"

#include "camera/CameraFOVHelper.h"
#include "camera/CameraManager.h"
#include "camera/CameraRotate.h"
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
    RegisterComponent<CameraRotate>();
    RegisterComponent<CameraFOVHelper>();
}

}
