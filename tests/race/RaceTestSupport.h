#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/AnalyticsLogger.h"
#include "app/GameComponents.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/Prefab.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "race/CheckpointContainer.h"
#include "race/PlayerData.h"
#include "race/ProgressTracker.h"
#include "race/RaceAdsSeam.h"
#include "race/RaceCameraSeam.h"
#include "race/RaceKnockouts.h"
#include "race/RaceLevelSeam.h"
#include "race/RaceManager.h"
#include "race/RaceReplaySeam.h"
#include "race/RaceReviewSeam.h"
#include "race/RaceSoundSeam.h"
#include "race/RaceStandingsSeam.h"
#include "race/RaceUISeam.h"
#include "race/RacerGhostSeam.h"
#include "race/RacerSpawner.h"
#include "race/RacerVehicleSeam.h"
#include "race/RankManager.h"
#include "race/SpawnpointContainer.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "support/TestWorld.h"

namespace leanline::test {

using engine::GameObject;
using engine::Vector3;

// Stand-ins for the subsystems around the race: each records what the race asked of it.

struct FakeRaceUI : engine::Behaviour, RaceUISeam {
    std::vector<RaceState> panelStates;  // the race state at each UpdateUIPanels
    struct Timed {
        double gameTime;
        double realTime;
        std::string text;
    };
    std::vector<Timed> countdownTexts;
    std::vector<std::string> infos;
    std::vector<float> infoSeconds;
    std::vector<std::string> finishedTexts;
    int panelClears = 0;
    std::vector<std::vector<std::string>> rewardTexts;
    std::vector<float> fadeOuts;

    void UpdateUIPanels() override {
        panelStates.push_back(RaceManager::instance ? RaceManager::instance->_raceState
                                                    : RaceState::StartingGrid);
    }
    void SetCountDownText(const std::string& value) override {
        countdownTexts.push_back({engine::Time::time(), engine::Time::unscaledTime(), value});
    }
    void DisableRacePanelChildren() override { ++panelClears; }
    void SetFinishedText(const std::string& word) override { finishedTexts.push_back(word); }
    void ShowRaceInfo(const std::string& info, float seconds, const engine::Color&) override {
        infos.push_back(info);
        infoSeconds.push_back(seconds);
    }
    void SetRewardText(const std::string& currency, const std::string& vehicle,
                       const std::string& track) override {
        rewardTexts.push_back({currency, vehicle, track});
    }
    engine::Routine ScreenFadeOut(float speed) override {
        fadeOuts.push_back(speed);
        co_return;
    }
};

struct FakeCameras : engine::Behaviour, RaceCameraSeam {
    std::vector<std::string> calls;
    void ActivatePlayerCamera() override { calls.push_back("player"); }
    void ActivateStartingGridCamera() override { calls.push_back("grid"); }
    void ActivateCinematicCamera() override { calls.push_back("cinematic"); }
    void ActivateFinishCinematicCamera() override { calls.push_back("finish"); }
    void SwicthBetweenReplayCameras() override { calls.push_back("replay cycle"); }
};

struct FakeSound : engine::Behaviour, RaceSoundSeam {
    MusicStart start = MusicStart::Immediate;
    int musicStarts = 0;
    std::vector<RaceSoundClip> played;
    int volumeRestores = 0;
    std::vector<float> listenerVolumes;
    MusicStart musicStart() const override { return start; }
    void SetMusicStart(MusicStart value) override { start = value; }
    void StartMusic() override { ++musicStarts; }
    void PlayDefaultSound(RaceSoundClip clip) override { played.push_back(clip); }
    void SetVolume() override { ++volumeRestores; }
    void SetListenerVolume(float volume) override { listenerVolumes.push_back(volume); }
};

// Each failed race as "title|reason".
struct FakeStandings : engine::Behaviour, RaceStandingsSeam {
    std::vector<std::string> fails;
    void RefreshInRaceStandings() override {}
    void SetFailRace(const std::string& title, const std::string& reason) override {
        fails.push_back(title + "|" + reason);
    }
};

struct FakeAds : engine::Behaviour, RaceAdsSeam {
    std::vector<std::pair<double, int>> interstitials;  // game time, scene index
    void ShowInterstitial(int sceneIndex) override {
        interstitials.emplace_back(engine::Time::time(), sceneIndex);
    }
};

struct FakeReplay : engine::Behaviour, RaceReplaySeam {
    std::vector<Statistics*> recorded;
    bool recording = false;
    bool playing = false;
    int frames = 0;
    void GetRacersAndStartRecording(const std::vector<Statistics*>& racers) override {
        recorded = racers;
        recording = true;
    }
    void StopRecording() override { recording = false; }
    int RecordedFrames() const override { return frames; }
    void StartPlayback() override { playing = true; }
    std::vector<GameObject*> RecordedRacers() const override {
        std::vector<GameObject*> out;
        for (Statistics* s : recorded)
            out.push_back(s->gameObject());
        return out;
    }
};

struct FakeVehicle : engine::Behaviour, RacerVehicleSeam {
    bool controllable = false;
    float speed = 0.0f;
    void SetControllable(bool value) override { controllable = value; }
    float CurrentSpeed() const override { return speed; }
};

struct FakeGhost : engine::Behaviour, RacerGhostSeam {
    std::vector<std::pair<bool, bool>> calls;  // first lap, beat the last lap
    void GhostVehicleLogic(Statistics&, bool firstLap, bool beatLastLap) override {
        calls.emplace_back(firstLap, beatLastLap);
    }
    void StartGhost() override {}
};

struct FakeLevel : engine::Behaviour, RaceLevelSeam {
    std::vector<engine::AssetRef<engine::Prefab>> templates;
    const std::vector<engine::AssetRef<engine::Prefab>>& playersPrefabs() const override {
        return templates;
    }
    std::vector<int> endedRanks;
    void PlayerRaceEnded(int rank) override { endedRanks.push_back(rank); }
};

// Records analytics events while it lives; registering the game's components
// connects the race's level events to the analytics logger.
struct AnalyticsRecorder {
    struct Event {
        std::string name, parameterName, parameterValue;
    };
    std::vector<Event> events;
    AnalyticsRecorder() {
        RegisterGameComponents();
        AnalyticsLogger::isReady = true;
        AnalyticsLogger::SetSink(
            [this](std::string_view n, std::string_view p, std::string_view v) {
                events.push_back({std::string(n), std::string(p), std::string(v)});
            });
    }
    ~AnalyticsRecorder() {
        AnalyticsLogger::SetSink(nullptr);
        AnalyticsLogger::isReady = false;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e.name);
        return out;
    }
};

