/*
 * Loads a race scene, sets it up for computer drivers and hands out its racers, so that a test
 * only has to step the world and read the results. The work is done in the constructor, where the
 * order matters: race settings are changed while the scene loads, racers are collected after the
 * first step, and the player's driver starts in the second.
 */
#pragma once

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "control/InputManager.h"
#include "control/OpponentControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "race/RaceManager.h"
#include "race/RaceTestSupport.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"

namespace leanline {

using engine::GameObject;

// One race on a generated track (Harbour Ring unless named) with every bike,
// the player's too, ridden by the computer driver.
class TrackRace {
public:
    engine::test::TestWorld world;
    std::vector<Statistics*> racers;
    // Not owned, and null until the placement step in the constructor is done.
    RaceManager* race = nullptr;

    TrackRace(int riders, int laps, int seed, const std::string& scene = "HarbourRing") {
        RegisterGameComponents();
        // Seeded before the scene loads, so that random choices made while loading follow the seed
        // too.
        engine::Random::InitState(seed);
        std::string error;
        const bool loaded = engine::SceneManager::LoadSceneNow(
            scene, &error, [&](const std::vector<GameObject*>& roots) {
                // Only the root objects are searched, so a RaceManager has to sit on a root to
                // receive these settings.
                for (GameObject* root : roots)
                    if (auto* r = root->GetComponent<RaceManager>()) {
                        r->totalRacers = riders;
                        r->totalLaps = laps;
                        r->aiDifficulty = AiDifficulty::Meduim;
                        // The bikes of the shipped templates, unless the track names its own.
                        if (!r->playerCar)
                            r->playerCar = engine::Assets::Load<engine::Prefab>("SportBike_Player");
                        if (r->opponentCars.empty())
                            r->opponentCars = {
                                engine::Assets::Load<engine::Prefab>("SportBike_Opponent"),
                                engine::Assets::Load<engine::Prefab>("TourerBike_Opponent")};
                    }
            });
        // A failed EXPECT does not stop the constructor, so callers should check race before using
        // it.
        EXPECT_TRUE(loaded) << error;
        world.Create("Input Manager")->AddComponent<InputManager>();
        world.Step();  // placement
        race = RaceManager::instance.get();
        racers = RaceManager::AllRacers();
        for (Statistics* s : racers) {
            if (s->IsPlayer()) s->AIMode();
            // Attached after the placement step, so respawns() does not count anything that
            // happened in it.
            watches_.push_back(s->gameObject()->AddComponent<test::RespawnWatch>());
        }
        world.Step();  // the player's driver starts
    }

    // Null for a racer that has no such driver.
    OpponentControl* Driver(Statistics* s) const { return s->GetComponent<OpponentControl>(); }
    // Racers the race put back on the track during the race.
    int respawns() const {
        std::size_t n = 0;
        for (const test::RespawnWatch* w : watches_)
            n += w->respawns.size();
        return static_cast<int>(n);
    }

private:
    // Not owned: the watches are components on the racers' objects and are valid only as long as
    // those exist.
    std::vector<test::RespawnWatch*> watches_;
};

}
