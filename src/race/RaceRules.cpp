/*
 * Forwards the race manager's placement, knock-out and respawn calls to static functions of
 * RacerSpawner and RaceKnockouts, through one object without fields that is published in
 * RaceSeams::rules.
 */
#include "race/RaceRules.h"

#include "race/RaceKnockouts.h"
#include "race/RacerSpawner.h"

namespace leanline {

RaceRules& RaceRules::Get() {
    static RaceRules rules;
    return rules;
}

// Get() hands out a function-local static, so the stored pointer needs no owner; after
// RaceSeams::Reset() clears it, Install() has to run again.
void RaceRules::Install() {
    // Rules installed before (a test's stand-in) stay.
    if (!RaceSeams::rules) RaceSeams::rules = &Get();
}

void RaceRules::SpawnRacers(RaceManager& race) {
    RacerSpawner::SpawnRacers(race);
}

void RaceRules::DisableRacerInput(RaceManager&, engine::GameObject& racer) {
    RacerSpawner::DisableRacerInput(racer);
}

void RaceRules::CalculateEliminationTime(RaceManager& race) {
    RaceKnockouts::CalculateEliminationTime(race);
}

Statistics* RaceRules::GetLastPlace(RaceManager&) {
    return RaceKnockouts::GetLastPlace();
}

void RaceRules::KnockoutRacer(RaceManager& race, Statistics& racer) {
    RaceKnockouts::KnockoutRacer(race, racer);
}

void RaceRules::RespawnRacer(RaceManager& race, engine::GameObject& racer, engine::GameObject* node,
                             float ignoreCollisionTime) {
    RaceKnockouts::RespawnRacer(race, racer, node, ignoreCollisionTime);
}

}
