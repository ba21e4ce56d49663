#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/data/Assets.h"
#include "platform/math/Vector3.h"

namespace leanline {

// Partners of the vehicle that live in other subsystems. Each is implemented
// by that subsystem's own component and found when needed; a partner that is
// not there is skipped.

// The race's sound service (SoundManager): one-shot clips on a temporary
// emitter in the world.
class VehicleSoundSeam {
public:
    virtual ~VehicleSoundSeam() = default;
    virtual void PlayClip(const engine::AssetRef<engine::AudioClip>& clip,
                          const engine::Vector3& position, float volume, float minDistance) = 0;
};

// Whoever plays recorded frames back onto a bike's chassis: the scene's replay
// manager while its state is Playing, or the bike's own ghost component while
// its play flag is set. The bike leaves the chassis lean alone meanwhile.
class ChassisPlaybackSeam {
public:
    virtual ~ChassisPlaybackSeam() = default;
    virtual bool PlaysChassis() const = 0;
};

// A camera that can hold a fixed field of view (the chase camera while nitro
// burns).
class FixedFovCameraSeam {
public:
    virtual ~FixedFovCameraSeam() = default;
    virtual void SetFixedFov(bool fixed, float fieldOfView) = 0;
};

}
