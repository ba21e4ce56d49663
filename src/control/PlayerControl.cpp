/*
 * Turns the player's keys, pad or touch controls into commands for the vehicle and the race
 * camera. Update picks one source by inputType and inputController; each source builds a drive
 * request that passes through Send and SendInputs to the vehicle, and the key and pad paths also
 * handle looking, pausing and respawning. FixedUpdate can switch between keyboard and pad by what
 * is being used. After the controls, Update checks for a stuck bike, first showing a hint and
 * later respawning it. The control methods read InputManager::instance unchecked, so they rely on
 * Update having tested it.
 */
#include "control/PlayerControl.h"

#include <array>
#include <string_view>

#include "control/DeviceSwitch.h"
#include "control/InputManager.h"
#include "control/MobileControlManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/input/Input.h"
#include "race/PreferenceKeys.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"
#include "race/RaceUISeam.h"
#include "race/Statistics.h"
#include "vehicle/DrivableVehicle.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {

using engine::Input;

void PlayerControl::Reflect(engine::FieldList<PlayerControl>& f) {
    f.Field("inputType", &PlayerControl::inputType);
    f.Field("bike_controller", &PlayerControl::bike_controller);
    f.Field("inputController", &PlayerControl::inputController);
    f.Field("autoDetect", &PlayerControl::autoDetect);
    f.Field("mobileSteerType", &PlayerControl::mobileSteerType);
    f.Field("autoAcceleration", &PlayerControl::autoAcceleration);
    f.Field("playerCam", &PlayerControl::playerCam);
}

void PlayerControl::Awake() {
    bike_controller = GetComponent<Motorbike_Controller>();
}

void PlayerControl::Start() {
    if (!InputManager::instance) {
        engine::Debug::LogError(
            "No Input Manager Found! Please Create an Input Manager by going to "
            "Window/VantorToolkit/RaceComponents");
        // Without bindings the component switches itself off, and the rest of the setup, the
        // camera search included, is skipped.
        SetEnabled(false);
        return;
    }
    FindCamera();
    // Only the exact text "True" turns this on; "true" or "1" leaves it off. The stored preference
    // replaces the value set in the scene.
    autoAcceleration =
        engine::PlayerPrefs::GetString(PreferenceKeys::AutoAcceleration.name) == "True";
    if ((inputType == InputTypes::Mobile || inputType == InputTypes::Automatic) &&
        MobileControlManager::instance)
        MobileControlManager::instance->UpdateControls(*this);
}

void PlayerControl::FindCamera() {
    // A camera assigned beforehand is kept; the scene is searched only when there is none.
    if (playerCam) return;
    // The search finds the interface, while the field holds a component, so the cast crosses from
    // one base to the other. It gives null if the object found is not a component.
    if (engine::World* world = engine::World::current())
        playerCam = dynamic_cast<engine::Component*>(world->FindObjectOfType<ChaseCameraSeam>());
}

// Null when there is no camera or the component does not implement the interface; callers test for
// it and leave out the camera handling.
ChaseCameraSeam* PlayerControl::camera() const {
    return dynamic_cast<ChaseCameraSeam*>(playerCam.get());
}

void PlayerControl::Update() {
    // Switched on again by the race (after a time trial's run-up) in a scene
    // without bindings: there is nothing to read.
    if (!InputManager::instance) return;
    // Every type other than Desktop, Automatic included, reads the touch controls.
    if (inputType == InputTypes::Desktop) {
        if (inputController == InputController::Keyboard)
            KeyboardControl();
        else
            PadControl();
    } else {
        MobileControl();
    }
    WatchForJam(engine::Time::deltaTime());
}

void PlayerControl::WatchForJam(float dt) {
    RaceManager* race = RaceManager::instance.get();
    Motorbike_Controller* bike = bike_controller.get();
    // Outside active racing the count starts over, so time spent on the grid or in a pause does
    // not add up to a respawn.
    if (!race || !bike || !race->raceStarted || race->_raceState != RaceState::Racing) {
        stuck_.Reset();
        return;
    }
    // A bike standing still with no input is waiting, not stuck. Either input must exceed 0.1, so
    // a trigger resting at 0.05 does not count.
    const bool riding = bike->motorInput > 0.1f || bike->brakeInput > 0.1f;
    switch (stuck_.Step(dt, bike->currentSpeed, riding)) {
        // The hint is shown for the time left between prompt and respawn: with limits of, say, 3
        // and 8 seconds, it would stay for 5.
        case StuckPrompt::Event::Prompt:
            if (RaceUISeam* ui = FindRacePartner<RaceUISeam>())
                ui->ShowRaceInfo(StuckHint(),
                                 StuckPrompt::kRespawnAfter - StuckPrompt::kPromptAfter,
                                 engine::Color(1.0f, 0.84f, 0.22f, 1.0f));
            break;
        case StuckPrompt::Event::Respawn:
            Respawn();
            break;
        case StuckPrompt::Event::None:
            break;
    }
}

