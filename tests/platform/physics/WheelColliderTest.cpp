#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsScene.h"
#include "platform/physics/Physics.h"

namespace engine::test {
namespace {

class WheelColliderTest : public ::testing::Test {
protected:
    TestWorld w;
    Bike bike;
    void SetUp() override {
        MakeGround(w, "Track", {400, 1, 400});
        bike = MakeBike(w, {0, 0.0f, 0});
        w.StepFrames(100);  // settle on the suspension
    }
    float ForwardSpeed() const {
        return Vector3::Dot(bike.body->velocity(), bike.root->transform()->forward());
    }
};

TEST_F(WheelColliderTest, RestsOnItsSuspension) {
    ASSERT_TRUE(bike.front->isGrounded());
    ASSERT_TRUE(bike.rear->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(bike.rear->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->name(), "Ground");
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // Two wheels carry the weight between them.
    EXPECT_NEAR(hit.force, 200.0f * 9.81f / 2.0f, 20.0f);
    EXPECT_LT(bike.body->velocity().magnitude(), 0.05f);
    // The visual wheel stands on the ground.
    Vector3 p;
    Quaternion q;
    bike.rear->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.3f, 0.01f);
    EXPECT_NEAR(bike.rear->rpm(), 0.0f, 1.0f);
    EXPECT_NEAR(hit.forwardSlip, 0.0f, 0.02f);
}

TEST_F(WheelColliderTest, MotorTorqueAcceleratesBrakeStopsSteeringTurns) {
    // Within the tyre's grip (about 300 N m at this load); more spins the wheel.
    bike.rear->motorTorque = 250.0f;
    w.StepFrames(100);
    // 830 N at the tyre pushes the body and spins up both heavy wheels
    // (150 kg each: as much again as the body): about 2.4 m/s^2.
    float speed = ForwardSpeed();
    EXPECT_GT(speed, 3.5f);
    EXPECT_GT(bike.rear->rpm(), 0.0f);
    // The rear wheel rolls at about the ground speed (r = 0.3 m).
    EXPECT_NEAR(bike.rear->rpm() * 2.0f * 3.14159f / 60.0f * 0.3f, speed, 0.3f * speed);
    EXPECT_GT(bike.front->rpm(), 0.0f);
    WheelHit hit;
    ASSERT_TRUE(bike.rear->GetGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0.0f);  // driving slip is negative

    // Steer right: the bike yaws right (towards +X) and moves that way.
    bike.rear->motorTorque = 100.0f;
    bike.front->steerAngle = 20.0f;
    float yawBefore = bike.root->transform()->eulerAngles().y;
    float xBefore = bike.root->transform()->position().x;
    w.StepFrames(50);
    float yaw = bike.root->transform()->eulerAngles().y;
    EXPECT_GT(std::fmod(yaw - yawBefore + 360.0f, 360.0f), 10.0f);
    EXPECT_LT(std::fmod(yaw - yawBefore + 360.0f, 360.0f), 180.0f);
    EXPECT_GT(bike.root->transform()->position().x, xBefore + 0.5f);

    // Brake: comes to a stop and stays.
    bike.front->steerAngle = 0.0f;
    bike.rear->motorTorque = 0.0f;
    bike.rear->brakeTorque = 1500.0f;
    bike.front->brakeTorque = 1500.0f;
    w.StepFrames(200);
    EXPECT_LT(bike.body->velocity().magnitude(), 0.1f);
    EXPECT_NEAR(bike.rear->rpm(), 0.0f, 1.0f);
}

// Fast and pushed down hard, on a low centre of mass: the ride stays level
// and both wheels stay loaded every step.
TEST_F(WheelColliderTest, RidesSteadilyAtSpeedWithDownforce) {
    bike.body->SetCenterOfMass({0, 0.35f, 0});
    float minLoad = 1e9f, maxPitch = 0.0f, speed = 0.0f;
    for (int i = 0; i < 200; ++i) {
        speed = bike.body->velocity().magnitude();
        bike.rear->motorTorque = 250.0f;
        bike.body->AddForce(bike.root->transform()->forward() * 2000.0f);
        bike.body->AddForce(-bike.root->transform()->up() * 100.0f * speed);
        w.Step();
        if (i < 20) continue;
        WheelHit front, rear;
        ASSERT_TRUE(bike.front->GetGroundHit(front)) << i;
        ASSERT_TRUE(bike.rear->GetGroundHit(rear)) << i;
        minLoad = std::min({minLoad, front.force, rear.force});
        float pitch = bike.root->transform()->eulerAngles().x;
        maxPitch = std::max(maxPitch, std::min(pitch, 360.0f - pitch));
    }
    EXPECT_GT(speed, 25.0f);  // 4 s of about 2300 N on 200 kg plus two heavy wheels
    EXPECT_GT(minLoad, 500.0f);
    EXPECT_LT(maxPitch, 3.0f);
}

TEST_F(WheelColliderTest, SidewaysSkidShowsSideSlip) {
    bike.rear->motorTorque = 250.0f;
    w.StepFrames(60);
    WheelHit hit;
    ASSERT_TRUE(bike.rear->GetGroundHit(hit));
    EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.05f);
    // Thrown sideways to the right while riding.
    bike.body->SetVelocity(bike.body->velocity() + bike.root->transform()->right() * 6.0f);
    w.Step();
    ASSERT_TRUE(bike.rear->GetGroundHit(hit));
    EXPECT_GT(hit.sidewaysSlip, 0.2f);
    ASSERT_TRUE(bike.front->GetGroundHit(hit));
    EXPECT_GT(hit.sidewaysSlip, 0.2f);
    // The tyres pull the slide back in.
    w.StepFrames(40);
    ASSERT_TRUE(bike.rear->GetGroundHit(hit));
    EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.1f);
}