// Gives a test the process-wide race values of a fresh start (no review
// prompt, no currency) and puts back what was there before.
struct RaceStateGuard {
    RaceStateGuard() : review_(RaceReviewSeam::askForReview) {
        RaceReviewSeam::askForReview = nullptr;
        PlayerData::currency = 0;
        PlayerData::startingCurrency = 0;
    }
    ~RaceStateGuard() {
        RaceReviewSeam::askForReview = review_;
        PlayerData::currency = 0;
        PlayerData::startingCurrency = 0;
    }

private:
    std::function<void()> review_;
};

// Registers the game's components before the members of a fixture are made.
struct GameComponentsRegistered {
    GameComponentsRegistered() { RegisterGameComponents(); }
};

// The corners of a 100 x 100 square, driven x = 0 first, then towards +z.
inline std::vector<Vector3> Square() {
    return {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
}

inline WaypointCircuit* BuildCircuit(engine::test::TestWorld& world,
                                     const std::vector<Vector3>& points,
                                     const std::string& name = "Circuit") {
    GameObject* root = world.Create(name);
    for (std::size_t i = 0; i < points.size(); ++i) {
        GameObject* node = world.Create("Waypoint " + std::to_string(i), root);
        node->transform()->SetPosition(points[i]);
    }
    return root->AddComponent<WaypointCircuit>();
}

// A racer as the vehicle templates make them: a record, a tracker and a vehicle.
inline Statistics* MakeRacer(engine::test::TestWorld& world, const std::string& name, bool player,
                             const Vector3& position = Vector3::zero) {
    GameObject* go = world.Create(name);
    go->tag = player ? "Player" : "Opponent";
    go->transform()->SetPosition(position);
    go->AddComponent<FakeVehicle>();
    auto* stats = go->AddComponent<Statistics>();
    stats->racerDetails.racerName = name;
    go->AddComponent<ProgressTracker>();
    return stats;
}

// Registers the game's components and a test's stand-in `T` under `name`:
// the race's placement copies only registered components from a template.
template <class T>
void RegisterTemplatePart(const char* name) {
    RegisterGameComponents();
    engine::ComponentRegistry::Register<T>(name);
}

// A vehicle template as the race's placement takes them: a racer as MakeRacer
// makes one, with one body part below the root (the part the race moves
// between collision layers).
inline engine::AssetRef<engine::Prefab> MakeRacerTemplate(engine::test::TestWorld& world,
                                                          const std::string& name, bool player) {
    RegisterTemplatePart<FakeVehicle>("FakeVehicle");
    GameObject* root = world.world().CreateDormant(name, nullptr, engine::World::kTemplateScene);
    root->tag = player ? "Player" : "Opponent";
    root->AddComponent<FakeVehicle>();
    root->AddComponent<Statistics>()->racerDetails.racerName = name;
    root->AddComponent<ProgressTracker>();
    world.world().CreateDormant("Body", root, engine::World::kTemplateScene);
    return engine::AssetRef<engine::Prefab>(std::make_shared<engine::Prefab>(root));
}

// Enters racers the way a race takes them: from vehicle templates
// (MakeRacerTemplate), placed by the race's own placement when it starts, in
// `names`' order from the first grid slot, the player (a race always has one)
// in `playerSlot`. The race then waits on the starting grid unless `countdown`
// (placement starts the countdown). Returns the templates in grid order, for a
// test to add parts to before the race starts.
inline std::vector<GameObject*> EnterRacers(engine::test::TestWorld& world, RaceManager& race,
                                            const std::vector<std::string>& names, int playerSlot,
                                            bool countdown = false) {
    std::vector<GameObject*> templates;
    race.opponentCars.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool player = static_cast<int>(i) == playerSlot;
        engine::AssetRef<engine::Prefab> t = MakeRacerTemplate(world, names[i], player);
        templates.push_back(t->root());
        if (player)
            race.playerCar = t;
        else
            race.opponentCars.push_back(t);
    }
    race.totalRacers = static_cast<int>(names.size());
    race.playerStartRank = playerSlot + 1;
    race._playerSpawnPosition = PlayerSpawnPosition::Selected;
    race._aiSpawnType = AISpawnType::Order;
    race.assignPlayerName = false;
    race.assignAiRacerNames = false;
    race.showStartingGrid = !countdown;
    return templates;
}

