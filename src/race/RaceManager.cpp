/*
 * Runs one race from scene load to rewards. Awake publishes the manager, and Start finds the track
 * objects, fits the settings to the race type, checks the track and places the racers. Countdown
 * then leads into StartRace, which sets raceStarted, the flag that lets eliminations and respawns
 * act. EndRace records the player's place and starts EndRaceRoutine, which shows the finish and
 * pays the rewards after a delay. UI, cameras, sound, replay and the level controller are looked
 * up at each use and tested for null, so the race logic still runs where one is absent.
 */
#include "race/RaceManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "race/CheckpointContainer.h"
#include "race/DataLoader.h"
#include "race/PlayerData.h"
#include "race/PreferenceKeys.h"
#include "race/RaceAdsSeam.h"
#include "race/RaceAnalyticsSeam.h"
#include "race/RaceCameraSeam.h"
#include "race/RaceKnockouts.h"
#include "race/RaceLevelSeam.h"
#include "race/RacePartners.h"
#include "race/RaceReplaySeam.h"
#include "race/RaceReviewSeam.h"
#include "race/RaceSceneCheck.h"
#include "race/RaceSoundSeam.h"
#include "race/RaceUISeam.h"
#include "race/RacerGhostSeam.h"
#include "race/RacerSpawner.h"
#include "race/RacerVehicleSeam.h"
#include "race/SpawnpointContainer.h"
#include "race/Statistics.h"
#include "race/TrackNodes.h"
#include "race/WaypointCircuit.h"

