/*
 * Instantiates the track prefab as a child of this object on enabling, or logs a warning with the
 * object's name when no prefab is set.
 */
#include "race/TrackSpawner.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace leanline {

void TrackSpawner::OnEnable() {
    if (!trackPrefab) {
        engine::Debug::LogWarning("TrackSpawner '" + gameObject()->name +
                                  "' has no trackPrefab: no track is placed");
        return;
    }
    engine::Instantiate(trackPrefab, engine::Vector3::zero, engine::Quaternion::identity,
                        transform());
}

}
