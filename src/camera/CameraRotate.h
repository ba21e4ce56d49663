#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace leanline {

// The showroom's orbit camera: drag to turn round the target, scroll (or
// pinch with two fingers, or Alt+Ctrl+middle drag) to zoom, and a slow circle
// by itself once left alone. Re-reads its pose each time it is enabled.
class CameraRotate : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraRotate";

    engine::Ref<engine::Transform> targetObject;  // none: a "Cam Target" is made
    engine::Vector3 targetOffset;
    float averageDistance = 5.0f;  // m
    float maxDistance = 20.0f;     // m
    float minDistance = 0.6f;      // m
    float xSpeed = 200.0f;
    float ySpeed = 200.0f;
    int yMinLimit = -80;  // degrees
    int yMaxLimit = 80;   // degrees
    int zoomSpeed = 40;
    float zoomDampening = 5.0f;
    float rotateOnOff = 1.0f;  // idle seconds before the circle; 0 or less: never
    // Pinch: distance change between two fingers, in pixels, per scroll step.
    float pinchPixelsPerStep = 40.0f;

    float xDeg = 0, yDeg = 0;
    float currentDistance = 0, desiredDistance = 0;
    engine::Quaternion currentRotation, desiredRotation, rotation;
    engine::Vector3 position;
    float idleTimer = 0;
    float idleSmooth = 0;

    static void Reflect(engine::FieldList<CameraRotate>& f);

    void OnEnable() override;
    void LateUpdate() override;
    void Init();

private:
    float lastPinch_ = -1;
};

}
