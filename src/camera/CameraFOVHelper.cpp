/*
 * Eases the object's local z toward the depth MenuCameraRules gives for the camera's current field
 * of view, leaving x and y alone.
 */
#include "camera/CameraFOVHelper.h"

#include "camera/MenuCameraRules.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace leanline {

void CameraFOVHelper::Update() {
    if (!thisCamera) return;
    targetZ = MenuCameraRules::FovTargetZ(thisCamera->fieldOfView, minZ, maxZ);
    engine::Vector3 local = transform()->localPosition();
    // At speed 5 and a 0.02 s frame this covers a tenth of the remaining gap, so the move slows as
    // it nears the target.
    local.z = engine::Mathf::Lerp(local.z, targetZ, speed * engine::Time::deltaTime());
    transform()->SetLocalPosition(local);
}

}
