#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "race/Ranker.h"

namespace leanline {

class ProgressTracker;

// Gives every racer its place: every frame the racers still in the race are
// sorted by how much of the race they have done (by their summed trap speeds in
// a speed-trap race), and every half second of game time the places are written
// into their Statistics. In a drift race the place is the medal the drift points
// earn. One per race scene, published in `instance`.
class RankManager : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "RankManager";

    static engine::Ref<RankManager> instance;

    // The ranking, best first; racers still in the race come before the
    // knocked-out ones, which keep the places they had.
    std::vector<Ranker> racerRanks;
    // Trackers of the racers still in the race, in the order they were found.
    std::vector<engine::Ref<ProgressTracker>> racerStats;
    // Racers in the scene, knocked out or not.
    int totalRacers = 0;
    // Racers still in the race.
    int currentRacers = 0;

    // A race holds at most this many racers.
    static constexpr int kMaxRacers = 100;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Re-reads which racers are in the race (after placement and each knock-out).
    void RefreshRacerCount();
    // Writes the places into the racers' records.
    void SetRacerRanks();

private:
    engine::Routine RankSteps();
};

}