std::string PlayerControl::StuckHint() const {
    // Touch play, and desktop play without bindings, keep this word; otherwise the bound key or
    // pad button is named, so the hint follows a changed binding.
    std::string control = "RESET";
    if (inputType == InputTypes::Desktop && InputManager::instance) {
        control = inputController == InputController::Keyboard
                      ? engine::KeyDisplayName(InputManager::instance->keyboardInput.respawnKey)
                      : InputManager::instance->xboxControllerInput.respawnButton;
    }
    return "Stuck? Press " + control + " to get back on the track";
}

bool PlayerControl::TouchPanelHeld() const {
    const MobileInput& m = InputManager::instance->mobileInput;
    // A button that was not wired counts as not held, so in a scene without touch controls the
    // keys stay in charge.
    auto held = [](const engine::Ref<UIButton>& b) { return b && b->inputValue > 0.0f; };
    return held(m.accelerate) || held(m.brake) || held(m.steerLeft) || held(m.steerRight) ||
           (m.nitro && m.nitro->buttonPressed);
}

namespace {
// While the pause panel is up the keys that also press its buttons (Enter on
// the selected one) belong to the panel: no respawn, no camera switch.
bool PausePanelUp() {
    return RaceManager::instance && RaceManager::instance->_raceState == RaceState::Paused;
}
}

void PlayerControl::KeyboardControl() {
    const KeyboardInput& k = InputManager::instance->keyboardInput;
    // The touch panel shows on the desktop too; while the mouse holds one of
    // its drive buttons, it rides the bike instead of the keys.
    // A desktop has no tilt: the panel's own steering buttons steer.
    if (TouchPanelHeld()) {
        MobileControl(MobileSteerType::TouchSteer);
    } else {
        Send(PlayerDriveLaw::Keyboard(
            Input::GetAxis(k.verticalAxis), Input::GetAxis(k.horizontalAxis),
            Input::GetAxis(k.handbrakeAxis), Input::GetKey(k.nitroKey), autoAcceleration));
    }
    // Read once, before the pause key is handled below, so the camera and respawn checks of this
    // frame agree even if PauseRace changes the state in between.
    const bool paused = PausePanelUp();
    if (ChaseCameraSeam* cam = camera()) {
        if (Input::GetKeyDown(k.switchCamera) && !paused) cam->SwitchCameras();
        const bool left = Input::GetKey(k.cameraLookLEFT);
        const bool right = Input::GetKey(k.cameraLookRIGHT);
        // Looking back depends on more than its key: both side looks and the bike's forward travel
        // go into the decision as well.
        cam->SetLook(left, right,
                     PlayerDriveLaw::LookBack(left, right, Input::GetKey(k.cameraLookBACK),
                                              cam->ForwardTravel()));
        cam->SetOrbit(Input::GetAxis(k.orbitXaxis), Input::GetAxis(k.orbitYaxis));
    }
    if (Input::GetKeyDown(k.pauseKey) && RaceManager::instance) RaceManager::instance->PauseRace();
    if (Input::GetKeyDown(k.respawnKey) && !paused) Respawn();
}

void PlayerControl::PadControl() {
    const XboxControllerInput& x = InputManager::instance->xboxControllerInput;
    // The pad has separate axes for forward and backward drive, unlike the single keyboard axis,
    // and its handbrake is a button, either on or off.
    Send(PlayerDriveLaw::Pad(Input::GetAxis(x.verticalAxis), Input::GetAxis(x.negativeVerticalAxis),
                             Input::GetAxis(x.horizontalAxis), Input::GetButton(x.handbrakeButton),
                             Input::GetButton(x.nitroButton), autoAcceleration));
    const bool paused = PausePanelUp();
    if (ChaseCameraSeam* cam = camera()) {
        if (Input::GetButtonDown(x.switchCamera) && !paused) cam->SwitchCameras();
        const bool left = Input::GetButton(x.cameraLookLEFT);
        const bool right = Input::GetButton(x.cameraLookRIGHT);
        cam->SetLook(left, right,
                     PlayerDriveLaw::LookBack(left, right, Input::GetButton(x.cameraLookBACK),
                                              cam->ForwardTravel()));
        cam->SetOrbit(Input::GetAxis(x.orbitXaxis), Input::GetAxis(x.orbitYaxis));
    }
    if (Input::GetButtonDown(x.pauseButton) && RaceManager::instance)
        RaceManager::instance->PauseRace();
    // Held, the pad's respawn button asks again every frame.
    if (Input::GetButton(x.respawnButton) && !paused) Respawn();
}

