/*
 * Draws the race screen from the state of other objects. Update looks for the tagged player until
 * it is found; from then on UpdateUI turns RaceManager, RankManager and the player's Statistics
 * into texts, first by race type and then by race state, and VehicleGUI does the same for speed,
 * gear and nitro. Which panel is visible is decided apart from that, in UpdateUIPanels. Messages
 * and fades run as coroutines, and the ways out of the race go through LeaveTo. Texts and panels
 * are optional references, so the helpers skip unset ones.
 */
#include "race_ui/RaceUI.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/math/Mathf.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "race/DriftPointController.h"
#include "race/PreferenceKeys.h"
#include "race/RaceManager.h"
#include "race/RaceReplayProgressSeam.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race_ui/DelayedCounter.h"
#include "vehicle/DrivableVehicle.h"

namespace leanline {

using engine::NumberFormat;

// Set in Awake and cleared in OnDestroy; null while no race screen is alive.
engine::Ref<RaceUI> RaceUI::instance;

namespace {

void SetText(const RaceUI::Text& text, const std::string& value) {
    if (text) text->text = value;
}

// Racer names are what players typed: shown as written, never read as markup.
void SetNameText(const RaceUI::Text& text, const std::string& name) {
    if (!text) return;
    text->supportRichText = false;
    text->text = name;
}

void Show(const RaceUI::Panel& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

// Depth-first search: a child is tested before its own descendants, and its whole branch before
// the next sibling, so the first match in that order wins. Returns null when nothing has the name.
// Active state is not checked.
engine::GameObject* FindChild(engine::GameObject& parent, std::string_view name) {
    for (engine::Transform* child : parent.transform()->children()) {
        if (child->gameObject()->name == name) return child->gameObject();
        if (engine::GameObject* deeper = FindChild(*child->gameObject(), name)) return deeper;
    }
    return nullptr;
}

// Writes to the descendant named "DriverName", so renaming that object in the cup leaves the label
// unchanged without an error.
void SetPodiumName(const RaceUI::Panel& cup, const std::string& name) {
    if (!cup) return;
    if (engine::GameObject* label = FindChild(*cup, "DriverName"))
        if (auto* text = label->GetComponent<engine::ui::Text>()) {
            text->supportRichText = false;
            text->text = name;
        }
}

}

void RaceUI::RacerInfoUI::Reflect(engine::FieldList<RacerInfoUI>& f) {
    f.Field("position", &RacerInfoUI::position);
    f.Field("name", &RacerInfoUI::name);
    f.Field("vehicleName", &RacerInfoUI::vehicleName);
    f.Field("bestLapTime", &RacerInfoUI::bestLapTime);
    f.Field("totalTime", &RacerInfoUI::totalTime);
}

void RaceUI::RacingUI::Reflect(engine::FieldList<RacingUI>& f) {
    f.Field("rank", &RacingUI::rank);
    f.Field("lap", &RacingUI::lap);
    f.Field("currentLapTime", &RacingUI::currentLapTime);
    f.Field("previousLapTime", &RacingUI::previousLapTime);
    f.Field("bestLapTime", &RacingUI::bestLapTime);
    f.Field("totalTime", &RacingUI::totalTime);
    f.Field("countdown", &RacingUI::countdown);
    f.Field("raceInfo", &RacingUI::raceInfo);
    f.Field("finishedText", &RacingUI::finishedText);
    f.Field("inRaceStandings", &RacingUI::inRaceStandings);
    f.Field("playerColor", &RacingUI::playerColor);
    f.Field("normalColor", &RacingUI::normalColor);
    f.Field("wrongwayText", &RacingUI::wrongwayText);
    f.Field("wrongwayImage", &RacingUI::wrongwayImage);
}

void RaceUI::DriftingUI::Reflect(engine::FieldList<DriftingUI>& f) {
    f.Field("driftPanel", &DriftingUI::driftPanel);
    f.Field("totalDriftPoints", &DriftingUI::totalDriftPoints);
    f.Field("currentDriftPoints", &DriftingUI::currentDriftPoints);
    f.Field("driftMultiplier", &DriftingUI::driftMultiplier);
    f.Field("driftStatus", &DriftingUI::driftStatus);
    f.Field("goldPoints", &DriftingUI::goldPoints);
    f.Field("silverPoints", &DriftingUI::silverPoints);
    f.Field("bronzePoints", &DriftingUI::bronzePoints);
}

void RaceUI::DriftResults::Reflect(engine::FieldList<DriftResults>& f) {
    f.Field("totalPoints", &DriftResults::totalPoints);
    f.Field("driftRaceTime", &DriftResults::driftRaceTime);
    f.Field("bestDrift", &DriftResults::bestDrift);
    f.Field("longestDrift", &DriftResults::longestDrift);
    f.Field("gold", &DriftResults::gold);
    f.Field("silver", &DriftResults::silver);
    f.Field("bronze", &DriftResults::bronze);
}

void RaceUI::VehicleUI::Reflect(engine::FieldList<VehicleUI>& f) {
    f.Field("currentSpeed", &VehicleUI::currentSpeed);
    f.Field("currentGear", &VehicleUI::currentGear);
    f.Field("nitroBar", &VehicleUI::nitroBar);
    f.Field("speedText3D", &VehicleUI::speedText3D);
    f.Field("gearText3D", &VehicleUI::gearText3D);
    f.Field("needle", &VehicleUI::needle);
    f.Field("minNeedleAngle", &VehicleUI::minNeedleAngle).Unit("deg");
    f.Field("maxNeedleAngle", &VehicleUI::maxNeedleAngle).Unit("deg");
    f.Field("rotationMultiplier", &VehicleUI::rotationMultiplier);
    f.Field("needleRotation", &VehicleUI::needleRotation).Unit("deg");
}

void RaceUI::Rewards::Reflect(engine::FieldList<Rewards>& f) {
    f.Field("rewardCurrency", &Rewards::rewardCurrency);
    f.Field("rewardVehicle", &Rewards::rewardVehicle);
    f.Field("rewardTrack", &Rewards::rewardTrack);
}

// The strings are the names the fields are registered under and are independent of the members, so
// renaming a member does not by itself change its registered name.
void RaceUI::Reflect(engine::FieldList<RaceUI>& f) {
    f.Field("player", &RaceUI::player);
    f.Field("driftpointcontroller", &RaceUI::driftpointcontroller);
    f.Field("instructionPanel", &RaceUI::instructionPanel);
    f.Field("startingGridPanel", &RaceUI::startingGridPanel);
    f.Field("startingGrid", &RaceUI::startingGrid);
    f.Field("racePanel", &RaceUI::racePanel);
    f.Field("pausePanel", &RaceUI::pausePanel);
    f.Field("racingUI", &RaceUI::racingUI);
    f.Field("driftUI", &RaceUI::driftUI);
    f.Field("vehicleUI", &RaceUI::vehicleUI);
    f.Field("failRacePanel", &RaceUI::failRacePanel);
    f.Field("failTitle", &RaceUI::failTitle);
    f.Field("failReason", &RaceUI::failReason);
    f.Field("raceCompletePanel", &RaceUI::raceCompletePanel);
    f.Field("raceResultsPanel", &RaceUI::raceResultsPanel);
    f.Field("driftResultsPanel", &RaceUI::driftResultsPanel);
    f.Field("raceResults", &RaceUI::raceResults);
    f.Field("driftResults", &RaceUI::driftResults);
    f.Field("rewardTexts", &RaceUI::rewardTexts);
    f.Field("playerRank", &RaceUI::playerRank);
    f.Field("goldCupWinner", &RaceUI::goldCupWinner);
    f.Field("bronzeCupWinner", &RaceUI::bronzeCupWinner);
    f.Field("silverCupWinner", &RaceUI::silverCupWinner);
    f.Field("replayPanel", &RaceUI::replayPanel);
    f.Field("progressBar", &RaceUI::progressBar);
    f.Field("screenFade", &RaceUI::screenFade);
    f.Field("fadeSpeed", &RaceUI::fadeSpeed).Unit("alpha/s");
    f.Field("fadeOnStart", &RaceUI::fadeOnStart);
    f.Field("fadeOnExit", &RaceUI::fadeOnExit);
    f.Field("toggleController", &RaceUI::toggleController);
    f.Field("menuScene", &RaceUI::menuScene);
    f.Field("raceInfos", &RaceUI::raceInfos);
}

void RaceUI::Awake() {
    instance = this;
}

void RaceUI::OnDestroy() {
    // Another RaceUI may have registered itself before this one is destroyed; its reference must
    // survive, so the slot is cleared only when it still points here.
    if (instance.get() == this) instance.reset();
}

void RaceUI::Start() {
    if (fadeOnStart && screenFade) StartCoroutine(ScreenFadeOut(fadeSpeed));
    ClearUI();
    // Racers placed before this start (by a race manager earlier in the scene)
    // asked for their standings rows already; ClearUI has just hidden them.
    RefreshInRaceStandings();
    ConfigureUiBasedOnRaceType();
    UpdateUIPanels();
}

// Removes placeholder texts from the grid, standings, results, message and reward displays. Start
// calls it before anything is filled in, since it would wipe what is already there.
void RaceUI::ClearUI() {
    for (RacerInfoUI& row : startingGrid) {
        SetText(row.position, "");
        SetText(row.name, "");
        SetText(row.vehicleName, "");
    }
    for (size_t i = 0; i < racingUI.inRaceStandings.size(); ++i) {
        const Text& position = racingUI.inRaceStandings[i].position;
        // Standings rows are fixed places, so the number is written once here: index 0 reads "1".
        // ShowInRaceStandings later changes just names and colours.
        SetText(position, std::to_string(i + 1));
        // The row is hidden through the parent of its position text, which takes the row's other
        // texts along if they share that parent. RefreshInRaceStandings switches the rows in use
        // back on the same way.
        if (position && position->gameObject()->parent())
            position->gameObject()->parent()->SetActive(false);
    }
    for (RacerInfoUI& row : raceResults) {
        SetText(row.position, "");
        SetText(row.name, "");
        SetText(row.totalTime, "");
        SetText(row.vehicleName, "");
        SetText(row.bestLapTime, "");
    }
    SetText(racingUI.raceInfo, "");
    SetText(racingUI.countdown, "");
    SetText(racingUI.finishedText, "");
    // Starts at "0" rather than blank because SetRewardText ignores an empty currency, so this is
    // what a race without a currency reward shows.
    SetText(rewardTexts.rewardCurrency, "0");
    SetText(rewardTexts.rewardVehicle, "");
    SetText(rewardTexts.rewardTrack, "");
}

void RaceUI::ConfigureUiBasedOnRaceType() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    const bool drift = race->_raceType == RaceType::Drift;
    // Picks between the drift and the ordinary result displays by type alone; raceCompletePanel is
    // switched by state in UpdateUIPanels.
    Show(driftUI.driftPanel, drift);
    Show(raceResultsPanel, !drift);
    Show(driftResultsPanel, drift);
    if (drift) {
        SetText(driftUI.goldPoints, NumberFormat::FormatN0(race->goldDriftPoints));
        SetText(driftUI.silverPoints, NumberFormat::FormatN0(race->silverDriftPoints));
        SetText(driftUI.bronzePoints, NumberFormat::FormatN0(race->bronzeDriftPoints));
    }
}

void RaceUI::Update() {
    // While no player is known, the search is repeated on each Update. The frame that finds one
    // returns at once, so the readouts begin a frame later. The drift controller may stay null,
    // and its users check for that.
    if (!player) {
        engine::GameObject* go = engine::GameObject::FindWithTag("Player");
        if (!go) return;
        player = go->GetComponent<Statistics>();
        driftpointcontroller = go->GetComponent<DriftPointController>();
        return;
    }
    UpdateUI();
    VehicleGUI();
}

namespace {
// A count-down clock passes zero in the frame it runs out; the lap clock then
// reads zero rather than a negative time.
std::string LapClockText(const Statistics& racer) {
    return racer.lapTimeCounter < 0.0f ? RaceManager::FormatTime(0.0f) : racer.currentLapTime;
}
}

std::string RaceUI::GetPrevLapTime() const {
    if (!player || player->prevLapTime.empty()) return "Last --:--:--";
    return "Last " + player->prevLapTime;
}

// Builds the best-lap line for the active scene. The record is kept twice, as text and as seconds:
// the text is what gets shown, and the seconds serve to reject a record that is no lap time.
std::string RaceUI::GetBestLapTime() const {
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    std::string key = PreferenceKeys::BestTime.For(scene);
    // Earlier builds stored the time left of count-down races as the best lap;
    // such a record (zero or negative) is no lap time and is not shown.
    std::optional<float> seconds =
        engine::PlayerPrefs::TryGetFloat(PreferenceKeys::BestTimeFloat.For(scene));
    // The number can only veto. With -3.2 stored, the placeholder appears even if a text record
    // exists; with no number stored, the text record decides.
    if (seconds && !(*seconds > 0.0f && std::isfinite(*seconds))) return "Best --:--:--";
    if (engine::PlayerPrefs::HasKey(key)) return "Best " + engine::PlayerPrefs::GetString(key);
    return "Best --:--:--";
}

// Fills the readouts in two passes: the race type decides what the six main texts say, then the
// race state decides which further display gets its contents. It does nothing until both the race
// manager and the player exist.
void RaceUI::UpdateUI() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || !player) return;
    const Statistics& p = *player;
    const std::string rank = "No. " + std::to_string(StandingsPlace());
    const std::string total = "Total " + p.totalRaceTime;
    const std::string laps = std::to_string(p.lap) + "/" + std::to_string(race->totalLaps);
    // Each case writes the same six texts, blanking those the type does not use. A new case must
    // do likewise, or a text it leaves out keeps its previous content.
    switch (race->_raceType) {
        case RaceType::TimeTrial:
            SetText(racingUI.rank, rank);
            SetText(racingUI.lap, "Lap " + std::to_string(p.lap));
            SetText(racingUI.currentLapTime, LapClockText(p));
            SetText(racingUI.totalTime, total);
            SetText(racingUI.previousLapTime, GetPrevLapTime());
            SetText(racingUI.bestLapTime, GetBestLapTime());
            break;
        case RaceType::Checkpoints: {
            // The checkpoint total covers the whole race: 8 checkpoints over 3 laps give 24. A
            // negative lap count is raised to 0 first, as it would become a huge number when
            // converted to size_t.
            size_t all = p.checkpoints.size() * static_cast<size_t>(std::max(race->totalLaps, 0));
            SetText(racingUI.rank, rank);
            SetText(racingUI.lap, "CP " + std::to_string(p.checkpoint) + "/" + std::to_string(all));
            SetText(racingUI.currentLapTime, LapClockText(p));
            SetText(racingUI.totalTime, "");
            SetText(racingUI.previousLapTime, "");
            SetText(racingUI.bestLapTime, GetBestLapTime());
            break;
        }
        case RaceType::Elimination:
            SetText(racingUI.rank, rank);
            SetText(racingUI.lap, laps);
            // The clock shows the race manager's elimination counter here in place of the lap
            // time.
            SetText(racingUI.currentLapTime, RaceManager::FormatTime(race->eliminationCounter));
            SetText(racingUI.totalTime, total);
            SetText(racingUI.previousLapTime, GetPrevLapTime());
            SetText(racingUI.bestLapTime, GetBestLapTime());
            break;
        case RaceType::Drift:
            SetText(racingUI.rank, "");
            SetText(racingUI.lap, "Lap " + laps);
            SetText(racingUI.currentLapTime, LapClockText(p));
            SetText(racingUI.totalTime, total);
            SetText(racingUI.previousLapTime, GetPrevLapTime());
            SetText(racingUI.bestLapTime, GetBestLapTime());
            if (const DriftPointController* d = driftpointcontroller.get()) {
                SetText(driftUI.totalDriftPoints,
                        NumberFormat::FormatN0(d->totalDriftPoints) + " Pts");
                // With no points in the current drift the text is blanked, so a finished drift
                // does not leave its last figure on screen.
                SetText(driftUI.currentDriftPoints,
                        d->currentDriftPoints > 0.0f
                            ? "+ " + NumberFormat::FormatN0(d->currentDriftPoints) + " Pts"
                            : "");
                // A multiplier of 1 changes nothing and is hidden; "x 2" is the first one shown.
                SetText(driftUI.driftMultiplier,
                        d->driftMultiplier >= 2 ? "x " + std::to_string(d->driftMultiplier) : "");
            }
            break;
        // Race types without a case of their own, such as SpeedTrap, get the plain layout of
        // place, laps and times.
        default:
            SetText(racingUI.rank, rank);
            SetText(racingUI.lap, laps);
            SetText(racingUI.currentLapTime, LapClockText(p));
            SetText(racingUI.totalTime, total);
            SetText(racingUI.previousLapTime, GetPrevLapTime());
            SetText(racingUI.bestLapTime, GetBestLapTime());
            break;
    }
    // Fills contents only; visibility belongs to UpdateUIPanels. Paused and KnockedOut land in the
    // default case, so the state displays keep what they last showed.
    switch (race->_raceState) {
        case RaceState::StartingGrid:
            ShowStartingGrid();
            break;
        case RaceState::Racing:
            ShowInRaceStandings();
            // Written on each racing frame in both directions, so the warning goes away as soon as
            // the flag drops.
            SetText(racingUI.wrongwayText, p.goingWrongway ? "Wrong Way!" : "");
            if (racingUI.wrongwayImage) racingUI.wrongwayImage->SetEnabled(p.goingWrongway);
            break;
        // The results are rebuilt on each frame of this state, so a row reading "Running..." turns
        // into a time once that racer finishes.
        case RaceState::Complete:
            if (race->_raceType == RaceType::Drift)
                ShowDriftResults();
            else
                ShowRaceResults();
            break;
        case RaceState::Replay:
            ShowReplayUI();
            break;
        default:
            break;
    }
}

