#pragma once

#include <memory>

#include "platform/math/Vector3.h"

namespace engine {

class InputSystem;

// Turns SDL's events into the input system's device reports: keys (by the
// key's label in the current layout), mouse, wheel, text, fingers, game
// controllers (hot-plug, SDL's mappings plus assets/config/gamecontrollerdb.txt)
// and the accelerometer. SDL types stay inside the .cpp.
class SdlInputSource {
public:
    explicit SdlInputSource(InputSystem& input);
    ~SdlInputSource();
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    // Starts SDL's game-controller and sensor parts; controllers already
    // plugged in then arrive as events.
    void EnableDevices();
    // One SDL_Event by address; true when it was an input event.
    bool Handle(const void* sdlEvent);

    // An accelerometer reading (device axes in portrait: +X right, +Y up, +Z
    // towards the user; m/s², reading +g upwards at rest) as the game sees it:
    // gravity units along the screen's axes for the display orientation
    // (an SDL_DisplayOrientation value), the pull of gravity reading -1.
    static Vector3 ScreenAcceleration(const float deviceMs2[3], int sdlOrientation);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}
