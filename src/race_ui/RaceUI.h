#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/math/Color.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "race/RaceDriftInfoSeam.h"
#include "race/RaceStandingsSeam.h"
#include "race/RaceUISeam.h"

namespace leanline {

class DriftPointController;
class Statistics;

// The race scene's user interface: the panels of each race state, the heads-up
// display per race type, the gauges, race messages, the starting grid, live
// standings and results, the fail panel, fades and the menu actions. Every
// widget is optional; a write to one that is not assigned is skipped.
class RaceUI : public engine::Behaviour,
               public RaceUISeam,
               public RaceStandingsSeam,
               public RaceDriftInfoSeam {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "RaceUI";

    using Text = engine::Ref<engine::ui::Text>;
    using Image = engine::Ref<engine::ui::Image>;
    using Panel = engine::Ref<engine::GameObject>;

    // One row of a grid, standings or results table.
    struct RacerInfoUI {
        Text position, name, vehicleName, bestLapTime, totalTime;
        static void Reflect(engine::FieldList<RacerInfoUI>& f);
    };
    struct RacingUI {
        Text rank, lap, currentLapTime, previousLapTime, bestLapTime, totalTime, countdown,
            raceInfo, finishedText;
        std::vector<RacerInfoUI> inRaceStandings;
        engine::Color playerColor{0, 1, 0, 1};
        engine::Color normalColor = engine::Color::white;
        Text wrongwayText;
        Image wrongwayImage;
        static void Reflect(engine::FieldList<RacingUI>& f);
    };
    struct DriftingUI {
        Panel driftPanel;
        Text totalDriftPoints, currentDriftPoints, driftMultiplier, driftStatus, goldPoints,
            silverPoints, bronzePoints;
        static void Reflect(engine::FieldList<DriftingUI>& f);
    };
    struct DriftResults {
        Text totalPoints, driftRaceTime, bestDrift, longestDrift;
        Image gold, silver, bronze;
        static void Reflect(engine::FieldList<DriftResults>& f);
    };
    struct VehicleUI {
        Text currentSpeed, currentGear;
        Image nitroBar;
        engine::Ref<engine::TextMesh> speedText3D, gearText3D;
        engine::Ref<engine::Transform> needle;
        float minNeedleAngle = -20.0f;  // degrees
        float maxNeedleAngle = 220.0f;  // degrees
        float rotationMultiplier = 0.85f;
        float needleRotation = 0.0f;  // degrees, last computed
        static void Reflect(engine::FieldList<VehicleUI>& f);
    };
    struct Rewards {
        Text rewardCurrency, rewardVehicle, rewardTrack;
        static void Reflect(engine::FieldList<Rewards>& f);
    };

    static engine::Ref<RaceUI> instance;

    engine::Ref<Statistics> player;
    engine::Ref<DriftPointController> driftpointcontroller;
    Panel instructionPanel;
    Panel startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;
    Panel racePanel;
    Panel pausePanel;
    RacingUI racingUI;
    DriftingUI driftUI;
    VehicleUI vehicleUI;
    Panel failRacePanel;
    Text failTitle, failReason;
    Panel raceCompletePanel;
    Panel raceResultsPanel;
    Panel driftResultsPanel;
    std::vector<RacerInfoUI> raceResults;
    DriftResults driftResults;
    Rewards rewardTexts;
    Text playerRank;
    Panel goldCupWinner, bronzeCupWinner, silverCupWinner;
    Panel replayPanel;
    Image progressBar;
    Image screenFade;
    float fadeSpeed = 0.5f;  // alpha per second
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    engine::Ref<engine::ui::Toggle> toggleController;
    std::string menuScene = "Menu";
    std::vector<std::string> raceInfos;

    static void Reflect(engine::FieldList<RaceUI>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Panels and heads-up display.
    void UpdateUIPanels() override;
    void ShowRaceInfo(const std::string& info, float seconds, const engine::Color& color) override;
    engine::Routine RaceInfo(std::string info, float time, engine::Color c);
    void CheckRaceInfoList();
    void ShowDriftRaceInfo(const std::string& info, const engine::Color& color) override;
    engine::Routine DriftRaceInfo(std::string info, engine::Color c);
    void SetCountDownText(const std::string& value) override;
    std::string GetPrevLapTime() const;
    std::string GetBestLapTime() const;
    void ClearUI();
    void ConfigureUiBasedOnRaceType();
    void UpdateUI();
    // The player's place as the standings list it (its row in the ranking),
    // or its own recorded place when the ranking does not hold it; the
    // position box shows this, so box and standings never disagree.
    int StandingsPlace() const;
    void VehicleGUI();

    // Standings and results.
    void ShowStartingGrid();
    void ShowInRaceStandings();
    void RefreshInRaceStandings() override;
    void ShowRaceResults();
    void ShowDriftResults();
    void ShowReplayUI();
    void SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                       const std::string& trackUnlock) override;
    void SetFailRace(const std::string& title, const std::string& reason) override;
    void DisableRacePanelChildren() override;
    void SetFinishedText(const std::string& word) override;
    // "1<size=12>st</size>", "11<size=12>th</size>", ...
    static std::string Ordinal(int place);

    // Fades and menu actions.
    engine::Routine ScreenFadeOut(float speed) override;
    engine::Routine ScreenFadeIn(float speed, std::string scene);
    void StartCountDown(float time);
    void PauseResume();
    void Restart();
    void Next();
    void Exit();

private:
    std::string RacerNameColumn(const Statistics& racer, float speedRecord) const;
    void LeaveTo(const std::string& scene);

    // The player the 3D speedometer texts were last looked for: a scene
    // without them is searched once per player, not every frame.
    engine::Ref<Statistics> textsSoughtFor_;
};

}