// Shows the ride's speed, gear and nitro on the flat display and, where present, on the 3D texts.
// It has no effect without a DrivableVehicle on the player's object, and is skipped in a headless
// run, where nothing is drawn.
void RaceUI::VehicleGUI() {
    if (!player || engine::Application::isHeadless()) return;
    const auto* ride = player->GetComponent<DrivableVehicle>();
    if (!ride) return;
    // Whole units, saturating; a speed that is not a number shows as 0.
    const float raw = ride->ShownSpeed();
    // Cuts towards zero instead of rounding, so 87.9 reads 87. The finite check comes first
    // because infinities and NaN have no whole-number form.
    const float shown = std::isfinite(raw) ? std::trunc(raw) : 0.0f;
    const std::string speed =
        fmt::format("{}{}", engine::Mathf::ToInt(shown), engine::EnumName(ride->ShownUnit()));
    const std::string gear = std::to_string(ride->ShownGear());
    SetText(vehicleUI.currentSpeed, speed);
    SetText(vehicleUI.currentGear, gear);
    if (vehicleUI.needle) {
        // The maximum angle also serves as the speed at which t reaches 1. With angles 0 to 240
        // and a multiplier of 1, a speed of 120 gives t = 0.5 and a needle rotation of 120
        // degrees. The multiplier adapts this to dials with another scale.
        float t = ride->ShownSpeed() / vehicleUI.maxNeedleAngle;
        vehicleUI.needleRotation = engine::Mathf::Lerp(
            vehicleUI.minNeedleAngle, vehicleUI.maxNeedleAngle, t * vehicleUI.rotationMultiplier);
        engine::Vector3 e = vehicleUI.needle->localEulerAngles();
        // Only z is replaced, and with the sign flipped; x and y are read back so that an authored
        // tilt of the dial is kept.
        vehicleUI.needle->SetLocalEulerAngles({e.x, e.y, -vehicleUI.needleRotation});
    }
    if (vehicleUI.nitroBar) vehicleUI.nitroBar->fillAmount = ride->NitroLeft();
    // The lookup by object name runs once per player rather than per frame. The player is
    // remembered even if nothing was found, so scenes without 3D texts do not search again until
    // the player changes. References that are already set are kept.
    if (textsSoughtFor_.get() != player.get()) {
        textsSoughtFor_ = player;
        if (!vehicleUI.speedText3D)
            if (engine::GameObject* go = engine::GameObject::Find("3DSpeedText"))
                vehicleUI.speedText3D = go->GetComponent<engine::TextMesh>();
        if (!vehicleUI.gearText3D)
            if (engine::GameObject* go = engine::GameObject::Find("3DGearText"))
                vehicleUI.gearText3D = go->GetComponent<engine::TextMesh>();
    }
    if (vehicleUI.speedText3D) vehicleUI.speedText3D->text = speed;
    if (vehicleUI.gearText3D) vehicleUI.gearText3D->text = gear;
}

