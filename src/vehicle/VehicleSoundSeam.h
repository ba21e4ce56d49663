#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/data/Assets.h"
#include "platform/math/Vector3.h"

namespace leanline {

// The race's sound service as the vehicle uses it: one-shot clips on a
// temporary emitter in the world. To be implemented by the sound manager when
// it arrives; until then crash sounds play nowhere.
class VehicleSoundSeam {
public:
    virtual ~VehicleSoundSeam() = default;
    virtual void PlayClip(const engine::AssetRef<engine::AudioClip>& clip,
                          const engine::Vector3& position, float volume, float minDistance) = 0;
};

}
