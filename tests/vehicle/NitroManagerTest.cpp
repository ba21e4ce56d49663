/*
 * Checks a nitro meter and the booster it drives, in two ways. Some tests call StepMeter directly
 * with a chosen frame time, speed and racing flag, so burn and refill can be counted in exact
 * frames. The others step a whole world, where the meter first has to find the tagged player and
 * then reads the body's speed and the race state for itself. Starting a burn also sets the
 * booster's NOS flag and fixes the camera's field of view, and ending it undoes both.
 */
#include "vehicle/NitroManager.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "race/RaceManager.h"
#include "support/TestWorld.h"
#include "vehicle/FixedFovCameraSeam.h"
#include "vehicle/VehicleNitro.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Vector3;

// Keeps just the latest call, so a test can read whether the view is held at this moment and at
// what angle.
class CameraSpy : public engine::Behaviour, public FixedFovCameraSeam {
public:
    bool fixed = false;
    float fov = 0.0f;
    void SetFixedFov(bool on, float value) override {
        fixed = on;
        fov = value;
    }
};

class NitroManagerTest : public ::testing::Test {
protected:
    // The world is not stepped here, so the meter has not yet looked for the player. Tests that
    // need the booster either assign it or step once first.
    void SetUp() override {
        GameObject* go = world.Create("Nitro Meter");
        meter = go->AddComponent<NitroManager>();
        camera = world.Create("Chase Camera")->AddComponent<CameraSpy>();
        meter->chaseCamera = camera;
        player = world.Create("Player Bike");
        player->tag = "Player";
        body = player->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        player->AddComponent<engine::BoxCollider>();
        booster = player->AddComponent<VehicleNitro>();
    }

    // Frames of 0.02 s until `done`, at most `limit`.
    template <class Done>
    int FramesUntil(Done done, float speed, bool racing, int limit = 10000) {
        int frames = 0;
        while (!done() && frames < limit) {
            meter->StepMeter(0.02f, false, speed, racing);
            ++frames;
        }
        return frames;
    }

    engine::test::TestWorld world;
    NitroManager* meter = nullptr;
    CameraSpy* camera = nullptr;
    GameObject* player = nullptr;
    engine::Rigidbody* body = nullptr;
    VehicleNitro* booster = nullptr;
};

TEST_F(NitroManagerTest, AFullMeterBurnsTwentySecondsAndRefillsInFifty) {
    EXPECT_EQ(NitroManager::Instance.get(), meter);
    meter->_playerNitro = booster;
    meter->StepMeter(0.02f, true, 30.0f, true);
    EXPECT_TRUE(meter->UsingNitro());
    EXPECT_TRUE(booster->NOS);
    EXPECT_TRUE(camera->fixed);
    EXPECT_EQ(camera->fov, 70.0f);
    // The 1 counts the starting frame above, which already burned its share. At 0.1 a frame, 100
    // units last about 1000 frames, or 20 s.
    const int burn = 1 + FramesUntil([&] { return !meter->UsingNitro(); }, 30.0f, true);
    EXPECT_NEAR(burn * 0.02f, 20.0f, 0.03f);
    EXPECT_EQ(meter->currentNitroAmount, 0.0f);
    EXPECT_FALSE(booster->NOS);
    EXPECT_FALSE(camera->fixed);
    // Refilling is slower: 100 units in 50 s is 2 a second, or 0.04 a frame over about 2500
    // frames. The tolerance leaves room for one frame of float rounding.
    const int refill = FramesUntil(
        [&] { return meter->currentNitroAmount >= meter->maxNitroAmount; }, 30.0f, true);
    EXPECT_NEAR(refill * 0.02f, 50.0f, 0.03f);
    EXPECT_EQ(meter->currentNitroAmount, 100.0f);
}

TEST_F(NitroManagerTest, SwitchesOffAtTenMetresPerSecondAndOutsideRacing) {
    struct Case {
        float speed;
        bool racing;
        bool stays;
    } cases[] = {{10.0f, true, false}, {10.01f, true, true}, {30.0f, false, false}};
    for (const Case& c : cases) {
        meter->currentNitroAmount = 100.0f;
        // The 10.01 case leaves the nitro burning, so without this the next case would not begin
        // from a stopped meter.
        meter->DisableNitro();
        meter->StepMeter(0.02f, true, c.speed, c.racing);
        // One frame's worth is gone either way.
        EXPECT_NEAR(meter->currentNitroAmount, 99.9f, 1e-4f);
        EXPECT_EQ(meter->UsingNitro(), c.stays) << c.speed << " " << c.racing;
    }
    // Switched off by a pause, it does not come back when the race resumes.
    meter->StepMeter(0.02f, false, 30.0f, false);
    meter->StepMeter(0.02f, false, 30.0f, true);
    EXPECT_FALSE(meter->UsingNitro());
}

