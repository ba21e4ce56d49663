/*
 * Looks through the current world for the objects a race relies on and returns one problem for
 * each gap, as a ready log line and a flag telling whether the race is stuck on the grid. Check()
 * puts the race manager test first and takes the rest from CheckTrack(), which also works alone.
 * Neither stops at the first gap, and neither logs or changes anything: the caller acts on the
 * list.
 */
#include "race/RaceSceneCheck.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/SceneManager.h"
#include "race/CheckpointContainer.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/SpawnpointContainer.h"
#include "race/TrackNodes.h"
#include "race/WaypointCircuit.h"

namespace leanline {

namespace {

// An unnamed scene gets the plain label, so that no message shows an empty pair of quotes.
std::string SceneLabel() {
    std::string name = engine::SceneManager::GetActiveScene().name;
    return name.empty() ? "Race scene" : "Race scene '" + name + "'";
}

}

std::vector<RaceSceneCheck::Problem> RaceSceneCheck::Check() {
    std::vector<Problem> problems;
    engine::World* world = engine::World::current();
    if (!world) return problems;
    if (!world->FindObjectOfType<RaceManager>())
        problems.push_back({SceneLabel() + " has no RaceManager: no race runs", true});
    for (auto& p : CheckTrack())
        problems.push_back(std::move(p));
    return problems;
}

std::vector<RaceSceneCheck::Problem> RaceSceneCheck::CheckTrack() {
    std::vector<Problem> problems;
    engine::World* world = engine::World::current();
    // Without a world nothing can be inspected, so an empty list does not prove that the scene is
    // complete.
    if (!world) return problems;
    const std::string scene = SceneLabel();
    const std::string staysOnGrid = ": the race stays on the starting grid";

    if (!world->FindObjectOfType<RankManager>())
        problems.push_back({scene + " has no RankManager: racers get no places", false});

    if (auto* circuit = world->FindObjectOfType<WaypointCircuit>()) {
        // A circuit that exists but holds 0 or 1 waypoints blocks the start just as a missing
        // circuit does.
        int count = static_cast<int>(TrackNodes::Below(*circuit->gameObject()).size());
        if (count < 2)
            problems.push_back({"Waypoint circuit '" + circuit->gameObject()->name + "' has " +
                                    std::to_string(count) +
                                    (count == 1 ? " waypoint" : " waypoints") +
                                    ", a closed track needs at least 2" + staysOnGrid,
                                true});
    } else {
        problems.push_back({scene + " has no WaypointCircuit" + staysOnGrid, true});
    }

    if (auto* grid = world->FindObjectOfType<SpawnpointContainer>()) {
        if (TrackNodes::Below(*grid->gameObject()).empty())
            problems.push_back({"Spawnpoint container '" + grid->gameObject()->name +
                                    "' has no grid positions" + staysOnGrid,
                                true});
    } else {
        problems.push_back({scene + " has no SpawnpointContainer" + staysOnGrid, true});
    }

    if (!world->FindObjectOfType<CheckpointContainer>())
        problems.push_back({scene + " has no CheckpointContainer: no checkpoints count", false});

    // Either tag is enough, so the problem is added only when both lookups find nothing; it does
    // not block the start, because racers can still leave the grid.
    if (!engine::GameObject::FindWithTag("FinishLine") &&
        !engine::GameObject::FindWithTag("Finish"))
        problems.push_back({scene + " has no finish line (an object tagged \"FinishLine\" or "
                                    "\"Finish\"): no lap can be completed",
                            false});
    return problems;
}

}