namespace leanline {

using engine::Debug;
using engine::PlayerPrefs;

engine::Ref<RaceManager> RaceManager::instance;

namespace {

// This lookup and the three after it cache nothing, so a partner that appears or goes away during
// the race is noticed at the next call. The result may be null and has to be tested.
RaceUISeam* UI() {
    return FindRacePartner<RaceUISeam>();
}
RaceCameraSeam* Cameras() {
    return FindRacePartner<RaceCameraSeam>();
}
RaceSoundSeam* Sound() {
    return FindRacePartner<RaceSoundSeam>();
}
RaceReplaySeam* Replay() {
    return FindRacePartner<RaceReplaySeam>();
}

void ShowInterstitial() {
    if (auto* ads = FindRacePartner<RaceAdsSeam>()) ads->ShowInterstitial(3);
}

// "00" of a whole number: at least two digits, a minus sign in front of them.
std::string TwoDigits(int value) {
    // Widened before negating, because the lowest int has no positive counterpart in int. A value
    // of -5 gives "-05".
    if (value < 0) return "-" + fmt::format("{:02}", -static_cast<long long>(value));
    return fmt::format("{:02}", value);
}

}

// The strings, not the C++ identifiers, are the names handed to the engine, so a member that is
// renamed should keep its string. Run-time values such as raceStarted and eliminationList are
// listed beside the authored settings.
void RaceManager::Reflect(engine::FieldList<RaceManager>& f) {
    f.Field("aiDifficulty", &RaceManager::aiDifficulty);
    f.Field("_raceType", &RaceManager::_raceType);
    f.Field("_raceState", &RaceManager::_raceState);
    f.Field("_playerSpawnPosition", &RaceManager::_playerSpawnPosition);
    f.Field("_aiSpawnType", &RaceManager::_aiSpawnType);
    f.Field("timerType", &RaceManager::timerType);
    f.Field("totalLaps", &RaceManager::totalLaps);
    f.Field("totalRacers", &RaceManager::totalRacers);
    f.Field("playerStartRank", &RaceManager::playerStartRank);
    f.Field("countdownFrom", &RaceManager::countdownFrom);
    f.Field("currentCountdownTime", &RaceManager::currentCountdownTime);
    f.Field("countdownDelay", &RaceManager::countdownDelay).Unit("s");
    f.Field("countdownTimer", &RaceManager::countdownTimer).Unit("s");
    f.Field("initialCheckpointTime", &RaceManager::initialCheckpointTime).Unit("s");
    f.Field("driftTimeLimit", &RaceManager::driftTimeLimit).Unit("s");
    f.Field("eliminationTime", &RaceManager::eliminationTime).Unit("s");
    f.Field("eliminationCounter", &RaceManager::eliminationCounter).Unit("s");
    f.Field("ghostAlpha", &RaceManager::ghostAlpha).Range(0, 1);
    f.Field("goldDriftPoints", &RaceManager::goldDriftPoints);
    f.Field("silverDriftPoints", &RaceManager::silverDriftPoints);
    f.Field("bronzeDriftPoints", &RaceManager::bronzeDriftPoints);
    f.Field("pathContainer", &RaceManager::pathContainer);
    f.Field("spawnpointContainer", &RaceManager::spawnpointContainer);
    f.Field("checkpointContainer", &RaceManager::checkpointContainer);
    f.Field("timeTrialStartPoint", &RaceManager::timeTrialStartPoint);
    f.Field("playerCar", &RaceManager::playerCar);
    f.Field("playerPointer", &RaceManager::playerPointer);
    f.Field("opponentPointer", &RaceManager::opponentPointer);
    f.Field("racerName", &RaceManager::racerName);
    f.Field("activeGhostCar", &RaceManager::activeGhostCar);
    f.Field("opponentCars", &RaceManager::opponentCars);
    f.Field("spawnpoints", &RaceManager::spawnpoints);
    f.Field("raceRewards", &RaceManager::raceRewards);
    f.Field("opponentNamesList", &RaceManager::opponentNamesList);
    f.Field("eliminationList", &RaceManager::eliminationList);
    // opponentNames and nameReader hold the loaded name list at run time;
    // shaders are found by name, not loaded as assets, so ghostShader is not authored.
    f.Field("playerName", &RaceManager::playerName);
    f.Field("ghostMaterial", &RaceManager::ghostMaterial);
    f.Field("startCountdown", &RaceManager::startCountdown);
    f.Field("continueAfterFinish", &RaceManager::continueAfterFinish);
    f.Field("showRacerNames", &RaceManager::showRacerNames);
    f.Field("showRacerPointers", &RaceManager::showRacerPointers);
    f.Field("showRaceInfoMessages", &RaceManager::showRaceInfoMessages);
    f.Field("forceWrongwayRespawn", &RaceManager::forceWrongwayRespawn);
    f.Field("raceStarted", &RaceManager::raceStarted);
    f.Field("raceCompleted", &RaceManager::raceCompleted);
    f.Field("loadRacePreferences", &RaceManager::loadRacePreferences);
    f.Field("allowDuplicateRacers", &RaceManager::allowDuplicateRacers);
    f.Field("assignAiRacerNames", &RaceManager::assignAiRacerNames);
    f.Field("assignPlayerName", &RaceManager::assignPlayerName);
    f.Field("enableGhostVehicle", &RaceManager::enableGhostVehicle);
    f.Field("useGhostMaterial", &RaceManager::useGhostMaterial);
    f.Field("enableReplay", &RaceManager::enableReplay);
    f.Field("autoStartReplay", &RaceManager::autoStartReplay);
    f.Field("showStartingGrid", &RaceManager::showStartingGrid);
    f.Field("timeTrialAutoDrive", &RaceManager::timeTrialAutoDrive);
    f.Field("timeLimit", &RaceManager::timeLimit);
    f.Field("playerRank", &RaceManager::playerRank);
    f.Field("trackNameKeys", &RaceManager::trackNameKeys);
}

// Without a current world the list is empty. The pointers do not own the records, so they are for
// immediate use; StartRace wraps the ones it keeps in Ref.
std::vector<Statistics*> RaceManager::AllRacers() {
    std::vector<Statistics*> racers;
    engine::World* world = engine::World::current();
    if (!world) return racers;
    // A switched-off record still marks a racer; objects that are inactive do not race.
    for (Statistics* s : world->FindObjectsOfType<Statistics>(true))
        if (s->gameObject()->activeInHierarchy()) racers.push_back(s);
    return racers;
}

void RaceManager::Awake() {
    // Published before the early returns below, so the instance is set whether or not preferences
    // are loaded, and already while the loader runs.
    instance = this;
    if (!loadRacePreferences) return;
    DataLoader* loader = engine::World::current()->FindObjectOfType<DataLoader>();
    if (!loader) {
        Debug::LogWarning("Add a DataLoader component to your scene to load race preferences!");
        return;
    }
    loader->LoadRacePreferences();
}

void RaceManager::OnDestroy() {
    // Cleared only while it still points here: if another manager's Awake has run before this one
    // is destroyed, that manager stays published.
    if (instance.get() == this) instance.reset();
}

void RaceManager::Start() {
    engine::World& world = *engine::World::current();
    // Each of the three lookups replaces the stored reference only on success, so a reference set
    // in the scene file survives when nothing is found.
    if (auto* circuit = world.FindObjectOfType<WaypointCircuit>())
        pathContainer = circuit->gameObject();
    if (auto* grid = world.FindObjectOfType<SpawnpointContainer>())
        spawnpointContainer = grid->gameObject();
    if (auto* container = world.FindObjectOfType<CheckpointContainer>())
        checkpointContainer = container->gameObject();

    // Has to come before SpawnRacers, because it settles how many racers there are, which way the
    // clocks run and whether the starting grid is shown.
    AdjustSettingsToRaceType();
    ConfigureNodes();

    // A track that cannot carry a race keeps everyone on the starting grid.
    bool blocked = false;
    // The loop does not stop at the first blocking problem, so one run reports them all.
    for (const auto& problem : RaceSceneCheck::CheckTrack()) {
        if (problem.blocksStart)
            Debug::LogError(problem.message);
        else
            Debug::LogWarning(problem.message);
        blocked = blocked || problem.blocksStart;
    }
    if (!blocked) SpawnRacers();

    // Sent even when the track was blocked and nobody was placed.
    LogLevelEvent("started");
}

void RaceManager::AdjustSettingsToRaceType() {
    switch (_raceType) {
        case RaceType::Circuit:
            timerType = TimerType::CountUp;
            break;
        case RaceType::LapKnockout:
            // One lap fewer than the racers who actually start: the grid bounds them.
            if (std::size_t grid = RacerSpawner::GridPositions(*this).size(); grid > 0)
                totalRacers = std::min(totalRacers, static_cast<int>(grid));
            // With 8 racers asked for and 6 grid places, totalRacers becomes 6 and totalLaps 5. An
            // empty grid sets no bound. The floor of 2 is applied after the grid limit, so there
            // is at least one lap.
            if (totalRacers <= 1) totalRacers = 2;
            timerType = TimerType::CountUp;
            totalLaps = totalRacers - 1;
            break;
        case RaceType::TimeTrial:
            enableReplay = false;
            showStartingGrid = false;
            timerType = TimerType::CountUp;
            totalRacers = 1;
            // Countdown returns at once in a time trial, so music set to begin before the
            // countdown would not be started there; moved to AfterCountdown, it is started by
            // StartRace.
            if (auto* sound = Sound(); sound && sound->musicStart() == MusicStart::BeforeCountdown)
                sound->SetMusicStart(MusicStart::AfterCountdown);
            break;
        case RaceType::SpeedTrap:
            break;
        case RaceType::Checkpoints:
            timerType = TimerType::CountDown;
            break;
        case RaceType::Elimination:
            // A lone racer would leave nobody to eliminate, hence the floor of 2. The counter is
            // filled here so that the first elimination comes a whole interval after the start.
            if (totalRacers <= 1) totalRacers = 2;
            timerType = TimerType::CountDown;
            eliminationCounter = eliminationTime;
            break;
        case RaceType::Drift:
            totalRacers = 1;
            showStartingGrid = false;
            timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
            break;
    }
}

void RaceManager::ConfigureNodes() {
    if (!pathContainer) return;
    std::vector<engine::GameObject*> nodes = TrackNodes::Below(*pathContainer);
    const std::size_t n = nodes.size();
    // A single node would be its own successor and have nothing to face.
    if (n < 2) return;
    // Each node is turned towards the next, and the modulo closes the loop: with 5 nodes, node 4
    // faces node 0.
    for (std::size_t k = 0; k < n; ++k)
        nodes[k]->transform()->LookAt(nodes[(k + 1) % n]->transform()->position());
}

engine::Routine RaceManager::Countdown(float delay) {
    // A time trial starts when the bike crosses the line instead.
    if (_raceType == RaceType::TimeTrial) co_return;
    // The state is Racing from here on, while the numbers are still to come. Code that needs to
    // know whether the racers have been released has to test raceStarted instead.
    SwitchRaceState(RaceState::Racing);
    if (auto* cameras = Cameras()) cameras->ActivatePlayerCamera();
    if (auto* sound = Sound(); sound && sound->musicStart() == MusicStart::BeforeCountdown)
        sound->StartMusic();

    co_await engine::WaitForSeconds(delay);

    // One more than the first number shown, because a tick lowers the value before displaying it.
    // From 3 it starts at 4; with countdownTimer at 1 s, "3", "2" and "1" appear after about 1, 2
    // and 3 seconds, and "GO!" after about 4.
    currentCountdownTime = countdownFrom + 1;
    startCountdown = true;
    // Clearing startCountdown from outside ends the loop at its next pass, without "GO!" and
    // without StartRace.
    while (startCountdown) {
        countdownTimer -= engine::Time::deltaTime();
        // Tested before the tick below, so the tick that reaches 0 displays nothing and "GO!"
        // follows on the next frame. A countdownFrom of -1 or less goes straight to "GO!".
        if (currentCountdownTime <= 0) {
            startCountdown = false;
            if (auto* ui = UI()) ui->SetCountDownText("GO!");
            if (auto* sound = Sound()) sound->PlayDefaultSound(RaceSoundClip::startRaceSound);
            // The race starts together with the "GO!" text; the second that follows only keeps the
            // text on screen.
            StartRace();
            co_await engine::WaitForSeconds(1.0f);
            if (auto* ui = UI()) ui->SetCountDownText("");
            co_await engine::NextFrame();
            co_return;
        }
        if (countdownTimer < 0.01f) {
            currentCountdownTime -= 1;
            countdownTimer = 1.0f;
            if (currentCountdownTime > 0) {
                if (auto* ui = UI()) ui->SetCountDownText(std::to_string(currentCountdownTime));
                if (auto* sound = Sound()) sound->PlayDefaultSound(RaceSoundClip::countdownSound);
            }
        }
        co_await engine::NextFrame();
    }
}

void RaceManager::StartRace() {
    std::vector<Statistics*> racers = AllRacers();
    for (Statistics* racer : racers) {
        if (auto* vehicle = racer->GetComponent<RacerVehicleSeam>()) vehicle->SetControllable(true);
        // The list that AllOpponentsEliminated works down. It is filled at the start so that it
        // holds the racers active at that moment, the player among them.
        if (_raceType == RaceType::Elimination) eliminationList.emplace_back(racer);
    }
    if (enableReplay)
        if (auto* replay = GetComponent<RaceReplaySeam>())
            replay->GetRacersAndStartRecording(racers);
    if (auto* sound = Sound(); sound && sound->musicStart() == MusicStart::AfterCountdown)
        sound->StartMusic();
    // Set last, after controls, recording and music: CalculateEliminationTime and RespawnRacer do
    // nothing until it is true.
    raceStarted = true;
}

void RaceManager::Update() {
    // The other race types need no work from this class each frame; their progress comes in
    // through calls such as KnockoutRacer and EndRace.
    if (_raceType == RaceType::Elimination) CalculateEliminationTime();
}

void RaceManager::PauseRace() {
    // The flag is tested and not the state, because raceCompleted is set at the finish while the
    // state turns Complete only after EndRaceRoutine's 5 second wait. A pause in between would
    // hold up that routine. Otherwise the method is a toggle.
    if (raceCompleted || _raceState == RaceState::StartingGrid) return;
    if (_raceState == RaceState::Paused) {
        SwitchRaceState(RaceState::Racing);
        engine::Time::SetTimeScale(1.0f);
        if (auto* sound = Sound()) sound->SetVolume();
        return;
    }
    SwitchRaceState(RaceState::Paused);
    engine::Time::SetTimeScale(0.0f);
    if (auto* sound = Sound()) sound->SetListenerVolume(0.0f);
    ShowInterstitial();
}

void RaceManager::SwitchRaceState(RaceState state) {
    // Stored before the panels are updated, so that the UI finds the new state when it reads it.
    // Changing _raceState directly skips this refresh, as AutoStartReplay does on purpose.
    _raceState = state;
    if (auto* ui = UI()) ui->UpdateUIPanels();
}

void RaceManager::EndRace(int rank) {
    // Once per race: a second call would advance the career a second time.
    if (raceCompleted) return;
    // Started before playerRank is stored, which works because the routine reads the rank only
    // after its 5 second wait.
    StartCoroutine(EndRaceRoutine());
    playerRank = rank;
    raceCompleted = true;
    if (auto* replay = Replay()) replay->StopRecording();

    // Only first place counts as completed; second place and below are logged as failed and leave
    // the stored track number unchanged.
    std::string outcome = "failed";
    if (rank == 1) {
        Debug::Log("Player is on 1st rank");
        int current = PlayerPrefs::TryGetInt(PreferenceKeys::SelectedTrack.name)
                          .value_or(PreferenceKeys::SelectedTrack.absent);
        // Held at the largest int, where adding 1 would overflow.
        int next = current < std::numeric_limits<int>::max() ? current + 1 : current;
        PlayerPrefs::SetInt(PreferenceKeys::SelectedTrack.name, next);
        // With 3 names, winning level 1 unlocks the name at index 2. Winning level 2 gives 3,
        // which is past the end, so nothing is unlocked, though the number 3 has been stored. The
        // check against 0 guards the index against a negative stored number.
        if (next >= 0 && next < static_cast<int>(trackNameKeys.size()))
            PlayerPrefs::SetInt(
                PreferenceKeys::Unlocked.For(trackNameKeys[static_cast<std::size_t>(next)]), 1);
        else
            Debug::Log("No track is named for level " + std::to_string(next) +
                       ": the last level was won, nothing more to unlock");
        PlayerPrefs::Save();
        outcome = "completed";
    }
    LogLevelEvent(outcome);
    if (auto* level = FindRacePartner<RaceLevelSeam>()) level->PlayerRaceEnded(rank);
}

// Builds names such as "level_2_started" from the stored track number, or from its absent value
// when none is stored. If no analytics hook is set, the event is dropped.
void RaceManager::LogLevelEvent(const std::string& outcome) {
    int level = PlayerPrefs::TryGetInt(PreferenceKeys::SelectedTrack.name)
                    .value_or(PreferenceKeys::SelectedTrack.absent);
    std::string name = "level_" + std::to_string(level) + "_" + outcome;
    if (RaceAnalyticsSeam::logEvent) RaceAnalyticsSeam::logEvent(name, name, outcome);
}

// Takes about six seconds: five with the finish text and camera, then the replay, the results
// state and the rewards, and one more before the ad. EndRace lets it start once per race, which is
// also what keeps the currency reward from being paid twice.
engine::Routine RaceManager::EndRaceRoutine() {
    if (auto* ui = UI()) {
        ui->DisableRacePanelChildren();
        ui->SetFinishedText("RACE COMPLETED");
    }
    if (auto* cameras = Cameras()) cameras->ActivateFinishCinematicCamera();
    co_await engine::WaitForSeconds(5.0f);

    if (RaceReviewSeam::askForReview) RaceReviewSeam::askForReview();
    // Comes before the switch to Complete, so that the state the race ends in is Complete and its
    // panels are the ones shown.
    if (autoStartReplay) AutoStartReplay();
    SwitchRaceState(RaceState::Complete);
    CalculateRaceRewards(playerRank);
    co_await engine::WaitForSeconds(1.0f);

    ShowInterstitial();
}

void RaceManager::AutoStartReplay() {
    RaceReplaySeam* replay = Replay();
    // With no frames recorded the state and the camera are left alone, and the results follow
    // without a replay.
    if (!replay || replay->RecordedFrames() <= 0) return;
    // The fade runs as its own coroutine and is not waited for, so playback begins underneath it.
    if (auto* ui = UI()) StartCoroutine(ui->ScreenFadeOut(0.5f));
    // Set directly: the results panels of Complete follow at once.
    _raceState = RaceState::Replay;
    replay->StartPlayback();
    if (auto* cameras = Cameras()) cameras->ActivateCinematicCamera();
    for (engine::GameObject* racer : replay->RecordedRacers())
        if (racer) DisableRacerInput(*racer);
}

void RaceManager::CalculateRaceRewards(int pos) {
    // Places count from 1 and the list from 0: with 3 rewards, place 3 takes index 2, while places
    // 0 and 4 earn nothing.
    if (pos < 1 || static_cast<int>(raceRewards.size()) < pos) return;
    const RaceRewards reward = raceRewards[static_cast<std::size_t>(pos - 1)];
    RaceUISeam* ui = UI();
    // Unlike the two unlocks below, currency has no check for an earlier award and is added at
    // every finish in this place.
    if (reward.currency > 0) {
        PlayerData::AddCurrency(reward.currency);
        if (ui) ui->SetRewardText(std::to_string(reward.currency), "", "");
        Debug::Log("Reward Currency : " + std::to_string(reward.currency));
    }
    // An unlock the player already has is neither stored nor shown again.
    if (!reward.vehicleUnlock.empty() && !PlayerPrefs::TryGetInt(reward.vehicleUnlock)) {
        PlayerPrefs::SetInt(reward.vehicleUnlock, 1);
        if (ui) ui->SetRewardText("", reward.vehicleUnlock, "");
        Debug::Log("Reward Vehicle : " + reward.vehicleUnlock);
    }
    // The test is for the key's presence, not its value, so a stored 0 also counts as already
    // awarded.
    if (!reward.trackUnlock.empty() && !PlayerPrefs::TryGetInt(reward.trackUnlock)) {
        PlayerPrefs::SetInt(reward.trackUnlock, 1);
        if (ui) ui->SetRewardText("", "", reward.trackUnlock);
        Debug::Log("Reward Track : " + reward.trackUnlock);
    }
    // On disk at once: a crash after the finish must not lose what was earned.
    PlayerPrefs::Save();
}

// Gives minutes, seconds and hundredths, cut off and not rounded: 83.456 s becomes "01:23:45".
std::string RaceManager::FormatTime(float time) {
    // NaN has no integer value, so it is shown as zero time and never reaches the conversions.
    if (std::isnan(time)) time = 0.0f;
    // The three fields are computed independently and not clamped: minutes are
    // not wrapped at 60, and a time just below zero shows negative fields.
    int minutes = engine::Mathf::FloorToInt(time / 60.0f);
    int seconds = engine::Mathf::ToInt(std::trunc(time)) % 60;
    int hundredths = engine::Mathf::ToInt(std::trunc(time * 100.0f)) % 100;
    // Every racer's clock is written each frame: the common case (fields of
    // 0..99) is put together in place.
    if (minutes >= 0 && minutes < 100 && seconds >= 0 && hundredths >= 0) {
        const char text[8] = {
            static_cast<char>('0' + minutes / 10),    static_cast<char>('0' + minutes % 10),   ':',
            static_cast<char>('0' + seconds / 10),    static_cast<char>('0' + seconds % 10),   ':',
            static_cast<char>('0' + hundredths / 10), static_cast<char>('0' + hundredths % 10)};
        // The array has no terminating zero, so its length must be passed along.
        return std::string(text, sizeof text);
    }
    // Minutes are floored while the other fields are truncated, so -0.5 s comes out as
    // "-01:00:-50".
    return TwoDigits(minutes) + ":" + TwoDigits(seconds) + ":" + TwoDigits(hundredths);
}

engine::GameObject* RaceManager::CreateGhostVehicle(engine::GameObject& racer) {
    // At most one ghost is tracked: the previous one is destroyed before its replacement is made,
    // and also when there is no world to make one in.
    if (engine::GameObject* old = activeGhostCar.get()) engine::Object::Destroy(old);
    engine::World* world = engine::World::current();
    if (!world) return nullptr;
    engine::GameObject* ghost =
        world->Instantiate(racer, engine::Vector3(), engine::Quaternion::identity);
    ghost->name = "Ghost";
    // The copy would otherwise carry the racer's tag and turn up in searches for it.
    ghost->tag = "Untagged";
    activeGhostCar = engine::Ref<engine::GameObject>(ghost);
    RacerSpawner::ChangeLayer(*ghost, "IgnoreCollision");
    ChangeMaterial(*ghost);
    DisableRacerInput(*ghost);
    // Done last, once the ghost has its layer and look and its input is off. The seam is found by
    // a cast on each component, so several components on one object can each take part.
    for (const auto& c : ghost->components())
        if (auto* seam = dynamic_cast<RacerGhostSeam*>(c.get())) seam->StartGhost();
    return ghost;
}

void RaceManager::ChangeMaterial(engine::GameObject& racer) {
    // A set ghostShader wins; otherwise the shader is looked up by name. It is used only on the
    // recolouring path below.
    engine::Shader* shader =
        ghostShader ? ghostShader.get() : engine::Shader::Find("Transparent/Diffuse");
    for (engine::Renderer* r : racer.GetComponentsInChildren<engine::Renderer>(true)) {
        const std::size_t slots = r->sharedMaterials.size();
        if (slots == 0) continue;
        // Without a ghost material set, the ghost is recoloured as without one.
        if (useGhostMaterial && ghostMaterial) {
            // Every slot gets the same ghost material, and the number of slots stays as it was.
            r->SetSharedMaterials(
                std::vector<std::shared_ptr<engine::Material>>(slots, ghostMaterial.shared()));
            continue;
        }
        for (engine::Material* m : r->materials()) {
            if (!m) continue;
            m->SetShader(shader);
            // Only the alpha is replaced, so the ghost keeps the racer's own colours, at 0.3
            // opacity by default.
            engine::Color c = m->color();
            c.a = ghostAlpha;
            m->SetColor(c);
        }
    }
}

// Racer placement, knock-outs and respawns live in RacerSpawner and
// RaceKnockouts.
void RaceManager::SpawnRacers() {
    RacerSpawner::SpawnRacers(*this);
}

void RaceManager::DisableRacerInput(engine::GameObject& racer) {
    RacerSpawner::DisableRacerInput(racer);
}

// Called each frame from Update, also before the start; the callee returns early until raceStarted
// is set and once the state is Complete.
void RaceManager::CalculateEliminationTime() {
    RaceKnockouts::CalculateEliminationTime(*this);
}

Statistics* RaceManager::GetLastPlace() {
    return RaceKnockouts::GetLastPlace();
}

// Has no effect on a racer who has already finished. For the player it also changes the race state
// and ends the player's race with rank 0.
void RaceManager::KnockoutRacer(Statistics& racer) {
    RaceKnockouts::KnockoutRacer(*this, racer);
}

// A null node respawns the racer where it stands. ignoreCollisionTime is the number of seconds the
// racer stays on the IgnoreCollision layer.
void RaceManager::RespawnRacer(engine::GameObject& racer, engine::GameObject* node,
                               float ignoreCollisionTime) {
    RaceKnockouts::RespawnRacer(*this, racer, node, ignoreCollisionTime);
}

}
