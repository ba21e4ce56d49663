/*
 * Drives the menu as a state machine: the navigation handlers change the state, the vehicle or
 * track index or the cart, and Refresh then redraws panels, labels and locks from those members.
 * Awake restores stored settings and ownership before Start attaches the listeners and picks the
 * first screen. Buying takes two steps: Buy prices what the current screen shows and opens a
 * prompt, and AcceptPrompt carries out the pending action. Starting a race means writing its
 * settings to PlayerPrefs and then calling LoadScene, which saves them and runs the loading
 * coroutine.
 */
#include "career/MenuManager.h"

#include <cmath>

#include "career/GameManager.h"
#include "career/LinkSettings.h"
#include "career/LoadingRoutine.h"
#include "career/MenuPurchase.h"
#include "career/SoundManager.h"
#include "career/StartupAds.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/NumberFormat.h"
#include "race/PlayerData.h"
#include "race/PreferenceKeys.h"
#include "race/RaceManager.h"

namespace leanline {

using engine::PlayerPrefs;
namespace Keys = PreferenceKeys;

void MenuManager::Reflect(engine::FieldList<MenuManager>& f) {
    using M = MenuManager;
    f.Field("state", &M::state);
    f.Field("previousState", &M::previousState);
    f.Field("menuVehicles", &M::menuVehicles);
    f.Field("menuTracks", &M::menuTracks);
    f.Field("bodyColors", &M::bodyColors);
    f.Field("rims", &M::rims);
    f.Field("dropPosition", &M::dropPosition);
    f.Field("menuCamera", &M::menuCamera);
    f.Field("showroomCamera", &M::showroomCamera);
    f.Field("mainPanel", &M::mainPanel);
    f.Field("vehicleSelectPanel", &M::vehicleSelectPanel);
    f.Field("trackSelectPanel", &M::trackSelectPanel);
    f.Field("customizePanel", &M::customizePanel);
    f.Field("settingsPanel", &M::settingsPanel);
    f.Field("loadingPanel", &M::loadingPanel);
    f.Field("freeModePanel", &M::freeModePanel);
    f.Field("currencyText", &M::currencyText);
    f.Field("stateTitleText", &M::stateTitleText);
    f.Field("vehicleNameText", &M::vehicleNameText);
    f.Field("vehiclePriceText", &M::vehiclePriceText);
    f.Field("vehicleLock", &M::vehicleLock);
    f.Field("chooseButton", &M::chooseButton);
    f.Field("customizeButton", &M::customizeButton);
    f.Field("vehicleBuyButton", &M::vehicleBuyButton);
    f.Field("chosenMark", &M::chosenMark);
    f.Field("statBars", &M::statBars);
    f.Field("speedBar", &M::speedBar);
    f.Field("accelerationBar", &M::accelerationBar);
    f.Field("handlingBar", &M::handlingBar);
    f.Field("brakingBar", &M::brakingBar);
    f.Field("trackNameText", &M::trackNameText);
    f.Field("trackLengthText", &M::trackLengthText);
    f.Field("trackRaceTypeText", &M::trackRaceTypeText);
    f.Field("trackLapsText", &M::trackLapsText);
    f.Field("trackOpponentsText", &M::trackOpponentsText);
    f.Field("trackDifficultyText", &M::trackDifficultyText);
    f.Field("bestTimeText", &M::bestTimeText);
    f.Field("trackPriceText", &M::trackPriceText);
    f.Field("trackImage", &M::trackImage);
    f.Field("trackLock", &M::trackLock);
    f.Field("raceButton", &M::raceButton);
    f.Field("trackBuyButton", &M::trackBuyButton);
    f.Field("promptPanel", &M::promptPanel);
    f.Field("promptAccept", &M::promptAccept);
    f.Field("promptCancel", &M::promptCancel);
    f.Field("promptTitle", &M::promptTitle);
    f.Field("promptText", &M::promptText);
    f.Field("nextArrow", &M::nextArrow);
    f.Field("previousArrow", &M::previousArrow);
    f.Field("cartText", &M::cartText);
    f.Field("playerName", &M::playerName);
    f.Field("masterVolume", &M::masterVolume);
    f.Field("graphicLevel", &M::graphicLevel);
    f.Field("mobileTouchSteer", &M::mobileTouchSteer);
    f.Field("mobileTiltSteer", &M::mobileTiltSteer);
    f.Field("mobileAutoAcceleration", &M::mobileAutoAcceleration);
    f.Field("keyboardPanel", &M::keyboardPanel);
    f.Field("freeTrack", &M::freeTrack);
    f.Field("loadingBar", &M::loadingBar);
    f.Field("loadingText", &M::loadingText);
    f.Field("vehicleIndex", &M::vehicleIndex);
    f.Field("trackIndex", &M::trackIndex);
    // Counts from 1, not 0: AdjustRaceType subtracts 1 before casting to RaceType, so 1 to 7 here
    // stand for the enum values 0 to 6.
    f.Field("raceTypeIndex", &M::raceTypeIndex).Range(1, 7);
    f.Field("aiDiffIndex", &M::aiDiffIndex).Range(1, 4);
    f.Field("shouldPlayTutorial", &M::shouldPlayTutorial);
    f.Field("autoRotateVehicles", &M::autoRotateVehicles);
    f.Field("rotateVehicleByDrag", &M::rotateVehicleByDrag);
    f.Field("rotateSpeed", &M::rotateSpeed).Unit("degrees per second");
    f.Field("maxOpponents", &M::maxOpponents).Range(0, 64);
    f.Field("raceTypes", &M::raceTypes).Range(1, 7);
    f.Field("applyExpensiveGraphicChanges", &M::applyExpensiveGraphicChanges);
    f.Field("tutorialScene", &M::tutorialScene);
}

namespace {

// Unset references are skipped, so a scene may leave out a panel or label that goes through this
// helper or SetText.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// The count of UTF-8 code points (continuation bytes are not counted).
int CodePoints(const std::string& text) {
    int count = 0;
    // The letter U+00E9 is stored as the bytes C3 A9. C3 masks to C0 and counts, A9 masks to 80
    // and does not, so the letter counts once.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

}

// Returns null for an index outside the list and for a vehicle without a paint component, so
// callers have to test the result.
VehiclePaint* MenuManager::currentPaint() const {
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) return nullptr;
    return menuVehicles[static_cast<std::size_t>(vehicleIndex)].paint.get();
}

// Restores stored values into the controls with the setters that do not notify, so that loading a
// setting is not taken for a change by the player. Ownership has to be settled here, because Start
// goes straight on to ShowVehicle and Refresh, which read the unlocked flags.
void MenuManager::Awake() {
    PlayerData::LoadCurrency();
    // With nothing stored, the index set on the component stays. The check that follows turns an
    // index outside the list into 0, for instance 5 in a list of four. An empty list also gives 0,
    // which is why later code still checks the range before indexing.
    if (auto chosen = PlayerPrefs::TryGetInt(Keys::SelectedVehicle.name)) vehicleIndex = *chosen;
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) vehicleIndex = 0;
    prevVehicleIndex = vehicleIndex;
    if (masterVolume)
        masterVolume->SetValueWithoutNotify(
            PlayerPrefs::TryGetFloat(Keys::MasterVolume.name).value_or(Keys::MasterVolume.absent));
    if (auto level = PlayerPrefs::TryGetInt(Keys::GraphicLevel.name))
        engine::QualitySettings::SetQualityLevel(*level, applyExpensiveGraphicChanges);
    if (auto name = PlayerPrefs::TryGetString(Keys::PlayerName.name); name && playerName)
        playerName->SetTextWithoutNotify(*name);
    // The touch controls take "Touch" when nothing is stored.
    std::string control = PlayerPrefs::GetString(Keys::MobileControlType.name,
                                                 std::string(Keys::MobileControlType.absent));
    // The setting is stored as text; a missing key reads as an empty string and leaves the toggle
    // off.
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->SetIsOnWithoutNotify(
            PlayerPrefs::GetString(Keys::AutoAcceleration.name, "") == "True");
    // Both toggles are derived from the same stored string, so at most one of them comes up on.
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(control == "Touch");
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(control == "Tilt");

