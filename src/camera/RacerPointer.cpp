/*
 * Holds a pointer over its racer at a fixed world height. Start works that height out once, and
 * LateUpdate then follows only the racer's x, z and heading.
 */
#include "camera/RacerPointer.h"

#include "camera/MarkerRules.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace leanline {

// With the default height, a racer starting at y 10 gives 35, and the pointer stays at 35 when the
// road drops to 4.
void RacerPointer::Start() {
    if (!target) return;
    wantedHeight = target->transform()->position().y + height;
    heightFixed_ = true;
}

void RacerPointer::LateUpdate() {
    if (engine::Application::isHeadless()) return;  // only drawn
    if (!target) return;
    engine::Transform* racer = target->transform();
    // A pointer whose racer arrived after its start takes the height then.
    if (!heightFixed_) Start();
    const engine::Vector3 p = racer->position();
    transform()->SetPositionAndRotation({p.x, wantedHeight, p.z},
                                        MarkerRules::YawOnly(racer->rotation()));
}

}
