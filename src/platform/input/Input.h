#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

// What the player does, as the game reads it: named axes and buttons from the
// input settings (assets/config/input.json), keys, mouse, touches, game pads
// and the accelerometer. Every call reads the current frame's state (see
// InputSystem); an axis or button name that is not set up reads 0 / false and
// is logged once.
class Input {
public:
    // -1..1: keys smoothed (sensitivity, gravity, snap), sticks through their
    // dead zone; mouse axes are the frame's movement times the sensitivity.
    static float GetAxis(std::string_view axisName);
    // Without smoothing: keys give -1, 0 or 1.
    static float GetAxisRaw(std::string_view axisName);
    // The positive (or alternative positive) button of the named entry.
    static bool GetButton(std::string_view buttonName);
    static bool GetButtonDown(std::string_view buttonName);
    static bool GetButtonUp(std::string_view buttonName);
    // Whether the name is set up (no log line for a missing one).
    static bool HasAxis(std::string_view name);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key, mouse button or pad button held / pressed this frame.
    static bool anyKey();
    static bool anyKeyDown();

    // Pixels from the bottom-left corner of the window (z is 0).
    static Vector3 mousePosition();
    // 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Wheel notches this frame; +y is away from the player.
    static Vector2 mouseScrollDelta();

    static int touchCount();
    // Touch `index` of this frame (0 .. touchCount() - 1).
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();

    // Gravity units along the screen's axes; (0, 0, 0) without a sensor.
    static Vector3 acceleration();
    // Characters typed this frame; "\b" for backspace, "\n" for return.
    static std::string inputString();
    // One name per pad number from 1 ("" for an unplugged one).
    static std::vector<std::string> GetJoystickNames();
};

}