void RaceUI::SetCountDownText(const std::string& value) {
    SetText(racingUI.countdown, value);
}

void RaceUI::ShowRaceInfo(const std::string& info, float seconds, const engine::Color& color) {
    StartCoroutine(RaceInfo(info, seconds, color));
}

// Shows one message, holds it, fades it out and then hands over to the queue. The string and
// colour are taken by value because the coroutine outlives the call that started it.
engine::Routine RaceUI::RaceInfo(std::string info, float time, engine::Color c) {
    if (!racingUI.raceInfo) co_return;
    // The text itself is the busy marker: while it is not empty, a message is on screen and the
    // new one is queued. Just the words are kept; its duration and colour are not, and
    // CheckRaceInfoList uses 2 seconds and white.
    if (!racingUI.raceInfo->text.empty()) {
        raceInfos.push_back(std::move(info));
        co_return;
    }
    racingUI.raceInfo->text = info;
    engine::Color color{c.r, c.g, c.b, 1.0f};
    racingUI.raceInfo->color = color;
    co_await engine::WaitForSeconds(time);
    // Alpha drops by 2 per second, so the fade takes about half a second. The reference is tested
    // again on each pass because the text can disappear between frames.
    while (racingUI.raceInfo && color.a > 0.0f) {
        color.a -= 2.0f * engine::Time::deltaTime();
        racingUI.raceInfo->color = color;
        co_await engine::NextFrame();
    }
    // Must come before the queue is checked: with the old text still in place, the next message
    // would see the display as busy and be put back into the queue.
    SetText(racingUI.raceInfo, "");
    CheckRaceInfoList();
}

