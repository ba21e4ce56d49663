#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine {
class GameObject;
}

namespace leanline {

class RaceManager;
class Statistics;

// Taking racers out of a race (lap knock-outs, the checkpoint clock, timed
// eliminations) and putting stuck racers back on the track. The race manager's
// CalculateEliminationTime, GetLastPlace, KnockoutRacer, AllOpponentsEliminated,
// RespawnRacer and Respawn are these.
class RaceKnockouts {
public:
    static void CalculateEliminationTime(RaceManager& race);
    static Statistics* GetLastPlace();
    static void KnockoutRacer(RaceManager& race, Statistics& racer);
    static void AllOpponentsEliminated(RaceManager& race);
    static void RespawnRacer(RaceManager& race, engine::GameObject& racer, engine::GameObject* node,
                             float ignoreCollisionTime);
    static engine::Routine Respawn(engine::Ref<engine::GameObject> racer,
                                   engine::Ref<engine::GameObject> node, float ignoreCollisionTime);
};

}
