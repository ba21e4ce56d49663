#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace leanline {

// The player vehicle's nitro booster, switched by the scene's nitro meter:
// while NOS is on it pushes the vehicle up to _maxVelocity, shows the
// afterburner effects and plays its sound.
class VehicleNitro : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "VehicleNitro";

    enum class Mode : int { Acceleration = 0, Impulse = 1 };

    Mode mode = Mode::Acceleration;
    float forceValue = 10.0f;                  // m/s^2 (Acceleration) or N s per step (Impulse)
    float _maxVelocity = 50.0f;                // m/s
    engine::KeyCode key = engine::KeyCode::N;  // not read here: the meter has its own
    engine::Ref<engine::Rigidbody> m_rigidBody;
    // Shown (their objects active) while NOS is on.
    std::vector<engine::Ref<engine::ParticleSystem>> AfterBurnerEffects;
    bool NOS = false;
    engine::Ref<engine::AudioSource> nitroAudioSource;

    static void Reflect(engine::FieldList<VehicleNitro>& f);

    void Start() override;
    void FixedUpdate() override;
};

LEANLINE_REFLECT_ENUM(VehicleNitro::Mode, {"Acceleration", 0}, {"Impulse", 1})

}
