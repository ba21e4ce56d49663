/*
 * Makes the control components known by name and hands the race a function that adds a driver to a
 * racer. The race thus creates drivers through RacerDriverSeam, so registration has to run before
 * the first one is made.
 */
#include "control/ControlComponents.h"

#include "control/DriverTuning.h"
#include "control/InputManager.h"
#include "control/MobileControlManager.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "control/UIButton.h"
#include "platform/core/GameObject.h"
#include "race/RacerDriverSeam.h"
#include "race/RegisterComponent.h"

namespace leanline {

namespace {

// Any kind other than Player gets the computer driver.
RacerDriverSeam* MakeDriver(engine::GameObject& racer, RacerDriverKind kind) {
    if (kind == RacerDriverKind::Player) return racer.AddComponent<PlayerControl>();
    return racer.AddComponent<OpponentControl>();
}

}

void RegisterControlComponents() {
    RegisterComponent<InputManager>();
    RegisterComponent<PlayerControl>();
    RegisterComponent<UIButton>();
    RegisterComponent<MobileControlManager>();
    RegisterComponent<OpponentControl>();
    RegisterComponent<DriverTuning>();
    RacerDriverSeam::maker = &MakeDriver;
}

}
