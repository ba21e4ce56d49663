#pragma once

#include <string>
#include <string_view>

#include "platform/input/VirtualAxis.h"
#include "platform/input/VirtualButton.h"

namespace engine {

// One way to read buttons and axes whether they come from devices or from
// on-screen controls: a virtual button or axis of a name counts together with
// the input settings' entry of the same name, when there is one. Names that are
// neither read false / 0 without a log line, so a control that is only on the
// touch screen (button "NOS") can be read on every platform.
class CrossPlatformInputManager {
public:
    using VirtualButton = engine::VirtualButton;
    using VirtualAxis = engine::VirtualAxis;

    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // Press and release a virtual button, registering it when needed; they
    // take effect at the next frame.
    static void SetButtonDown(const std::string& name);
    static void SetButtonUp(const std::string& name);

    // The larger of the virtual axis and the device axis of that name.
    static float GetAxis(std::string_view name, bool raw = false);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name, true); }
    static void SetAxis(const std::string& name, float value);
    static void SetAxisPositive(const std::string& name) { SetAxis(name, 1.0f); }
    static void SetAxisNegative(const std::string& name) { SetAxis(name, -1.0f); }
    static void SetAxisZero(const std::string& name) { SetAxis(name, 0.0f); }

    static bool ButtonExists(std::string_view name);
    static bool AxisExists(std::string_view name);
    static void RegisterVirtualButton(const std::string& name);
    static void UnRegisterVirtualButton(std::string_view name);
    static void RegisterVirtualAxis(const std::string& name);
    static void UnRegisterVirtualAxis(std::string_view name);
};

}