void RaceUI::CheckRaceInfoList() {
    if (raceInfos.empty()) return;
    // Taken from the back, so the latest message goes first: if B and then C were queued while A
    // was showing, C follows A and B comes last.
    std::string next = std::move(raceInfos.back());
    raceInfos.pop_back();
    StartCoroutine(RaceInfo(std::move(next), 2.0f, engine::Color::white));
}

// Drift messages have no queue, unlike ShowRaceInfo: a new one overwrites the status text straight
// away.
void RaceUI::ShowDriftRaceInfo(const std::string& info, const engine::Color& color) {
    StartCoroutine(DriftRaceInfo(info, color));
}

engine::Routine RaceUI::DriftRaceInfo(std::string info, engine::Color c) {
    if (!driftUI.driftStatus) co_return;
    driftUI.driftStatus->text = std::move(info);
    driftUI.driftStatus->color = c;
    co_await engine::WaitForSeconds(2.0f);
    SetText(driftUI.driftStatus, "");
}

// Sets panel visibility from the current race state. It does not watch the state, so it has to be
// called again after a change; without a race manager the panels stay as they are.
void RaceUI::UpdateUIPanels() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    const RaceState state = race->_raceState;
    Show(startingGridPanel, state == RaceState::StartingGrid);
    // Pausing leaves the race panel as it was, so a race paused while Racing keeps its readouts
    // behind the pause panel.
    if (state != RaceState::Paused) Show(racePanel, state == RaceState::Racing);
    Show(pausePanel, state == RaceState::Paused);
    Show(failRacePanel, state == RaceState::KnockedOut);
    Show(raceCompletePanel, state == RaceState::Complete);
    Show(replayPanel, state == RaceState::Replay);
    // Instructions appear on entering the race unless the toggle is on. With no toggle assigned
    // they are not brought up here, and this method does not hide them again.
    if (state == RaceState::Racing && toggleController && !toggleController->isOn)
        Show(instructionPanel, true);
}

