/*
 * Fills the starting grid and prepares the racers. SpawnRacers collects the grid positions, brings
 * the race's settings within their limits, instantiates the player and the opponents, then has
 * SetRacerPreferences give them names, markers and a difficulty before the grid camera or the
 * countdown takes over. The RaceManager passed in holds the shared state, and it is changed along
 * the way: counts are clamped, and used vehicle templates and rider names leave their lists.
 */
#include "race/RacerSpawner.h"

#include <fmt/format.h>

#include <set>

#include "platform/core/Debug.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Prefab.h"
#include "platform/data/Resources.h"
#include "race/DriftPointController.h"
#include "race/RaceCameraSeam.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"
#include "race/RaceStandingsSeam.h"
#include "race/RacerDriverSeam.h"
#include "race/RacerGhostSeam.h"
#include "race/RacerMarkerSeam.h"
#include "race/RacerVehicleSeam.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race/TimeTrialConfig.h"

namespace leanline {

using engine::Debug;
using engine::GameObject;

namespace {

// Lists each object before its own children, and leaves out `parent` itself: a child A holding A1,
// followed by B, gives A, A1, B. Nested objects therefore count as entries of their own.
void CollectDepthFirst(const GameObject& parent, std::vector<GameObject*>& out) {
    for (engine::Transform* child : parent.transform()->children()) {
        out.push_back(child->gameObject());
        CollectDepthFirst(*child->gameObject(), out);
    }
}

// Adds a component unless the object has one already (a template may carry it).
template <class T>
void AddOnce(GameObject& go) {
    if (!go.GetComponent<T>()) go.AddComponent<T>();
}

// Binds only the first component that implements the marker seam. The target is set before
// Initialize(), which takes no racer and can learn of it only through SetTarget().
GameObject* MakeMarker(const engine::AssetRef<engine::Prefab>& prefab, GameObject& racer,
                       bool initialize) {
    GameObject* marker = engine::Instantiate(prefab);
    if (!marker) return nullptr;
    for (const auto& c : marker->components()) {
        if (auto* seam = dynamic_cast<RacerMarkerSeam*>(c.get())) {
            seam->SetTarget(&racer);
            if (initialize) seam->Initialize();
            break;
        }
    }
    return marker;
}

}

// The upper limit is tested first, so it wins over the minimum of 1: SetValue(8, 6) gives 6 and
// SetValue(0, 6) gives 1, but SetValue(3, 0) gives 0.
int RacerSpawner::SetValue(int val, int otherVal) {
    if (otherVal < val) return otherVal;
    if (val < 2) return 1;
    return val;
}

// The order of this list is the order of the grid: index 0 is start rank 1. Without a container
// the list is empty.
std::vector<GameObject*> RacerSpawner::GridPositions(const RaceManager& race) {
    std::vector<GameObject*> out;
    if (GameObject* container = race.spawnpointContainer.get()) CollectDepthFirst(*container, out);
    return out;
}

void RacerSpawner::SpawnRacers(RaceManager& race) {
    if (!race.playerCar) {
        Debug::LogError("Please add a player vehicle!");
        return;
    }
    // Cleared first, so that a second spawn does not append the same positions again.
    race.spawnpoints.clear();
    for (GameObject* g : GridPositions(race))
        race.spawnpoints.emplace_back(g);
    const int gridSize = static_cast<int>(race.spawnpoints.size());

    if (race.totalRacers > gridSize && gridSize > 0)
        Debug::LogWarning(
            fmt::format("{} racers asked for, but the grid holds {}: racing with {} ({} opponents)",
                        race.totalRacers, gridSize, gridSize, gridSize - 1));
    // The racer count must be clamped before the player's rank, which uses it as its limit. With 8
    // racers asked for, rank 7 and 6 positions, the count becomes 6 and then the rank becomes 6.
    race.totalRacers = SetValue(race.totalRacers, gridSize);
    race.playerStartRank = SetValue(race.playerStartRank, race.totalRacers);
    race.totalLaps = SetValue(race.totalLaps, 1000);
    // Zero is written outright because SetValue(0, 0) would have left one racer. Returning here
    // also skips the naming, the grid camera and the countdown.
    if (gridSize == 0) {
        // A grid with no positions cannot hold anyone; the scene check has
        // already said so, and the race stays on the starting grid.
        race.totalRacers = 0;
        return;
    }

    if (race._playerSpawnPosition == PlayerSpawnPosition::Randomized)
        race.playerStartRank =
            race.totalRacers > 1 ? engine::Random::Range(1, race.totalRacers) : 1;

    // Too few templates to give each opponent its own: 6 racers need 5, so with 3 templates the
    // race switches to random picks with repeats. In that mode nothing is erased from the pool, so
    // it cannot run out halfway along the grid.
    if (static_cast<int>(race.opponentCars.size()) < race.totalRacers - 1) {
        race._aiSpawnType = AISpawnType::Randomized;
        race.allowDuplicateRacers = true;
    }

    // Templates used without duplicates leave the list for the rest of the race.
    auto& pool = race.opponentCars;
    const int playerIndex = race.playerStartRank - 1;
    for (int k = 0; k < race.totalRacers; ++k) {
        GameObject* g = race.spawnpoints[k].get();
        if (!g) continue;
        const engine::Vector3 position = g->transform()->position();
        const engine::Quaternion rotation = g->transform()->rotation();
        // When there are no opponent templates at all, the positions other than the player's stay
        // empty.
        if (k != playerIndex && !pool.empty()) {
            size_t pick = 0;
            if (race._aiSpawnType == AISpawnType::Randomized)
                pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())));
            engine::Instantiate(pool[pick], position, rotation);
            // In Order mode `pick` stays 0, so erasing the used template is what moves the next
            // one to the front; this holds even when duplicates are allowed.
            if (race._aiSpawnType == AISpawnType::Order || !race.allowDuplicateRacers)
                pool.erase(pool.begin() + static_cast<long>(pick));
        } else if (k == playerIndex) {
            GameObject* player = nullptr;
            // The player of a time trial starts at the separate start point if there is one; the
            // grid position then only decides at which turn of the loop the player is made.
            if (race._raceType == RaceType::TimeTrial && race.timeTrialStartPoint) {
                engine::Transform* start = race.timeTrialStartPoint->transform();
                player = engine::Instantiate(race.playerCar, start->position(), start->rotation());
            } else {
                player = engine::Instantiate(race.playerCar, position, rotation);
            }
            if (!player) continue;
            if (race._raceType == RaceType::TimeTrial) {
                AddOnce<TimeTrialConfig>(*player);
                // The ghost belongs to the replay subsystem, which says how to make one.
                if (race.enableGhostVehicle && RacerGhostSeam::maker &&
                    !player->GetComponent<RacerGhostSeam>())
                    RacerGhostSeam::maker(*player);
            }
            if (race._raceType == RaceType::Drift) AddOnce<DriftPointController>(*player);
        }
    }

    // Comes after the loop, so that the racers just made are there when places and standings are
    // refreshed.
    if (RankManager* ranks = RankManager::instance.get()) ranks->RefreshRacerCount();
    if (auto* standings = FindRacePartner<RaceStandingsSeam>()) standings->RefreshInRaceStandings();
    SetRacerPreferences(race);

    // Showing the grid and starting the countdown exclude each other here: with the grid shown,
    // this function starts no countdown.
    if (race.showStartingGrid) {
        if (auto* cameras = FindRacePartner<RaceCameraSeam>())
            cameras->ActivateStartingGridCamera();
    } else {
        race.StartCoroutine(race.Countdown(race.countdownDelay));
    }
}

