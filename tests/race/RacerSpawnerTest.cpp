/*
 * Checks how RacerSpawner::SpawnRacers turns a RaceManager's settings into racers on the grid,
 * along with the spawner's small helpers for bounds, text and layers. A test typically makes a
 * grid, registers vehicle templates, sets fields on the disabled manager and calls the spawner. It
 * then looks at two results: the racers found in the world and the fields the spawner wrote back
 * to the manager. The grid and templates must be in place before the call, and a test that spawns
 * repeatedly sets the changed fields again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "app/GameComponents.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Prefab.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RacerSpawner.h"
#include "race/RankManager.h"
#include "race/SpawnpointContainer.h"
#include "race/Statistics.h"
#include "race/TimeTrialConfig.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::AssetRef;
using engine::GameObject;
using engine::Prefab;

// A race manager that is switched off (so its own start does not place racers),
// a grid of `gridSize` positions and vehicle templates made in code.
class SpawnFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        engine::Random::InitState(3);
        GameObject* managerObject = world.Create("Race Manager");
        // Switching the object off first lets the test disable the component before the object can
        // start it; turning the object on again then leaves the manager idle.
        managerObject->SetActive(false);
        race = managerObject->AddComponent<RaceManager>();
        race->SetEnabled(false);
        managerObject->SetActive(true);
        world.Create("Rank Manager")->AddComponent<RankManager>();
    }

    void MakeGrid(int gridSize) {
        GameObject* grid = world.Create("Spawnpoints");
        grid->AddComponent<SpawnpointContainer>();
        for (int i = 0; i < gridSize; ++i) {
            GameObject* slot = world.Create("Slot " + std::to_string(i + 1), grid);
            slot->transform()->SetPosition({(i % 2) * 4.0f, 0.0f, -8.0f * i});
        }
        race->spawnpointContainer = grid;
    }

    AssetRef<Prefab> MakeTemplate(const std::string& name, const std::string& tag) {
        GameObject* root =
            world.world().CreateDormant(name, nullptr, engine::World::kTemplateScene);
        root->tag = tag;
        root->AddComponent<Statistics>();
        root->AddComponent<ProgressTracker>();
        world.world().CreateDormant("Body", root, engine::World::kTemplateScene);
        auto prefab = std::make_shared<Prefab>(root);
        engine::Assets::Add<Prefab>(name, prefab);
        return AssetRef<Prefab>(prefab);
    }

    std::vector<std::string> RacerNamesOnGrid() {
        // Names of the racers in grid order (by distance behind the line).
        std::vector<Statistics*> racers = RaceManager::AllRacers();
        // Slot i sits at z = -8 * i, so a larger z is nearer the front: slot 1 at 0 comes before
        // slot 2 at -8.
        std::sort(racers.begin(), racers.end(), [](Statistics* a, Statistics* b) {
            return a->transform()->position().z > b->transform()->position().z;
        });
        std::vector<std::string> names;
        for (Statistics* s : racers)
            names.push_back(s->gameObject()->name);
        return names;
    }

    engine::test::TestWorld world;
    RaceManager* race = nullptr;
};

TEST(RacerSpawnerRules, SetValueClampsToTheBoundAndRaisesToOne) {
    // The upper bound wins over the raise to one: -2 with bound 5 gives 1, but 2 with bound 0
    // gives 0.
    struct Case {
        int val, bound, expected;
    } cases[] = {{6, 4, 4}, {3, 8, 3},  {0, 1000, 1}, {5000, 1000, 1000},
                 {1, 1, 1}, {-2, 5, 1}, {2, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RacerSpawner::SetValue(c.val, c.bound), c.expected) << c.val << " vs " << c.bound;
}

TEST(RacerSpawnerRules, ReplaceStringRemovesEveryOccurrence) {
    EXPECT_EQ(RacerSpawner::ReplaceString("SportBike(Clone)", "(Clone)"), "SportBike");
    EXPECT_EQ(RacerSpawner::ReplaceString("A(Clone)(Clone)", "(Clone)"), "A");
    EXPECT_EQ(RacerSpawner::ReplaceString("Plain", "(Clone)"), "Plain");
    // An empty search text is found at each position of a string, so a plain find-and-erase loop
    // would never finish on it; the text has to come back unchanged.
    EXPECT_EQ(RacerSpawner::ReplaceString("Plain", ""), "Plain");
}

TEST_F(SpawnFixture, CountsAreClampedToTheGrid) {
    MakeGrid(4);
    race->playerCar = MakeTemplate("Player Bike", "Player");
    race->opponentCars = {MakeTemplate("Red", "Opponent"), MakeTemplate("Blue", "Opponent"),
                          MakeTemplate("Green", "Opponent"), MakeTemplate("Gold", "Opponent"),
                          MakeTemplate("Grey", "Opponent")};
    // Six racers on four slots: the total is cut to 4 and the start rank follows to 4, while zero
    // laps are raised to 1.
    race->totalRacers = 6;
    race->playerStartRank = 6;
    race->totalLaps = 0;
    race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
    RacerSpawner::SpawnRacers(*race);
    EXPECT_EQ(race->totalRacers, 4);
    EXPECT_EQ(race->playerStartRank, 4);
    EXPECT_EQ(race->totalLaps, 1);
    EXPECT_EQ(RaceManager::AllRacers().size(), 4u);
    EXPECT_EQ(RankManager::instance->currentRacers, 4);
    race->totalLaps = 5000;
    RacerSpawner::SpawnRacers(*race);
    EXPECT_EQ(race->totalLaps, 1000);
}

TEST_F(SpawnFixture, RandomPlayerSlotIsNeverTheLast) {
    MakeGrid(4);
    race->playerCar = MakeTemplate("Player Bike", "Player");
    std::set<int> slots;
    for (int i = 0; i < 200; ++i) {
        // Spawning can cut totalRacers, so the inputs are set again on each pass.
        race->totalRacers = 4;
        race->_playerSpawnPosition = PlayerSpawnPosition::Randomized;
        race->opponentCars.clear();
        RacerSpawner::SpawnRacers(*race);
        slots.insert(race->playerStartRank);
        // Racers from this pass would otherwise still stand in the world during the next one.
        for (Statistics* s : RaceManager::AllRacers())
            engine::Object::DestroyImmediate(s->gameObject());
    }
    // Two hundred passes are enough for 1, 2 and 3 to turn up, while slot 4, the last of four,
    // must stay out.
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3}));
    race->totalRacers = 2;
    RacerSpawner::SpawnRacers(*race);
    EXPECT_EQ(race->playerStartRank, 1) << "with two racers the player always starts first";
}

TEST_F(SpawnFixture, OpponentsInOrderAroundThePlayer) {
    MakeGrid(4);
    race->playerCar = MakeTemplate("Player Bike", "Player");
    race->opponentCars = {MakeTemplate("One", "Opponent"), MakeTemplate("Two", "Opponent"),
                          MakeTemplate("Three", "Opponent")};
    race->totalRacers = 4;
    // Rank 2 keeps the second slot for the player, so the first template goes to slot 1 and the
    // rest continue at slots 3 and 4.
    race->playerStartRank = 2;
    race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
    race->_aiSpawnType = AISpawnType::Order;
    race->assignAiRacerNames = false;
    RacerSpawner::SpawnRacers(*race);
    EXPECT_EQ(RacerNamesOnGrid(), (std::vector<std::string>{"One", "Player Bike", "Two", "Three"}))
        << "names also lose their (Clone) suffix";
    EXPECT_TRUE(race->opponentCars.empty()) << "templates placed in order leave the list";
}

TEST_F(SpawnFixture, TooFewTemplatesSwitchToRandomWithDuplicates) {
    MakeGrid(4);
    race->playerCar = MakeTemplate("Player Bike", "Player");
    race->opponentCars = {MakeTemplate("One", "Opponent"), MakeTemplate("Two", "Opponent")};
    // Four racers need three opponents but there are two templates, so placing each one in order
    // cannot fill the grid. The spawner then changes the manager's own spawn type and duplicate
    // flag, which is what the checks read.
    race->totalRacers = 4;
    race->playerStartRank = 1;
    race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
    race->_aiSpawnType = AISpawnType::Order;
    race->assignAiRacerNames = false;
    RacerSpawner::SpawnRacers(*race);
    EXPECT_EQ(race->_aiSpawnType, AISpawnType::Randomized);
    EXPECT_TRUE(race->allowDuplicateRacers);
    EXPECT_EQ(race->opponentCars.size(), 2u) << "drawing with duplicates leaves the list";
    auto names = RacerNamesOnGrid();
    ASSERT_EQ(names.size(), 4u);
    // Index 0 is the player, who starts at rank 1; the other three can be either template in any
    // mix.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_TRUE(names[i] == "One" || names[i] == "Two");
}

TEST_F(SpawnFixture, RandomWithoutDuplicatesUsesEachTemplateOnce) {
    MakeGrid(4);
    race->playerCar = MakeTemplate("Player Bike", "Player");
    race->opponentCars = {MakeTemplate("One", "Opponent"), MakeTemplate("Two", "Opponent"),
                          MakeTemplate("Three", "Opponent")};
    race->totalRacers = 4;
    race->playerStartRank = 4;
    race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
    race->_aiSpawnType = AISpawnType::Randomized;
    race->assignAiRacerNames = false;
    RacerSpawner::SpawnRacers(*race);
    auto names = RacerNamesOnGrid();
    // The player starts fourth, so the first three names are the opponents. Three different names
    // from three slots show that no template was drawn twice.
    std::set<std::string> opponents(names.begin(), names.begin() + 3);
    EXPECT_EQ(opponents, (std::set<std::string>{"One", "Two", "Three"}));
}

TEST_F(SpawnFixture, NamesFromTheListWithoutRepeatsAndThePlayersOwn) {
    MakeGrid(8);
    race->playerCar = MakeTemplate("Player Bike", "Player");
    race->opponentCars = {MakeTemplate("One", "Opponent")};
    race->totalRacers = 8;
    race->playerName = "Robin";
    RacerSpawner::SpawnRacers(*race);
    std::set<std::string> names;
    for (Statistics* s : RaceManager::AllRacers()) {
        EXPECT_EQ(s->gameObject()->name.find("(Clone)"), std::string::npos);
        // The player's name comes from playerName and is kept out of the set, so the count below
        // covers the seven opponents alone, made from a single template.
        if (s->IsPlayer())
            EXPECT_EQ(s->racerDetails.racerName, "Robin");
        else
            names.insert(s->racerDetails.racerName);
    }
    EXPECT_EQ(names.size(), 7u) << "seven opponents, seven different names";
    // One empty name would still count as a distinct entry, so the size check alone would not
    // catch it.
    EXPECT_FALSE(names.count(""));
}

TEST_F(SpawnFixture, TimeTrialPlacesOnlyThePlayerAtTheStartWithItsParts) {
    MakeGrid(4);
    GameObject* start = world.Create("Time Trial Start");
    // The four grid slots reach back to z = -24, so a racer at -120 must have come from the start
    // point and not from a slot.
    start->transform()->SetPosition({0, 0, -120});
    race->timeTrialStartPoint = start;
    race->playerCar = MakeTemplate("Player Bike", "Player");
    race->opponentCars = {MakeTemplate("One", "Opponent")};
    race->_raceType = RaceType::TimeTrial;
    race->totalRacers = 1;
    race->playerStartRank = 1;
    RacerSpawner::SpawnRacers(*race);
    auto racers = RaceManager::AllRacers();
    ASSERT_EQ(racers.size(), 1u);
    EXPECT_EQ(racers[0]->transform()->position(), engine::Vector3(0, 0, -120));
    // MakeTemplate adds no TimeTrialConfig, so finding one shows that the spawner attached it.
    EXPECT_NE(racers[0]->GetComponent<TimeTrialConfig>(), nullptr);
}

TEST_F(SpawnFixture, MissingPlayerVehicleIsReportedAndNobodyIsPlaced) {
    MakeGrid(4);
    RacerSpawner::SpawnRacers(*race);
    EXPECT_TRUE(world.log().Contains("Please add a player vehicle!"));
    EXPECT_TRUE(RaceManager::AllRacers().empty());
}

TEST_F(SpawnFixture, ChangeLayerMovesThePartsButNotTheRoot) {
    GameObject* racer = world.Create("Racer");
    GameObject* body = world.Create("Body", racer);
    GameObject* wheel = world.Create("Wheel", body);
    // The wheel hangs under the body, so the change has to go down through the levels and not just
    // to the root's direct children.
    RacerSpawner::ChangeLayer(*racer, "IgnoreCollision");
    int ignore = engine::LayerMask::NameToLayer("IgnoreCollision");
    EXPECT_EQ(racer->layer(), 0);
    EXPECT_EQ(body->layer(), ignore);
    EXPECT_EQ(wheel->layer(), ignore);
    RacerSpawner::ChangeLayer(*racer, "Default");
    EXPECT_EQ(wheel->layer(), 0);
}

}
}
