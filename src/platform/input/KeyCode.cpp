/*
 * Lists the key codes by name, converts between pad buttons and their key codes, and makes key
 * names for display.
 */
#include "platform/input/KeyCode.h"

#include <cctype>

namespace engine {

std::span<const EnumEntry> ReflectEnumEntries(KeyCode*) {
#define LEANLINE_KEY_CODE_ENTRY(name) {#name, static_cast<int>(KeyCode::name)},
    static const EnumEntry entries[] = {LEANLINE_KEY_CODES(LEANLINE_KEY_CODE_ENTRY)};
#undef LEANLINE_KEY_CODE_ENTRY
    // The table is static, so the returned span stays valid.
    return entries;
}

// Codes lie in blocks of kPadButtons, one per pad, with block 0 for any pad.
KeyCode JoystickButtonCode(int pad, int button) {
    if (pad < 0 || pad > kNumberedPads || button < 0 || button >= kPadButtons) return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + pad * kPadButtons +
                                button);
}

bool DecodeJoystickButton(KeyCode code, int* pad, int* button) {
    int offset = static_cast<int>(code) - static_cast<int>(KeyCode::JoystickButton0);
    // Leaves both outputs unwritten when false. An offset of kPadButtons + 3 gives pad 1, button
    // 3.
    if (offset < 0 || offset >= (kNumberedPads + 1) * kPadButtons) return false;
    *pad = offset / kPadButtons;
    *button = offset % kPadButtons;
    return true;
}

// "LeftShift" becomes "LEFT SHIFT". Digits start no new word.
std::string KeyDisplayName(KeyCode key) {
    std::string_view name = EnumName(key);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A new word at a capital after a small letter ("LeftShift").
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(name[i - 1])))
            out += ' ';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

}
