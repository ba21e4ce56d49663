#pragma once

#include <string>
#include <vector>

#include "career/MenuRules.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "race/AiDifficulty.h"
#include "race/RaceManager.h"
#include "vehicle/VehiclePaint.h"

namespace leanline {

// One bike of the showroom. `name` is also the stem of its preference keys;
// `resourceName` the template the race places for the player.
struct MenuVehicle {
    std::string name;
    std::string resourceName;
    engine::Ref<engine::GameObject> vehicle;  // the showroom model
    int price = 0;                            // race currency
    bool unlocked = false;                    // authored true: owned from the start
    engine::Ref<VehiclePaint> paint;          // the model's paint and rims
    float speed = 0, acceleration = 0, handling = 0, braking = 0;  // 0..1, the stat bars

    static void Reflect(engine::FieldList<MenuVehicle>& f) {
        f.Field("name", &MenuVehicle::name);
        f.Field("resourceName", &MenuVehicle::resourceName);
        f.Field("vehicle", &MenuVehicle::vehicle);
        f.Field("price", &MenuVehicle::price).Range(0, 1e9f);
        f.Field("unlocked", &MenuVehicle::unlocked);
        f.Field("paint", &MenuVehicle::paint);
        f.Field("speed", &MenuVehicle::speed).Range(0, 1);
        f.Field("acceleration", &MenuVehicle::acceleration).Range(0, 1);
        f.Field("handling", &MenuVehicle::handling).Range(0, 1);
        f.Field("braking", &MenuVehicle::braking).Range(0, 1);
    }
};

// One track of the track list.
struct MenuTrack {
    std::string name;
    std::string trackLength;  // shown as written
    std::string sceneName;
    engine::AssetRef<engine::ui::Sprite> image;
    RaceType raceType = RaceType::Circuit;
    AiDifficulty aiDifficulty = AiDifficulty::Easy;
    int laps = 3;
    int aiCount = 3;
    int price = 0;
    bool unlocked = false;

    static void Reflect(engine::FieldList<MenuTrack>& f) {
        f.Field("name", &MenuTrack::name);
        f.Field("trackLength", &MenuTrack::trackLength);
        f.Field("sceneName", &MenuTrack::sceneName);
        f.Field("image", &MenuTrack::image);
        f.Field("raceType", &MenuTrack::raceType);
        f.Field("aiDifficulty", &MenuTrack::aiDifficulty);
        f.Field("laps", &MenuTrack::laps).Range(1, 1000);
        f.Field("aiCount", &MenuTrack::aiCount).Range(0, 64);
        f.Field("price", &MenuTrack::price).Range(0, 1e9f);
        f.Field("unlocked", &MenuTrack::unlocked);
    }
};

// A paint or rim item; its colour per bike is in each bike's VehiclePaint.
struct CustomizeItem {
    std::string name;
    int ID = 0;
    int price = 0;
    engine::Ref<engine::ui::Text> priceText;
    bool unlocked = false;  // owned for the current vehicle

    static void Reflect(engine::FieldList<CustomizeItem>& f) {
        f.Field("name", &CustomizeItem::name);
        f.Field("ID", &CustomizeItem::ID);
        f.Field("price", &CustomizeItem::price).Range(0, 1e9f);
        f.Field("priceText", &CustomizeItem::priceText);
        f.Field("unlocked", &CustomizeItem::unlocked);
    }
};

// The race set-up menu: main panel, showroom, customization, track list, free
// race, settings, the prompt and the loading panel. It writes the preference
// keys the race reads and spends the race currency.
class MenuManager : public engine::Behaviour {
public:
    using State = MenuRules::State;
    static constexpr const char* kTypeName = "MenuManager";

    State state = State::Main;
    State previousState = State::Main;
    std::vector<MenuVehicle> menuVehicles;
    std::vector<MenuTrack> menuTracks;
    std::vector<CustomizeItem> bodyColors;
    std::vector<CustomizeItem> rims;
    engine::Ref<engine::Transform> dropPosition;
    // The main view's camera and the showroom's orbit camera; the showroom and
    // customization screens show the second.
    engine::Ref<engine::GameObject> menuCamera, showroomCamera;

