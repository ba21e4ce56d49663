#pragma once

#include <memory>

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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}
