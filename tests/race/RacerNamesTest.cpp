/*
 * Checks the rider names that RacerSpawner::SpawnRacers gives out when a race has more opponents
 * than there are names to draw from. Each test lays out a grid, sets the racer count on the
 * manager, spawns, and reads the names back through Names, which also does the checks on single
 * names. The manager is kept disabled, so racers appear when a test calls the spawner. The grid
 * has to be made first, because the racer count is cut to its size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Prefab.h"
#include "race/RaceTestSupport.h"
#include "race/RacerSpawner.h"

namespace leanline::test {
namespace {

// A grid of `slots` positions and one opponent template: with more opponents
// than names, every rider still gets a name of its own.
class RacerNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random draws repeat from run to run.
        engine::Random::InitState(11);
        GameObject* managerObject = world.Create("Race Manager");
        // The object is inactive while the component is added and disabled, so reactivating it
        // does not start the manager and place racers early.
        managerObject->SetActive(false);
        race = managerObject->AddComponent<RaceManager>();
        race->SetEnabled(false);
        managerObject->SetActive(true);
        world.Create("Rank Manager")->AddComponent<RankManager>();
        race->playerCar = MakeTemplate("Player Bike", "Player");
        race->opponentCars = {MakeTemplate("Red", "Opponent")};
        race->_playerSpawnPosition = PlayerSpawnPosition::Selected;
        race->playerStartRank = 1;
    }

    void MakeGrid(int slots) {
        GameObject* grid = world.Create("Spawnpoints");
        grid->AddComponent<SpawnpointContainer>();
        for (int i = 0; i < slots; ++i)
            world.Create("Slot " + std::to_string(i + 1), grid)
                ->transform()
                ->SetPosition({(i % 2) * 4.0f, 0.0f, -4.0f * i});
        race->spawnpointContainer = grid;
    }

    engine::AssetRef<engine::Prefab> MakeTemplate(const std::string& name, const std::string& tag) {
        GameObject* root =
            world.world().CreateDormant(name, nullptr, engine::World::kTemplateScene);
        root->tag = tag;
        root->AddComponent<Statistics>();
        root->AddComponent<ProgressTracker>();
        auto prefab = std::make_shared<engine::Prefab>(root);
        engine::Assets::Add<engine::Prefab>(name, prefab);
        return engine::AssetRef<engine::Prefab>(prefab);
    }

    // Every rider's name, failing on an empty one or one used twice.
    std::set<std::string> Names() {
        std::set<std::string> names;
        for (Statistics* s : RaceManager::AllRacers()) {
            const std::string& name = s->racerDetails.racerName;
            EXPECT_FALSE(name.empty());
            EXPECT_EQ(name.find("(Clone)"), std::string::npos) << name;
            EXPECT_TRUE(names.insert(name).second) << name << " is used twice";
        }
        return names;
    }

    GameComponentsRegistered registered;
    RaceStateGuard guard;
    engine::test::TestWorld world;
    RaceManager* race = nullptr;
};

TEST_F(RacerNamesTest, OpponentsBeyondTheNameListAreNumbered) {
    MakeGrid(10);
    race->totalRacers = 10;
    race->opponentNamesList = {"Ada", "Bo", "Cy"};
    RacerSpawner::SpawnRacers(*race);
    std::set<std::string> names = Names();
    // Ten racers are the player and nine opponents. Three opponents take the listed names and the
    // other six fall back on the template name, numbered from the second one on: Red, Red 2, up to
    // Red 6.
    EXPECT_EQ(names, (std::set<std::string>{"You", "Ada", "Bo", "Cy", "Red", "Red 2", "Red 3",
                                            "Red 4", "Red 5", "Red 6"}));
}

TEST_F(RacerNamesTest, MoreOpponentsThanTheShippedNamesStillHaveNamesOfTheirOwn) {
    MakeGrid(60);
    race->totalRacers = 60;
    RacerSpawner::SpawnRacers(*race);
    ASSERT_FALSE(race->opponentNames->empty()) << "the shipped name list was read";
    // A set keeps one copy of a repeated name, so 60 entries mean 60 different names.
    EXPECT_EQ(Names().size(), 60u);
    EXPECT_TRUE(race->opponentNamesList.empty()) << "every shipped name was given out";
}

}
}