    // Merges two sources of ownership. An entry marked unlocked in the menu data is first written
    // to the store, and the stored value then decides: an entry marked locked with a stored 1
    // becomes unlocked, and one without a key stays locked.
    auto own = [](const std::string& name, bool& unlocked) {
        std::string key = Keys::Unlocked.For(name);
        if (unlocked) PlayerPrefs::SetInt(key, 1);
        unlocked = PlayerPrefs::GetInt(key, 0) == 1;
    };
    for (MenuVehicle& vehicle : menuVehicles)
        own(vehicle.name, vehicle.unlocked);
    for (MenuTrack& track : menuTracks)
        own(track.name, track.unlocked);
    for (MenuVehicle& vehicle : menuVehicles)
        if (VehiclePaint* paint = vehicle.paint.get()) {
            // The paint component is given the menu's name for the vehicle, the same name the
            // colour and rim keys in this class are built from, before it applies what is stored.
            paint->vehicleName = vehicle.name;
            paint->ApplySaved();
        }
}

void MenuManager::Start() {
    state = State::Main;
    // This already runs Refresh once, with the Main state. The Refresh further down is the one
    // that shows a start screen chosen by the stored flags.
    ShowVehicle();
    if (masterVolume) masterVolume->onValueChanged.AddListener([this](float v) { SetVolume(v); });
    if (playerName)
        playerName->onEndEdit.AddListener([this](const std::string& name) { SetPlayerName(name); });
    if (graphicLevel) {
        // Shows the level the engine reports, which Awake may just have set from the store, and
        // not the stored number itself.
        graphicLevel->SetValueWithoutNotify(engine::QualitySettings::GetQualityLevel());
        graphicLevel->onValueChanged.AddListener([this](int level) { SetGraphicLevel(level); });
    }
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->onValueChanged.AddListener(
            [this](bool on) { SetAutoAcceleration(on); });
    if (mobileTouchSteer)
        mobileTouchSteer->onValueChanged.AddListener([this](bool on) { SetTouchSteer(on); });
    if (mobileTiltSteer)
        mobileTiltSteer->onValueChanged.AddListener([this](bool on) { SetTiltSteer(on); });

    // An index of -1 means that nothing is being previewed, and a price of 0 that the slot adds
    // nothing to the cart.
    selectedColorID = selectedRimID = selectedUpgradeID = -1;
    bodyColPrice = rimPrice = upgradePrice = 0;
    trackIndex = PlayerPrefs::GetInt(Keys::SelectedTrack.name, Keys::SelectedTrack.absent);
    if (trackIndex < 0 || trackIndex >= static_cast<int>(menuTracks.size())) trackIndex = 0;
    if (freeTrack) freeTrack->SetValueWithoutNotify(trackIndex);

    // One-shot requests to open on a certain screen: the flag is put back to 0 as it is used, so
    // it acts on a single start. If both flags are set, the track screen wins and the vehicle flag
    // stays stored for a later start.
    if (PlayerPrefs::GetInt(Keys::TrackSelect.name, 0) == 1) {
        PlayerPrefs::SetInt(Keys::TrackSelect.name, 0);
        state = State::TrackSelect;
    } else if (PlayerPrefs::GetInt(Keys::VehicleSelect.name, 0) == 1) {
        PlayerPrefs::SetInt(Keys::VehicleSelect.name, 0);
        state = State::VehicleSelect;
    }
    Refresh();
    StartupAds::ShowBanner(StartupAds::kMainMenuSceneIndex);
    StartupAds::ShowInterstitial(StartupAds::kMainMenuSceneIndex);
}

