#pragma once

#include "race/RaceSeams.h"

namespace leanline {

// Racer placement, knock-outs and respawns, installed into the race manager's
// rules seam by RegisterGameComponents.
class RaceRules final : public RaceRulesSeam {
public:
    static RaceRules& Get();
    // Makes these the rules every race manager uses, unless others were installed.
    static void Install();

    void SpawnRacers(RaceManager& race) override;
    void DisableRacerInput(RaceManager& race, engine::GameObject& racer) override;
    void CalculateEliminationTime(RaceManager& race) override;
    Statistics* GetLastPlace(RaceManager& race) override;
    void KnockoutRacer(RaceManager& race, Statistics& racer) override;
    void RespawnRacer(RaceManager& race, engine::GameObject& racer, engine::GameObject* node,
                      float ignoreCollisionTime) override;
};

}