// The layer the race puts a racer's parts on while it must not collide.
inline int IgnoreCollisionLayer() {
    return engine::LayerMask::NameToLayer("IgnoreCollision");
}

// Sees the race put its racer back on the track: a respawn moves the racer's
// parts to the IgnoreCollision layer for a while, and the racer to its node.
// Counts those moves, keeping where the racer stood and how long (s) its parts
// stayed clear. Its racer needs a part below the root (MakeRacerTemplate has one).
struct RespawnWatch : engine::Behaviour {
    struct Respawn {
        engine::Vector3 position;
        engine::Quaternion rotation;
        double at = 0;             // game time, s
        double clearSeconds = -1;  // until the parts collide again; -1 while clear
    };
    std::vector<Respawn> respawns;
    bool clear = false;

    void LateUpdate() override {
        engine::Transform* t = transform();
        if (t->childCount() == 0) return;
        const bool nowClear = t->GetChild(0)->gameObject()->layer() == IgnoreCollisionLayer();
        if (nowClear && !clear)
            respawns.push_back({t->position(), t->rotation(), engine::Time::time()});
        if (!nowClear && clear && !respawns.empty())
            respawns.back().clearSeconds = engine::Time::time() - respawns.back().at;
        clear = nowClear;
    }
};

// A whole track: circuit on the square, a grid behind the first waypoint, a
// checkpoint container, the finish line at the first waypoint, the rank manager
// and the race manager (its Awake runs before `configure` returns control; its
// Start at the first step).
struct TrackScene {
    WaypointCircuit* circuit = nullptr;
    GameObject* grid = nullptr;
    GameObject* checkpoints = nullptr;
    GameObject* finishLine = nullptr;
    RankManager* ranks = nullptr;
    RaceManager* race = nullptr;

    explicit TrackScene(engine::test::TestWorld& world, int gridSlots = 4) {
        circuit = BuildCircuit(world, Square());
        grid = world.Create("Grid");
        grid->AddComponent<SpawnpointContainer>();
        for (int i = 0; i < gridSlots; ++i) {
            GameObject* slot = world.Create("Slot " + std::to_string(i + 1), grid);
            slot->transform()->SetPosition(circuit->GetRoutePosition(-40.0f - 10.0f * i));
        }
        checkpoints = world.Create("Checkpoints");
        checkpoints->AddComponent<CheckpointContainer>();
        finishLine = world.Create("Finish Line");
        finishLine->tag = "FinishLine";
        ranks = world.Create("Rank Manager")->AddComponent<RankManager>();
        race = world.Create("Race Manager")->AddComponent<RaceManager>();
    }

    // EnterRacers on this track's race.
    std::vector<GameObject*> Enter(engine::test::TestWorld& world,
                                   const std::vector<std::string>& names, int playerSlot,
                                   bool countdown = false) const {
        return EnterRacers(world, *race, names, playerSlot, countdown);
    }

    // The racer of the named rider, once placed; null when there is none.
    static Statistics* Racer(const std::string& name) {
        for (Statistics* s : RaceManager::AllRacers())
            if (s->racerDetails.racerName == name) return s;
        return nullptr;
    }

    // Where a distance along the circuit lies, facing along it.
    void Place(GameObject& racer, float distance) const {
        RoutePoint p = circuit->GetRoutePoint(distance);
        racer.transform()->SetPosition(p.position);
        racer.transform()->SetRotation(engine::Quaternion::LookRotation(p.direction));
    }
};

}