void MenuManager::Update() {
    // GetKeyDown reports only the frame of the press, so holding Escape goes back one step and not
    // one step per frame.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
    // The share of the remaining gap a bar closes in this frame, so bars move fast at first and
    // then settle. At 60 frames per second t is about 0.05: a bar at 0 heading for 0.8 goes to
    // 0.04, then to 0.078.
    float t = 3.0f * engine::Time::deltaTime();
    if (vehicleIndex >= 0 && vehicleIndex < static_cast<int>(menuVehicles.size())) {
        const MenuVehicle& v = menuVehicles[static_cast<std::size_t>(vehicleIndex)];
        auto move = [t](const engine::Ref<engine::ui::Image>& bar, float value) {
            if (bar) bar->fillAmount = engine::Mathf::Lerp(bar->fillAmount, value, t);
        };
        move(speedBar, v.speed);
        move(accelerationBar, v.acceleration);
        move(handlingBar, v.handling);
        move(brakingBar, v.braking);
    }
    TurnTurntable();
}

void MenuManager::TurnTurntable() {
    bool showroom = state == State::VehicleSelect || state == State::Customize;
    // Unscaled time keeps the turntable moving even when the game's time scale is 0.
    float dt = engine::Time::unscaledDeltaTime();
    if (showroom && rotateVehicleByDrag && engine::Input::GetMouseButton(0)) {
        float x = engine::Input::mousePosition().x;
        // A drag can begin only on the frame the button goes down. A press that started on a UI
        // element leaves dragging_ false however far the pointer then moves, until the button is
        // released and pressed again.
        if (!dragging_) {
            // A press on a button or any other UI element is not a drag of the bike.
            auto* events = engine::ui::EventSystem::current();
            dragging_ = engine::Input::GetMouseButtonDown(0) &&
                        !(events && events->IsPointerOverGameObject());
        } else {
            // Dragging right turns the bike's front to the right: 0.5° per pixel.
            turntableYaw_ -= (x - lastPointerX_) * 0.5f;
        }
        // Also stored on the frame that starts the drag, so the first movement is measured from
        // the point of the press. Moving from 100 to 120 pixels takes 10 degrees off the yaw.
        lastPointerX_ = x;
        // While a press on a UI element is held, the idle time neither grows nor resets, and the
        // turntable pauses.
        if (dragging_) idleSeconds_ = 0;
    } else {
        // Reached when the button is up, when dragging is turned off and on screens other than the
        // showroom, so idle time also adds up while another screen is open.
        dragging_ = false;
        idleSeconds_ += dt;
        // The turntable picks up again a second after the last drag.
        if (autoRotateVehicles && idleSeconds_ > 1.0f) turntableYaw_ += rotateSpeed * dt;
    }
    // The remainder keeps the sign of the angle: 365 becomes 5 and -365 becomes -5. Without the
    // wrap, the angle would grow for as long as the menu is open and lose float precision.
    turntableYaw_ = std::fmod(turntableYaw_, 360.0f);
    if (vehicleIndex >= 0 && vehicleIndex < static_cast<int>(menuVehicles.size()))
        if (engine::GameObject* model =
                menuVehicles[static_cast<std::size_t>(vehicleIndex)].vehicle.get())
            model->transform()->SetEulerAngles({0, turntableYaw_, 0});
}

// Activates the model at vehicleIndex and deactivates the others, then refreshes. Code that
// changes vehicleIndex calls this instead of Refresh alone, since Refresh updates the labels but
// does not switch models.
void MenuManager::ShowVehicle() {
    for (std::size_t i = 0; i < menuVehicles.size(); ++i) {
        engine::GameObject* model = menuVehicles[i].vehicle.get();
        if (!model) continue;
        bool shown = static_cast<int>(i) == vehicleIndex;
        // Moved before it is activated, so the model first appears at the drop position.
        if (shown && dropPosition) model->transform()->SetPosition(dropPosition->position());
        model->SetActive(shown);
    }
    // The turntable angle carries over from the model shown before.
    Refresh();
}

