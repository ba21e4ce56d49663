#pragma once

namespace engine {
class GameObject;
}

namespace leanline {

class RaceManager;
class Statistics;

// A test's stand-in for racer placement, knock-outs and respawns: while one
// lives, the race manager hands these six calls to it instead of calling
// RacerSpawner and RaceKnockouts. Race tests use it to ride scripted racers and
// to see what the race asked for. The game never makes one, so nothing has to
// be installed for a race to place and knock out its racers.
class RaceRulesStandIn {
public:
    virtual ~RaceRulesStandIn() { current = previous_; }
    virtual void SpawnRacers(RaceManager& race) = 0;
    virtual void DisableRacerInput(RaceManager& race, engine::GameObject& racer) = 0;
    virtual void CalculateEliminationTime(RaceManager& race) = 0;
    virtual Statistics* GetLastPlace(RaceManager& race) = 0;
    virtual void KnockoutRacer(RaceManager& race, Statistics& racer) = 0;
    virtual void RespawnRacer(RaceManager& race, engine::GameObject& racer,
                              engine::GameObject* node, float ignoreCollisionTime) = 0;

    // The stand-in made last that still lives; null in the game.
    static RaceRulesStandIn* Current() { return current; }

protected:
    RaceRulesStandIn() : previous_(current) { current = this; }
    RaceRulesStandIn(const RaceRulesStandIn&) = delete;
    RaceRulesStandIn& operator=(const RaceRulesStandIn&) = delete;

private:
    static inline RaceRulesStandIn* current = nullptr;
    RaceRulesStandIn* previous_;
};

}
