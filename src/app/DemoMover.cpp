/*
 * Moves its object round a circle by recomputing the position from an accumulated angle every
 * frame, while a coroutine begun in Start reads that position back for the log.
 */
#include "app/DemoMover.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace leanline {

void DemoMover::Start() {
    centre_ = transform()->position();
    StartCoroutine(ReportPosition());
}

void DemoMover::Update() {
    angle_ += angularSpeed * engine::Time::deltaTime();
    float rad = angle_ * engine::Mathf::Deg2Rad;
    // With radius 3, angle 0 gives the offset (0, 0, 3) and 90 degrees gives (3, 0, 0), so the
    // start point is the centre, not a point on the path.
    transform()->SetPosition(centre_ +
                             engine::Vector3(std::sin(rad), 0.0f, std::cos(rad)) * radius);
    transform()->Rotate(engine::Vector3(0.0f, spinSpeed * engine::Time::deltaTime(), 0.0f));
}

engine::Routine DemoMover::ReportPosition() {
    for (;;) {
        co_await engine::WaitForSeconds(logInterval);
        engine::Vector3 p = transform()->position();
        engine::Debug::Log(fmt::format("{} at ({:.2f}, {:.2f}, {:.2f}) after {:.1f} s",
                                       gameObject()->name, p.x, p.y, p.z, engine::Time::time()));
    }
}

}