// Redraws the screen from the members and the stored preferences. It leaves the state and the
// indices alone, but it does recompute incartCr, and Buy and ApplyCustomizationChanges depend on
// that: they call Refresh right before reading the cart total.
void MenuManager::Refresh() {
    SetText(currencyText, engine::NumberFormat::FormatN0(PlayerData::currency));
    SetActive(mainPanel, state == State::Main);
    SetActive(vehicleSelectPanel, state == State::VehicleSelect);
    SetActive(trackSelectPanel, state == State::TrackSelect);
    SetActive(customizePanel, state == State::Customize);
    SetActive(settingsPanel, state == State::Settings);
    SetActive(loadingPanel, state == State::Loading);
    // The free race choices lie over the main panel; no other screen shows them.
    if (state != State::Main) SetActive(freeModePanel, false);
    bool browsing = state == State::VehicleSelect || state == State::TrackSelect;
    SetActive(nextArrow, browsing);
    SetActive(previousArrow, browsing);
    bool showroom = state == State::VehicleSelect || state == State::Customize;
    SetActive(statBars, showroom);
    // The menu camera is switched off only when there is a showroom camera to take over; without
    // one, the showroom screens keep using the menu camera.
    if (showroomCamera) {
        SetActive(showroomCamera, showroom);
        SetActive(menuCamera, !showroom);
    }

    // Without a valid vehicle, as with an empty list, these widgets are left as they were. The
    // track block below works the same way.
    if (vehicleIndex >= 0 && vehicleIndex < static_cast<int>(menuVehicles.size())) {
        const MenuVehicle& v = menuVehicles[static_cast<std::size_t>(vehicleIndex)];
        SetText(vehicleNameText, v.name);
        SetText(vehiclePriceText, v.unlocked ? "" : engine::NumberFormat::FormatN0(v.price));
        SetActive(vehicleLock, !v.unlocked);
        SetActive(chooseButton, v.unlocked);
        SetActive(customizeButton, v.unlocked);
        SetActive(vehicleBuyButton, !v.unlocked);
        // A missing key reads as 0, so until a choice is stored the first vehicle carries the
        // mark, provided it is owned.
        SetActive(chosenMark,
                  v.unlocked && PlayerPrefs::GetInt(Keys::SelectedVehicle.name, 0) == vehicleIndex);
    }
    if (trackIndex >= 0 && trackIndex < static_cast<int>(menuTracks.size())) {
        const MenuTrack& t = menuTracks[static_cast<std::size_t>(trackIndex)];
        // The shown number is one above the index: track 0 reads LEVEL 1.
        SetText(trackNameText, "LEVEL " + std::to_string(trackIndex + 1) + "  " + t.name);
        SetText(trackLengthText, t.trackLength);
        if (trackImage) trackImage->sprite = t.image;
        SetText(trackRaceTypeText, std::string(engine::EnumName(t.raceType)));
        SetText(trackLapsText, std::to_string(t.laps));
        SetText(trackOpponentsText, std::to_string(t.aiCount));
        SetText(trackDifficultyText, std::string(engine::EnumName(t.aiDifficulty)));
        SetText(trackPriceText, t.unlocked ? "" : engine::NumberFormat::FormatN0(t.price));
        SetActive(trackLock, !t.unlocked);
        SetActive(raceButton, t.unlocked);
        SetActive(trackBuyButton, !t.unlocked);
        // Best times are keyed by scene name, whereas ownership is keyed by the track's display
        // name. Two entries that load the same scene therefore share one best time.
        SetText(bestTimeText,
                PlayerPrefs::TryGetString(Keys::BestTime.For(t.sceneName)).value_or("--:--:--"));
    }
    // Owned picks put 0 in their slot, so the sum covers only what still has to be paid. A colour
    // at 500 with an owned rim gives 500; a total of 0 blanks the label.
    incartCr = bodyColPrice + rimPrice + upgradePrice;
    SetText(cartText, incartCr > 0 ? engine::NumberFormat::FormatN0(incartCr) : "");
    for (auto* items : {&bodyColors, &rims})
        for (const CustomizeItem& item : *items)
            SetText(item.priceText,
                    item.unlocked ? "Owned" : engine::NumberFormat::FormatN0(item.price));
    // There is no default branch, so compilers that warn about unhandled enum values point here
    // when a state is added.
    switch (state) {
        case State::VehicleSelect:
            SetText(stateTitleText, "VEHICLE SELECT");
            break;
        case State::TrackSelect:
            SetText(stateTitleText, "TRACK SELECT");
            break;
        case State::Customize:
            SetText(stateTitleText, "CUSTOMIZE");
            break;
        case State::Settings:
            SetText(stateTitleText, "SETTINGS");
            break;
        case State::Main:
        case State::Loading:
            SetText(stateTitleText, "");
            break;
    }
}

void MenuManager::PlayButtonSound() {
    if (Vantor::SoundManager* sound = Vantor::SoundManager::instance)
        sound->PlaySound("Button", true);
}

void MenuManager::VehicleSelect() {
    PlayButtonSound();
    state = State::VehicleSelect;
    Refresh();
    ShowPloverInterstitial(StartupAds::kShowroomSceneIndex);
}

void MenuManager::TrackSelect() {
    PlayButtonSound();
    state = State::TrackSelect;
    Refresh();
    ShowPloverInterstitial(StartupAds::kTrackListSceneIndex);
}

void MenuManager::Customize() {
    PlayButtonSound();
    state = State::Customize;
    // Has to come before Refresh, which prints "Owned" or a price from the flags loaded here. The
    // flags belong to one vehicle, so those left from another vehicle would be wrong.
    LoadOwnedCustomization();
    Refresh();
}

// Rebuilds the unlocked flags of the colour and rim lists, which are shared by the vehicles, for
// the current one. Ownership is stored per item and vehicle, under the item's ID followed by the
// vehicle's name: ID 3 on a vehicle called Falcon uses "3Falcon". Items with a price of 0 count as
// owned without a stored key.
void MenuManager::LoadOwnedCustomization() {
    std::string vehicle = vehicleIndex >= 0 && vehicleIndex < static_cast<int>(menuVehicles.size())
                              ? menuVehicles[static_cast<std::size_t>(vehicleIndex)].name
                              : std::string();
    for (CustomizeItem& item : bodyColors)
        item.unlocked =
            item.price == 0 ||
            PlayerPrefs::GetInt(Keys::BodyColor.For(std::to_string(item.ID) + vehicle), 0) == 1;
    for (CustomizeItem& item : rims)
        item.unlocked =
            item.price == 0 ||
            PlayerPrefs::GetInt(Keys::VehicleRim.For(std::to_string(item.ID) + vehicle), 0) == 1;
}

// Works as a toggle: the first call remembers the current screen and opens the settings, and a
// call while they are open returns to that screen. previousState is written only on the way in;
// storing Settings in it would leave no screen to return to.
void MenuManager::Settings() {
    PlayButtonSound();
    if (state == State::Settings) {
        state = previousState;
    } else {
        previousState = state;
        state = State::Settings;
    }
    Refresh();
}

// An open prompt takes the press for itself, so the screen behind it stays. The prompt is closed
// through ClosePromptPanel and counts as declined, which for the tutorial question means that the
// race starts.
void MenuManager::Back() {
    PlayButtonSound();
    if (promptOpen()) {
        ClosePromptPanel();
        return;
    }
    switch (state) {
        case State::Main:
            engine::Application::Quit(0);
            break;
        case State::VehicleSelect:
            state = State::Main;
            prevVehicleIndex = vehicleIndex;
            // Browsing without choosing does not stick: the stored vehicle comes back, or vehicle
            // 0 if nothing is stored or the stored index lies outside the list.
            vehicleIndex = PlayerPrefs::GetInt(Keys::SelectedVehicle.name, 0);
            if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size()))
                vehicleIndex = 0;
            ShowVehicle();
            break;
        case State::TrackSelect:
            state = State::Main;
            break;
        case State::Customize:
            // Without this, unpaid picks would stay on the model and in the cart after leaving the
            // screen.
            UndoPreview();
            state = State::VehicleSelect;
            break;
        case State::Settings:
            state = previousState;
            break;
        // Apart from the button sound, Back does nothing while a scene loads.
        case State::Loading:
            break;
    }
    Refresh();
}

