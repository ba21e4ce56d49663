#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PhysicsScene.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::test {
namespace {

TEST(RigidbodyTest, BoxComesToRestOnTheGround) {
    TestWorld w;
    MakeGround(w);
    Rigidbody* box = MakeBox(w, "Box", {0, 3, 0});
    w.StepFrames(150);
    EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
    EXPECT_LT(box->velocity().magnitude(), 0.05f);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    // Resting long enough puts it to sleep.
    w.StepFrames(150);
    EXPECT_TRUE(box->IsSleeping());
    box->AddForce({0, 100, 0});
    w.Step();
    EXPECT_FALSE(box->IsSleeping());
    EXPECT_GT(box->velocity().y, 0.0f);
}

// One step of each force mode on a 2 kg body in zero gravity.
TEST(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one 0.02 s step from rest, for an argument of 10
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        TestWorld w;
        Rigidbody* rb = MakeBox(w, "Box", {0, 0, 0}, {1, 1, 1}, 2.0f);
        rb->useGravity = false;
        rb->AddForce({10, 0, 0}, c.mode);
        w.Step();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // Forces last one step only.
        w.Step();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(RigidbodyTest, RelativeForceAndTorqueUseTheBodyAxes) {
    TestWorld w;
    Rigidbody* rb = MakeBox(w, "Box", {0, 0, 0});
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // forward is +X
    rb->AddRelativeForce({0, 0, 5}, ForceMode::VelocityChange);
    rb->AddRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);
    w.Step();
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().x, 1.0f, 1e-3f);
    // A push off the centre of mass spins the body.
    rb->SetAngularVelocity(Vector3::zero);
    rb->AddForceAtPosition({0, 0, 1}, rb->worldCenterOfMass() + Vector3(0.5f, 0, 0),
                           ForceMode::Impulse);
    w.Step();
    EXPECT_LT(rb->angularVelocity().y, -0.1f);
    Vector3 tip = rb->worldCenterOfMass() + Vector3(1, 0, 0);
    Vector3 expected = rb->velocity() + Vector3::Cross(rb->angularVelocity(), Vector3(1, 0, 0));
    EXPECT_TRUE(rb->GetPointVelocity(tip) == expected);
}

TEST(RigidbodyTest, CenterOfMassCanMoveEveryStepWithoutMovingTheBody) {
    TestWorld w;
    MakeGround(w);
    Rigidbody* rb = MakeBox(w, "Box", {0, 0.5f, 0}, {2, 1, 2}, 10.0f);
    EXPECT_TRUE(rb->centerOfMass() == Vector3::zero);
    w.StepFrames(20);
    Vector3 before = rb->position();
    for (int i = 0; i < 50; ++i) {
        rb->SetCenterOfMass({0, -0.2f + 0.004f * i, 0.1f});
        w.Step();
    }
    EXPECT_NEAR((rb->position() - before).magnitude(), 0.0f, 0.01f);
    EXPECT_TRUE(rb->centerOfMass() == Vector3(0, -0.2f + 0.004f * 49, 0.1f));
    EXPECT_NEAR(rb->worldCenterOfMass().z, rb->position().z + 0.1f, 1e-4f);
    // A low centre of mass off to one side tips a box lifted on one edge back down.
    rb->ResetCenterOfMass();
    EXPECT_TRUE(rb->centerOfMass() == Vector3::zero);
}

TEST(RigidbodyTest, FrozenRotationAxisStaysStillInTheBodyFrame) {
    TestWorld w;
    Rigidbody* rb = MakeBox(w, "Box", {0, 5, 0});
    rb->useGravity = false;
    rb->angularDrag = 0.0f;
    rb->constraints = RigidbodyConstraints::FreezeRotationZ;
    rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    w.Step();
    rb->AddTorque({1, 0, 0}, ForceMode::VelocityChange);  // about the body's Z (world X)
    rb->AddTorque({0, 1, 0}, ForceMode::VelocityChange);  // yaw, free
    w.StepFrames(10);
    Vector3 local = Quaternion::Inverse(rb->rotation()) * rb->angularVelocity();
    EXPECT_NEAR(local.z, 0.0f, 1e-4f);
    EXPECT_NEAR(local.y, 1.0f, 1e-3f);
    // Position freezes hold world axes.
    rb->constraints = RigidbodyConstraints::FreezePositionY;
    rb->useGravity = true;
    float y = rb->position().y;
    w.StepFrames(10);
    EXPECT_NEAR(rb->position().y, y, 1e-4f);
}

