/*
 * Runs the speed-lines overlay in a small world and reads its fade from the alpha of its own
 * material. MakeOverlay builds the quad, MakePlayer a tagged body at a set speed, and Settle steps
 * past the start-up wait, after which the overlay has its material and, if there is a player, its
 * body. The tests then set a starting alpha themselves and step one second.
 */
#include "effects/SpeedEffectActivator.h"

#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

// The overlay (a quad with the speed-lines material) and, when asked for, the
// player's body moving at a set speed, at 60 frames a second.
class SpeedEffectActivatorTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameComponents(); }
    SpeedEffectActivator* MakeOverlay() {
        engine::GameObject* go = world.world().CreateGameObject("Speed Lines");
        go->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::CreateQuad());
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(engine::Assets::Load<engine::Material>("SpeedLines"));
        return go->AddComponent<SpeedEffectActivator>();
    }
    engine::Rigidbody* MakePlayer(float speed) {
        engine::GameObject* player = world.world().CreateGameObject("Player");
        // The tag is the link between the two: no test assigns speedMovingObject, yet the overlay
        // ends up watching this body.
        player->tag = "Player";
        auto* body = player->AddComponent<engine::Rigidbody>();
        // Without gravity or drag the speed stays as set. At a threshold of exactly 30 m/s the
        // slightest loss would turn a fade in into a fade out.
        body->useGravity = false;
        body->drag = 0;
        world.Step();
        body->SetVelocity({0, 0, speed});
        return body;
    }
    // Returns -1 when there is no material yet, which cannot be mistaken for a real alpha.
    float Alpha(const SpeedEffectActivator& e) const {
        return e.thisMaterial ? e.thisMaterial->color().a : -1.0f;
    }
    // Past the 0.1 s start-up wait.
    void Settle() {
        // Seven frames are 0.117 s; six would land right on the 0.1 s limit, where rounding
        // decides.
        for (int i = 0; i < 7; ++i)
            world.Step();
    }

    engine::test::TestWorld world{1.0 / 60.0};
};

TEST_F(SpeedEffectActivatorTest, AtExactlyTheThresholdTheLinesFadeInToAbout087InASecond) {
    auto* effect = MakeOverlay();
    engine::Rigidbody* body = MakePlayer(30.0f);
    Settle();
    ASSERT_EQ(effect->speedMovingObject.get(), body);
    ASSERT_TRUE(effect->thisMaterial);
    // Start fully off, then one second.
    effect->thisMaterial->SetColor(engine::Color(1, 1, 1, 0));
    body->SetVelocity({0, 0, 30.0f});
    world.StepFrames(60);
    EXPECT_NEAR(body->velocity().magnitude(), 30.0f, 1e-3f);
    // Each frame closes 1/30 of the gap, so 60 frames leave (29/30)^60 = 0.13 of it.
    EXPECT_NEAR(Alpha(*effect), 0.87f, 0.01f);
    EXPECT_EQ(effect->tempColor, engine::Color(1, 1, 1, Alpha(*effect)));
    // The shared material is untouched: the overlay has its own copy.
    EXPECT_EQ(engine::Assets::Load<engine::Material>("SpeedLines")->color().a, 0.0f);
}

TEST_F(SpeedEffectActivatorTest, BelowTheThresholdTheLinesFadeOut) {
    auto* effect = MakeOverlay();
    engine::Rigidbody* body = MakePlayer(29.0f);
    Settle();
    effect->thisMaterial->SetColor(engine::Color(1, 1, 1, 1));
    body->SetVelocity({0, 0, 29.0f});
    world.StepFrames(60);
    // Fading out follows the same curve from 1, which leaves about 0.13 after a second.
    EXPECT_NEAR(Alpha(*effect), 1.0f - 0.87f, 0.01f);
}

TEST_F(SpeedEffectActivatorTest, WithoutAWatchedBodyItStaysAsAuthored) {
    auto* effect = MakeOverlay();
    Settle();
    // There is no tagged player in this world, so nothing is found to watch, and neither the alpha
    // nor tempColor may move.
    EXPECT_FALSE(effect->speedMovingObject);
    const engine::Color before = effect->tempColor;
    const float alpha = Alpha(*effect);
    world.StepFrames(60);
    EXPECT_EQ(Alpha(*effect), alpha);
    EXPECT_EQ(effect->tempColor, before);
}

}
}