// Acts on the two browsing screens only. A vehicle step goes through ShowVehicle because the model
// has to change as well, while a track step needs just the labels and image that Refresh sets.
void MenuManager::NextArrow() {
    PlayButtonSound();
    if (state == State::VehicleSelect) {
        prevVehicleIndex = vehicleIndex;
        vehicleIndex = MenuRules::Wrap(vehicleIndex, 1, static_cast<int>(menuVehicles.size()));
        ShowVehicle();
    } else if (state == State::TrackSelect) {
        trackIndex = MenuRules::Wrap(trackIndex, 1, static_cast<int>(menuTracks.size()));
        Refresh();
    }
}

// Mirrors NextArrow with a step of -1, so a new browsing screen needs a branch in both.
void MenuManager::PreviousArrow() {
    PlayButtonSound();
    if (state == State::VehicleSelect) {
        prevVehicleIndex = vehicleIndex;
        vehicleIndex = MenuRules::Wrap(vehicleIndex, -1, static_cast<int>(menuVehicles.size()));
        ShowVehicle();
    } else if (state == State::TrackSelect) {
        trackIndex = MenuRules::Wrap(trackIndex, -1, static_cast<int>(menuTracks.size()));
        Refresh();
    }
}

void MenuManager::ChooseVehicle() {
    PlayButtonSound();
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) return;
    // Only an owned bike can be ridden.
    if (!menuVehicles[static_cast<std::size_t>(vehicleIndex)].unlocked) return;
    // The choice is stored as a position in menuVehicles, so reordering that list changes which
    // vehicle a stored choice means.
    PlayerPrefs::SetInt(Keys::SelectedVehicle.name, vehicleIndex);
    Refresh();
}

// Charges nothing by itself: it finds the price for the current screen and opens the prompt. If
// the price is affordable, the prompt has a cancel button and accepting it buys; otherwise it is a
// notice without a purchase behind it. On other screens no prompt opens.
void MenuManager::Buy() {
    PlayButtonSound();
    int price = 0;
    if (state == State::VehicleSelect && vehicleIndex >= 0 &&
        vehicleIndex < static_cast<int>(menuVehicles.size()))
        price = menuVehicles[static_cast<std::size_t>(vehicleIndex)].price;
    else if (state == State::TrackSelect && trackIndex >= 0 &&
             trackIndex < static_cast<int>(menuTracks.size()))
        price = menuTracks[static_cast<std::size_t>(trackIndex)].price;
    else if (state == State::Customize) {
        // Brings incartCr up to date from the slot prices before it is read as the price.
        Refresh();
        price = incartCr;
    } else
        return;
    MenuRules::Prompt prompt = MenuRules::BuyPrompt(state, PlayerData::currency, price);
    ShowPrompt(prompt.title, prompt.text, prompt.affordable,
               prompt.affordable ? PromptAction::Buy : PromptAction::None);
}

// Records what accepting will do and then opens the panel. Only one action can be pending, so a
// new prompt replaces the action of the one before. withCancel only decides whether the cancel
// button shows; it does not affect the action.
void MenuManager::ShowPrompt(const std::string& title, const std::string& text, bool withCancel,
                             PromptAction action) {
    promptAction_ = action;
    SetText(promptTitle, title);
    SetText(promptText, text);
    SetActive(promptCancel, withCancel);
    SetActive(promptPanel, true);
}

// The action is cleared together with the panel, so a later accept cannot repeat an old purchase.
void MenuManager::HidePrompt() {
    promptAction_ = PromptAction::None;
    SetActive(promptPanel, false);
}

void MenuManager::AcceptPrompt() {
    // Copied first, because HidePrompt resets promptAction_ to None.
    PromptAction action = promptAction_;
    HidePrompt();
    if (action == PromptAction::Tutorial) {
        LoadScene(tutorialScene);
        return;
    }
    // The prompt remembers only that something is to be bought, not what. The item is worked out
    // again from the state and the index, so neither may change while the prompt is open.
    if (action == PromptAction::Buy) {
        if (state == State::VehicleSelect && vehicleIndex >= 0 &&
            vehicleIndex < static_cast<int>(menuVehicles.size())) {
            MenuVehicle& v = menuVehicles[static_cast<std::size_t>(vehicleIndex)];
            // The ownership test comes first so that an owned vehicle is not charged again. The
            // key is the one Awake reads back, and the flag in memory is set only when the
            // purchase reports success, so both agree.
            if (!v.unlocked && MenuPurchase::Buy(v.price, {{Keys::Unlocked.For(v.name), 1}}))
                v.unlocked = true;
        } else if (state == State::TrackSelect && trackIndex >= 0 &&
                   trackIndex < static_cast<int>(menuTracks.size())) {
            MenuTrack& t = menuTracks[static_cast<std::size_t>(trackIndex)];
            if (!t.unlocked && MenuPurchase::Buy(t.price, {{Keys::Unlocked.For(t.name), 1}}))
                t.unlocked = true;
        } else if (state == State::Customize && vehicleIndex >= 0 &&
                   vehicleIndex < static_cast<int>(menuVehicles.size())) {
            const std::string& vehicle = menuVehicles[static_cast<std::size_t>(vehicleIndex)].name;
            MenuPurchase::Writes writes;
            // Adds two entries for a picked item: ownership under the item's ID plus the vehicle's
            // name, and the vehicle's current item as a list position. Position 2 with ID 7 on
            // Falcon writes 1 for "7Falcon" and 2 for "Falcon". An index of -1, nothing picked,
            // adds nothing.
            auto add = [&](const std::vector<CustomizeItem>& items, int index,
                           const PrefKeyPattern& owned, const PrefKeyPattern& current) {
                if (index < 0 || index >= static_cast<int>(items.size())) return;
                writes.emplace_back(
                    owned.For(std::to_string(items[static_cast<std::size_t>(index)].ID) + vehicle),
                    1);
                writes.emplace_back(current.For(vehicle), index);
            };
            add(bodyColors, selectedColorID, Keys::BodyColor, Keys::CurrentBodyColor);
            add(rims, selectedRimID, Keys::VehicleRim, Keys::CurrentRim);
            // Colour and rim are paid in one purchase at the cart total. If it fails, the picks,
            // the cart and the Customize screen stay as they are.
            if (MenuPurchase::Buy(incartCr, writes)) {
                if (VehiclePaint* paint = currentPaint()) paint->ApplySaved();
                selectedColorID = selectedRimID = -1;
                bodyColPrice = rimPrice = 0;
                LoadOwnedCustomization();
                state = State::VehicleSelect;
            }
        }
    }
    Refresh();
}

