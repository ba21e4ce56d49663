#include "vehicle/Motorbike_Controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"
#include "vehicle/ChassisPlaybackSeam.h"
#include "vehicle/VehicleSoundSeam.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The race's sound service as the bike sees it: counts the clips it is asked to play.
class SoundSpy : public engine::Behaviour, public VehicleSoundSeam {
public:
    struct Played {
        Vector3 position;
        float volume;
        float minDistance;
    };
    std::vector<Played> played;
    void PlayClip(const engine::AssetRef<engine::AudioClip>&, const Vector3& position, float volume,
                  float minDistance) override {
        played.push_back({position, volume, minDistance});
    }
};

// Plays recorded frames onto the chassis, like the replay and the ghost.
class PlaybackSpy : public engine::Behaviour, public ChassisPlaybackSeam {
public:
    bool playing = true;
    bool PlaysChassis() const override { return playing; }
};

// A bike body with the controller's defaults (top speed 150 mph) floating
// without gravity or wheels: only the controller's own forces move it.
class MotorbikeControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = world.Create("Bike");
        root->SetLayer(engine::LayerMask::NameToLayer("Racer"));
        body = root->AddComponent<engine::Rigidbody>();
        body->mass = 200.0f;
        body->useGravity = false;
        root->AddComponent<engine::BoxCollider>()->size = {0.5f, 1.0f, 2.0f};
        chassis = world.Create("Chassis", root);
        bike = root->AddComponent<Motorbike_Controller>();
        bike->downforce = 0.0f;
        bike->chassis = chassis;
        world.Step();
    }

    // Drives straight ahead at `mph` (the shown speed follows in the frame step).
    void MoveAt(float mph) {
        body->SetVelocity(Vector3(0, 0, mph / 2.237f));
        bike->currentSpeed = mph;
    }

    engine::test::TestWorld world;
    GameObject* root = nullptr;
    GameObject* chassis = nullptr;
    engine::Rigidbody* body = nullptr;
    Motorbike_Controller* bike = nullptr;
};

TEST_F(MotorbikeControllerTest, SetUpBuildsTheGearTableAndTheNitroTopSpeed) {
    EXPECT_EQ(bike->gearSpeeds, (std::vector<float>{0, 25, 50, 75, 100, 210}));
    EXPECT_EQ(bike->currentGear, 1);
    EXPECT_EQ(bike->speedLimit, 150.0f);
    EXPECT_EQ(bike->topspeedCache, 150.0f);
    EXPECT_EQ(bike->nitroTopSpeed, 170.0f);
    EXPECT_EQ(body->maxAngularVelocity, 2.0f);
    EXPECT_FLOAT_EQ(body->drag, 0.01f);
    // Without wheels the bike says so once, and still runs.
    EXPECT_TRUE(world.log().ContainsSubstring("needs a front and a rear wheel collider"));
}

TEST_F(MotorbikeControllerTest, LimiterCutsFrom170To150WhenNitroStops) {
    bike->controllable = true;
    bike->enableNitro = true;
    bike->motorInput = 1.0f;
    bike->usingNitro = true;
    MoveAt(150.0f);
    // Burning: the limit rises to 170 and the bike climbs to it.
    for (int i = 0; i < 150 && bike->currentSpeed < 170.0f; ++i)
        world.Step();
    world.Step();
    EXPECT_EQ(bike->topSpeed, 170.0f);
    EXPECT_NEAR(body->velocity().magnitude() * 2.237f, 170.0f, 1.0f);
    EXPECT_LT(bike->nitroCapacity, 1.0f);

    bike->usingNitro = false;
    world.Step();  // the tank stops: top speed back to 150
    EXPECT_EQ(bike->topSpeed, 150.0f);
    world.Step();  // the limit follows and the limiter cuts at once
    EXPECT_EQ(bike->speedLimit, 150.0f);
    EXPECT_NEAR(body->velocity().magnitude() * 2.237f, 150.0f, 0.6f);
}

TEST_F(MotorbikeControllerTest, CoastingPushesAgainstTheMotionOnlyAbove1MetrePerSecond) {
    bike->controllable = true;
    struct Case {
        float metresPerSecond;
        float change;  // m/s over one step: 250 N on 200 kg for 0.02 s
    } cases[] = {{5.0f, -0.025f}, {-5.0f, 0.025f}, {0.9f, 0.0f}};
    for (const Case& c : cases) {
        body->SetVelocity(Vector3(0, 0, c.metresPerSecond));
        world.Step();  // velocityDir follows the new motion
        const float before = body->velocity().z;
        world.Step();
        EXPECT_NEAR(body->velocity().z - before, c.change, 0.004f) << c.metresPerSecond;
    }
}

TEST_F(MotorbikeControllerTest, NoUpShiftWhileTheRearWheelStands) {
    bike->currentSpeed = 60.0f;
    bike->ShiftGears();  // no rear wheel: it does not turn
    EXPECT_EQ(bike->currentGear, 1);
}

TEST_F(MotorbikeControllerTest, EnginePitchFollowsTheGearAFrameStepAtATime) {
    auto* source = world.Create("Engine", root)->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    bike->engineAudioSource = source;
    bike->currentGear = 1;
    bike->currentSpeed = 20.0f;  // 20 of gear 1's 25: pitch 1.8
    bike->motorInput = 1.0f;
    bike->EngineSound();
    EXPECT_FLOAT_EQ(source->pitch, 1.05f);
    for (int i = 0; i < 30; ++i)
        bike->EngineSound();
    EXPECT_FLOAT_EQ(source->pitch, 1.8f);
    // Up a gear at the same speed the revs drop: 20 of gear 2's 50.
    bike->currentGear = 2;
    bike->EngineSound();
    EXPECT_FLOAT_EQ(source->pitch, 1.75f);
    for (int i = 0; i < 30; ++i)
        bike->EngineSound();
    EXPECT_FLOAT_EQ(source->pitch, 1.4f);
}

