#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace leanline {

class RaceManager;

// Puts the racers of a race on the grid: the player's vehicle and the opponents'
// from their templates, counts clamped to the grid, names, markers and skill.
// The race manager's SpawnRacers, SetRacerPreferences, LoadRacerNames,
// ReplaceString, ChangeLayer, DisableRacerInput and SetValue are these.
class RacerSpawner {
public:
    static void SpawnRacers(RaceManager& race);
    static void SetRacerPreferences(RaceManager& race);
    static void LoadRacerNames(RaceManager& race);
    static std::string ReplaceString(std::string stringValue, const std::string& toRemove);
    // Every object below the racer, at any depth, moves to the named layer; the
    // racer's root keeps its own. An unknown layer name is reported and ignored.
    static void ChangeLayer(engine::GameObject& racer, const std::string& layerName);
    static void DisableRacerInput(engine::GameObject& racer);
    // `otherVal` when it is below `val`; else 1 when `val` < 2; else `val`.
    static int SetValue(int val, int otherVal);
    // The grid positions below the spawnpoint container, depth first.
    static std::vector<engine::GameObject*> GridPositions(const RaceManager& race);
};

}