// Declining depends on what was asked: after the tutorial question the race itself starts, on the
// Customize screen the preview and cart are dropped, and elsewhere the prompt just closes. As in
// AcceptPrompt, the action is copied before HidePrompt clears it.
void MenuManager::ClosePromptPanel() {
    PromptAction action = promptAction_;
    HidePrompt();
    if (action == PromptAction::Tutorial) {
        // No tutorial this time: straight to the race.
        if (trackIndex >= 0 && trackIndex < static_cast<int>(menuTracks.size())) {
            LoadScene(menuTracks[static_cast<std::size_t>(trackIndex)].sceneName);
            ShowPloverInterstitial(StartupAds::kRaceStartSceneIndex);
        }
        return;
    }
    if (state == State::Customize) UndoPreview();
    Refresh();
}

// Puts the stored look back on the model and empties the cart. It does not touch the labels, so
// its callers, Back and ClosePromptPanel, run Refresh afterwards.
void MenuManager::UndoPreview() {
    if (VehiclePaint* paint = currentPaint()) paint->ApplySaved();
    selectedColorID = selectedRimID = selectedUpgradeID = -1;
    bodyColPrice = rimPrice = upgradePrice = 0;
    incartCr = 0;
}

// Passes the race setup on through PlayerPrefs: vehicle, track, race type, difficulty, opponents
// and laps are all written before a scene is loaded. The values come from the track entry,
// including changes made with the Adjust methods. A locked track writes and starts nothing.
void MenuManager::Play() {
    PlayButtonSound();
    if (trackIndex < 0 || trackIndex >= static_cast<int>(menuTracks.size())) return;
    const MenuTrack& t = menuTracks[static_cast<std::size_t>(trackIndex)];
    if (!t.unlocked) return;
    if (vehicleIndex >= 0 && vehicleIndex < static_cast<int>(menuVehicles.size()))
        PlayerPrefs::SetString(Keys::PlayerVehicle.name,
                               menuVehicles[static_cast<std::size_t>(vehicleIndex)].resourceName);
    PlayerPrefs::SetInt(Keys::SelectedTrack.name, trackIndex);
    // The race type is stored under its enum name, but the difficulty has a separate stored
    // spelling, supplied by DifficultyStoreName. The two conversions are not interchangeable.
    PlayerPrefs::SetString(Keys::RaceType.name, std::string(engine::EnumName(t.raceType)));
    PlayerPrefs::SetString(Keys::AiDifficulty.name,
                           std::string(MenuRules::DifficultyStoreName(t.aiDifficulty)));
    PlayerPrefs::SetInt(Keys::Opponents.name, t.aiCount);
    PlayerPrefs::SetInt(Keys::Laps.name, t.laps);
    // Only the first track leads to the tutorial. The first time, it loads without asking and
    // FirstPlay is set; after that a prompt asks, and accepting loads the tutorial while declining
    // goes on to the race.
    if (shouldPlayTutorial && trackIndex == 0) {
        if (PlayerPrefs::GetInt(Keys::FirstPlay.name, 0) == 1) {
            ShowPrompt("CONFIRM ACTION", "Do you want to play the tutorial again?", true,
                       PromptAction::Tutorial);
        } else {
            PlayerPrefs::SetInt(Keys::FirstPlay.name, 1);
            // Saved here because LoadScene returns before its own save when the scene does not
            // exist.
            PlayerPrefs::Save();
            LoadScene(tutorialScene);
        }
        return;
    }
    LoadScene(t.sceneName);
    ShowPloverInterstitial(StartupAds::kRaceStartSceneIndex);
}

// Writes only the vehicle. Race type, difficulty, laps and opponents have been stored by the free
// mode selectors, and repeating Play's writes here would replace them with the track entry's own
// values.
void MenuManager::Play_FreeMode() {
    PlayButtonSound();
    if (trackIndex < 0 || trackIndex >= static_cast<int>(menuTracks.size())) return;
    // The chosen bike rides the free race too.
    if (vehicleIndex >= 0 && vehicleIndex < static_cast<int>(menuVehicles.size()))
        PlayerPrefs::SetString(Keys::PlayerVehicle.name,
                               menuVehicles[static_cast<std::size_t>(vehicleIndex)].resourceName);
    PlayerPrefs::Save();
    LoadScene(menuTracks[static_cast<std::size_t>(trackIndex)].sceneName);
    ShowPloverInterstitial(StartupAds::kRaceStartSceneIndex);
}

void MenuManager::SelectCareerMode() {
    GameManager::Instance().currentGameMode = GameMode::CAREER;
    SetActive(freeModePanel, false);
}

// The panel lies over the main screen, so the state stays Main. Refresh hides the panel once
// another screen opens.
void MenuManager::SelectFreeMode() {
    GameManager::Instance().currentGameMode = GameMode::FREE;
    SetActive(freeModePanel, true);
}

// An entry for which RaceTypeForEntry gives no type leaves the stored race type as it was.
void MenuManager::SelectRaceType(int entry) {
    if (auto type = MenuRules::RaceTypeForEntry(entry)) {
        PlayerPrefs::SetString(Keys::RaceType.name, *type);
        PlayerPrefs::Save();
    }
}

// Follows the same rule as SelectRaceType: an entry without a matching difficulty changes nothing.
void MenuManager::SelectAiDifficulty(int entry) {
    if (auto name = MenuRules::DifficultyForEntry(entry)) {
        PlayerPrefs::SetString(Keys::AiDifficulty.name, *name);
        PlayerPrefs::Save();
    }
}