TEST_F(MotorbikeControllerTest, ShownSpeedRoundsHalfToEven) {
    body->SetVelocity(Vector3(0, 0, 2.5f / 2.237f));
    EXPECT_EQ(bike->CalculateSpeed(), 2.0f);
    body->SetVelocity(Vector3(0, 0, 3.5f / 2.237f));
    EXPECT_EQ(bike->CalculateSpeed(), 4.0f);
    bike->_speedUnit = SpeedUnit::KPH;
    body->SetVelocity(Vector3(0, 0, -10.0f));
    EXPECT_EQ(bike->CalculateSpeed(), 36.0f);
}

TEST_F(MotorbikeControllerTest, CrashSoundsPlayOncePerContactPoint) {
    SoundSpy* sound = world.Create("Sound Manager")->AddComponent<SoundSpy>();
    bike->crashSounds = {engine::AssetRef<engine::AudioClip>(
        engine::AudioClip::Create("Crash", 1, 22050, std::vector<int16_t>(100, 0)))};
    bike->currentSpeed = 52.5f;
    engine::Collision hit;
    hit.relativeVelocity = Vector3(0, 0, 6);
    hit.contacts.resize(3);
    for (int i = 0; i < 3; ++i)
        hit.contacts[static_cast<size_t>(i)].point = Vector3(i, 0, 0);
    bike->OnCollisionEnter(hit);
    ASSERT_EQ(sound->played.size(), 3u);
    EXPECT_EQ(sound->played[2].position, Vector3(2, 0, 0));
    EXPECT_FLOAT_EQ(sound->played[0].volume, 0.5f);
    EXPECT_EQ(sound->played[0].minDistance, 1.0f);

    // A touch below 5 m/s is silent; so is a bike without clips.
    hit.relativeVelocity = Vector3(0, 0, 4.9f);
    bike->OnCollisionEnter(hit);
    hit.relativeVelocity = Vector3(0, 0, 8.0f);
    bike->crashSounds.clear();
    bike->OnCollisionEnter(hit);
    EXPECT_EQ(sound->played.size(), 3u);
}

TEST_F(MotorbikeControllerTest, ChassisLeansButPlaybackOwnsItWhilePlaying) {
    bike->controllable = true;
    body->SetVelocity(Vector3(0, 0, 20));
    body->SetAngularVelocity(Vector3(0, 0.5f, 0));  // turning right
    world.Step();
    world.Step();
    // Moving forward and turning right: the chassis rolls to the right (negative Z).
    EXPECT_LT(bike->lean, 0.0f);
    EXPECT_LE(std::fabs(bike->lean), bike->maxLeanAngle);

    root->AddComponent<PlaybackSpy>();
    chassis->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 17));
    body->SetRotation(Quaternion::Euler(0, 0, 10));
    const float lean = bike->lean;
    world.Step();
    EXPECT_EQ(bike->lean, lean);
    EXPECT_NEAR(chassis->transform()->localEulerAngles().z, 17.0f, 0.01f);
    // The body's roll is not reset by the bike while a replay plays.
    EXPECT_NEAR(body->rotation().eulerAngles().z, 10.0f, 0.5f);
}

// A racer (or not) 10 m ahead of the bike.
GameObject* MakeObstacle(engine::test::TestWorld& world, bool racer, const char* layer) {
    GameObject* other = world.Create("Ahead");
    other->SetLayer(engine::LayerMask::NameToLayer(layer));
    other->transform()->SetPosition({0, 0, 10});
    other->AddComponent<engine::BoxCollider>()->size = {1, 2, 2};
    if (racer) {
        other->SetActive(false);  // a bare racer record, without its race
        other->AddComponent<Statistics>()->SetEnabled(false);
        other->SetActive(true);
    }
    return other;
}

TEST_F(MotorbikeControllerTest, SlipstreamPullsOnlyBehindARacerAboveForty) {
    struct Case {
        const char* name;
        bool racer;
        const char* layer;
        float mph;
        float motor;
        bool pulled;
    } cases[] = {
        {"racer ahead at 41", true, "Racer", 41, 1, true},
        {"exactly 40", true, "Racer", 40, 1, false},
        {"racer on IgnoreCollision", true, "IgnoreCollision", 60, 1, false},
        {"not a racer", false, "Default", 60, 1, false},
        {"no throttle", true, "Racer", 60, 0, false},
    };
    for (const Case& c : cases) {
        GameObject* other = MakeObstacle(world, c.racer, c.layer);
        world.Step();  // the obstacle joins the physics world
        bike->motorInput = c.motor;
        body->SetVelocity(Vector3(0, 0, 10));
        bike->currentSpeed = c.mph;
        bike->Slipstream();
        world.Step();
        const float gained = body->velocity().z - 10.0f;
        // 2.5 m/s^2 for one 0.02 s step, less the drag.
        if (c.pulled)
            EXPECT_NEAR(gained, 0.05f, 0.01f) << c.name;
        else
            EXPECT_NEAR(gained, 0.0f, 0.01f) << c.name;
        engine::Object::DestroyImmediate(other);
        root->transform()->SetPosition(Vector3());
        body->SetPosition(Vector3());
    }
}

}
}
