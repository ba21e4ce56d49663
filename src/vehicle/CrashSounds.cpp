#include "vehicle/CrashSounds.h"

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collision.h"
#include "vehicle/BikeDriveRules.h"
#include "vehicle/VehicleSoundSeam.h"

namespace leanline {

void PlayCrashSounds(const engine::Collision& collision,
                     const std::vector<engine::AssetRef<engine::AudioClip>>& clips,
                     float shownSpeed) {
    if (collision.relativeVelocity.magnitude() < BikeDriveRules::kCrashMinimumImpactSpeed) return;
    // A vehicle without crash sounds needs no search of the scene (which, in a
    // big field, costs more than the crash).
    if (clips.empty()) return;
    const float volume = BikeDriveRules::CrashVolume(shownSpeed);
    engine::World* world = engine::World::current();
    auto* sound = world ? world->FindObjectOfType<VehicleSoundSeam>() : nullptr;
    if (!sound) return;
    for (const engine::ContactPoint& contact : collision.contacts) {
        const int pick = engine::Random::Range(0, static_cast<int>(clips.size()));
        sound->PlayClip(clips[static_cast<size_t>(pick)], contact.point, volume, 1.0f);
    }
}

}
