#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace leanline {

class VehicleNitro;

// The scene's nitro meter for the player's vehicle, beside the bike's own
// tank: burns while on, refills while off, shows itself on two fill bars with
// a flare and enables the nitro button while anything is left. Switched on by
// `key` or the on-screen button "NOS"; it stays on until the meter is empty,
// the player slows to 10 m/s or less, or the race leaves the racing state.
// Amounts are meter units; rates per second.
class NitroManager : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "NitroManager";

    static engine::Ref<NitroManager> Instance;

    engine::KeyCode key = engine::KeyCode::N;
    float maxNitroAmount = 100.0f;
    float currentNitroAmount = 100.0f;
    float decreaseSpeed = 5.0f;
    bool autoRefill = true;
    float refillSpeed = 2.0f;
    // The chase camera; only its fixed field-of-view switch is used.
    engine::Ref<engine::Component> chaseCamera;
    float maxFov = 70.0f;  // degrees while nitro is on
    engine::Ref<engine::ui::Image> nitroFillBar;
    engine::Ref<engine::ui::Image> steeringNitroFillBar;
    engine::Ref<engine::ui::RectTransform> nitroFillBarFlare;
    engine::Ref<engine::ui::Button> nitroTriggerBtn;
    bool _usingNitro = false;
    engine::Ref<engine::Rigidbody> _playerRb;
    engine::Ref<VehicleNitro> _playerNitro;

    // Switch-off speed of the player's vehicle, m/s.
    static constexpr float kMinimumSpeed = 10.0f;
    // Width of the fill bar the flare rides along, UI units.
    static constexpr float kFlareTravel = 632.0f;

    static void Reflect(engine::FieldList<NitroManager>& f);

    bool UsingNitro() const { return _usingNitro; }
    void UseNitro();
    void DisableNitro();
    void AddNitroAmount(float amt);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // One frame of the meter after the input: burn or refill, and the
    // switch-off rules. `playerSpeed` in m/s.
    void StepMeter(float dt, bool switchOn, float playerSpeed, bool racing);
    void UpdateBar();
};

}