// Gives the name to show in a standings or results row. In a speed trap race the racer's record
// follows it, so 187.5 reads "Name [187.5 mph]"; in other races `speedRecord` is ignored.
std::string RaceUI::RacerNameColumn(const Statistics& racer, float speedRecord) const {
    RaceManager* race = RaceManager::instance.get();
    if (race && race->_raceType == RaceType::SpeedTrap)
        return racer.racerDetails.racerName + " [" + fmt::format("{}", speedRecord) + " mph]";
    return racer.racerDetails.racerName;
}

void RaceUI::ShowStartingGrid() {
    RankManager* ranks = RankManager::instance.get();
    if (startingGrid.empty() || !ranks) return;
    // Three limits apply: the racer count, the rows on screen and the ranked entries. They can
    // differ, and the smallest one ends the loop.
    for (int i = 0; i < ranks->totalRacers && i < static_cast<int>(startingGrid.size()) &&
                    i < static_cast<int>(ranks->racerRanks.size());
         ++i) {
        engine::GameObject* go = ranks->racerRanks[static_cast<size_t>(i)].racer.get();
        Statistics* s = go ? go->GetComponent<Statistics>() : nullptr;
        // An entry without a racer or Statistics ends the filling; the rows after it keep their
        // earlier text.
        if (!s) return;
        RacerInfoUI& row = startingGrid[static_cast<size_t>(i)];
        SetText(row.position, std::to_string(s->rank));
        SetNameText(row.name, s->racerDetails.racerName);
        SetText(row.vehicleName, s->racerDetails.vehicleName);
    }
}

