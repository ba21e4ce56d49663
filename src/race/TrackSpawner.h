#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"

namespace leanline {

// Puts the track into the scene: each time its object is enabled, a new copy of
// `trackPrefab` is placed at the origin, unrotated, below this object.
class TrackSpawner : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "TrackSpawner";

    engine::AssetRef<engine::Prefab> trackPrefab;

    static void Reflect(engine::FieldList<TrackSpawner>& f) {
        f.Field("trackPrefab", &TrackSpawner::trackPrefab);
    }

    void OnEnable() override;
};

}
