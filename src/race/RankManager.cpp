/*
 * Turns each racer's progress into a place. RefreshRacerCount sorts the scene's racers into those
 * still riding and those knocked out, and lays out racerRanks with the riding ones in front.
 * Update refills and sorts that front part every frame, and the RankSteps coroutine calls
 * SetRacerRanks on a slower beat to copy the order into Statistics::rank. That rank flows back
 * into Update as the tie-breaker. Until the first refresh currentRacers is 0, so neither Update
 * nor SetRacerRanks touches an entry.
 */
#include "race/RankManager.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "race/DriftPointController.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace leanline {

engine::Ref<RankManager> RankManager::instance;

void RankManager::Awake() {
    instance = this;
    racerRanks.assign(kMaxRacers, Ranker{});
}

void RankManager::OnDestroy() {
    // Only the published manager clears the pointer; one that has since been replaced by another
    // Awake must not wipe its successor.
    if (instance.get() == this) instance.reset();
}

void RankManager::Start() {
    if (!RaceManager::instance)
        engine::Debug::LogWarning("RankManager '" + gameObject()->name +
                                  "': the scene has no RaceManager, so no race runs");
    StartCoroutine(RankSteps());
}

engine::Routine RankManager::RankSteps() {
    co_await engine::WaitForSeconds(0.1f);
    while (true) {
        SetRacerRanks();
        co_await engine::WaitForSeconds(0.5f);
    }
}

// Racers already tracked keep their slot in racerStats and new ones go to the end, so repeated
// calls add no duplicates. A racer without a ProgressTracker counts in totalRacers but is never
// ranked.
void RankManager::RefreshRacerCount() {
    std::vector<Statistics*> racers = RaceManager::AllRacers();
    std::erase_if(racerStats, [](const engine::Ref<ProgressTracker>& t) { return !t; });
    std::vector<Statistics*> knockedOut;
    for (Statistics* racer : racers) {
        ProgressTracker* tracker = racer->GetComponent<ProgressTracker>();
        if (!tracker) continue;
        auto it = std::find(racerStats.begin(), racerStats.end(), tracker);
        if (racer->knockedOut) {
            if (it != racerStats.end()) racerStats.erase(it);
            knockedOut.push_back(racer);
        } else if (it == racerStats.end()) {
            racerStats.emplace_back(tracker);
        }
    }
    totalRacers = static_cast<int>(racers.size());
    racerRanks.resize(static_cast<std::size_t>(std::min(totalRacers, kMaxRacers)));
    currentRacers = static_cast<int>(racerStats.size());

    // The entries behind the racers still riding belong to the knocked-out ones,
    // in the places they kept, so the standings list every racer once.
    std::stable_sort(knockedOut.begin(), knockedOut.end(),
                     [](const Statistics* a, const Statistics* b) { return a->rank < b->rank; });
    // With 6 racers of which 2 are knocked out, currentRacers is 4 and the knocked-out ones fill
    // entries 4 and 5.
    std::size_t slot = static_cast<std::size_t>(currentRacers);
    for (Statistics* racer : knockedOut) {
        if (slot >= racerRanks.size()) break;
        // Cannot be null: only racers with a tracker were put into knockedOut.
        const ProgressTracker* tracker = racer->GetComponent<ProgressTracker>();
        Ranker& entry = racerRanks[slot++];
        entry.racer = racer->gameObject();
        entry.raceCompletion = tracker->raceCompletion - static_cast<float>(racer->rank) / 10000.0f;
        entry.speedRecord = racer->speedRecord;
    }
}

void RankManager::Update() {
    const RaceManager* race = RaceManager::instance.get();
    const RaceType type = race ? race->_raceType : RaceType::Circuit;
    // racerRanks is capped at kMaxRacers while racerStats is not, so the smallest of the three
    // sizes bounds the index.
    const std::size_t live = std::min({static_cast<std::size_t>(std::max(currentRacers, 0)),
                                       racerRanks.size(), racerStats.size()});
    for (std::size_t k = 0; k < live; ++k) {
        ProgressTracker* tracker = racerStats[k].get();
        if (!tracker) continue;
        const Statistics* stats = tracker->GetComponent<Statistics>();
        Ranker& entry = racerRanks[k];
        entry.racer = tracker->gameObject();
        // A tiny share of the current place settles ties in favour of the racer
        // already ahead.
        entry.raceCompletion =
            tracker->raceCompletion - (stats ? static_cast<float>(stats->rank) / 10000.0f : 0.0f);
        entry.speedRecord = stats ? stats->speedRecord : 0.0f;
    }
    // Best first, and only over the riding racers; sorting further would mix in the knocked-out
    // entries placed behind them.
    std::sort(racerRanks.begin(), racerRanks.begin() + static_cast<std::ptrdiff_t>(live),
              [type](const Ranker& a, const Ranker& b) { return Ranker::Compare(a, b, type) > 0; });
}

// Does no sorting itself: it relies on the order the latest Update left in racerRanks.
void RankManager::SetRacerRanks() {
    const RaceManager* race = RaceManager::instance.get();
    const bool drift = race && race->_raceType == RaceType::Drift;
    const std::size_t live =
        std::min(static_cast<std::size_t>(std::max(currentRacers, 0)), racerRanks.size());
    for (std::size_t k = 0; k < live; ++k) {
        engine::GameObject* racer = racerRanks[k].racer.get();
        if (!racer) continue;
        Statistics* stats = racer->GetComponent<Statistics>();
        if (!stats) continue;
        // Medals are tested from gold down, so the first threshold reached wins. Several racers
        // can hold the same rank here, and without a scorer the points are 0.
        if (drift) {
            const auto* scorer = racer->GetComponent<DriftPointController>();
            const float points = scorer ? scorer->totalDriftPoints : 0.0f;
            if (points >= race->goldDriftPoints)
                stats->rank = 1;
            else if (points >= race->silverDriftPoints)
                stats->rank = 2;
            else if (points >= race->bronzeDriftPoints)
                stats->rank = 3;
            else
                stats->rank = 4;
        } else {
            stats->rank = static_cast<int>(k) + 1;
        }
    }
}

}
