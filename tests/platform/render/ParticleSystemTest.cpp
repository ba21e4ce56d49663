/*
 * Steps a particle system through fixed 0.02 s frames and checks how many particles live, where
 * they are and what a copy takes over. Times turn into frame counts, 50 to the second, and the
 * checks around a particle's death keep a few frames' distance so that rounding does not decide
 * them. Several tests switch automatic emission off, so that Emit alone sets the count. The
 * graphics module has a null device, so nothing is really drawn.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Prefab.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestWorld.h"

namespace engine::test {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.engine().AddModule(Graphics::CreateNull(64, 64));
        particles = world.Create("Smoke")->AddComponent<ParticleSystem>();
        particles->startLifetime = 1.0f;
    }
    TestWorld world;  // 0.02 s frames
    ParticleSystem* particles = nullptr;
};

TEST_F(ParticleSystemTest, EmitsContinuouslyAtItsRateWhilePlaying) {
    particles->emissionRate = 20;
    // Ten seconds outlast the one-second run, so none die and the count is simply rate times time:
    // 20.
    particles->startLifetime = 10;
    EXPECT_TRUE(particles->isPlaying());
    world.StepFrames(50);  // 1 s
    EXPECT_NEAR(particles->particleCount(), 20, 1);
    // The test set no material, so the system must bring its own.
    ASSERT_NE(particles->sharedMaterial(), nullptr);
    EXPECT_EQ(particles->sharedMaterial()->shader()->name(), "Particles/Alpha Blended");
}

TEST_F(ParticleSystemTest, OnDemandOnlyWhenAutomaticEmissionIsOff) {
    particles->enableEmission = false;
    world.StepFrames(10);
    EXPECT_EQ(particles->particleCount(), 0);
    particles->Emit(1);
    particles->Emit(3);
    EXPECT_EQ(particles->particleCount(), 4);
    // Each lives its second, then goes.
    world.StepFrames(45);
    // 45 frames are 0.9 s, just short of the one-second life; ten more make 1.1 s.
    EXPECT_EQ(particles->particleCount(), 4);
    world.StepFrames(10);
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesPlayOutAndEmitStillWorks) {
    particles->emissionRate = 100;
    world.StepFrames(10);
    int live = particles->particleCount();
    EXPECT_GT(live, 0);
    particles->Stop();
    EXPECT_FALSE(particles->isPlaying());
    // Stopped means neither emitting nor holding live particles, so between Stop and the last
    // death the system is neither playing nor stopped.
    EXPECT_FALSE(particles->isStopped());
    world.StepFrames(5);
    EXPECT_LE(particles->particleCount(), live);
    // With the five frames above this makes 1.3 s since Stop, longer than the last particle can
    // live.
    world.StepFrames(60);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_TRUE(particles->isStopped());
    particles->Emit(2);
    EXPECT_EQ(particles->particleCount(), 2);
    particles->Clear();
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmissionAndPauseFreezes) {
    particles->maxParticles = 5;
    particles->enableEmission = false;
    particles->Emit(20);
    // Emit makes what fits under the cap, 5 of 20, rather than refusing the call.
    EXPECT_EQ(particles->particleCount(), 5);
    particles->Pause();
    // Two seconds, twice the lifetime: nothing dies because paused particles do not age.
    world.StepFrames(100);
    EXPECT_EQ(particles->particleCount(), 5);
    particles->Play();
    world.StepFrames(60);
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesMoveAlongTheObjectsForwardAxisAndFall) {
    particles->enableEmission = false;
    // No angle and no radius leave no spread in direction or start, so the path is known: 10 m/s
    // for 0.5 s is 5 m along X.
    particles->shapeAngle = 0;
    particles->shapeRadius = 0;
    particles->startSpeed = 10;
    particles->startSize = 0.1f;
    particles->simulationSpace = ParticleSystemSimulationSpace::World;
    particles->transform()->SetEulerAngles({0, 90, 0});  // forward is +X
    particles->Emit(1);
    world.StepFrames(25);  // 0.5 s
    // With a single particle alive, the centre of the bounds is its position.
    Bounds b = particles->bounds();
    EXPECT_NEAR(b.center.x, 5.0f, 0.25f);
    EXPECT_NEAR(b.center.z, 0.0f, 0.1f);
    // Set while the particle is in flight, so gravity must be read as it moves and not fixed at
    // its birth.
    particles->gravityModifier = 1;
    world.StepFrames(25);
    EXPECT_LT(particles->bounds().center.y, -0.5f);
}

TEST_F(ParticleSystemTest, ACopyKeepsItsSettings) {
    particles->enableEmission = false;
    particles->startColor = Color::red;
    GameObject* copy = Instantiate(*particles->gameObject());
    auto* other = copy->GetComponent<ParticleSystem>();
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->enableEmission);
    EXPECT_EQ(other->startColor, Color::red);
    // Settings are copied, but live particles are kept per system, so the original stays at 0.
    other->Emit(3);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_EQ(other->particleCount(), 3);
}

}
}
