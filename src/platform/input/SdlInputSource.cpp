/*
 * SDL events enter through Handle, which translates codes and coordinates and passes the result to
 * the InputSystem given at construction. SDL measures from the top-left corner and the engine from
 * the bottom-left, so positions are flipped using a window size remembered from earlier events.
 * EnableDevices has to succeed before pads and the accelerometer can report; it opens the devices
 * already present, and later pads arrive through Handle. Open SDL handles belong to Impl, which
 * also links each SDL pad instance to the engine's pad number.
 */
#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/input/InputSystem.h"

namespace engine {

namespace {

// Runs of keys that are consecutive in both SDL and KeyCode are mapped by offset, the rest one by
// one. SDLK_c is SDLK_a + 2, so it becomes KeyCode::A + 2, which is C. Reordering the letters,
// digits, F1 to F12 or Keypad1 to Keypad9 in KeyCode would break this without a compile error.
KeyCode FromSdlKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    // The run stops at F12 because SDL's codes for F13 to F15 do not follow on from it; they have
    // their own cases below.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    // Keypad 0 is left out: SDL places it after keypad 9, while KeyCode has Keypad0 before
    // Keypad1.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_CLEAR:
            return KeyCode::Clear;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_EXCLAIM:
            return KeyCode::Exclaim;
        case SDLK_QUOTEDBL:
            return KeyCode::DoubleQuote;
        case SDLK_HASH:
            return KeyCode::Hash;
        case SDLK_DOLLAR:
            return KeyCode::Dollar;
        case SDLK_PERCENT:
            return KeyCode::Percent;
        case SDLK_AMPERSAND:
            return KeyCode::Ampersand;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_LEFTPAREN:
            return KeyCode::LeftParen;
        case SDLK_RIGHTPAREN:
            return KeyCode::RightParen;
        case SDLK_ASTERISK:
            return KeyCode::Asterisk;
        case SDLK_PLUS:
            return KeyCode::Plus;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_COLON:
            return KeyCode::Colon;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_LESS:
            return KeyCode::Less;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_GREATER:
            return KeyCode::Greater;
        case SDLK_QUESTION:
            return KeyCode::Question;
        case SDLK_AT:
            return KeyCode::At;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_CARET:
            return KeyCode::Caret;
        case SDLK_UNDERSCORE:
            return KeyCode::Underscore;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_F13:
            return KeyCode::F13;
        case SDLK_F14:
            return KeyCode::F14;
        case SDLK_F15:
            return KeyCode::F15;
        case SDLK_NUMLOCKCLEAR:
            return KeyCode::Numlock;
        case SDLK_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RGUI:
            return KeyCode::RightCommand;
        case SDLK_LGUI:
            return KeyCode::LeftCommand;
        case SDLK_MODE:
            return KeyCode::AltGr;
        case SDLK_HELP:
            return KeyCode::Help;
        case SDLK_PRINTSCREEN:
            return KeyCode::Print;
        case SDLK_SYSREQ:
            return KeyCode::SysReq;
        case SDLK_MENU:
            return KeyCode::Menu;
        // Android's back button leaves the current screen, as Escape does.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        // A key without a code here becomes None, and Handle still counts its event as input.
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button 2 and the right one 3, while here the right is Mouse1 and the
// middle Mouse2, so an offset would swap them. Mouse5 and Mouse6 are never produced from SDL
// events.
KeyCode FromSdlMouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return KeyCode::Mouse0;
        case SDL_BUTTON_RIGHT:
            return KeyCode::Mouse1;
        case SDL_BUTTON_MIDDLE:
            return KeyCode::Mouse2;
        case SDL_BUTTON_X1:
            return KeyCode::Mouse3;
        case SDL_BUTTON_X2:
            return KeyCode::Mouse4;
        default:
            return KeyCode::None;
    }
}

// SDL's controller buttons to the standard pad numbers; -1 for none.
int FromSdlPadButton(Uint8 button) {
    // Indexed by SDL's button value, so the rows have to stay in SDL's order. SDL's left shoulder
    // is 9, and map[9] gives 4, the standard pad's number for it.
    static const int map[] = {
        0,               // A
        1,               // B
        2,               // X
        3,               // Y
        6,               // BACK
        10,              // GUIDE
        7,               // START
        8,               // LEFTSTICK
        9,               // RIGHTSTICK
        4,               // LEFTSHOULDER
        5,               // RIGHTSHOULDER
        11,              // DPAD_UP
        12,              // DPAD_DOWN
        13,              // DPAD_LEFT
        14,              // DPAD_RIGHT
        15,              // MISC1
        16, 17, 18, 19,  // PADDLE1..4
    };
    // The table covers SDL's values 0 to 19. Later ones, such as the touchpad button at 20, give
    // -1 instead of reading past the end.
    return button < std::size(map) ? map[button] : -1;
}

PadAxis FromSdlPadAxis(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::LeftTrigger;
        // Handle lets through only axes below SDL_CONTROLLER_AXIS_MAX, so the right trigger is the
        // one value left for this branch.
        default:
            return PadAxis::RightTrigger;
    }
}

}