// Entries count from 0 and laps from 1, so entry 0 stores one lap and entry 2 stores three.
void MenuManager::SelectLapCount(int entry) {
    PlayerPrefs::SetInt(Keys::Laps.name, entry + 1);
    PlayerPrefs::Save();
}

// Uses the same offset as the laps: entry 0 stores one opponent. The Save in Play_FreeMode covers
// this value before the race loads.
void MenuManager::SelectAICount(int entry) {
    PlayerPrefs::SetInt(Keys::Opponents.name, entry + 1);
}

// Sets the same trackIndex the track screen uses, so a pick made here is also the track shown
// there. An entry outside the list changes nothing.
void MenuManager::TrackSelect_FreeMode(int entry) {
    PlayButtonSound();
    if (entry < 0 || entry >= static_cast<int>(menuTracks.size())) return;
    trackIndex = entry;
    PlayerPrefs::SetInt(Keys::SelectedTrack.name, entry);
    PlayerPrefs::Save();
    engine::Debug::Log("Selected Track " + std::to_string(entry));
    Refresh();
}

// Steps the index that counts from 1 and writes it to the current track as an enum value that
// counts from 0: index 3 becomes the RaceType with value 2. The change stays in memory until Play
// stores it.
void MenuManager::AdjustRaceType(int step) {
    raceTypeIndex = MenuRules::AdjustRaceTypeIndex(raceTypeIndex, step, raceTypes);
    if (trackIndex >= 0 && trackIndex < static_cast<int>(menuTracks.size()))
        menuTracks[static_cast<std::size_t>(trackIndex)].raceType =
            static_cast<RaceType>(raceTypeIndex - 1);
    Refresh();
}

// Changes the track entry in memory; the stored lap count follows when Play runs.
void MenuManager::AdjustLaps(int step) {
    if (trackIndex >= 0 && trackIndex < static_cast<int>(menuTracks.size())) {
        MenuTrack& t = menuTracks[static_cast<std::size_t>(trackIndex)];
        t.laps = MenuRules::AdjustLaps(t.laps, step);
    }
    Refresh();
}

void MenuManager::AdjustAiCount(int step) {
    if (trackIndex >= 0 && trackIndex < static_cast<int>(menuTracks.size())) {
        MenuTrack& t = menuTracks[static_cast<std::size_t>(trackIndex)];
        t.aiCount = MenuRules::AdjustAiCount(t.aiCount, step, maxOpponents);
    }
    Refresh();
}

void MenuManager::AdjustAiDifficulty(int step) {
    aiDiffIndex = MenuRules::AdjustAiDiffIndex(aiDiffIndex, step);
    if (trackIndex >= 0 && trackIndex < static_cast<int>(menuTracks.size()))
        menuTracks[static_cast<std::size_t>(trackIndex)].aiDifficulty =
            MenuRules::DifficultyForIndex(aiDiffIndex);
    Refresh();
}

// Only a preview: the model shows the colour and the cart takes its price, but nothing is stored
// until the purchase is accepted or the changes are applied. A new pick replaces the slot's price
// instead of adding to it, so 300 followed by 500 leaves 500, and an owned colour leaves 0.
void MenuManager::SelectColor(int index) {
    if (index < 0 || index >= static_cast<int>(bodyColors.size())) return;
    if (VehiclePaint* paint = currentPaint()) paint->ShowPaint(index);
    selectedColorID = index;
    const CustomizeItem& item = bodyColors[static_cast<std::size_t>(index)];
    bodyColPrice = item.unlocked ? 0 : item.price;
    Refresh();
}

// Works like SelectColor but fills its own slot, so a colour and a rim can be in the cart
// together.
void MenuManager::SelectRim(int index) {
    if (index < 0 || index >= static_cast<int>(rims.size())) return;
    if (VehiclePaint* paint = currentPaint()) paint->ShowRim(index);
    selectedRimID = index;
    const CustomizeItem& item = rims[static_cast<std::size_t>(index)];
    rimPrice = item.unlocked ? 0 : item.price;
    Refresh();
}

// Stores an item as owned and as the vehicle's current one, using the same pair of keys that
// AcceptPrompt writes after a purchase. It takes no payment, so the caller must first make sure
// that nothing in the cart is unpaid. An index of -1 fails the range check and leaves the stored
// choice alone.
void MenuManager::ApplyItem(bool paint, int index) {
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) return;
    const std::string& vehicle = menuVehicles[static_cast<std::size_t>(vehicleIndex)].name;
    const auto& items = paint ? bodyColors : rims;
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    PlayerPrefs::SetInt(
        (paint ? Keys::BodyColor : Keys::VehicleRim)
            .For(std::to_string(items[static_cast<std::size_t>(index)].ID) + vehicle),
        1);
    PlayerPrefs::SetInt((paint ? Keys::CurrentBodyColor : Keys::CurrentRim).For(vehicle), index);
}

// Finishes customizing at once when the picks are owned or free. With something left to pay it
// hands over to Buy, and AcceptPrompt then does the storing and leaves the screen.
void MenuManager::ApplyCustomizationChanges() {
    PlayButtonSound();
    Refresh();
    // Items not yet owned are paid for first: applying never hands one out free.
    if (incartCr > 0) {
        Buy();
        return;
    }
    ApplyItem(true, selectedColorID);
    ApplyItem(false, selectedRimID);
    PlayerPrefs::Save();
    // Runs after the writes, so the model takes on the items just stored.
    if (VehiclePaint* paint = currentPaint()) paint->ApplySaved();
    selectedColorID = selectedRimID = -1;
    state = State::VehicleSelect;
    Refresh();
}

void MenuManager::SetVolume(float volume) {
    volume = engine::Mathf::Clamp01(volume);
    // Written before the sound manager is called, because its SetVolume is given no value here.
    // Without a sound manager, the clamped volume goes directly to the listener.
    PlayerPrefs::SetFloat(Keys::MasterVolume.name, volume);
    if (Vantor::SoundManager* sound = Vantor::SoundManager::instance)
        sound->SetVolume();
    else
        engine::AudioListener::SetVolume(volume);
}

