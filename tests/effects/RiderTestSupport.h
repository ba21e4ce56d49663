/*
 * Gives rider tests a ready bike: SetUp registers the components, instantiates the template, stops
 * whatever would move or steer it, and looks up the controller, rider and animator. Tests then
 * write inputs to the controller, step the world and read bones or bike parts by Bone and Part. A
 * fixture that overrides SetUp has to call this one before it uses those pointers.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "control/OpponentControl.h"
#include "effects/IKRacer.h"
#include "platform/core/GameObject.h"
#include "platform/data/Prefab.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline::test {

// A bike template held still in the air at 60 frames a second, its driver
// switched off so the test writes the inputs, and its rider.
class RiderFixture : public ::testing::Test {
protected:
    // Only the pointer is kept, so the name must outlive the fixture, as a string literal does.
    explicit RiderFixture(const char* bikeTemplate = "SportBike_Opponent")
        : templateName_(bikeTemplate) {}
    void SetUp() override {
        RegisterGameComponents();
        auto prefab = engine::Assets::Load<engine::Prefab>(templateName_);
        ASSERT_TRUE(prefab) << templateName_;
        bike = engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab));
        ASSERT_TRUE(bike);
        // A template without an OpponentControl is accepted; there is then no driver to switch
        // off.
        if (auto* driver = bike->GetComponent<OpponentControl>()) driver->SetEnabled(false);
        bike->GetComponent<engine::Rigidbody>()->isKinematic = true;
        controller = bike->GetComponent<Motorbike_Controller>();
        engine::Transform* r = bike->transform()->Find("Chassis/Rider");
        ASSERT_TRUE(r);
        rider = r->gameObject()->GetComponent<IKRacer>();
        ASSERT_TRUE(rider);
        animator = rider->animator.get();
        ASSERT_TRUE(animator);
    }
    engine::Transform* Bone(engine::HumanBone b) { return animator->GetBoneTransform(b); }
    engine::Transform* Part(const std::string& path) { return bike->transform()->Find(path); }

    engine::test::TestWorld world{1.0 / 60.0};
    // These point at objects living in the world above; the fixture does not own them.
    engine::GameObject* bike = nullptr;
    Motorbike_Controller* controller = nullptr;
    IKRacer* rider = nullptr;
    engine::Animator* animator = nullptr;

private:
    const char* templateName_;
};

}
