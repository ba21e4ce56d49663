#pragma once

#include <string>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "replay/GhostVehicle.h"
#include "replay/ReplayManager.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline::test {

// Leans a test bike's chassis a little more every physics step, as the bike's
// controller would in a long bend, unless a replay plays it.
struct ChassisLeaner : engine::Behaviour {
    float degrees = 0.0f;
    void FixedUpdate() override {
        const auto* replay = ReplayManager::instance.get();
        const auto* ghost = transform()->parent()->gameObject()->GetComponent<GhostVehicle>();
        if ((replay && replay->PlaysChassis()) || (ghost && ghost->PlaysChassis())) return;
        degrees += 0.5f;
        transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
    }
};

// A bike body floating without gravity or wheels (it keeps the velocity it is
// given), with a controller, a racer record and a "Chassis" child that leans.
struct FloatingBike {
    engine::GameObject* root = nullptr;
    engine::GameObject* chassis = nullptr;
    engine::Rigidbody* body = nullptr;
    Motorbike_Controller* bike = nullptr;
    Statistics* stats = nullptr;

    FloatingBike(engine::test::TestWorld& world, const std::string& name, const engine::Vector3& at,
                 const engine::Vector3& velocity, float yawRate = 0.0f) {
        root = world.Create(name);
        root->SetLayer(engine::LayerMask::NameToLayer("Racer"));
        root->transform()->SetPosition(at);
        body = root->AddComponent<engine::Rigidbody>();
        body->mass = 200.0f;
        body->useGravity = false;
        body->angularDrag = 0.0f;
        engine::GameObject* box = world.Create("Body Collider", root);
        box->SetLayer(engine::LayerMask::NameToLayer("Racer"));
        box->AddComponent<engine::BoxCollider>()->size = {0.5f, 1.0f, 2.0f};
        chassis = world.Create("Chassis", root);
        chassis->AddComponent<ChassisLeaner>();
        bike = root->AddComponent<Motorbike_Controller>();
        bike->downforce = 0.0f;
        bike->chassis = chassis;
        bike->controllable = true;  // as in a race under way
        stats = root->AddComponent<Statistics>();
        body->SetVelocity(velocity);
        body->SetAngularVelocity({0.0f, yawRate, 0.0f});
    }
};

// A race manager that publishes itself but never starts a race of its own
// (it stays disabled, so its start-up and countdown never run).
inline RaceManager* IdleRaceManager(engine::test::TestWorld& world) {
    RegisterGameComponents();
    engine::GameObject* go = world.Create("Race Manager");
    auto* race = go->AddComponent<RaceManager>();
    race->SetEnabled(false);
    return race;
}

}