int RaceUI::StandingsPlace() const {
    const Statistics* p = player.get();
    if (!p) return 0;
    // The racer's row in the ranked list the standings show: the list is sorted
    // every frame, the racers' own places only twice a second.
    if (const RankManager* ranks = RankManager::instance.get()) {
        // The count is raised to at least 0 before the conversion, since a negative one would turn
        // into a huge size_t and defeat the limit.
        const size_t rows = std::min(static_cast<size_t>(std::max(ranks->totalRacers, 0)),
                                     ranks->racerRanks.size());
        for (size_t i = 0; i < rows; ++i)
            if (ranks->racerRanks[i].racer.get() == p->gameObject()) return static_cast<int>(i) + 1;
    }
    // A player who is not among the ranked entries falls back to the place stored in its own
    // Statistics.
    return p->rank;
}

void RaceUI::ShowInRaceStandings() {
    RankManager* ranks = RankManager::instance.get();
    auto& rows = racingUI.inRaceStandings;
    // A lone racer has no standings. RefreshInRaceStandings uses the same limit of two, so the
    // rows stay hidden in that case too.
    if (rows.empty() || !ranks || ranks->totalRacers < 2) return;
    for (int i = 0; i < ranks->totalRacers && i < static_cast<int>(rows.size()) &&
                    i < static_cast<int>(ranks->racerRanks.size());
         ++i) {
        const Ranker& entry = ranks->racerRanks[static_cast<size_t>(i)];
        Statistics* s = entry.racer ? entry.racer->GetComponent<Statistics>() : nullptr;
        if (!s) return;
        RacerInfoUI& row = rows[static_cast<size_t>(i)];
        SetNameText(row.name, RacerNameColumn(*s, entry.speedRecord));
        // The player's row is found by comparing Statistics objects, not names, so two racers with
        // the same name are still told apart. Both colours are reapplied because racers move
        // between rows.
        const engine::Color& color =
            s == player.get() ? racingUI.playerColor : racingUI.normalColor;
        if (row.position) row.position->color = color;
        if (row.name) row.name->color = color;
    }
}

