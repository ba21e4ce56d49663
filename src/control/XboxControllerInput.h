/*
 * Holds the names under which a game pad's axes and buttons are looked up, as strings with
 * defaults, and lists each of them for reflection. The strings are plain data: nothing here checks
 * that an input of that name exists.
 */
#pragma once

#include <string>

#include "platform/core/Reflect.h"

namespace leanline {

// Game-pad bindings of the player's bike: names of input axes and buttons set
// up in the input settings.
struct XboxControllerInput {
    // This axis carries the throttle alone. The brake has its own axis on the next line instead of
    // the negative half of this one, so both can be pressed at once.
    std::string verticalAxis = "RT";
    std::string negativeVerticalAxis = "LT";
    std::string horizontalAxis = "LeftAnalogHorizontal";
    std::string handbrakeButton = "B";
    std::string nitroButton = "A";
    std::string respawnButton = "Y";
    std::string pauseButton = "Start";
    std::string switchCamera = "Back";
    std::string cameraLookLEFT = "LB";
    std::string cameraLookRIGHT = "RB";
    // Spelled "Analogue", unlike the two orbit axes below. The text has to match the entry in the
    // input settings, so it cannot be changed here alone.
    std::string cameraLookBACK = "RightAnalogueClick";
    std::string orbitYaxis = "RightAnalogVertical";
    std::string orbitXaxis = "RightAnalogHorizontal";

    // The quoted key and the member pointer are independent of each other, so renaming a member
    // does not rename its key, and a new binding needs a line here to be reflected.
    static void Reflect(engine::FieldList<XboxControllerInput>& f) {
        f.Field("verticalAxis", &XboxControllerInput::verticalAxis);
        f.Field("negativeVerticalAxis", &XboxControllerInput::negativeVerticalAxis);
        f.Field("horizontalAxis", &XboxControllerInput::horizontalAxis);
        f.Field("handbrakeButton", &XboxControllerInput::handbrakeButton);
        f.Field("nitroButton", &XboxControllerInput::nitroButton);
        f.Field("respawnButton", &XboxControllerInput::respawnButton);
        f.Field("pauseButton", &XboxControllerInput::pauseButton);
        f.Field("switchCamera", &XboxControllerInput::switchCamera);
        f.Field("cameraLookLEFT", &XboxControllerInput::cameraLookLEFT);
        f.Field("cameraLookRIGHT", &XboxControllerInput::cameraLookRIGHT);
        f.Field("cameraLookBACK", &XboxControllerInput::cameraLookBACK);
        f.Field("orbitYaxis", &XboxControllerInput::orbitYaxis);
        f.Field("orbitXaxis", &XboxControllerInput::orbitXaxis);
    }
};

}