void PlayerControl::MobileControl(MobileSteerType steerType) {
    const MobileInput& m = InputManager::instance->mobileInput;
    float steer = 0.0f;
    if (steerType == MobileSteerType::TouchSteer) {
        // Holding both buttons cancels out: 1 - 1 gives 0, while left alone gives -1. Both must be
        // wired, or the bike goes straight.
        if (m.steerRight && m.steerLeft) steer = m.steerRight->inputValue - m.steerLeft->inputValue;
    } else {
        // The device's sideways acceleration is passed on as it is read; any shaping is left to
        // PlayerDriveLaw.
        steer = Input::acceleration().x;
    }
    // The accelerate and brake buttons belong to every touch layout; a scene
    // without them reads no throttle or brake rather than failing.
    const float accelerate = m.accelerate ? m.accelerate->inputValue : 0.0f;
    const float brake = m.brake ? m.brake->inputValue : 0.0f;
    const float handbrake = m.handBrake ? m.handBrake->inputValue : 0.0f;
    const bool nitro = m.nitro && m.nitro->buttonPressed;
    Send(PlayerDriveLaw::Mobile(accelerate, brake, steer, handbrake, nitro, autoAcceleration));
}

void PlayerControl::Send(const DriveRequest& r) {
    SendInputs(r.accel, r.brake, r.steer, r.handbrake, r.nitro);
}

void PlayerControl::SendInputs(float accel, float brake, float steer, float handbrake, bool nitro) {
    // The handbrake is sent on as given, because the command carries only motor, brake and
    // steering. Nitro is sent on every call, so letting go of the button switches it off.
    const BikeCommand c = PlayerDriveLaw::SendInputs({accel, brake, steer, handbrake, nitro});
    if (DrivableVehicle* ride = GetComponent<DrivableVehicle>()) {
        ride->SetDriveInputs(c.motor, c.brake, c.steer, handbrake);
        ride->SetNitro(nitro);
    }
}

void PlayerControl::Respawn() {
    // A respawn by hand also restarts the stuck count; otherwise an automatic one could follow
    // right behind it.
    stuck_.Reset();
    if (!RaceManager::instance) return;
    Statistics* stats = GetComponent<Statistics>();
    RaceManager::instance->RespawnRacer(*gameObject(),
                                        stats ? stats->lastPassedNode.get() : nullptr, 3.0f);
}

bool PlayerControl::DetectControllerInput() const {
    // Buttons are checked on joystick 1 only. The axes below are found by name, and any value
    // other than exactly zero counts as use.
    for (int button = 0; button < engine::kPadButtons; ++button)
        if (Input::GetKey(engine::JoystickButtonCode(1, button))) return true;
    static constexpr std::array<std::string_view, 5> kAxes = {
        "LeftAnalogHorizontal", "LeftAnalogVertical", "Triggers", "RightAnalogHorizontal",
        "RightAnalogVertical"};
    for (std::string_view axis : kAxes)
        if (Input::GetAxis(axis) != 0.0f) return true;
    return false;
}

void PlayerControl::FixedUpdate() {
    if (!autoDetect) return;
    const bool padActive = DetectControllerInput();
    bool keyOrMouseDown = false;
    // Keys matter only while the pad is selected and idle. Pad buttons are read as key codes too,
    // so a pad press could otherwise pass for the keyboard and switch away from the pad in use.
    if (inputController == InputController::XboxController && !padActive)
        keyOrMouseDown = Input::anyKeyDown();
    inputController = DeviceSwitch::Step(inputController, padActive, keyOrMouseDown);
}

void PlayerControl::OnDisable() {
    // Update no longer runs once this is disabled, so a look held at that moment would otherwise
    // stay on the camera.
    if (ChaseCameraSeam* cam = camera()) cam->SetLook(false, false, false);
}

}