// Expects the racers to exist already, since it walks RaceManager::AllRacers(). The name file is
// read only when the list is empty, so names left from an earlier call are used up first.
void RacerSpawner::SetRacerPreferences(RaceManager& race) {
    if (race.opponentNamesList.empty()) LoadRacerNames(race);
    // Names given out in this pass, so that no two riders share one.
    std::set<std::string> taken;
    for (Statistics* racer : RaceManager::AllRacers()) {
        GameObject& go = *racer->gameObject();
        // Must come before the names are given out, because the cleaned object name serves as the
        // rider's name when the list runs dry: "Bike(Clone)" becomes "Bike".
        go.name = ReplaceString(go.name, "(Clone)");
        if (go.CompareTag("Player")) {
            if (race.assignPlayerName) racer->racerDetails.racerName = race.playerName;
            taken.insert(racer->racerDetails.racerName);
            if (race.showRacerPointers && race.playerPointer)
                MakeMarker(race.playerPointer, go, false);
            continue;
        }
        if (race.assignAiRacerNames) {
            if (!race.opponentNamesList.empty()) {
                size_t pick = static_cast<size_t>(
                    engine::Random::Range(0, static_cast<int>(race.opponentNamesList.size())));
                racer->racerDetails.racerName = race.opponentNamesList[pick];
                // Taking the drawn entry out of the list keeps a later opponent from drawing it
                // again.
                race.opponentNamesList.erase(race.opponentNamesList.begin() +
                                             static_cast<long>(pick));
            } else {
                // More opponents than names: the rider keeps the vehicle's
                // name, numbered from 2 when another rider has it already.
                std::string name = go.name;
                for (int n = 2; taken.count(name); ++n)
                    name = go.name + " " + std::to_string(n);
                racer->racerDetails.racerName = name;
            }
            taken.insert(racer->racerDetails.racerName);
        }
        // Made after the rider's name is settled, because a name tag reads it during Initialize().
        if (race.showRacerNames && race.racerName) MakeMarker(race.racerName, go, true);
        if (race.showRacerPointers && race.opponentPointer)
            MakeMarker(race.opponentPointer, go, false);
        for (const auto& c : go.components())
            if (auto* driver = dynamic_cast<RacerDriverSeam*>(c.get()))
                driver->SetDifficulty(race.aiDifficulty);
    }
}

