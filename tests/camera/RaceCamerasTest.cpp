/*
 * Runs the race cameras by stepping a world or calling their update laws directly, then checks
 * where they stand, which one is enabled and what is drawn. CameraManager chooses the active
 * camera and carries the sound listener to it, while PlayerCamera chases the bike or looks from
 * mounts on it. The cinematic and orbit cameras place themselves around the same tagged bike.
 * Tests step the world first so that the components can find the bike; direct calls to Chase or
 * FirstPerson with 0.02 s then advance that law alone while the rest of the world stands still.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/CameraManager.h"
#include "camera/CinematicCamera.h"
#include "camera/OrbitAroundCamera.h"
#include "camera/PlayerCamera.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "race/ChildCameraPosition.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Vector3;

class RaceCameraTest : public ::testing::Test {
protected:
    GameObject* MakeCamera(const std::string& name) {
        GameObject* go = world.Create(name);
        go->AddComponent<engine::Camera>();
        return go;
    }
    // The player's bike: a kinematic body so the test moves it by hand.
    GameObject* MakePlayer(std::vector<CameraMode> mounts = {}) {
        GameObject* bike = world.Create("Bike");
        bike->tag = "Player";
        auto* body = bike->AddComponent<engine::Rigidbody>();
        // Without gravity the bike stays at the origin, from which the camera distances and
        // heights are measured.
        body->useGravity = false;
        for (size_t i = 0; i < mounts.size(); ++i) {
            GameObject* mount = world.Create("Mount " + std::to_string(i), bike);
            // Mount i sits 0.3 × i forward, so no two mounts share a place. The order in which
            // they are made is the order the switching tests expect.
            mount->transform()->SetLocalPosition({0, 1.2f, 0.3f * static_cast<float>(i)});
            mount->AddComponent<ChildCameraPosition>()->mode = mounts[i];
        }
        return bike;
    }
    engine::test::TestWorld world;
};

TEST_F(RaceCameraTest, ActivationEnablesOneCameraAndCarriesTheListener) {
    GameObject* gridCam = MakeCamera("Grid Camera");
    GameObject* playerCam = MakeCamera("Player Camera");
    GameObject* replayCam = MakeCamera("Replay Camera");
    GameObject* stray = world.Create("Old Listener");
    stray->AddComponent<engine::AudioListener>();
    GameObject* managerObject = world.Create("Camera Manager");
    // The object stays inactive while its cameras are assigned, so the manager starts with them
    // already in place.
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<CameraManager>();
    manager->startingGridCamera = gridCam->GetComponent<engine::Camera>();
    manager->playerCamera = playerCam->GetComponent<engine::Camera>();
    manager->cinematicCamera = replayCam->GetComponent<engine::Camera>();
    managerObject->SetActive(true);
    world.Step();
    // One listener must remain in the scene even though a stray one existed before the manager
    // started.
    EXPECT_EQ(world.world().FindObjectsOfType<engine::AudioListener>(true).size(), 1u);
    // The test never fills this list, so the manager must have gathered it from its three camera
    // fields.
    EXPECT_EQ(manager->cameraList.size(), 3u);

    manager->ActivateStartingGridCamera();
    EXPECT_TRUE(gridCam->GetComponent<engine::Camera>()->enabled());
    EXPECT_FALSE(playerCam->GetComponent<engine::Camera>()->enabled());
    EXPECT_EQ(manager->audioListener->transform()->parent(), gridCam->transform());

    manager->ActivatePlayerCamera();
    EXPECT_FALSE(gridCam->GetComponent<engine::Camera>()->enabled());
    EXPECT_TRUE(playerCam->GetComponent<engine::Camera>()->enabled());
    EXPECT_EQ(manager->audioListener->transform()->parent(), playerCam->transform());
    // Being a child of the camera is not enough: a leftover offset would have the sound heard from
    // somewhere beside it.
    EXPECT_EQ(manager->audioListener->transform()->localPosition(), Vector3::zero);

    manager->finishCinematicCamera = nullptr;
    manager->ActivateFinishCinematicCamera();
    EXPECT_TRUE(playerCam->GetComponent<engine::Camera>()->enabled()) << "no rig: nothing changes";
    GameObject* rig = MakeCamera("Finish Rig");
    // The rig starts switched off, so finding it active shows that the manager turned on the whole
    // object and not just its camera.
    rig->SetActive(false);
    manager->finishCinematicCamera = rig;
    manager->ActivateFinishCinematicCamera();
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_FALSE(playerCam->GetComponent<engine::Camera>()->enabled());
}

TEST_F(RaceCameraTest, ChaseStartsAtTheRacerAndPullsBackWithSpeed) {
    GameObject* bike = MakePlayer();
    auto* chase = MakeCamera("Player Camera")->AddComponent<PlayerCamera>();
    world.Step();
    ASSERT_EQ(chase->target.get(), bike);
    EXPECT_NEAR(chase->currentDistance, 0.5f, 1e-4f) << "one frame of pulling back from 0";
    world.StepSeconds(3.0);
    EXPECT_NEAR(chase->currentDistance, 5.0f, 0.01f);
    Vector3 offset = bike->transform()->position() - chase->transform()->position();
    // Distance is measured over the ground and height is checked on its own, so an error in one
    // cannot hide in the other.
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 5.0f, 0.05f);
    EXPECT_NEAR(chase->transform()->position().y, 1.5f, 0.05f);

    // The body is made dynamic here so that it can carry a velocity. The world is not stepped in
    // the loop, so the bike stays put while the chase law reads 30 m/s.
    bike->GetComponent<engine::Rigidbody>()->isKinematic = false;
    for (int i = 0; i < 200; ++i) {
        // Held at 30 m/s along +z; the chase law reads the body's velocity.
        bike->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 30});
        chase->Chase(0.02f);
    }
    // At 30 m/s the camera settles 1.5 further back than the 5 it keeps at rest.
    EXPECT_NEAR(chase->currentDistance, 6.5f, 0.01f);
}

TEST_F(RaceCameraTest, LookRequestsTurnTheChaseAndLookBackWins) {
    MakePlayer();
    auto* chase = MakeCamera("Player Camera")->AddComponent<PlayerCamera>();
    world.StepFrames(2);
    chase->lookLeft = true;
    // Both requests are set at once, so a wanted angle of 180 shows that looking back takes
    // precedence over looking left.
    chase->lookBack = true;
    chase->Chase(0.02f);
    EXPECT_FLOAT_EQ(chase->wantedRotationAngle, 180.0f);
    // The camera swings round gradually, and 400 calls of 0.02 s give it eight seconds to arrive.
    // It starts near z = -5 and should end near +5.
    for (int i = 0; i < 400; ++i)
        chase->Chase(0.02f);
    Vector3 camera = chase->transform()->position();
    EXPECT_GT(camera.z, 4.5f) << "looking back puts the camera in front of the bike";
}

TEST_F(RaceCameraTest, MountCycleInARaceAndInAReplay) {
    MakePlayer({CameraMode::Fixed, CameraMode::FirstPerson});
    GameObject* playerCam = MakeCamera("Player Camera");
    auto* chase = playerCam->AddComponent<PlayerCamera>();
    GameObject* replayCam = MakeCamera("Replay Camera");
    auto* manager = world.Create("Camera Manager")->AddComponent<CameraManager>();
    manager->playerCamera = playerCam->GetComponent<engine::Camera>();
    manager->cinematicCamera = replayCam->GetComponent<engine::Camera>();
    manager->cameraList = {manager->playerCamera, manager->cinematicCamera};
    world.StepFrames(2);
    ASSERT_EQ(chase->fixedCamPosition.size(), 2u);
    std::vector<CameraMode> modes;
    for (int i = 0; i < 4; ++i) {
        chase->SwitchCameras();
        modes.push_back(chase->cameraMode);
    }
    // The cycle visits the mounts in order, then the chase view, and then begins again, so the
    // fourth switch lands on the first mount.
    EXPECT_EQ(modes, (std::vector<CameraMode>{CameraMode::Fixed, CameraMode::FirstPerson,
                                              CameraMode::Chase, CameraMode::Fixed}));
    // The fourth switch left the view on Fixed, so two more pass through FirstPerson and end on
    // Chase, where the replay part has to begin.
    chase->SwitchCameras();
    chase->SwitchCameras();  // back to the chase camera

    auto* race = world.Create("Race Manager")->AddComponent<RaceManager>();
    // The state is written by hand and the world is not stepped afterwards, so the race manager
    // gets no turn to change it.
    race->_raceState = RaceState::Replay;
    manager->ActivateCinematicCamera();
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        manager->SwicthBetweenReplayCameras();
        // The enabled camera is asked first because the player camera keeps its mode while it is
        // off, and that mode alone would be misleading.
        if (replayCam->GetComponent<engine::Camera>()->enabled())
            seen.push_back("cinematic");
        else
            seen.push_back(std::string(engine::EnumName(chase->cameraMode)));
    }
    // In a replay the cinematic camera is one more stop, so four presses lead from it through the
    // three player views and back to it.
    EXPECT_EQ(seen, (std::vector<std::string>{"Chase", "Fixed", "FirstPerson", "cinematic"}));
}

TEST_F(RaceCameraTest, FirstPersonClampsAndSnapsBack) {
    MakePlayer({CameraMode::FirstPerson});
    auto* chase = MakeCamera("Player Camera")->AddComponent<PlayerCamera>();
    world.StepFrames(2);
    chase->SwitchCameras();
    ASSERT_EQ(chase->cameraMode, CameraMode::FirstPerson);
    chase->orbitY = -1.0f;  // pitch input, 100 degrees per second
    chase->orbitX = 1.0f;
    // Fifty calls make one second, in which 100 degrees per second would carry the pitch to 100;
    // stopping at 30 shows the limit at work. The negative input raises y.
    for (int i = 0; i < 50; ++i)
        chase->FirstPerson(0.02f);
    EXPECT_FLOAT_EQ(chase->y, 30.0f);
    EXPECT_FLOAT_EQ(chase->x, 60.0f);
    chase->orbitX = chase->orbitY = 0.0f;
    // This is 0.98 s without input, one call short of the second after which the view may return.
    for (int i = 0; i < 49; ++i)
        chase->FirstPerson(0.02f);
    EXPECT_FLOAT_EQ(chase->x, 60.0f) << "still held until a second without input";
    // Three more seconds let the view ease back. It approaches the centre gradually, so it is only
    // asked to be within 5 degrees.
    for (int i = 0; i < 150; ++i)
        chase->FirstPerson(0.02f);
    EXPECT_LT(std::abs(chase->x), 5.0f);
    EXPECT_LT(std::abs(chase->y), 5.0f);
}

// The bike leans 30 degrees into a bend: the views from its mounts keep the
// horizon level and still look where the bike heads, pitched as it is.
TEST_F(RaceCameraTest, MountViewsKeepTheHorizonLevelWhenTheBikeLeans) {
    GameObject* bike = MakePlayer({CameraMode::Fixed, CameraMode::FirstPerson});
    auto* chase = MakeCamera("Player Camera")->AddComponent<PlayerCamera>();
    world.StepFrames(2);
    bike->transform()->SetRotation(engine::Quaternion::Euler(5.0f, 40.0f, 30.0f));
    // Leaning turns the bike about its own forward axis, so this direction contains the pitch and
    // the yaw but not the 30 degrees of lean.
    const Vector3 heading = bike->transform()->forward();
    // The expected modes follow the order of the mounts, since each switch moves on to the next
    // one.
    for (CameraMode expected : {CameraMode::Fixed, CameraMode::FirstPerson}) {
        chase->SwitchCameras();
        ASSERT_EQ(chase->cameraMode, expected);
        world.StepFrames(1);
        engine::Transform* view = chase->transform();
        EXPECT_NEAR(Vector3::Dot(view->forward(), heading), 1.0f, 1e-3f);
        // No roll: the view's right axis lies flat.
        EXPECT_NEAR(view->right().y, 0.0f, 1e-3f);
        // A flat right axis would also fit a view turned upside down, which this rules out. A
        // pitch of 5 alone gives about 0.996, while keeping the lean of 30 would give about 0.86.
        EXPECT_GT(view->up().y, 0.95f);
    }
}

// A rider who passes through the chase camera (one starting behind, at "GO!")
// is not drawn while it is that close, and is drawn again once past; the
// player's own bike is always drawn, and so is everybody for other cameras.
TEST_F(RaceCameraTest, RidersThroughTheChaseCameraAreHiddenWhileThere) {
    GameObject* player = MakePlayer();
    player->AddComponent<Statistics>();
    engine::Renderer* playerBody =
        world.Create("Body", player)->AddComponent<engine::MeshRenderer>();
    GameObject* rider = world.Create("Rider");
    rider->AddComponent<Statistics>();
    engine::Renderer* riderBody = world.Create("Body", rider)->AddComponent<engine::MeshRenderer>();
    engine::Renderer* riderLamp = world.Create("Lamp", rider)->AddComponent<engine::MeshRenderer>();
    riderLamp->SetEnabled(false);  // switched off by the game: stays off
    GameObject* cameraObject = MakeCamera("Player Camera");
    auto* chase = cameraObject->AddComponent<PlayerCamera>();
    world.StepFrames(30);
    // The rider is placed relative to this position, so the test does not depend on the exact
    // chase distance or height.
    const Vector3 camera = cameraObject->transform()->position();

    rider->transform()->SetPosition(camera - Vector3::up * 0.6f);
    world.StepFrames(1);
    EXPECT_FALSE(riderBody->enabled());
    EXPECT_TRUE(playerBody->enabled());
    // The rider has two renderers, yet the count is 1.
    EXPECT_EQ(chase->closeRacers.hiddenCount(), 1);

    // Just the camera component is switched off; the chase component stays and has to show the
    // riders it had hidden.
    cameraObject->GetComponent<engine::Camera>()->SetEnabled(false);
    world.StepFrames(1);
    EXPECT_TRUE(riderBody->enabled()) << "another camera draws: everybody shows";
    cameraObject->GetComponent<engine::Camera>()->SetEnabled(true);
    world.StepFrames(1);
    EXPECT_FALSE(riderBody->enabled());

    rider->transform()->SetPosition(camera + Vector3::forward * 6.0f);
    world.StepFrames(1);
    EXPECT_TRUE(riderBody->enabled());
    // Showing a rider again must restore what was hidden and no more; enabling each renderer would
    // light the lamp that the game had switched off.
    EXPECT_FALSE(riderLamp->enabled());
    EXPECT_EQ(chase->closeRacers.hiddenCount(), 0);
}

TEST(CameraLaws, ClampAngleWrapsOnceThenClamps) {
    // A single turn is added or taken away before the limits apply: -370 + 360 = -10 and 380 - 360
    // = 20. An angle of 45 needs no wrap and stops at 30.
    EXPECT_FLOAT_EQ(PlayerCamera::ClampAngle(-370.0f, -20.0f, 30.0f), -10.0f);
    EXPECT_FLOAT_EQ(PlayerCamera::ClampAngle(380.0f, -20.0f, 30.0f), 20.0f);
    EXPECT_FLOAT_EQ(PlayerCamera::ClampAngle(45.0f, -20.0f, 30.0f), 30.0f);
    EXPECT_FLOAT_EQ(CinematicCamera::WantedFieldOfView(20.0f), 30.0f);
    EXPECT_FLOAT_EQ(CinematicCamera::WantedFieldOfView(60.0f), 45.0f);
    // The wanted angle does not grow in proportion to the input: doubling it from 60 to 120 adds
    // 7.5 degrees.
    EXPECT_FLOAT_EQ(CinematicCamera::WantedFieldOfView(120.0f), 52.5f);
}

TEST_F(RaceCameraTest, CinematicTakesTheClosestPointTheFirstOnTies) {
    GameObject* bike = MakePlayer();
    GameObject* points = world.Create("Filming Points");
    // The first two points are equally far from the bike at the origin, which creates the tie; the
    // third is much farther away.
    for (Vector3 p : {Vector3(10, 2, 0), Vector3(-10, 2, 0), Vector3(0, 2, 50)}) {
        GameObject* point = world.Create("Point", points);
        point->transform()->SetPosition(p);
    }
    GameObject* cam = MakeCamera("Replay Camera");
    auto* cinematic = cam->AddComponent<CinematicCamera>();
    cinematic->CameraPositionsParent = points;
    world.StepFrames(2);
    EXPECT_EQ(cinematic->closestPosition.get(), points->transform()->GetChild(0)->gameObject());
    // The camera stands exactly on the chosen point, with no easing towards it.
    EXPECT_EQ(cam->transform()->position(), Vector3(10, 2, 0));
    // At z = 45 the third point is about 5.4 away and the other two about 46, so the choice must
    // change within one step.
    bike->transform()->SetPosition({0, 0, 45});
    world.Step();
    EXPECT_EQ(cinematic->closestPosition.get(), points->transform()->GetChild(2)->gameObject());
}

TEST_F(RaceCameraTest, OrbitKeepsTurningWhileThePauseHoldsTime) {
    MakePlayer();
    auto* orbit = MakeCamera("Orbit Camera")->AddComponent<OrbitAroundCamera>();
    // A scale of 0 stops scaled time, so the orbit has to advance on real frame time: 10 degrees
    // in two seconds.
    engine::Time::SetTimeScale(0.0f);
    world.StepSeconds(2.0);
    EXPECT_NEAR(orbit->x, 10.0f, 0.15f);
    // The orbit's centre lies 1 above the bike, and the camera keeps a radius of 7 around it.
    EXPECT_NEAR((orbit->transform()->position() - Vector3(0, 1, 0)).magnitude(), 7.0f, 0.01f);
    // The time scale is shared by the whole process, so leaving it at 0 would freeze the tests
    // that run afterwards.
    engine::Time::SetTimeScale(1.0f);
}

}
}
