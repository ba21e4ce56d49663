/*
 * Builds the bodies that the physics tests drop, push and ride, and records the contact calls they
 * get. The builders create named objects in the given TestWorld, add colliders and a body where
 * one is needed, and return pointers for further changes. ContactLog, attached to an object, turns
 * its calls into strings that name the other collider's object, so the names chosen here turn up
 * in the expected texts.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "support/TestWorld.h"

namespace engine::test {

// Small scenes for the physics tests.

// A static slab whose top face is at y = 0.
inline GameObject* MakeGround(TestWorld& w, const std::string& layer = "Track",
                              Vector3 size = {200, 1, 200}) {
    GameObject* go = w.Create("Ground");
    go->SetLayer(LayerMask::NameToLayer(layer));
    // Lowers the centre by half the thickness: a slab 1 m thick gets its centre at -0.5 and its
    // top at 0.
    go->transform()->SetPosition({0, -size.y * 0.5f, 0});
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

// The position is the box's centre, so a box of height 1 rests on the ground at y = 0.5.
inline Rigidbody* MakeBox(TestWorld& w, const std::string& name, Vector3 position,
                          Vector3 size = {1, 1, 1}, float mass = 1.0f) {
    GameObject* go = w.Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->size = size;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = mass;
    return rb;
}

// A two-wheeled body as the game's motorbikes are built: the body on the root,
// a chassis box, a front wheel that steers and a rear wheel that drives, both
// on child objects. Rolling along +Z; the root sits about 0.2 m below the
// wheels' contact height.
struct Bike {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
};

inline WheelCollider* MakeWheel(TestWorld& w, GameObject* parent, const std::string& name,
                                Vector3 local) {
    GameObject* go = w.Create(name, parent);
    go->transform()->SetLocalPosition(local);
    auto* wheel = go->AddComponent<WheelCollider>();
    wheel->radius = 0.3f;
    wheel->suspensionDistance = 0.2f;
    wheel->mass = 150.0f;
    wheel->suspensionSpring = {60000.0f, 4500.0f, 0.5f};
    wheel->wheelDampingRate = 1.0f;
    return wheel;
}

inline Bike MakeBike(TestWorld& w, Vector3 position, const std::string& name = "Bike") {
    Bike bike;
    bike.root = w.Create(name);
    bike.root->transform()->SetPosition(position);
    bike.body = bike.root->AddComponent<Rigidbody>();
    bike.body->mass = 200.0f;
    // The wheels stand in one line at x = 0 and give no support sideways, so tipping over about Z
    // is locked while the other two axes stay free.
    bike.body->constraints = RigidbodyConstraints::FreezeRotationZ;
    bike.body->angularDrag = 0.0f;
    bike.body->drag = 0.01f;
    bike.body->maxAngularVelocity = 2.0f;
    GameObject* chassis = w.Create("Chassis", bike.root);
    chassis->transform()->SetLocalPosition({0, 0.9f, 0});
    chassis->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 1.2f};
    // Half way along its 0.2 m of travel, the wheel's lowest point is 0.6 - 0.1 - 0.3 = 0.2 m
    // above the root. Both wheels are set up alike and differ only in name and place.
    bike.front = MakeWheel(w, bike.root, "FrontWheel", {0, 0.6f, 0.7f});
    bike.rear = MakeWheel(w, bike.root, "RearWheel", {0, 0.6f, -0.7f});
    return bike;
}

// Records every contact call it receives.
class ContactLog : public Behaviour {
public:
    std::vector<std::string> calls;
    // Holds copies, because the reference passed to the call need not outlive it. Pointers inside
    // a copy still lead to the live objects and must not be followed once those are destroyed.
    std::vector<Collision> enters;
    void OnTriggerEnter(Collider& c) override { calls.push_back("TriggerEnter " + c.name()); }
    void OnTriggerStay(Collider& c) override { calls.push_back("TriggerStay " + c.name()); }
    void OnTriggerExit(Collider& c) override { calls.push_back("TriggerExit " + c.name()); }
    void OnCollisionEnter(const Collision& c) override {
        calls.push_back("CollisionEnter " + c.collider->name());
        enters.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override {
        calls.push_back("CollisionStay " + c.collider->name());
    }
    void OnCollisionExit(const Collision& c) override {
        calls.push_back("CollisionExit " + c.collider->name());
    }
    // Compares whole strings, so a count covers one kind of call and one name; each match adds 1.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls)
            n += c == call;
        return n;
    }
};

}