TEST_F(WheelColliderTest, WheelInTheAirReportsNoGroundAndStillSpins) {
    bike.body->SetPosition({0, 5, 0});
    bike.rear->motorTorque = 100.0f;
    w.Step();
    WheelHit hit;
    hit.force = 123.0f;
    EXPECT_FALSE(bike.rear->isGrounded());
    EXPECT_FALSE(bike.rear->GetGroundHit(hit));
    EXPECT_TRUE(hit.normal == Vector3::zero);
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_GT(bike.rear->rpm(), 0.0f);
    EXPECT_NEAR(bike.rear->compression(), 0.0f, 1e-6f);
}

// Replays pose bikes kinematically: the wheels keep rolling with the motion.
TEST_F(WheelColliderTest, KinematicBodyWheelsRollWithTheMotion) {
    bike.body->isKinematic = true;
    Vector3 start = bike.body->position();
    for (int i = 1; i <= 30; ++i) {
        bike.body->MovePosition(start + Vector3(0, 0, 0.1f * i));  // 5 m/s
        w.Step();
    }
    EXPECT_TRUE(bike.rear->isGrounded());
    float rimSpeed = bike.rear->rpm() * 2.0f * 3.14159265f / 60.0f * 0.3f;
    EXPECT_NEAR(rimSpeed, 5.0f, 0.05f);
    Vector3 p;
    Quaternion q;
    bike.front->GetWorldPose(p, q);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(q.w));
}

TEST(WheelColliderBadInput, WheelWithoutBodyOrWithBadSizesIsReportedOnce) {
    TestWorld w;
    MakeGround(w);
    GameObject* lone = w.Create("Lone");
    auto* wheel = lone->AddComponent<WheelCollider>();
    Bike bike = MakeBike(w, {5, 0, 0});
    bike.rear->radius = -1.0f;
    bike.rear->suspensionDistance = -0.5f;
    bike.front->motorTorque = NAN;
    w.StepFrames(30);
    EXPECT_FALSE(wheel->isGrounded());
    EXPECT_EQ(w.log().Count("WheelCollider on Lone has no Rigidbody above it; it does nothing"),
              1u);
    EXPECT_TRUE(w.log().ContainsSubstring("WheelCollider on Bike/RearWheel has radius -1"));
    EXPECT_TRUE(w.log().ContainsSubstring(
        "WheelCollider on Bike/RearWheel has a negative suspension distance"));
    EXPECT_EQ(w.log().Count("WheelCollider on Bike/FrontWheel has a non-finite setting; the "
                            "wheel is skipped"),
              1u);
    EXPECT_TRUE(std::isfinite(bike.body->position().y));
    EXPECT_TRUE(std::isfinite(bike.rear->rpm()));
}

TEST(WheelFrictionCurveTest, RisesToTheExtremumThenFallsToTheAsymptote) {
    WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case {
        float slip, value;
    } cases[] = {{0.0f, 0.0f},  {0.2f, 0.75f}, {0.4f, 1.0f}, {-0.4f, 1.0f},
                 {0.6f, 0.75f}, {0.8f, 0.5f},  {5.0f, 0.5f}};
    for (const Case& k : cases)
        EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-5f) << k.slip;
}

}
}
