/*
 * Registers the camera component types in one place, one RegisterComponent call per type. The type
 * is passed as a template argument, so its header must be included above; a new camera component
 * needs both its include and its line in the function.
 */
#include "camera/CameraComponents.h"

#include "camera/CameraFOVHelper.h"
#include "camera/CameraManager.h"
#include "camera/CameraRotate.h"
#include "camera/CinematicCamera.h"
#include "camera/MiniMap.h"
#include "camera/MinimapFollowTarget.h"
#include "camera/OrbitAroundCamera.h"
#include "camera/PlayerCamera.h"
#include "camera/RacerName.h"
#include "camera/RacerPointer.h"
#include "camera/Reflection.h"
#include "camera/WaypointArrow.h"
#include "race/RegisterComponent.h"

namespace leanline {

void RegisterCameraComponents() {
    RegisterComponent<CameraManager>();
    RegisterComponent<PlayerCamera>();
    RegisterComponent<CinematicCamera>();
    RegisterComponent<OrbitAroundCamera>();
    RegisterComponent<CameraRotate>();
    RegisterComponent<CameraFOVHelper>();
    RegisterComponent<MiniMap>();
    RegisterComponent<MinimapFollowTarget>();
    RegisterComponent<RacerName>();
    RegisterComponent<RacerPointer>();
    RegisterComponent<WaypointArrow>();
    RegisterComponent<Reflection>();
}

}
