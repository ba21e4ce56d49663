#pragma once

#include <vector>

#include "camera/CloseRacerHider.h"
#include "control/ChaseCameraSeam.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "race/ChildCameraPosition.h"

namespace engine {
class Rigidbody;
}

namespace leanline {

// The camera that rides with the player: a damped chase view, fixed mounts on
// the bike and a first-person seat to look around from. Distances in world
// units, angles in degrees, rates per second.
class PlayerCamera : public engine::Behaviour, public ChaseCameraSeam {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "PlayerCamera";

    using CameraMode = leanline::CameraMode;

    CameraMode cameraMode = CameraMode::Chase;
    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<engine::GameObject> target;
    float distance = 5.0f;
    float height = 1.5f;
    float lookAtHeight = 0.5f;
    float heightDamping = 5.0f;
    float rotationDamping = 2.5f;
    float distanceZoomSpeed = 5.0f;
    float distanceMultiplier = 0.05f;  // extra distance per m/s
    bool distanceBasedOnVelocity = true;
    float currentDistance = 0.0f;
    float wantedRotationAngle = 0.0f;
    float wantedHeight = 0.0f;
    float currentRotationAngle = 45.0f;
    float currentHeight = 0.0f;
    engine::Quaternion currentRotation = engine::Quaternion::identity;
    engine::Vector3 wantedPosition;
    // The target's velocity in its own axes, m/s.
    engine::Vector3 velocityDir;
    bool lookLeft = false;
    bool lookRight = false;
    bool lookBack = false;
    float xSpeed = 100.0f;  // degrees per second per unit of input
    float ySpeed = 100.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 30.0f;
    float xMinLimit = -60.0f;
    float xMaxLimit = 60.0f;
    float x = 0.0f;
    float y = 0.0f;
    bool allowOrbit = true;
    bool autoSnapRotation = true;
    float orbitX = 0.0f;
    float orbitY = 0.0f;
    float autoSnapTimer = 0.0f;  // s without look input
    std::vector<engine::Ref<engine::GameObject>> fixedCamPosition;
    int index = -1;

    static void Reflect(engine::FieldList<PlayerCamera>& f);

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    void SwitchCameras() override;

    // ChaseCameraSeam
    void SetLook(bool left, bool right, bool back) override {
        lookLeft = left;
        lookRight = right;
        lookBack = back;
    }
    void SetOrbit(float x, float y) override {
        orbitX = x;
        orbitY = y;
    }
    float ForwardTravel() const override { return velocityDir.z; }
    static float ClampAngle(float angle, float min, float max);

    // The camera laws for one frame of `dt` seconds (LateUpdate runs them).
    void Chase(float dt);
    void FixedView();
    void FirstPerson(float dt);

    // A mount's rotation with its roll taken out: the bike leans into a bend,
    // the view from it keeps the horizon level (heading and pitch follow).
    static engine::Quaternion Levelled(const engine::Quaternion& mountRotation);

    // Other racers too close to this camera to be drawn (see CloseRacerHider).
    CloseRacerHider closeRacers;
};

}
