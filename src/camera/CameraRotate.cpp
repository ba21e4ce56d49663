/*
 * Orbits a camera around a target: dragging turns it, wheel, pinch or modified drag zooms, and
 * after a rest it turns by itself. Init sets the starting angles and distance; LateUpdate turns
 * input into desired values, eases the actual ones toward them, and derives the position from
 * rotation and distance. While a UI element is selected, a left-button drag ends the frame early,
 * leaving rotation, zoom and position as they were.
 */
#include "camera/CameraRotate.h"

#include <cmath>

#include "camera/MenuCameraRules.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace leanline {

using engine::Input;
using engine::Quaternion;
using engine::Vector3;
using Rules = MenuCameraRules;

void CameraRotate::Reflect(engine::FieldList<CameraRotate>& f) {
    using C = CameraRotate;
    f.Field("targetObject", &C::targetObject);
    f.Field("targetOffset", &C::targetOffset).Unit("m");
    f.Field("averageDistance", &C::averageDistance).Unit("m");
    f.Field("maxDistance", &C::maxDistance).Unit("m");
    f.Field("minDistance", &C::minDistance).Unit("m");
    f.Field("xSpeed", &C::xSpeed);
    f.Field("ySpeed", &C::ySpeed);
    f.Field("yMinLimit", &C::yMinLimit).Range(-90, 90).Unit("degrees");
    f.Field("yMaxLimit", &C::yMaxLimit).Range(-90, 90).Unit("degrees");
    f.Field("zoomSpeed", &C::zoomSpeed);
    f.Field("zoomDampening", &C::zoomDampening);
    f.Field("rotateOnOff", &C::rotateOnOff).Unit("s");
    f.Field("pinchPixelsPerStep", &C::pinchPixelsPerStep).Unit("px");
}

// Runs on each enabling, so a camera switched off and on again returns to averageDistance.
void CameraRotate::OnEnable() {
    Init();
}

void CameraRotate::Init() {
    engine::Transform* self = transform();
    if (!targetObject) {
        engine::GameObject* target = engine::World::current()->CreateGameObject("Cam Target");
        // A target made here lies averageDistance straight ahead, so the camera orbits what it
        // already faces. It is kept in targetObject and reused by later calls.
        target->transform()->SetPosition(self->position() + self->forward() * averageDistance);
        targetObject = target->transform();
    }
    currentDistance = desiredDistance = averageDistance;
    position = self->position();
    rotation = currentRotation = desiredRotation = self->rotation();
    xDeg = Vector3::Angle(Vector3::right, self->right());
    yDeg = Vector3::Angle(Vector3::up, self->up());
    position =
        targetObject->position() - (rotation * Vector3::forward * currentDistance + targetOffset);
    idleTimer = idleSmooth = 0;
    // -1 means no pinch is under way, so the first frame with two fingers only records their
    // spread and does not jump the zoom.
    lastPinch_ = -1;
}

void CameraRotate::LateUpdate() {
    if (!targetObject) return;
    engine::Transform* self = transform();
    // A fixed step, not the frame time: turning, easing and the idle timer advance by the same
    // amount per call.
    const float step = Rules::kStep;
    float scroll = Input::GetAxis("Mouse ScrollWheel");
    // Two fingers: their spreading apart zooms in like a wheel step forward.
    bool pinching = Input::touchCount() >= 2;
    if (pinching) {
        float spread = (Input::GetTouch(0).position - Input::GetTouch(1).position).magnitude();
        // With pinchPixelsPerStep at 50, fingers going from 200 to 250 px apart add 1 to scroll.
        // The check above zero also avoids dividing by zero.
        if (lastPinch_ >= 0 && pinchPixelsPerStep > 0)
            scroll += (spread - lastPinch_) / pinchPixelsPerStep;
        lastPinch_ = spread;
    } else {
        lastPinch_ = -1;
    }

    // Tested before the plain left drag, so this combination zooms even if the left button is down
    // too.
    if (Input::GetMouseButton(2) && Input::GetKey(engine::KeyCode::LeftAlt) &&
        Input::GetKey(engine::KeyCode::LeftControl)) {
        desiredDistance = Rules::DragZoom(desiredDistance, Input::GetAxis("Mouse Y"),
                                          static_cast<float>(zoomSpeed));
    } else if (Input::GetMouseButton(0) && !pinching) {
        // A press that selected a button or other UI element turns nothing.
        if (auto* events = engine::ui::EventSystem::current();
            events && events->currentSelectedGameObject())
            return;
        xDeg += Input::GetAxis("Mouse X") * xSpeed * step;
        yDeg -= Input::GetAxis("Mouse Y") * ySpeed * step;
        yDeg =
            Rules::ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        desiredRotation = Quaternion::Euler(yDeg, xDeg, 0);
        rotation = Quaternion::Lerp(self->rotation(), desiredRotation, zoomDampening * step);
        self->SetRotation(rotation);
        // Dragging restarts the idle wait, so the automatic turn begins only after a full pause.
        idleTimer = idleSmooth = 0;
    } else {
        idleTimer += step;
        // A rotateOnOff of zero or less turns the automatic rotation off.
        if (rotateOnOff > 0 && rotateOnOff < idleTimer) {
            idleSmooth = Rules::IdleRamp(idleSmooth, idleTimer, rotateOnOff);
            xDeg += Rules::IdleYaw(idleSmooth, xSpeed);
        }
        yDeg =
            Rules::ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        desiredRotation = Quaternion::Euler(yDeg, xDeg, 0);
        // Easing continues after the button is released, at twice the drag factor, so an
        // unfinished turn still settles on the desired angles.
        rotation = Quaternion::Lerp(self->rotation(), desiredRotation, zoomDampening * step * 2);
        self->SetRotation(rotation);
    }
    desiredDistance = Rules::ScrollZoom(desiredDistance, scroll, static_cast<float>(zoomSpeed),
                                        minDistance, maxDistance);
    // The cap at 1 prevents overshoot. Going from 10 to 5, a factor of 0.1 gives 9.5, while an
    // uncapped 1.5 would give 2.5, past the goal.
    currentDistance = currentDistance +
                      (desiredDistance - currentDistance) * std::fmin(1.0f, zoomDampening * step);
    // Uses the eased rotation, so position and view stay in step during a turn. The offset is
    // subtracted in world axes: a positive y lowers the camera.
    position =
        targetObject->position() - (rotation * Vector3::forward * currentDistance + targetOffset);
    self->SetPosition(position);
}

}
