#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/core/Reflect.h"

namespace engine {

// Keys, mouse buttons and game-pad buttons by one name. JoystickButtonN is
// button N of any pad, JoystickKButtonN button N of pad K (pads count from 1
// in the order they were connected). Pad buttons follow the standard pad:
//   0 A (bottom), 1 B (right), 2 X (left), 3 Y (top), 4 left shoulder,
//   5 right shoulder, 6 Back, 7 Start, 8 left stick click, 9 right stick click,
//   10 Guide, 11 D-pad up, 12 down, 13 left, 14 right, 15 Misc,
//   16-19 paddles 1-4.
// clang-format off
#define LEANLINE_PAD_BUTTONS(KEY_, P)                                                   \
    KEY_(P##0) KEY_(P##1) KEY_(P##2) KEY_(P##3) KEY_(P##4) KEY_(P##5) KEY_(P##6)        \
    KEY_(P##7) KEY_(P##8) KEY_(P##9) KEY_(P##10) KEY_(P##11) KEY_(P##12) KEY_(P##13)    \
    KEY_(P##14) KEY_(P##15) KEY_(P##16) KEY_(P##17) KEY_(P##18) KEY_(P##19)

#define LEANLINE_KEY_CODES(KEY_)                                                        \
    KEY_(None)                                                                          \
    KEY_(Backspace) KEY_(Tab) KEY_(Clear) KEY_(Return) KEY_(Pause) KEY_(Escape)         \
    KEY_(Space) KEY_(Exclaim) KEY_(DoubleQuote) KEY_(Hash) KEY_(Dollar) KEY_(Percent)   \
    KEY_(Ampersand) KEY_(Quote) KEY_(LeftParen) KEY_(RightParen) KEY_(Asterisk)         \
    KEY_(Plus) KEY_(Comma) KEY_(Minus) KEY_(Period) KEY_(Slash)                         \
    KEY_(Alpha0) KEY_(Alpha1) KEY_(Alpha2) KEY_(Alpha3) KEY_(Alpha4) KEY_(Alpha5)       \
    KEY_(Alpha6) KEY_(Alpha7) KEY_(Alpha8) KEY_(Alpha9)                                 \
    KEY_(Colon) KEY_(Semicolon) KEY_(Less) KEY_(Equals) KEY_(Greater) KEY_(Question)    \
    KEY_(At) KEY_(LeftBracket) KEY_(Backslash) KEY_(RightBracket) KEY_(Caret)           \
    KEY_(Underscore) KEY_(BackQuote)                                                    \
    KEY_(A) KEY_(B) KEY_(C) KEY_(D) KEY_(E) KEY_(F) KEY_(G) KEY_(H) KEY_(I) KEY_(J)     \
    KEY_(K) KEY_(L) KEY_(M) KEY_(N) KEY_(O) KEY_(P) KEY_(Q) KEY_(R) KEY_(S) KEY_(T)     \
    KEY_(U) KEY_(V) KEY_(W) KEY_(X) KEY_(Y) KEY_(Z) KEY_(Delete)                        \
    KEY_(Keypad0) KEY_(Keypad1) KEY_(Keypad2) KEY_(Keypad3) KEY_(Keypad4)               \
    KEY_(Keypad5) KEY_(Keypad6) KEY_(Keypad7) KEY_(Keypad8) KEY_(Keypad9)               \
    KEY_(KeypadPeriod) KEY_(KeypadDivide) KEY_(KeypadMultiply) KEY_(KeypadMinus)        \
    KEY_(KeypadPlus) KEY_(KeypadEnter) KEY_(KeypadEquals)                               \
    KEY_(UpArrow) KEY_(DownArrow) KEY_(RightArrow) KEY_(LeftArrow)                      \
    KEY_(Insert) KEY_(Home) KEY_(End) KEY_(PageUp) KEY_(PageDown)                       \
    KEY_(F1) KEY_(F2) KEY_(F3) KEY_(F4) KEY_(F5) KEY_(F6) KEY_(F7) KEY_(F8)             \
    KEY_(F9) KEY_(F10) KEY_(F11) KEY_(F12) KEY_(F13) KEY_(F14) KEY_(F15)                \
    KEY_(Numlock) KEY_(CapsLock) KEY_(ScrollLock)                                       \
    KEY_(RightShift) KEY_(LeftShift) KEY_(RightControl) KEY_(LeftControl)               \
    KEY_(RightAlt) KEY_(LeftAlt) KEY_(RightCommand) KEY_(LeftCommand) KEY_(AltGr)       \
    KEY_(Help) KEY_(Print) KEY_(SysReq) KEY_(Menu)                                      \
    KEY_(Mouse0) KEY_(Mouse1) KEY_(Mouse2) KEY_(Mouse3) KEY_(Mouse4) KEY_(Mouse5)       \
    KEY_(Mouse6)                                                                        \
    LEANLINE_PAD_BUTTONS(KEY_, JoystickButton)                                          \
    LEANLINE_PAD_BUTTONS(KEY_, Joystick1Button)                                         \
    LEANLINE_PAD_BUTTONS(KEY_, Joystick2Button)                                         \
    LEANLINE_PAD_BUTTONS(KEY_, Joystick3Button)                                         \
    LEANLINE_PAD_BUTTONS(KEY_, Joystick4Button)
// clang-format on

#define LEANLINE_KEY_CODE_ENUM(name) name,
enum class KeyCode : int { LEANLINE_KEY_CODES(LEANLINE_KEY_CODE_ENUM) };
#undef LEANLINE_KEY_CODE_ENUM

// Number of key codes; every code is below it.
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Joystick4Button19) + 1;
// Pads with their own key codes; later pads still count for JoystickButtonN.
inline constexpr int kNumberedPads = 4;
inline constexpr int kPadButtons = 20;

// Key codes are written by name in scene files and the input settings ("UpArrow").
std::span<const EnumEntry> ReflectEnumEntries(KeyCode*);

// The code of button `button` (0..19) of pad `pad` (1..4), or of any pad for 0.
KeyCode JoystickButtonCode(int pad, int button);
// A key as printed on the keyboard, for on-screen hints: "LeftShift" reads
// "LEFT SHIFT", "Return" reads "RETURN".
std::string KeyDisplayName(KeyCode key);
// Which pad (0 any, 1..4) and button a joystick code stands for; false otherwise.
bool DecodeJoystickButton(KeyCode code, int* pad, int* button);
inline bool IsMouseButton(KeyCode code) {
    return code >= KeyCode::Mouse0 && code <= KeyCode::Mouse6;
}

}
