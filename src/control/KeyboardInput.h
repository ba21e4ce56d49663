/*
 * Groups the desktop bindings into one record that scene files can fill in. Driving and orbit
 * controls are stored as axis names, to be looked up in the input settings, while single actions
 * are stored as key codes.
 */
#pragma once

#include <string>

#include "platform/core/Reflect.h"
#include "platform/input/KeyCode.h"

namespace leanline {

// Keyboard and mouse bindings of the player's bike: names of input axes set up
// in the input settings, and physical keys.
struct KeyboardInput {
    // Axis names must match entries in the input settings.
    std::string verticalAxis = "Vertical";
    std::string horizontalAxis = "Horizontal";
    std::string handbrakeAxis = "Jump";
    engine::KeyCode nitroKey = engine::KeyCode::LeftShift;
    engine::KeyCode respawnKey = engine::KeyCode::Return;
    engine::KeyCode pauseKey = engine::KeyCode::Escape;
    // TutorialGuide polls this key for its camera lesson, whose text names V, so a new default
    // needs new wording there.
    engine::KeyCode switchCamera = engine::KeyCode::V;
    engine::KeyCode cameraLookLEFT = engine::KeyCode::Q;
    engine::KeyCode cameraLookRIGHT = engine::KeyCode::E;
    engine::KeyCode cameraLookBACK = engine::KeyCode::C;
    std::string orbitYaxis = "Mouse Y";
    std::string orbitXaxis = "Mouse X";

    // The quoted names are the keys used in scene data, so renaming one here also means changing
    // the files that set it.
    static void Reflect(engine::FieldList<KeyboardInput>& f) {
        f.Field("verticalAxis", &KeyboardInput::verticalAxis);
        f.Field("horizontalAxis", &KeyboardInput::horizontalAxis);
        f.Field("handbrakeAxis", &KeyboardInput::handbrakeAxis);
        f.Field("nitroKey", &KeyboardInput::nitroKey);
        f.Field("respawnKey", &KeyboardInput::respawnKey);
        f.Field("pauseKey", &KeyboardInput::pauseKey);
        f.Field("switchCamera", &KeyboardInput::switchCamera);
        f.Field("cameraLookLEFT", &KeyboardInput::cameraLookLEFT);
        f.Field("cameraLookRIGHT", &KeyboardInput::cameraLookRIGHT);
        f.Field("cameraLookBACK", &KeyboardInput::cameraLookBACK);
        f.Field("orbitYaxis", &KeyboardInput::orbitYaxis);
        f.Field("orbitXaxis", &KeyboardInput::orbitXaxis);
    }
};

}