// If the text is missing, the list stays empty and SetRacerPreferences falls back to vehicle
// names.
void RacerSpawner::LoadRacerNames(RaceManager& race) {
    std::optional<std::string> text = engine::Resources::LoadText("RacerNames");
    if (!text) {
        Debug::Log(
            "Names not found! Please add a .txt file named 'RacerNames' with a list of names to "
            "/Resources folder.");
        return;
    }
    race.opponentNames = std::move(text);
    race.nameReader.emplace(*race.opponentNames);
    while (auto line = race.nameReader->ReadLine())
        race.opponentNamesList.push_back(*line);
}

std::string RacerSpawner::ReplaceString(std::string stringValue, const std::string& toRemove) {
    // An empty search text would match at the same spot forever, and the loop below would not end.
    if (toRemove.empty()) return stringValue;
    for (size_t at = stringValue.find(toRemove); at != std::string::npos;
         at = stringValue.find(toRemove, at))
        stringValue.erase(at, toRemove.size());
    return stringValue;
}

// Moves the racer's children and all that hangs below them to the layer; the racer's root object
// keeps its own.
void RacerSpawner::ChangeLayer(GameObject& racer, const std::string& layerName) {
    int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0) {
        Debug::LogError("Unknown layer \"" + layerName + "\" for " + racer.path());
        return;
    }
    for (engine::Transform* child : racer.transform()->children())
        child->gameObject()->SetLayerRecursively(layer);
}

// Works on three levels: it switches off the first driver of each kind, makes the vehicle ignore
// driving input, and marks the racer as finished. Parts that the racer lacks are skipped.
void RacerSpawner::DisableRacerInput(GameObject& racer) {
    for (RacerDriverKind kind : {RacerDriverKind::Player, RacerDriverKind::Computer})
        if (RacerDriverSeam* driver = RacerDriverSeam::Find(racer, kind)) driver->SetDriving(false);
    for (const auto& c : racer.components())
        if (auto* vehicle = dynamic_cast<RacerVehicleSeam*>(c.get()))
            vehicle->SetControllable(false);
    if (auto* stats = racer.GetComponent<Statistics>(); stats && !stats->finishedRace)
        stats->finishedRace = true;
}

}
