#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/input/GamePad.h"
#include "platform/input/InputAxis.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

class SdlInputSource;

// The state of every input device for the frame, and the named axes over it.
// Devices (SDL events through HandleSdlEvent, or ScriptedInput in tests and
// headless runs) report changes at any time; BeginFrame takes them as the
// frame's state, so every component sees the same keys, edges and pointer for
// the whole frame, and a key pressed and released between two frames still
// reads as went-down and went-up once. Key axes are smoothed with the frame's
// real (unscaled) time after the frame's time has advanced, before Update.
//
// Screen positions are pixels from the bottom-left corner of the window.
class InputSystem : public EngineModule {
public:
    // Reads assets/config/input.json; the built-in axes when it is missing or
    // unreadable (logged once).
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current engine's input system, made on first use.
    static InputSystem* Get();

    // Axis settings.
    bool LoadAxes(const std::filesystem::path& path, std::string* error);
    void SetAxes(const std::vector<InputAxisSettings>& axes);
    bool HasAxis(std::string_view name) const;

    void BeginFrame() override;
    void AfterPhysics() override;

    // --- Device reports (the one pipeline of SDL and scripted input) ---
    void SetKey(KeyCode key, bool down);
    // The system's key repeat while a key is held (text editing reads it).
    void RepeatKey(KeyCode key);
    void SetMousePosition(Vector2 position);
    void AddMouseDelta(Vector2 delta);
    void AddScroll(Vector2 notches);
    // A pad: returns its number (1, 2, ...; the lowest free one).
    int ConnectPad(std::string name);
    void DisconnectPad(int pad);
    void SetPadButton(int pad, int button, bool down);
    void SetPadAxis(int pad, PadAxis axis, float value);
    // Fingers by the device's own id; positions in pixels.
    void TouchDown(long long finger, Vector2 position);
    void TouchMove(long long finger, Vector2 position);
    void TouchUp(long long finger, bool canceled = false);
    // Gravity units, screen axes: +X right, +Y up, +Z out of the screen; lying
    // flat face up reads (0, 0, -1).
    void SetAcceleration(Vector3 acceleration);
    void AddText(std::string_view utf8);
    // Lets go of every key, button and finger (the window lost focus).
    void ReleaseAll();
    // Forces a named axis to read `value` (tests; ScriptedInput::SetAxisRaw).
    void SetAxisOverride(std::string name, float value);
    void ClearAxisOverride(std::string_view name);

    // --- SDL ---
    // Opens game controllers (SDL's mappings plus assets/config/gamecontrollerdb.txt
    // when present, hot-plug) and the accelerometer. Needs SDL's event loop,
    // which the window pumps.
    void EnableSdlDevices();
    // Feeds one SDL_Event (passed as its address); true when it was input.
    bool HandleSdlEvent(const void* sdlEvent);

    // --- The frame's state (what Input reads) ---
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    float GetAxis(std::string_view name, bool raw) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    Vector2 mousePosition() const { return mouse_.frame; }
    Vector2 mouseDelta() const { return mouseDelta_.frame; }
    Vector2 mouseScrollDelta() const { return scroll_.frame; }
    const std::vector<Touch>& touches() const { return frameTouches_; }
    Vector3 acceleration() const { return acceleration_.frame; }
    const std::string& inputString() const { return text_.frame; }
    // Keyboard presses this frame in order, with the system's key repeat.
    const std::vector<KeyCode>& keyPresses() const { return presses_.frame; }
    // One entry per pad number from 1; "" for a number whose pad was unplugged.
    std::vector<std::string> GetJoystickNames() const;
    float GetPadAxis(int pad, PadAxis axis) const;

    // --- Virtual buttons and axes (on-screen controls) ---
    bool VirtualButtonExists(std::string_view name) const;
    void RegisterVirtualButton(const std::string& name);
    void UnregisterVirtualButton(std::string_view name);
    void SetVirtualButton(const std::string& name, bool down);
    // Each false when there is no such virtual button.
    bool VirtualButtonHeld(std::string_view name) const;
    bool VirtualButtonDown(std::string_view name) const;
    bool VirtualButtonUp(std::string_view name) const;
    bool VirtualAxisExists(std::string_view name) const;
    void RegisterVirtualAxis(const std::string& name);
    void UnregisterVirtualAxis(std::string_view name);
    void SetVirtualAxis(const std::string& name, float value);
    float VirtualAxis(std::string_view name) const;

private:
    // A button as the frame sees it: changes are collected as they arrive and
    // become the frame's state at BeginFrame.
    struct Button {
        bool live = false, pendingDown = false, pendingUp = false;
        bool held = false, down = false, up = false;
        void Set(bool pressed);
        void Latch();
    };
    template <class T>
    struct Latched {
        T live{};
        T frame{};
    };
    struct Pad {
        bool connected = false;
        std::string name;
        std::array<bool, kPadButtons> buttons{};
        std::array<float, kPadPhysicalAxes> live{};
        std::array<float, kPadPhysicalAxes> frame{};
    };
    struct Finger {
        long long device = 0;
        int fingerId = 0;
        Vector2 position, lastPosition;
        bool began = true, ended = false, canceled = false;
        bool reportedEnd = false;  // its last frame has been seen: drop it
    };

    const std::vector<int>* AxesNamed(std::string_view name) const;
    float AxisValue(const InputAxis& axis, bool raw) const;
    float PadAxisFrame(const Pad& pad, PadAxis axis) const;
    bool KeyPositiveHeld(const InputAxisSettings& s) const;
    bool KeyNegativeHeld(const InputAxisSettings& s) const;
    template <class F>
    bool AnyButtonOf(std::string_view name, F test) const;
    void ReportUnknown(std::string_view name) const;
    void UpdateAnyPadButton(int button);

    std::vector<InputAxis> axes_;
    std::map<std::string, std::vector<int>, std::less<>> axisIndex_;
    std::map<std::string, float, std::less<>> overrides_;
    std::array<Button, kKeyCodeCount> keys_;
    Latched<Vector2> mouse_;
    Latched<Vector2> mouseDelta_;
    Latched<Vector2> scroll_;
    Latched<Vector3> acceleration_;
    Latched<std::string> text_;
    Latched<std::vector<KeyCode>> presses_;
    std::vector<Pad> pads_;  // index 0 is pad 1
    std::vector<Finger> fingers_;
    std::vector<Touch> frameTouches_;
    std::map<std::string, Button, std::less<>> virtualButtons_;
    std::map<std::string, float, std::less<>> virtualAxes_;
    mutable std::vector<std::string> reportedUnknown_;
    std::unique_ptr<SdlInputSource> sdl_;
};

}