// Keeps the SDL types out of the header and owns the opened controllers and sensors. The input
// system is held by reference and has to outlive this object.
struct SdlInputSource::Impl {
    explicit Impl(InputSystem& in) : input(in) {}
    InputSystem& input;
    bool subsystemsStarted = false;
    std::map<SDL_JoystickID, std::pair<SDL_GameController*, int>> pads;  // instance: (handle, pad)
    // Filled once by EnableDevices and closed by the destructor; Handle ignores readings from
    // sensors not listed here.
    std::map<SDL_SensorID, SDL_Sensor*> accelerometers;
    int width = 0, height = 0;  // last known window size, pixels

    // Window id 0 or an id SDL no longer knows leaves the last size in place, so positions can
    // still be converted.
    void UpdateWindowSize(Uint32 windowId) {
        if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr)
            SDL_GetWindowSize(window, &width, &height);
    }
    // Turns SDL's downward y into the engine's upward one: in a window 720 high, y = 100 becomes
    // 620. UpdateWindowSize has to run first, or the flip uses an old height.
    Vector2 ScreenPoint(float x, float y) const { return {x, static_cast<float>(height) - y}; }
    // Takes a device index, which is only a position in SDL's current list and can shift as
    // devices come and go. The instance id read from the opened controller stays the same while it
    // is connected, so that is the key in pads.
    void AddPad(int deviceIndex) {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            Debug::LogWarning(std::string("Game pad could not be opened: ") + SDL_GetError());
            return;
        }
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // The same pad can arrive both from the scan in EnableDevices and as an SDL event. This
        // check comes before ConnectPad so that one device never takes two pad numbers.
        if (pads.count(id)) {
            SDL_GameControllerClose(controller);  // already open: drop the extra reference
            return;
        }
        // SDL may have no name for the controller and return null, hence the fallbacks below.
        const char* name = SDL_GameControllerName(controller);
        int pad = input.ConnectPad(name ? name : "Game pad");
        pads[id] = {controller, pad};
        Debug::Log("Game pad " + std::to_string(pad) + " connected: " + (name ? name : "unnamed"));
    }
    // Ids that were never opened here are ignored. The entry is erased last, because the pad
    // number and the handle are both read from it.
    void RemovePad(SDL_JoystickID id) {
        auto it = pads.find(id);
        if (it == pads.end()) return;
        input.DisconnectPad(it->second.second);
        Debug::Log("Game pad " + std::to_string(it->second.second) + " disconnected");
        SDL_GameControllerClose(it->second.first);
        pads.erase(it);
    }
    // Pads count from 1, so 0 is free to mean an unknown instance.
    int PadOf(SDL_JoystickID id) const {
        auto it = pads.find(id);
        return it == pads.end() ? 0 : it->second.second;
    }
};

// A resting accelerometer reads the push that holds the device up, so the sign is turned to get
// the pull of gravity. Upright in portrait, (0, 9.80665, 0) becomes (0, -1, 0). The switch then
// rotates x and y to the screen: in landscape the same pull is read on the device's x axis, and
// (9.80665, 0, 0) again gives (0, -1, 0). The z axis points out of the screen in every orientation
// and needs no turn.
Vector3 SdlInputSource::ScreenAcceleration(const float data[3], int sdlOrientation) {
    float x = -data[0] / SDL_STANDARD_GRAVITY;
    float y = -data[1] / SDL_STANDARD_GRAVITY;
    float z = -data[2] / SDL_STANDARD_GRAVITY;
    switch (sdlOrientation) {
        // Turned a quarter anticlockwise: the device's right edge is the top of the screen.
        case SDL_ORIENTATION_LANDSCAPE:
            return {-y, x, z};
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            return {y, -x, z};
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            return {-x, -y, z};
        // Portrait, and also an orientation SDL cannot tell, uses the device axes unchanged.
        default:
            return {x, y, z};
    }
}

SdlInputSource::SdlInputSource(InputSystem& input) : impl_(std::make_unique<Impl>(input)) {}