TEST_F(NitroManagerTest, AddingIsCappedAndWithoutAutoRefillOnlyAddingFills) {
    meter->currentNitroAmount = 90.0f;
    meter->AddNitroAmount(30.0f);
    EXPECT_EQ(meter->currentNitroAmount, 100.0f);
    meter->autoRefill = false;
    meter->currentNitroAmount = 40.0f;
    // With refilling on, these 2 s would add about 4 units.
    for (int i = 0; i < 100; ++i)
        meter->StepMeter(0.02f, false, 30.0f, true);
    EXPECT_EQ(meter->currentNitroAmount, 40.0f);
    meter->AddNitroAmount(5.0f);
    EXPECT_EQ(meter->currentNitroAmount, 45.0f);
}

TEST_F(NitroManagerTest, FindsThePlayerThenShowsTheMeterAndCutsNitroAtAStandstill) {
    GameObject* canvas = world.Create("Canvas");
    auto* bar = world.Create("Bar", canvas)->AddComponent<engine::ui::Image>();
    auto* flare = world.Create("Flare", canvas)->AddComponent<engine::ui::RectTransform>();
    flare->gameObject()->SetActive(false);
    meter->nitroFillBar = bar;
    meter->nitroFillBarFlare = flare;
    world.Step();  // finds the player's body and booster, nothing else
    EXPECT_EQ(meter->_playerRb.get(), body);
    EXPECT_EQ(meter->_playerNitro.get(), booster);

    body->SetVelocity(Vector3(0, 0, 20));
    meter->currentNitroAmount = 50.0f;
    // The speed is set first because at 10 m/s or less the step would end the burn. One frame
    // takes 50 to 49.9, so the bar shows 0.499 and the flare sits at about 315.4.
    meter->UseNitro();
    world.Step();
    EXPECT_TRUE(meter->UsingNitro());
    EXPECT_NEAR(bar->fillAmount, (50.0f - 0.1f) / 100.0f, 1e-4f);
    EXPECT_TRUE(flare->gameObject()->activeSelf());
    EXPECT_NEAR(flare->anchoredPosition.x, bar->fillAmount * 632.0f, 1e-3f);

    body->SetVelocity(Vector3(0, 0, 5));
    world.Step();
    EXPECT_FALSE(meter->UsingNitro());
    EXPECT_FALSE(booster->NOS);
    world.Step();
    EXPECT_FALSE(flare->gameObject()->activeSelf());
}

TEST_F(NitroManagerTest, OutsideTheRacingStateNitroIsCut) {
    GameObject* raceObject = world.Create("Race Manager");
    raceObject->SetActive(false);
    auto* race = raceObject->AddComponent<RaceManager>();
    // Disabled before its object becomes active, so the test can set the race state by hand.
    race->SetEnabled(false);
    raceObject->SetActive(true);
    race->_raceState = RaceState::Racing;
    world.Step();
    body->SetVelocity(Vector3(0, 0, 20));
    meter->UseNitro();
    world.Step();
    EXPECT_TRUE(meter->UsingNitro());
    race->_raceState = RaceState::Paused;
    world.Step();
    EXPECT_FALSE(meter->UsingNitro());
}

TEST_F(NitroManagerTest, TheBoosterPushesAndShowsItsFlamesWhileOn) {
    GameObject* flame = world.Create("Flame", player);
    auto* ps = flame->AddComponent<engine::ParticleSystem>();
    flame->SetActive(false);
    booster->AfterBurnerEffects = {engine::Ref<engine::ParticleSystem>(ps)};
    world.Step();
    // Set directly while the meter is off, so the push and the flames are tested apart from the
    // meter's own rules.
    booster->NOS = true;
    body->SetVelocity(Vector3(0, 0, 10));
    world.Step();
    EXPECT_TRUE(flame->activeSelf());
    // 10 m/s^2 for one step.
    EXPECT_NEAR(body->velocity().z, 10.2f, 0.01f);
    body->SetVelocity(Vector3(0, 0, 60));  // above _maxVelocity: no push
    world.Step();
    EXPECT_NEAR(body->velocity().z, 60.0f, 0.01f);
    booster->NOS = false;
    world.Step();
    EXPECT_FALSE(flame->activeSelf());
}

}
}