// Stores the name as ShownName returns it, which may differ from what was typed. The field is then
// corrected without a notification, so the correction does not count as another edit.
void MenuManager::SetPlayerName(const std::string& name) {
    std::string shown = MenuRules::ShownName(name);
    PlayerPrefs::SetString(Keys::PlayerName.name, shown);
    PlayerPrefs::Save();
    if (playerName && playerName->text != shown) playerName->SetTextWithoutNotify(shown);
}

void MenuManager::SetGraphicLevel(int level) {
    engine::QualitySettings::SetQualityLevel(level, applyExpensiveGraphicChanges);
    // Stores the level the engine reports after the change and not the one asked for, so the
    // preference matches what is in force.
    PlayerPrefs::SetInt(Keys::GraphicLevel.name, engine::QualitySettings::GetQualityLevel());
    PlayerPrefs::Save();
}

// Together with SetTiltSteer this makes the two toggles act as a pair of which one is on.
// Switching one on stores it and clears the other; switching off the only one that is on is
// undone.
void MenuManager::SetTouchSteer(bool on) {
    if (on) {
        PlayerPrefs::SetString(Keys::MobileControlType.name, "Touch");
        PlayerPrefs::Save();
        // Cleared silently, because a notification would run SetTiltSteer for a change the player
        // did not make.
        if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(false);
    } else if (mobileTouchSteer && !(mobileTiltSteer && mobileTiltSteer->isOn)) {
        // One of the two is always chosen.
        mobileTouchSteer->SetIsOnWithoutNotify(true);
    }
}

// The counterpart of SetTouchSteer. If tilt is switched off while touch is off too, it goes back
// on without a write, since the stored type has not changed.
void MenuManager::SetTiltSteer(bool on) {
    if (on) {
        PlayerPrefs::SetString(Keys::MobileControlType.name, "Tilt");
        PlayerPrefs::Save();
        if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(false);
    } else if (mobileTiltSteer && !(mobileTouchSteer && mobileTouchSteer->isOn)) {
        mobileTiltSteer->SetIsOnWithoutNotify(true);
    }
}

// Awake compares the stored text with "True" exactly, so the spelling has to be the same in both
// places.
void MenuManager::SetAutoAcceleration(bool on) {
    PlayerPrefs::SetString(Keys::AutoAcceleration.name, on ? "True" : "False");
    PlayerPrefs::Save();
}

void MenuManager::KeyboardType(const std::string& characters) {
    if (!playerName) return;
    // The limit counts code points and not bytes, so accented letters do not use up the name
    // sooner. Once the name is full, further keys are ignored.
    if (CodePoints(playerName->text) >= MenuRules::kNameLength) return;
    playerName->SetText(MenuRules::ShownName(playerName->text + characters));
}

void MenuManager::KeyboardBackspace() {
    if (!playerName || playerName->text.empty()) return;
    std::string text = playerName->text;
    // Drop the last whole code point.
    std::size_t end = text.size() - 1;
    // With "a" followed by U+00E9 the bytes are 61 C3 A9. The walk starts at index 2, steps back
    // over A9 to C3 at index 1, and erasing from there leaves "a". The test for end > 0 stops it
    // at the first byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.erase(end);
    playerName->SetText(text);
}

// Stores the name directly, so that closing the keyboard does not depend on the field raising its
// end-of-edit event.
void MenuManager::KeyboardDone() {
    if (playerName) SetPlayerName(playerName->text);
    SetActive(keyboardPanel, false);
}

// The shared last step for races and the tutorial. An unknown scene is logged and the menu stays
// on its current screen, because the check comes before any change of state.
void MenuManager::LoadScene(const std::string& scene) {
    if (!engine::SceneManager::SceneExists(scene)) {
        engine::Debug::LogWarning("Menu: there is no scene \"" + scene + "\" to load");
        return;
    }
    // Flushes the race settings that callers such as Play have written without saving.
    PlayerPrefs::Save();
    // A race started here is no career level, even when one was played earlier
    // in this run: the track's level flow (clock, level screens) stays off.
    GameManager::Instance().careerLevelChosen = false;
    // Set before the coroutine starts, so that Refresh swaps the current panel for the loading
    // panel and Back is ignored while the load runs.
    state = State::Loading;
    Refresh();
    StartCoroutine(LoadRace(scene));
}

// The name is taken by value because the coroutine may still need it after the caller's string is
// gone.
engine::Routine MenuManager::LoadRace(std::string scene) {
    // Made in a statement of its own: the compiler destroys some temporaries
    // of a co_await expression twice, and these references would lose their
    // hold on the panel's objects one time too many.
    engine::Routine loading =
        LoadSceneWithProgress(std::move(scene), {loadingPanel, loadingBar, loadingText});
    co_await std::move(loading);
    // A scene that could not be built hides the panel (the loader logged why):
    // the menu comes back instead of staying on an empty screen.
    if (loadingPanel && !loadingPanel->activeSelf()) {
        // LoadScene has overwritten the state, so the screen the race was started from is no
        // longer known and the menu returns to Main.
        state = State::Main;
        Refresh();
    }
}

// Reads the link file on each click. The address is tested before the identifier is appended,
// because an identifier alone would only be refused and logged.
void MenuManager::RateUs() {
    LinkSettings links = LinkSettings::Load();
    if (!links.storeAppPageUrl.empty())
        LinkSettings::OpenWebAddress(links.storeAppPageUrl + engine::Application::identifier());
}

void MenuManager::MoreGames() {
    LinkSettings::OpenWebAddress(LinkSettings::Load().moreAppsUrl);
}

void MenuManager::ExitGame() {
    engine::Application::Quit(0);
}

// Passes on the ads for screen changes and race starts, while Start calls StartupAds directly.
void MenuManager::ShowPloverInterstitial(int sceneIndex) {
    StartupAds::ShowInterstitial(sceneIndex);
}

}
