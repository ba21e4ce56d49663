#pragma once

#include <string>

#include "control/ChaseCameraSeam.h"
#include "control/InputTypes.h"
#include "control/PlayerDriveLaw.h"
#include "control/StuckPrompt.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "race/RacerDriverSeam.h"

namespace leanline {

class Motorbike_Controller;

// The player's hands on the bike: reads the keyboard, a game pad or the touch
// controls through the scene's InputManager bindings every frame and writes
// throttle, brake, steering and nitro into the motorbike on the same object.
// Also forwards the camera keys to the race camera, the pause key to the race
// and the respawn key to the respawn service.
class PlayerControl : public engine::Behaviour, public RacerDriverSeam {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "PlayerControl";

    InputTypes inputType = InputTypes::Automatic;
    engine::Ref<Motorbike_Controller> bike_controller;
    InputController inputController = InputController::Keyboard;
    // Follow the desktop device the player last touched.
    bool autoDetect = true;
    MobileSteerType mobileSteerType = MobileSteerType::TiltToSteer;
    // Throttle held fully open (the "AutoAcceleration" preference).
    bool autoAcceleration = false;
    // The race's chase camera (a ChaseCameraSeam), found at start; may be absent.
    engine::Ref<engine::Component> playerCam;

    static void Reflect(engine::FieldList<PlayerControl>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // RacerDriverSeam
    RacerDriverKind driverKind() const override { return RacerDriverKind::Player; }
    void SetDriving(bool on) override { SetEnabled(on); }

    // The one path into the motorbike; brake wins over throttle.
    void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro);
    // Back onto the last waypoint passed, through the race.
    void Respawn();
    // A button of pad 1 held, or one of its sticks or triggers off centre.
    bool DetectControllerInput() const;

    // Looks for the race camera once it is not known yet.
    void FindCamera();
    ChaseCameraSeam* camera() const;

private:
    void KeyboardControl();
    void PadControl();
    void MobileControl() { MobileControl(mobileSteerType); }
    void MobileControl(MobileSteerType steerType);
    // A drive button of the touch panel is held (with a finger, or the mouse
    // on the desktop).
    bool TouchPanelHeld() const;
    // Riding into a wall at walking pace: a prompt, then the respawn.
    void WatchForJam(float dt);
    // "Stuck? Press RETURN ..." with the respawn control of the device in use.
    std::string StuckHint() const;
    StuckPrompt stuck_;
    void Send(const DriveRequest& request);
};

}