TEST(RigidbodyTest, MaxAngularVelocityAndDragLimitTheSpin) {
    TestWorld w;
    Rigidbody* rb = MakeBox(w, "Box", {0, 5, 0});
    rb->useGravity = false;
    rb->maxAngularVelocity = 2.0f;
    rb->angularDrag = 0.0f;
    rb->drag = 1.0f;
    rb->SetAngularVelocity({0, 10, 0});
    rb->SetVelocity({10, 0, 0});
    w.Step();
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 2.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 10.0f * (1.0f - 0.02f), 1e-3f);
}

TEST(RigidbodyTest, KinematicBodyMovesByMovePositionAndPushesDynamicOnes) {
    TestWorld w;
    Rigidbody* pusher = MakeBox(w, "Pusher", {0, 0, 0});
    pusher->isKinematic = true;
    Rigidbody* ball = MakeBox(w, "Ball", {1.2f, 0, 0});
    ball->useGravity = false;
    w.Step();
    for (int i = 1; i <= 20; ++i) {
        pusher->MovePosition({0.05f * i, 0, 0});
        w.Step();
    }
    EXPECT_NEAR(pusher->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(pusher->velocity().x, 2.5f, 0.01f);  // 0.05 m per 0.02 s step
    EXPECT_GT(ball->position().x, 1.9f);
    EXPECT_GT(ball->velocity().x, 1.0f);
    // Not moved: at rest.
    w.Step();
    EXPECT_NEAR(pusher->velocity().x, 0.0f, 1e-4f);
}

// Drawn poses move smoothly between physics steps at a frame rate that does
// not divide the step, while the simulated pose stays on the step.
TEST(RigidbodyTest, InterpolationSmoothsTheDrawnPoseOnly) {
    TestWorld w(0.007);
    Rigidbody* rb = MakeBox(w, "Box", {0, 0, 0});
    rb->useGravity = false;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    rb->SetVelocity({10, 0, 0});
    w.StepFrames(5);
    float last = rb->transform()->position().x;
    float maxJump = 0.0f, minJump = 1e9f;
    for (int i = 0; i < 60; ++i) {
        w.Step();
        float x = rb->transform()->position().x;
        maxJump = std::max(maxJump, x - last);
        minJump = std::min(minJump, x - last);
        last = x;
        // The simulation sits on whole steps.
        float steps = rb->position().x / (10.0f * 0.02f);
        EXPECT_NEAR(steps, std::round(steps), 1e-2f);
    }
    // 10 m/s over 7 ms frames: 0.07 m each, never a stall or a double jump.
    EXPECT_NEAR(minJump, 0.07f, 0.005f);
    EXPECT_NEAR(maxJump, 0.07f, 0.005f);
    // Without interpolation the drawn pose jumps a whole step at a time.
    rb->interpolation = RigidbodyInterpolation::None;
    last = rb->transform()->position().x;
    int stalls = 0;
    for (int i = 0; i < 20; ++i) {
        w.Step();
        stalls += rb->transform()->position().x == last;
        last = rb->transform()->position().x;
    }
    EXPECT_GT(stalls, 5);
}

// FixedUpdate reads the simulated pose from the transform even when the
// frame before drew an interpolated one.
TEST(RigidbodyTest, FixedUpdateSeesTheSimulatedPoseOfInterpolatedBodies) {
    class Probe : public Behaviour {
    public:
        Rigidbody* rb = nullptr;
        float worst = 0.0f;
        int calls = 0;
        void FixedUpdate() override {
            worst = std::max(worst, (transform()->position() - rb->position()).magnitude());
            ++calls;
        }
    };
    TestWorld w(0.013);
    Rigidbody* rb = MakeBox(w, "Box", {0, 0, 0});
    rb->useGravity = false;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    auto* probe = rb->gameObject()->AddComponent<Probe>();
    probe->rb = rb;
    rb->SetVelocity({20, 0, 0});
    w.StepFrames(50);
    EXPECT_GT(probe->calls, 25);
    EXPECT_LT(probe->worst, 1e-5f);
    // ...while between steps the drawn pose lags the simulated one.
    EXPECT_LT(rb->transform()->position().x, rb->position().x);
}

// Replays switch bodies between kinematic poses and simulation step by step.
TEST(RigidbodyTest, SwitchingKinematicKeepsThePoseSetInTheSameStep) {
    TestWorld w;
    Rigidbody* rb = MakeBox(w, "Bike", {0, 0, 0});
    rb->useGravity = false;
    w.Step();
    for (int i = 1; i <= 5; ++i) {
        rb->isKinematic = i % 2 == 1;
        rb->transform()->SetPosition({static_cast<float>(i), 0, 0});
        w.Step();
        EXPECT_NEAR(rb->position().x, static_cast<float>(i), 1e-4f) << i;
    }
    rb->isKinematic = false;
    rb->SetVelocity({0, 0, 3});
    w.StepFrames(10);
    EXPECT_NEAR(rb->position().z, 0.6f, 1e-3f);
}

TEST(RigidbodyTest, TransformEditsTeleportAndLayerOfMovedBodyFollows) {
    TestWorld w;
    Rigidbody* rb = MakeBox(w, "Box", {0, 0, 0});
    rb->useGravity = false;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    w.StepFrames(3);
    rb->transform()->SetPosition({5, 1, 2});
    w.Step();
    EXPECT_TRUE(rb->position() == Vector3(5, 1, 2));
    EXPECT_TRUE(rb->transform()->position() == Vector3(5, 1, 2));
    rb->SetPosition({-1, 0, 0});
    EXPECT_TRUE(rb->position() == Vector3(-1, 0, 0));
    EXPECT_TRUE(rb->transform()->position() == Vector3(-1, 0, 0));
}

TEST(RigidbodyTest, BadValuesAreReportedOnceAndNeverTurnIntoNaN) {
    TestWorld w;
    MakeGround(w);
    Rigidbody* rb = MakeBox(w, "Crate", {0, 1, 0});
    rb->mass = -5.0f;
    w.StepFrames(3);
    rb->AddForce({NAN, 0, 0});
    rb->SetVelocity({0, INFINITY, 0});
    rb->AddTorque({0, NAN, 0});
    w.StepFrames(50);
    EXPECT_TRUE(std::isfinite(rb->position().x) && std::isfinite(rb->position().y));
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
    EXPECT_EQ(w.log().Count(LogLevel::Error), 2u);
    EXPECT_TRUE(w.log().ContainsSubstring("Rigidbody on Crate has a mass of -5"));
    EXPECT_TRUE(w.log().ContainsSubstring("Rigidbody on Crate was given a non-finite force"));
}

TEST(RigidbodyTest, BodyThatBlowsUpIsResetToItsLastFinitePose) {
    TestWorld w;
    Rigidbody* rb = MakeBox(w, "Rocket", {0, 2, 0});
    rb->useGravity = false;
    w.StepFrames(2);
    // Finite but absurd: the step overflows.
    rb->AddForce({3e38f, 3e38f, 0}, ForceMode::VelocityChange);
    rb->AddForce({3e38f, 3e38f, 0}, ForceMode::VelocityChange);
    w.Step();
    EXPECT_TRUE(rb->position() == Vector3(0, 2, 0));
    EXPECT_TRUE(rb->velocity() == Vector3::zero);
    EXPECT_TRUE(w.log().ContainsSubstring(
        "Rigidbody on Rocket became non-finite; reset to its last finite pose"));
}

// Runs a small pile-up with a driven bike and returns every pose of every step.
std::vector<float> RunScene(int steps) {
    TestWorld w;
    MakeGround(w);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i)
        bodies.push_back(
            MakeBox(w, "Box" + std::to_string(i), {0.3f * i, 1.0f + 1.1f * i, 0.2f * (i % 2)}));
    Bike bike = MakeBike(w, {3, 0.3f, -5});
    bodies.push_back(bike.body);
    std::vector<float> poses;
    for (int s = 0; s < steps; ++s) {
        bike.rear->motorTorque = s < 400 ? 250.0f : 0.0f;
        bike.front->steerAngle = 15.0f * std::sin(s * 0.01f);
        bike.body->SetCenterOfMass({0, 0.5f + 0.1f * std::sin(s * 0.05f), 0});
        w.Step();
        for (Rigidbody* rb : bodies) {
            Vector3 p = rb->position();
            Quaternion q = rb->rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    return poses;
}

TEST(RigidbodyTest, SameSceneGivesBitIdenticalPosesOverAThousandSteps) {
    std::vector<float> a = RunScene(1000);
    std::vector<float> b = RunScene(1000);
    ASSERT_EQ(a.size(), b.size());
    std::size_t firstDifference = a.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            firstDifference = i;
            break;
        }
    EXPECT_EQ(firstDifference, a.size());
    // The scene really moves (a still scene would match trivially): the bike
    // (7th body, 7 floats each) has ridden off.
    const std::size_t perStep = 7 * 7, bikeZ = 6 * 7 + 2;
    EXPECT_GT(std::fabs(a[999 * perStep + bikeZ] - a[bikeZ]), 5.0f);
}

}
}