// Switches on one row per racer: with 4 racers and 6 rows, the first four appear and the other two
// stay as ClearUI left them. It only shows rows and does not hide those of racers who drop out.
void RaceUI::RefreshInRaceStandings() {
    RankManager* ranks = RankManager::instance.get();
    if (!ranks || ranks->totalRacers < 2) return;
    auto& rows = racingUI.inRaceStandings;
    for (int i = 0; i < ranks->totalRacers && i < static_cast<int>(rows.size()); ++i) {
        const Text& position = rows[static_cast<size_t>(i)].position;
        if (position && position->gameObject()->parent())
            position->gameObject()->parent()->SetActive(true);
    }
}

// Returns the place with a small suffix, as in "2nd". The suffix size is set by a rich text tag,
// so the text that receives it must have rich text enabled.
std::string RaceUI::Ordinal(int place) {
    const char* suffix = place == 1 ? "st" : place == 2 ? "nd" : place == 3 ? "rd" : "th";
    return std::to_string(place) + "<size=12>" + suffix + "</size>";
}

// Fills the result rows in ranked order and gathers the player's place and the three podium names
// in the same pass. Places come from each racer's Statistics, not from the row index.
void RaceUI::ShowRaceResults() {
    RankManager* ranks = RankManager::instance.get();
    if (raceResults.empty() || !ranks) return;
    // Stays 1 if no ranked racer carries the "Player" tag.
    int place = 1;
    std::string podium[3];
    for (int i = 0; i < ranks->totalRacers && i < static_cast<int>(ranks->racerRanks.size()); ++i) {
        const Ranker& entry = ranks->racerRanks[static_cast<size_t>(i)];
        Statistics* s = entry.racer ? entry.racer->GetComponent<Statistics>() : nullptr;
        // One entry without a racer or Statistics abandons the update, including the player's
        // place and the cups below the loop.
        if (!s) return;
        if (s->gameObject()->CompareTag("Player")) place = s->rank;
        // Ranks 1 to 3 map to slots 0 to 2. A slot nobody fills stays empty, which blanks that
        // cup's label.
        if (s->rank >= 1 && s->rank <= 3) podium[s->rank - 1] = s->racerDetails.racerName;
        // Skips the row but keeps looping: with 5 rows and 8 racers, the player may be in place 7
        // and must still be found.
        if (i >= static_cast<int>(raceResults.size())) continue;
        RacerInfoUI& row = raceResults[static_cast<size_t>(i)];
        SetText(row.position, std::to_string(s->rank));
        SetNameText(row.name, RacerNameColumn(*s, entry.speedRecord));
        // Knocked out is tested first, so it wins over a finish time if both flags are set.
        SetText(row.totalTime, s->knockedOut     ? "Knocked Out"
                               : s->finishedRace ? s->totalRaceTime
                                                 : "Running...");
        SetText(row.bestLapTime, s->bestLapTime.empty() ? "--:--:--" : s->bestLapTime);
        SetText(row.vehicleName, s->racerDetails.vehicleName);
    }
    SetText(playerRank, Ordinal(place));
    SetPodiumName(goldCupWinner, podium[0]);
    SetPodiumName(silverCupWinner, podium[1]);
    SetPodiumName(bronzeCupWinner, podium[2]);
}

void RaceUI::ShowDriftResults() {
    const DriftPointController* d = driftpointcontroller.get();
    if (!d || !player) return;
    SetText(driftResults.totalPoints,
            "Total Points : " + NumberFormat::FormatN0(d->totalDriftPoints));
    SetText(driftResults.driftRaceTime, "Time : " + player->totalRaceTime);
    SetText(driftResults.bestDrift,
            "Best Drift : " + NumberFormat::FormatN0(d->bestDrift) + " pts");
    SetText(driftResults.longestDrift,
            "Longest Drift : " + NumberFormat::Format2(d->longestDrift) + " s");
    const int rank = player->rank;
    if (driftResults.gold) driftResults.gold->gameObject()->SetActive(rank == 1);
    if (driftResults.silver) driftResults.silver->gameObject()->SetActive(rank == 2);
    // Bronze goes to third place and everyone below it, so rank 5 shows bronze as well. A rank of
    // 0 shows no medal.
    if (driftResults.bronze) driftResults.bronze->gameObject()->SetActive(rank > 2);
}

void RaceUI::ShowReplayUI() {
    if (!progressBar) return;
    RaceManager* race = RaceManager::instance.get();
    // The progress source is a component on the race manager's own object; without one the bar
    // keeps its current fill.
    if (auto* replay = race ? race->GetComponent<RaceReplayProgressSeam>() : nullptr)
        progressBar->fillAmount = replay->PlayedFraction();
}

