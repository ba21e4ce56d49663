/*
 * Steps small worlds and checks which contact calls the physics delivers, to which object and how
 * often. A test typically places bodies, hangs a ContactLog on the objects that should hear of a
 * contact, sets a velocity or lets gravity act, then steps the world and counts the logged
 * strings. The log has to be attached before the steps whose calls are counted. One step is 0.02
 * s: 100 of them at 5 m/s make 10 m.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

namespace engine::test {
namespace {

// The gate spans z 4.5 to 5.5 and the racer reaches 0.5 m either side of its centre, so they
// overlap while the centre moves from 4 to 6. That is 0.4 s, about 20 steps, well above the 5 stay
// calls that must be exceeded.
TEST(ContactTest, BodyPassingThroughATriggerEntersOnceAndExitsOnce) {
    TestWorld w;
    GameObject* gate = w.Create("FinishLine");
    gate->transform()->SetPosition({0, 0, 5});
    auto* box = gate->AddComponent<BoxCollider>();
    box->size = {6, 6, 1};
    box->isTrigger = true;
    auto* gateLog = gate->AddComponent<ContactLog>();
    Rigidbody* racer = MakeBox(w, "Racer", {0, 0, 0});
    racer->useGravity = false;
    auto* racerLog = racer->gameObject()->AddComponent<ContactLog>();
    racer->SetVelocity({0, 0, 5});
    w.StepFrames(100);                     // 10 m: through the gate and out
    EXPECT_GT(racer->position().z, 9.0f);  // a trigger never stops anything
    EXPECT_EQ(gateLog->Count("TriggerEnter Racer"), 1);
    EXPECT_EQ(gateLog->Count("TriggerExit Racer"), 1);
    EXPECT_GT(gateLog->Count("TriggerStay Racer"), 5);
    EXPECT_EQ(racerLog->Count("TriggerEnter FinishLine"), 1);
    EXPECT_EQ(racerLog->Count("TriggerExit FinishLine"), 1);
    EXPECT_EQ(racerLog->calls.front(), "TriggerEnter FinishLine");
    EXPECT_EQ(racerLog->calls.back(), "TriggerExit FinishLine");
}

// A trigger carried by a body moves with it, reports to the body's object,
// and never reacts to the body's own colliders.
TEST(ContactTest, TriggerOnAMovingBodyFollowsItAndIgnoresItsOwnColliders) {
    TestWorld w;
    GameObject* post = w.Create("Post");
    post->transform()->SetPosition({0, 0, 6});
    post->AddComponent<BoxCollider>()->size = {0.5f, 4, 0.5f};
    Rigidbody* car = MakeBox(w, "Car", {3, 0, 0});
    car->useGravity = false;
    GameObject* sensor = w.Create("Sensor", car->gameObject());
    // Puts the sensor at x = 0, in line with the post, while the car's own box spans x 2.5 to 3.5
    // and clears the post. Only the sensor can touch it.
    sensor->transform()->SetLocalPosition({-3, 0, 0});  // 3 m to the car's left
    auto* zone = sensor->AddComponent<BoxCollider>();
    zone->size = {1, 1, 1};
    zone->isTrigger = true;
    auto* log = car->gameObject()->AddComponent<ContactLog>();
    car->SetVelocity({0, 0, 5});
    w.StepFrames(100);
    EXPECT_GT(car->position().z, 9.0f);  // the car itself passes the post
    EXPECT_EQ(log->Count("TriggerEnter Post"), 1);
    EXPECT_EQ(log->Count("TriggerExit Post"), 1);
    EXPECT_EQ(log->Count("TriggerEnter Car"), 0);
    EXPECT_EQ(log->Count("CollisionEnter Post"), 0);
}

TEST(ContactTest, CollisionReportsImpactSpeedAndContactsToBothSidesOnce) {
    TestWorld w;
    GameObject* ground = MakeGround(w);
    auto* groundLog = ground->AddComponent<ContactLog>();
    // A chassis collider on a child object: the body's object hears it too.
    GameObject* root = w.Create("Crate");
    root->transform()->SetPosition({0, 5, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    GameObject* shell = w.Create("Shell", root);
    shell->AddComponent<BoxCollider>();
    auto* rootLog = root->AddComponent<ContactLog>();
    auto* shellLog = shell->AddComponent<ContactLog>();
    float impact = 0.0f;
    for (int i = 0; i < 150 && rootLog->enters.empty(); ++i) {
        // Read before the step, because the step that reports the contact may already have changed
        // the velocity when it returns. The last value kept is the speed just before impact.
        impact = rb->velocity().magnitude();
        w.Step();
    }
    // Stops the test if nothing landed within 150 steps, as the reference below would then point
    // into an empty vector. That reference holds only until another enter is stored, since growing
    // the vector can move its elements.
    ASSERT_EQ(rootLog->enters.size(), 1u);
    const Collision& c = rootLog->enters[0];
    EXPECT_NEAR(c.relativeVelocity.magnitude(), impact, 0.5f);  // about 9.3 m/s
    EXPECT_GT(c.relativeVelocity.y, 0.0f);                      // the ground comes up at the crate
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.1f);
    EXPECT_GT(c.contacts[0].normal.y, 0.9f);  // from the ground towards the crate
    EXPECT_EQ(c.contacts[0].thisCollider->name(), "Shell");
    EXPECT_EQ(c.contacts[0].otherCollider->name(), "Ground");
    ASSERT_EQ(groundLog->enters.size(), 1u);
    EXPECT_EQ(groundLog->enters[0].rigidbody, rb);
    // Seen from the ground, the contact belongs to the body's root, yet the log strings carry the
    // name of the collider's own object, hence "Shell" in the exit count further down.
    EXPECT_EQ(groundLog->enters[0].transform, root->transform());
    EXPECT_LT(groundLog->enters[0].contacts[0].normal.y, -0.9f);
    EXPECT_EQ(shellLog->Count("CollisionEnter Ground"), 1);
    // Resting for many steps: no second enter, stays until asleep, no exit.
    w.StepFrames(200);
    EXPECT_EQ(rootLog->Count("CollisionEnter Ground"), 1);
    EXPECT_GT(rootLog->Count("CollisionStay Ground"), 10);
    EXPECT_EQ(rootLog->Count("CollisionExit Ground"), 0);
    // Lifted off: one exit.
    rb->SetPosition({0, 5, 0});
    // Three steps are 0.06 s, in which the crate drops only a few centimetres from y = 5, so it
    // cannot land again and blur the counts.
    w.StepFrames(3);
    EXPECT_EQ(rootLog->Count("CollisionExit Ground"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit Shell"), 1);
}

TEST(ContactTest, RacerOnIgnoreCollisionPassesThroughRacersButNotTheRoad) {
    TestWorld w;
    MakeGround(w, "Track");
    Rigidbody* parked = MakeBox(w, "Parked", {0, 0.5f, 3}, {1, 1, 1}, 100.0f);
    Rigidbody* ghost = MakeBox(w, "Ghost", {0, 0.5f, 0});
    ghost->gameObject()->SetLayer(LayerMask::NameToLayer("IgnoreCollision"));
    // Sliding without friction, so only a collision can stop it.
    auto ice = std::make_shared<PhysicMaterial>("Ice");
    ice->dynamicFriction = 0.0f;
    // Minimum makes the zero count whatever friction the ground brings, so 60 steps at 6 m/s carry
    // the ghost about 7.2 m, beyond the 5 m checked.
    ice->frictionCombine = PhysicMaterialCombine::Minimum;
    ghost->GetComponent<BoxCollider>()->sharedMaterial = ice;
    auto* log = ghost->gameObject()->AddComponent<ContactLog>();
    w.StepFrames(5);
    ghost->SetVelocity({0, 0, 6});
    w.StepFrames(60);
    EXPECT_GT(ghost->position().z, 5.0f);            // through the parked racer
    EXPECT_NEAR(ghost->position().y, 0.5f, 0.05f);   // still on the road
    EXPECT_NEAR(parked->position().z, 3.0f, 1e-3f);  // not pushed
    EXPECT_EQ(log->Count("CollisionEnter Parked"), 0);
    EXPECT_EQ(log->Count("CollisionEnter Ground"), 1);

    // Back on "Default" from the next step: now they collide.
    ghost->gameObject()->SetLayer(LayerMask::NameToLayer("Default"));
    ghost->SetPosition({0, 0.5f, 0});
    ghost->SetVelocity({0, 0, 6});
    w.StepFrames(60);
    EXPECT_LT(ghost->position().z, 3.0f);
    EXPECT_EQ(log->Count("CollisionEnter Parked"), 1);
}

TEST(ContactTest, LayerChangeAndMatrixEditTakeEffectAtTheNextStep) {
    TestWorld w;
    MakeGround(w, "Track");
    Rigidbody* box = MakeBox(w, "Box", {0, 2, 0});
    box->gameObject()->SetLayer(LayerMask::NameToLayer("Racer"));
    int racer = LayerMask::NameToLayer("Racer"), track = LayerMask::NameToLayer("Track");
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(racer, track));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(racer, LayerMask::NameToLayer("IgnoreCollision")));
    w.StepFrames(80);
    EXPECT_NEAR(box->position().y, 0.5f, 0.03f);
    // The box already rests on the track here, so the edit must also release a pair in contact. In
    // 30 steps, 0.6 s, it then falls about 1.8 m from y = 0.5.
    Physics::IgnoreLayerCollision(racer, track);
    w.StepFrames(30);
    EXPECT_LT(box->position().y, -0.5f);  // falls through
}

TEST(ContactTest, CollidersDestroyedDuringTheirOwnEnterCallAreSafe) {
    class Destroyer : public Behaviour {
    public:
        void OnCollisionEnter(const Collision& c) override {
            Object::DestroyImmediate(c.gameObject);
        }
    };
    TestWorld w;
    MakeGround(w);
    Rigidbody* a = MakeBox(w, "A", {0, 1, 0});
    a->gameObject()->AddComponent<Destroyer>();
    auto* log = a->gameObject()->AddComponent<ContactLog>();
    w.StepFrames(80);
    EXPECT_EQ(GameObject::Find("Ground"), nullptr);
    // No exit is reported for a collider that was destroyed during its enter call; the loss of the
    // ground shows only in the fall below y = -1.
    EXPECT_EQ(log->Count("CollisionExit Ground"), 0);
    EXPECT_LT(a->position().y, -1.0f);  // nothing left to stand on
}

}
}
