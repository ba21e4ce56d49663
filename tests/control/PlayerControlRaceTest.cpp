// The player's own controls in a shipped race scene: the bike the race puts on
// the grid, ridden by the player's bindings with no key held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "control/PlayerControl.h"
#include "platform/core/GameObject.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {
namespace {

struct ThrottleCase {
    const char* preference;  // stored "AutoAcceleration", nullptr for none
    bool rides;
};

class PlayerControlRaceTest : public ::testing::TestWithParam<ThrottleCase> {
protected:
    engine::test::TestWorld world;
};

// With automatic throttle chosen the bike leaves the grid and keeps gaining
// speed with nothing held; without it, it stays where the race put it.
TEST_P(PlayerControlRaceTest, AutomaticThrottleRidesTheBikeWithNoKeyHeld) {
    RegisterGameComponents();
    engine::InputSystem::Get();
    if (GetParam().preference)
        engine::PlayerPrefs::SetString("AutoAcceleration", GetParam().preference);
    std::string error;
    // The player alone: no rival runs into the bike standing on the grid.
    const bool loaded = engine::SceneManager::LoadSceneNow(
        "HarbourRing", &error, [](const std::vector<engine::GameObject*>& roots) {
            for (engine::GameObject* root : roots)
                if (auto* r = root->GetComponent<RaceManager>()) r->totalRacers = 1;
        });
    ASSERT_TRUE(loaded) << error;
    world.Step();
    RaceManager* race = RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    Statistics* player = nullptr;
    for (Statistics* s : RaceManager::AllRacers())
        if (s->IsPlayer()) player = s;
    ASSERT_NE(player, nullptr);
    auto* control = player->GetComponent<PlayerControl>();
    auto* bike = player->GetComponent<Motorbike_Controller>();
    auto* body = player->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(control && bike && body);
    EXPECT_TRUE(control->enabled());

    // The start button of the grid screen.
    race->StartCoroutine(race->Countdown(1.0f));
    world.StepSeconds(5.0);  // delay, "3, 2, 1", "GO!" and a second of riding
    ASSERT_TRUE(race->raceStarted);
    const engine::Vector3 start = body->position();
    const float early = bike->currentSpeed;
    world.StepSeconds(4.0);
    const float travelled = (body->position() - start).magnitude();  // m
    if (GetParam().rides) {
        EXPECT_GT(bike->currentSpeed, early + 10.0f) << "still gaining speed";
        EXPECT_GT(travelled, 30.0f);
        EXPECT_FLOAT_EQ(bike->motorInput, 1.0f);
    } else {
        EXPECT_LT(bike->currentSpeed, 2.0f);
        EXPECT_LT(travelled, 1.0f);
        EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Preferences, PlayerControlRaceTest,
                         ::testing::Values(ThrottleCase{"True", true}, ThrottleCase{"False", false},
                                           ThrottleCase{nullptr, false}),
                         [](const auto& info) {
                             return std::string(info.param.preference ? info.param.preference
                                                                      : "Absent");
                         });

}
}
