/*
 * Turns the NOS flag into thrust, visible effects and sound on every physics step. Start looks up
 * the body that FixedUpdate pushes. FixedUpdate then compares the flag with what the effects and
 * the audio source are doing at that moment, so the sound is started or stopped only when it
 * disagrees with the flag.
 */
#include "vehicle/VehicleNitro.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace leanline {

void VehicleNitro::Reflect(engine::FieldList<VehicleNitro>& f) {
    f.Field("mode", &VehicleNitro::mode);
    f.Field("forceValue", &VehicleNitro::forceValue);
    f.Field("_maxVelocity", &VehicleNitro::_maxVelocity).Range(0, 1000).Unit("m/s");
    f.Field("key", &VehicleNitro::key);
    f.Field("AfterBurnerEffects", &VehicleNitro::AfterBurnerEffects);
    f.Field("NOS", &VehicleNitro::NOS);
    f.Field("nitroAudioSource", &VehicleNitro::nitroAudioSource);
}

void VehicleNitro::Start() {
    m_rigidBody = GetComponent<engine::Rigidbody>();
}

void VehicleNitro::FixedUpdate() {
    // The first effect's active state is taken as that of the whole list.
    const bool shown = !AfterBurnerEffects.empty() && AfterBurnerEffects.front() &&
                       AfterBurnerEffects.front()->gameObject()->activeSelf();
    if (NOS) {
        // The limit is tested before the push and counts speed in any direction: at 49.9 m/s with
        // a limit of 50 the force is still added, so the speed can end slightly above it.
        if (engine::Rigidbody* body = m_rigidBody.get();
            body && body->velocity().magnitude() < _maxVelocity)
            body->AddForce(transform()->forward() * forceValue,
                           mode == Mode::Impulse ? engine::ForceMode::Impulse
                                                 : engine::ForceMode::Acceleration);
        if (!shown)
            for (const auto& effect : AfterBurnerEffects)
                if (effect) effect->gameObject()->SetActive(true);
        if (nitroAudioSource && !nitroAudioSource->isPlaying()) nitroAudioSource->Play();
        return;
    }
    if (shown)
        for (const auto& effect : AfterBurnerEffects)
            if (effect) effect->gameObject()->SetActive(false);
    if (nitroAudioSource && nitroAudioSource->isPlaying()) nitroAudioSource->Stop();
}

}
