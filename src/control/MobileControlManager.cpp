/*
 * Runs the touch controls: chooses the touch or tilt panel from the saved preference, connects the
 * on-screen buttons, and shows or hides their canvas. Start finds the player, then its camera,
 * then sets the panel, then wires the buttons, and each step relies on the ones before. After
 * that, Update only feeds touches and key or pad use to the panel switch, which decides whether
 * the canvas draws. Held buttons are stored in the shared InputManager table, while click buttons
 * get listeners.
 */
#include "control/MobileControlManager.h"

#include <string>

#include "control/ChaseCameraSeam.h"
#include "control/InputManager.h"
#include "control/PlayerControl.h"
#include "control/UIButton.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "race/PreferenceKeys.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"
#include "race/RaceUISeam.h"

namespace leanline {

namespace {
constexpr std::string_view kControlTypeKey = PreferenceKeys::MobileControlType.name;
constexpr std::string_view kShowKey = PreferenceKeys::TouchControls.name;

// Platforms whose main input is the screen; the result gives the panel switch its starting state.
bool TouchScreenFirst() {
    const std::string& platform = engine::Application::platform();
    return platform == "Android" || platform == "IPhonePlayer";
}

// Keys or pad buttons pressed this frame, or a stick or trigger pushed. Mouse
// buttons do not count: a touch screen reports every tap as a click too.
bool KeysOrPadUsed(const PlayerControl* control) {
    bool mouse = false;
    for (int button = 0; button < 5; ++button)
        mouse = mouse || engine::Input::GetMouseButtonDown(button);
    // A key pressed in the same frame as a mouse button is not counted here; the pad is still
    // checked below.
    if (engine::Input::anyKeyDown() && !mouse) return true;
    return control && control->DetectControllerInput();
}
}

engine::Ref<MobileControlManager> MobileControlManager::instance;

void MobileControlManager::Awake() {
    instance = this;
    touchSwitch_ = TouchPanelSwitch(TouchScreenFirst());
    // Stores the default choice when none is saved, so UpdateControls finds a value to read.
    if (!engine::PlayerPrefs::HasKey(kControlTypeKey))
        engine::PlayerPrefs::SetString(kControlTypeKey, PreferenceKeys::MobileControlType.absent);
}

void MobileControlManager::OnDestroy() {
    // Leaves the entry alone if another manager has taken it over.
    if (instance.get() == this) instance.reset();
}

void MobileControlManager::Start() {
    if (engine::World* world = engine::World::current())
        playerControl = world->FindObjectOfType<PlayerControl>();
    // Show the right panel before wiring, whichever of the two starts first,
    // so that the buttons wired are the ones on screen.
    if (PlayerControl* control = playerControl.get()) control->FindCamera();
    // On Desktop the panels and the steering type stay as the scene set them.
    if (PlayerControl* control = playerControl.get())
        if (control->inputType != InputTypes::Desktop) UpdateControls(*control);
    SetMobileUiButtons();
    // The buttons are wired with the panel shown; whether the canvas draws is
    // decided from here on, frame by frame.
    ShowCanvas(touchSwitch_.Update(
        TouchPanelSwitch::FromPreference(engine::PlayerPrefs::GetString(kShowKey)), false, false));
}

void MobileControlManager::Update() {
    const bool touched = engine::Input::touchCount() > 0;
    // The preference is read again every frame, so a changed setting takes effect at once. A touch
    // outranks keys and pad: while a finger is down they are not even checked.
    ShowCanvas(touchSwitch_.Update(
        TouchPanelSwitch::FromPreference(engine::PlayerPrefs::GetString(kShowKey)), touched,
        !touched && KeysOrPadUsed(playerControl.get())));
}

void MobileControlManager::ShowCanvas(bool shown) {
    // Sets the canvas only when its state differs, so the call each frame costs little.
    if (auto* canvas = GetComponent<engine::ui::Canvas>())
        if (canvas->enabled() != shown) canvas->SetEnabled(shown);
}

// Shows one panel, hides the other and sets the player's steering source to match, so the visible
// controls are the ones being read.
void MobileControlManager::UpdateControls(PlayerControl& control) {
    const std::string type = engine::PlayerPrefs::GetString(kControlTypeKey);
    bool touch;
    if (type == "Touch")
        touch = true;
    else if (type == "Tilt")
        touch = false;
    else
        return;
    if (engine::GameObject* panel = touchPanel.get()) panel->SetActive(touch);
    if (engine::GameObject* panel = tiltPanel.get()) panel->SetActive(!touch);
    control.mobileSteerType = touch ? MobileSteerType::TouchSteer : MobileSteerType::TiltToSteer;
}

// Needs both the binding table and the player, and wires nothing without them. Each call adds new
// click listeners, so calling it again on the same buttons would make one click act twice.
void MobileControlManager::SetMobileUiButtons() {
    InputManager* bindings = InputManager::instance.get();
    PlayerControl* control = playerControl.get();
    if (!bindings || !control) return;
    MobileInput& m = bindings->mobileInput;
    const bool raceInterface = FindRacePartner<RaceUISeam>() != nullptr;
    // False leaves out inactive objects, so buttons on the hidden panel are not wired. If two
    // active buttons share a held role, the later one replaces the earlier in the table.
    for (UIButton* button : gameObject()->GetComponentsInChildren<UIButton>(false)) {
        switch (button->buttonAction) {
            case ButtonAction::Accelerate:
                m.accelerate = button;
                // Here `continue` moves on to the next button, while the `break` of the click
                // roles leads on to the listener wiring below.
                continue;
            case ButtonAction::Brake:
                m.brake = button;
                continue;
            case ButtonAction::Handbrake:
                m.handBrake = button;
                continue;
            case ButtonAction::SteerLeft:
                m.steerLeft = button;
                continue;
            case ButtonAction::SteerRight:
                m.steerRight = button;
                continue;
            case ButtonAction::Nitro:
                m.nitro = button;
                continue;
            case ButtonAction::SwitchCamera:
            case ButtonAction::Respawn:
            case ButtonAction::Pause:
                break;
        }
        auto* click = button->GetComponent<engine::ui::Button>();
        // A click role needs a Button component to raise the event; without one, the log names the
        // object and the loop goes on.
        if (!click) {
            engine::Debug::LogWarning("Touch control " + button->gameObject()->path() + " (" +
                                      std::string(engine::EnumName(button->buttonAction)) +
                                      ") has no Button to click; it stays unwired");
            continue;
        }
        // Listeners keep this reference instead of a raw pointer and resolve it at each click, so
        // a click does nothing once it yields null.
        engine::Ref<PlayerControl> player(control);
        switch (button->buttonAction) {
            case ButtonAction::Respawn:
                click->onClick.AddListener([player] {
                    if (PlayerControl* p = player.get()) p->Respawn();
                });
                break;
            case ButtonAction::SwitchCamera:
                // The camera's presence is checked now to decide on wiring, and again at each
                // click because it may have changed.
                if (control->camera())
                    click->onClick.AddListener([player] {
                        if (PlayerControl* p = player.get())
                            if (ChaseCameraSeam* cam = p->camera()) cam->SwitchCameras();
                    });
                break;
            case ButtonAction::Pause:
                // The race interface's pause toggle asks the race to pause or resume.
                if (raceInterface)
                    click->onClick.AddListener([] {
                        if (RaceManager* race = RaceManager::instance.get()) race->PauseRace();
                    });
                break;
            default:
                break;
        }
    }
}

}