// Controllers and sensors are closed while their SDL subsystems are still running; shutting those
// down first could leave the stored handles dangling.
SdlInputSource::~SdlInputSource() {
    for (auto& [id, pad] : impl_->pads)
        SDL_GameControllerClose(pad.first);
    for (auto& [id, sensor] : impl_->accelerometers)
        SDL_SensorClose(sensor);
    // SDL counts subsystem starts, so this only balances a start that succeeded in EnableDevices.
    if (impl_->subsystemsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// After a success further calls return at once. After a failure the flag stays false, so a later
// call tries again, and keyboard, mouse and touch work without it.
void SdlInputSource::EnableDevices() {
    if (impl_->subsystemsStarted) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Debug::LogWarning(std::string("Game pads and sensors are not available: ") +
                          SDL_GetError());
        return;
    }
    impl_->subsystemsStarted = true;
    // The file is optional. It has to be read before the scan below, because SDL_IsGameController
    // accepts only joysticks that have a mapping.
    auto mappings = Application::assetsPath() / "config" / "gamecontrollerdb.txt";
    if (std::filesystem::exists(mappings)) {
        int added = SDL_GameControllerAddMappingsFromFile(mappings.string().c_str());
        if (added < 0)
            Debug::LogWarning("Game pad mappings not read from " + mappings.string() + ": " +
                              SDL_GetError());
        else
            Debug::Log("Game pad mappings read: " + std::to_string(added) + " from " +
                       mappings.string());
    }
    // Pads already plugged in: SDL announces those it knew at start-up, but not
    // those that only the mappings file made known (AddPad ignores repeats).
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) impl_->AddPad(i);
    // SDL sends readings only for opened sensors, so opening just the accelerometers keeps
    // gyroscopes and others quiet. Sensors are looked for only here, not when they appear later.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* sensor = SDL_SensorOpen(i))
            impl_->accelerometers[SDL_SensorGetInstanceID(sensor)] = sensor;
    }
}

// The pointer has to be a valid SDL_Event. True means the event is of an input kind, even if it
// was dropped, for instance because its pad is unknown.
bool SdlInputSource::Handle(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    InputSystem& in = impl_->input;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            KeyCode key = FromSdlKey(e.key.keysym.sym);
            // SDL sends no text event for Backspace or Enter, so they are added to the text as
            // characters. This comes before the repeat check so that holding Backspace keeps
            // deleting.
            if (down && key == KeyCode::Backspace) in.AddText("\b");
            if (down && (key == KeyCode::Return || key == KeyCode::KeypadEnter)) in.AddText("\n");
            // Repeats end here: a held key reaches SetKey as one press, not a new one for every
            // repeat.
            if (e.key.repeat) return true;
            in.SetKey(key, down);
            return true;
        }
        case SDL_TEXTINPUT:
            in.AddText(e.text.text);
            return true;
        case SDL_MOUSEMOTION:
            // The size is refreshed first because ScreenPoint needs the height of the window the
            // event belongs to.
            impl_->UpdateWindowSize(e.motion.windowID);
            in.SetMousePosition(
                impl_->ScreenPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            // Movement comes from the event and not from the difference of two positions, so it
            // still counts when the pointer itself cannot move, as in relative mode. SDL's y grows
            // downwards: (5, 3) becomes (5, -3).
            in.AddMouseDelta(
                {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            impl_->UpdateWindowSize(e.button.windowID);
            // The position is set before the button, so a click is reported at the place where it
            // happened.
            in.SetMousePosition(
                impl_->ScreenPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            in.SetKey(FromSdlMouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        case SDL_MOUSEWHEEL: {
            // The precise values keep the fractions of a notch that touchpads and smooth wheels
            // send.
            Vector2 notches(e.wheel.preciseX, e.wheel.preciseY);
            // With natural scrolling SDL marks the values as flipped; negating them gives the same
            // direction on every system.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            in.AddScroll(notches);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Needed before the fractions are scaled: with a size still at 0 every touch would
            // land on (0, 0). In an 800 by 600 window, (0.25, 0.1) becomes (200, 540).
            impl_->UpdateWindowSize(e.tfinger.windowID);
            // Finger positions come as fractions of the window.
            Vector2 at(e.tfinger.x * static_cast<float>(impl_->width),
                       (1.0f - e.tfinger.y) * static_cast<float>(impl_->height));
            long long finger = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                in.TouchDown(finger, at);
            else if (e.type == SDL_FINGERMOTION)
                in.TouchMove(finger, at);
            else {
                // TouchUp takes no position, so the place of the lift is reported as a last move
                // first.
                in.TouchMove(finger, at);
                in.TouchUp(finger);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, but in the removal, button and axis events below it
            // is an instance id.
            impl_->AddPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            impl_->RemovePad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // A pad that was never opened gives 0, and its event is dropped.
            if (int pad = impl_->PadOf(e.cbutton.which); pad > 0)
                in.SetPadButton(pad, FromSdlPadButton(e.cbutton.button),
                                e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // SDL's range is lopsided: 32767 gives exactly 1, but -32768 gives slightly less than
            // -1 and is clamped. The sign is passed on as SDL has it, with stick y growing
            // downwards.
            if (int pad = impl_->PadOf(e.caxis.which);
                pad > 0 && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
                in.SetPadAxis(pad, FromSdlPadAxis(e.caxis.axis),
                              std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f));
            return true;
        case SDL_SENSORUPDATE:
            // The orientation is read again for each reading, so the axes follow the screen when
            // the device is turned.
            if (impl_->accelerometers.count(e.sensor.which))
                in.SetAcceleration(ScreenAcceleration(e.sensor.data, SDL_GetDisplayOrientation(0)));
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                impl_->width = e.window.data1;
                impl_->height = e.window.data2;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys released while another window has the focus never arrive.
                in.ReleaseAll();
            }
            // Window events are only observed here; false leaves them for the caller to handle as
            // well.
            return false;
        default:
            return false;
    }
}

}