// An empty argument means no such reward and leaves the matching text alone, so ClearUI's defaults
// remain visible.
void RaceUI::SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                           const std::string& trackUnlock) {
    if (!currency.empty() && rewardTexts.rewardCurrency) {
        auto* counter = rewardTexts.rewardCurrency->GetComponent<DelayedCounter>();
        int amount = 0;
        auto [ptr, ec] =
            std::from_chars(currency.data(), currency.data() + currency.size(), amount);
        // The animated count needs the entire string to be a number that fits an int. "500" counts
        // from 0 in steps of 10; "1,000" stops parsing at the comma and is shown as written, as is
        // an overflowing value or a text without a DelayedCounter.
        if (counter && ec == std::errc() && ptr == currency.data() + currency.size())
            counter->StartCounting(0, amount);
        else
            rewardTexts.rewardCurrency->text = currency;
    }
    if (!vehicleUnlock.empty())
        SetText(rewardTexts.rewardVehicle, "You Unlocked : " + vehicleUnlock);
    if (!trackUnlock.empty()) SetText(rewardTexts.rewardTrack, "You Unlocked : " + trackUnlock);
}

void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    SetText(failTitle, title);
    SetText(failReason, reason);
}

// Clears the race panel down to the finished text. If either of the two is unset, nothing is
// hidden.
void RaceUI::DisableRacePanelChildren() {
    if (!racingUI.finishedText || !racePanel) return;
    engine::GameObject* keep = racingUI.finishedText->gameObject();
    for (auto* rect : racePanel->GetComponentsInChildren<engine::ui::RectTransform>()) {
        engine::GameObject* go = rect->gameObject();
        // The panel is skipped because switching it off would hide the finished text too. For the
        // same reason that text has to sit directly below the panel: a parent in between would be
        // switched off here.
        if (go != racePanel.get() && go != keep) go->SetActive(false);
    }
}

void RaceUI::SetFinishedText(const std::string& word) {
    SetText(racingUI.finishedText, word);
}

engine::Routine RaceUI::ScreenFadeOut(float speed) {
    if (!screenFade) co_return;
    engine::Color color = screenFade->color;
    // Starts only from a fully transparent image; one that is already partly visible, for example
    // in the middle of another fade, is left alone.
    if (color.a > 0.0f) co_return;
    color.a = 1.0f;
    screenFade->color = color;
    while (screenFade && color.a > 0.0f) {
        // Speed is alpha per second: 0.5 clears the screen in two seconds. It must be positive, or
        // the loop does not end.
        color.a -= speed * engine::Time::deltaTime();
        screenFade->color = color;
        co_await engine::NextFrame();
    }
}

// Covers the screen and then loads the scene; without a fade image it loads at once. The scene
// name is a copy because the caller's string may be gone before the fade is over.
engine::Routine RaceUI::ScreenFadeIn(float speed, std::string scene) {
    if (screenFade) {
        engine::Color color = screenFade->color;
        color.a = 0.0f;
        screenFade->color = color;
        // If the image disappears during the fade, the loop ends and the scene is still loaded.
        while (screenFade && color.a < 1.0f) {
            color.a += speed * engine::Time::deltaTime();
            screenFade->color = color;
            co_await engine::NextFrame();
        }
    }
    engine::SceneManager::LoadScene(scene);
}

void RaceUI::StartCountDown(float time) {
    // The countdown routine is the race manager's, but it is started on this component.
    if (RaceManager* race = RaceManager::instance.get()) StartCoroutine(race->Countdown(time));
}

void RaceUI::PauseResume() {
    if (RaceManager* race = RaceManager::instance.get()) race->PauseRace();
}

// Common way out of the race for Restart, Next and Exit, with a fade when `fadeOnExit` is on and
// an image is assigned.
void RaceUI::LeaveTo(const std::string& scene) {
    RaceManager* race = RaceManager::instance.get();
    // The pause is lifted before leaving, so the fade, which advances by Time::deltaTime, does not
    // begin under it. The state test matters because PauseResume goes through PauseRace, which is
    // not wanted for a race that is running.
    if (race && race->_raceState == RaceState::Paused) PauseResume();
    // Twice the opening speed: a `fadeSpeed` of 0.5 takes two seconds at the start of the scene
    // and one second here.
    if (fadeOnExit && screenFade)
        StartCoroutine(ScreenFadeIn(fadeSpeed * 2.0f, scene));
    else
        engine::SceneManager::LoadScene(scene);
}

void RaceUI::Restart() {
    LeaveTo(engine::SceneManager::GetActiveScene().name);
}

void RaceUI::Next() {
    RaceManager* race = RaceManager::instance.get();
    if (race && race->_raceState == RaceState::Paused) PauseResume();
    // Stored before the menu scene is loaded, so the value is in place when that scene starts.
    // Exit leads to the same scene without setting it.
    engine::PlayerPrefs::SetInt(PreferenceKeys::VehicleSelect.name, 1);
    LeaveTo(menuScene);
}

void RaceUI::Exit() {
    LeaveTo(menuScene);
}

}
