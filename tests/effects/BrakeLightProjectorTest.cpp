/*
 * Checks that the brake glow follows the bike's brake input. The tests write brakeInput on the
 * controller, step the world so that the component can react, and then read which glow objects are
 * active. With several projectors the state of the first one decides whether the group needs
 * switching.
 */
#include "effects/BrakeLightProjector.h"

#include <gtest/gtest.h>

#include "effects/RiderTestSupport.h"
#include "platform/render/Projector.h"

namespace leanline {
namespace {

class BrakeLightProjectorTest : public test::RiderFixture {};

TEST_F(BrakeLightProjectorTest, TheGlowIsOnExactlyWhileTheBikeBrakes) {
    auto* lights =
        Part("Chassis/Brake Light Projector")->gameObject()->GetComponent<BrakeLightProjector>();
    ASSERT_TRUE(lights);
    ASSERT_EQ(lights->lightProjectors.size(), 1u);
    engine::GameObject* glow = lights->lightProjectors[0].get();
    ASSERT_TRUE(glow && glow->GetComponent<engine::Projector>());
    world.Step();
    // The test never assigns the vehicle; the component has it by the end of the first step.
    EXPECT_EQ(lights->vehicle.get(), controller);
    EXPECT_FALSE(glow->activeSelf());
    controller->brakeInput = 0.4f;
    world.Step();
    EXPECT_TRUE(glow->activeSelf());
    controller->brakeInput = 0.0f;
    world.Step();
    EXPECT_FALSE(glow->activeSelf());
}

TEST_F(BrakeLightProjectorTest, TheFirstProjectorStandsForTheGroup) {
    auto* lights =
        Part("Chassis/Brake Light Projector")->gameObject()->GetComponent<BrakeLightProjector>();
    // A new object starts active, which makes it visible whether the group was switched.
    engine::GameObject* second = world.world().CreateGameObject("Second Glow");
    lights->lightProjectors.emplace_back(second);
    world.Step();
    // The first is off already, so the group is left alone while not braking.
    EXPECT_TRUE(second->activeSelf());
    controller->brakeInput = 1.0f;
    world.Step();
    EXPECT_TRUE(lights->lightProjectors[0]->activeSelf());
    controller->brakeInput = 0.0f;
    world.Step();
    EXPECT_FALSE(second->activeSelf());
}

}
}