    engine::Ref<engine::GameObject> mainPanel, vehicleSelectPanel, trackSelectPanel, customizePanel,
        settingsPanel, loadingPanel, freeModePanel;
    engine::Ref<engine::ui::Text> currencyText, stateTitleText;
    // Showroom.
    engine::Ref<engine::ui::Text> vehicleNameText, vehiclePriceText;
    engine::Ref<engine::GameObject> vehicleLock, chooseButton, customizeButton, vehicleBuyButton,
        chosenMark, statBars;
    engine::Ref<engine::ui::Image> speedBar, accelerationBar, handlingBar, brakingBar;
    // Track list.
    engine::Ref<engine::ui::Text> trackNameText, trackLengthText, trackRaceTypeText, trackLapsText,
        trackOpponentsText, trackDifficultyText, bestTimeText, trackPriceText;
    engine::Ref<engine::ui::Image> trackImage;
    engine::Ref<engine::GameObject> trackLock, raceButton, trackBuyButton;
    // Prompt.
    engine::Ref<engine::GameObject> promptPanel, promptAccept, promptCancel;
    engine::Ref<engine::ui::Text> promptTitle, promptText;
    engine::Ref<engine::GameObject> nextArrow, previousArrow;
    // Customization cart.
    engine::Ref<engine::ui::Text> cartText;
    // Settings.
    engine::Ref<engine::ui::InputField> playerName;
    engine::Ref<engine::ui::Slider> masterVolume;
    engine::Ref<engine::ui::Dropdown> graphicLevel;
    engine::Ref<engine::ui::Toggle> mobileTouchSteer, mobileTiltSteer, mobileAutoAcceleration;
    engine::Ref<engine::GameObject> keyboardPanel;  // the on-screen keyboard
    // Free race drop-downs (shown values only; their handlers are the methods).
    engine::Ref<engine::ui::Dropdown> freeTrack;
    // Loading.
    engine::Ref<engine::ui::Image> loadingBar;
    engine::Ref<engine::ui::Text> loadingText;

    int vehicleIndex = 0, prevVehicleIndex = 0, trackIndex = 0;
    int raceTypeIndex = 1, aiDiffIndex = 1;
    int incartCr = 0, bodyColPrice = 0, rimPrice = 0, upgradePrice = 0;
    int selectedColorID = -1, selectedRimID = -1, selectedUpgradeID = -1;

    bool shouldPlayTutorial = true;
    bool autoRotateVehicles = true;
    bool rotateVehicleByDrag = true;
    float rotateSpeed = 5.0f;  // degrees per second of the turntable; a drag turns 0.5°/pixel
    int maxOpponents = 5;
    int raceTypes = 7;
    bool applyExpensiveGraphicChanges = true;
    std::string tutorialScene = "Tutorial";

    static void Reflect(engine::FieldList<MenuManager>& f);

    void Awake() override;
    void Start() override;
    void Update() override;

    void VehicleSelect();
    void TrackSelect();
    void Customize();
    void Settings();
    void Back();
    void NextArrow();
    void PreviousArrow();
    void ChooseVehicle();
    void Buy();
    void AcceptPrompt();
    void ClosePromptPanel();
    void Play();
    void Play_FreeMode();
    void SelectCareerMode();
    void SelectFreeMode();
    void SelectRaceType(int entry);
    void SelectAiDifficulty(int entry);
    void SelectLapCount(int entry);
    void SelectAICount(int entry);
    void TrackSelect_FreeMode(int entry);
    void AdjustRaceType(int step);
    void AdjustLaps(int step);
    void AdjustAiCount(int step);
    void AdjustAiDifficulty(int step);
    void SelectColor(int index);
    void SelectRim(int index);
    void ApplyCustomizationChanges();
    void SetVolume(float volume);
    void SetPlayerName(const std::string& name);
    void SetGraphicLevel(int level);
    void SetTouchSteer(bool on);
    void SetTiltSteer(bool on);
    void SetAutoAcceleration(bool on);
    void KeyboardType(const std::string& characters);
    void KeyboardBackspace();
    void KeyboardDone();
    void RateUs();
    void MoreGames();
    void ExitGame();
    void ShowPloverInterstitial(int sceneIndex);

    // The shown vehicle's model turned about the vertical, degrees.
    float turntableYaw() const { return turntableYaw_; }
    bool promptOpen() const { return promptPanel && promptPanel->activeSelf(); }
    void Refresh();

private:
    enum class PromptAction { None, Buy, Tutorial };
    void ShowVehicle();
    void ShowPrompt(const std::string& title, const std::string& text, bool withCancel,
                    PromptAction action);
    void HidePrompt();
    void UndoPreview();
    void LoadOwnedCustomization();
    void ApplyItem(bool paint, int index);
    void LoadScene(const std::string& scene);
    engine::Routine LoadRace(std::string scene);
    void PlayButtonSound();
    void TurnTurntable();
    VehiclePaint* currentPaint() const;

    PromptAction promptAction_ = PromptAction::None;
    // Starts three-quarters on, the front towards the camera, degrees.
    float turntableYaw_ = 210;
    bool dragging_ = false;
    float lastPointerX_ = 0;
    float idleSeconds_ = 0;
};

}
