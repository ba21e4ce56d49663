/*
 * Runs a single nitro meter for the object tagged Player. Update first finds that player's
 * rigidbody, then on later frames passes the input, speed and race state to StepMeter and draws
 * the result with UpdateBar. UseNitro and DisableNitro keep three things in step: the _usingNitro
 * flag, the vehicle's NOS flag and the camera's fixed field of view. Changing _usingNitro directly
 * would leave the other two behind.
 */
#include "vehicle/NitroManager.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/CrossPlatformInputManager.h"
#include "platform/input/Input.h"
#include "race/RaceManager.h"
#include "vehicle/FixedFovCameraSeam.h"
#include "vehicle/VehicleNitro.h"

namespace leanline {

engine::Ref<NitroManager> NitroManager::Instance;

void NitroManager::Reflect(engine::FieldList<NitroManager>& f) {
    f.Field("key", &NitroManager::key);
    f.Field("maxNitroAmount", &NitroManager::maxNitroAmount).Range(0, 1e6f);
    f.Field("currentNitroAmount", &NitroManager::currentNitroAmount).Range(0, 1e6f);
    f.Field("decreaseSpeed", &NitroManager::decreaseSpeed).Range(0, 1e6f).Unit("1/s");
    f.Field("autoRefill", &NitroManager::autoRefill);
    f.Field("refillSpeed", &NitroManager::refillSpeed).Range(0, 1e6f).Unit("1/s");
    f.Field("chaseCamera", &NitroManager::chaseCamera);
    f.Field("maxFov", &NitroManager::maxFov).Range(1, 179).Unit("degrees");
    f.Field("nitroFillBar", &NitroManager::nitroFillBar);
    f.Field("steeringNitroFillBar", &NitroManager::steeringNitroFillBar);
    f.Field("nitroFillBarFlare", &NitroManager::nitroFillBarFlare);
    f.Field("nitroTriggerBtn", &NitroManager::nitroTriggerBtn);
    f.Field("_usingNitro", &NitroManager::_usingNitro);
}

void NitroManager::Awake() {
    // The first manager to wake becomes the shared instance; a later one does not replace it.
    if (!Instance) Instance = this;
}

void NitroManager::OnDestroy() {
    // Only the registered manager clears the reference, so destroying a second one leaves Instance
    // alone.
    if (Instance.get() == this) Instance.reset();
}

void NitroManager::UseNitro() {
    _usingNitro = true;
    if (_playerNitro) _playerNitro->NOS = true;
    if (auto* camera = dynamic_cast<FixedFovCameraSeam*>(chaseCamera.get()))
        camera->SetFixedFov(true, maxFov);
}

void NitroManager::DisableNitro() {
    _usingNitro = false;
    if (_playerNitro) _playerNitro->NOS = false;
    if (auto* camera = dynamic_cast<FixedFovCameraSeam*>(chaseCamera.get()))
        camera->SetFixedFov(false, maxFov);
}

void NitroManager::AddNitroAmount(float amt) {
    // Caps the refill at a full meter: 95 plus 10 gives 100 with the default maximum.
    currentNitroAmount = std::min(maxNitroAmount, currentNitroAmount + amt);
}

// A press burns in the same frame, before the switch-off rules are checked, so pressing while too
// slow costs one frame of nitro and ends at once. Refilling starts on the frame after a
// switch-off. By default a full meter lasts 100 / 5 = 20 s and takes 50 s to refill.
void NitroManager::StepMeter(float dt, bool switchOn, float playerSpeed, bool racing) {
    if (switchOn) UseNitro();
    if (_usingNitro) {
        currentNitroAmount -= dt * decreaseSpeed;
        if (currentNitroAmount <= 0.0f) {
            currentNitroAmount = 0.0f;
            DisableNitro();
        }
        if (playerSpeed <= kMinimumSpeed || !racing) DisableNitro();
    } else if (autoRefill && currentNitroAmount < maxNitroAmount) {
        currentNitroAmount = std::min(maxNitroAmount, currentNitroAmount + dt * refillSpeed);
    }
}

void NitroManager::UpdateBar() {
    // A maximum of zero shows an empty bar instead of dividing by zero.
    const float fill = maxNitroAmount > 0.0f ? currentNitroAmount / maxNitroAmount : 0.0f;
    if (nitroFillBar) nitroFillBar->fillAmount = fill;
    if (steeringNitroFillBar) steeringNitroFillBar->fillAmount = fill;
    if (nitroTriggerBtn) nitroTriggerBtn->interactable = currentNitroAmount > 0.0f;
    engine::ui::RectTransform* flare = nitroFillBarFlare.get();
    if (!flare) return;
    engine::GameObject* flareObject = flare->gameObject();
    if (_usingNitro) {
        if (!flareObject->activeSelf()) flareObject->SetActive(true);
        const float barFill = nitroFillBar ? nitroFillBar->fillAmount : fill;
        // The flare rides the end of the fill, along the bar's own length.
        engine::ui::RectTransform* bar =
            nitroFillBar ? nitroFillBar->GetComponent<engine::ui::RectTransform>() : nullptr;
        const bool vertical =
            nitroFillBar && nitroFillBar->fillMethod == engine::ui::FillMethod::Vertical;
        // Without a bar to measure, the flare travels the fixed kFlareTravel width: half full puts
        // it at 316. Only the coordinate along the bar changes.
        const engine::Rect extent = bar ? bar->rect() : engine::Rect(0, 0, kFlareTravel, 0);
        flare->anchoredPosition =
            vertical ? engine::Vector2(flare->anchoredPosition.x, barFill * extent.height)
                     : engine::Vector2(barFill * extent.width, flare->anchoredPosition.y);
    } else if (flareObject->activeSelf()) {
        flareObject->SetActive(false);
    }
}

namespace {
// The on-screen button or the key went down this frame.
bool SwitchPressed(engine::KeyCode key) {
    // Both sources report the press itself, not the holding, and a press can only switch nitro on.
    return engine::CrossPlatformInputManager::GetButtonDown("NOS") ||
           engine::Input::GetKeyDown(key);
}
}

void NitroManager::Update() {
    if (!_playerRb) {
        engine::GameObject* player = engine::GameObject::FindWithTag("Player");
        if (!player) return;
        _playerRb = player->GetComponent<engine::Rigidbody>();
        if (_playerRb) _playerNitro = player->GetComponent<VehicleNitro>();
        // The meter and bars first move on the frame after the player is found. A player without
        // VehicleNitro still works, since the switch methods check for it.
        return;
    }
    const RaceManager* race = RaceManager::instance.get();
    // Outside a race (a free ride) there is no state to cut nitro on.
    const bool racing = !race || race->_raceState == RaceState::Racing;
    StepMeter(engine::Time::deltaTime(), SwitchPressed(key), _playerRb->velocity().magnitude(),
              racing);
    UpdateBar();
}

}
