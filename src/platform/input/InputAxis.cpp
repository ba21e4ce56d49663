/*
 * Turns raw key and device input into axis values, and supplies the settings that shape them. Step
 * moves a stored value towards a key target over time and value() reads it, while Shape converts a
 * device reading directly and keeps no state. Settings come from JSON through Parse, which checks
 * each entry by itself, or from the built-in list in Defaults.
 */
#include "platform/input/InputAxis.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DataValue.h"
#include "platform/math/Mathf.h"

namespace engine {

// Call once per frame with the elapsed seconds. Sensitivity is the speed towards a pressed target
// and gravity the speed back to 0, both in units per second: sensitivity 3 over 0.02 s moves the
// value by 0.06. With gravity 0 a released axis keeps its value.
void InputAxis::Step(float target, float seconds) {
    if (target != 0.0f) {
        // Opposite signs give a negative product. With snap, 0.5 heading for -1 restarts from 0
        // and reaches -0.06 in that step; without it, 0.44.
        if (settings_.snap && value_ * target < 0.0f) value_ = 0.0f;
        value_ = Mathf::MoveTowards(value_, target, settings_.sensitivity * seconds);
    } else {
        value_ = Mathf::MoveTowards(value_, 0.0f, settings_.gravity * seconds);
    }
}

// The dead zone and inversion apply to the reading alone. The stored value keeps moving
// underneath, so a small value can still grow out of the dead zone.
float InputAxis::value() const {
    float v = std::fabs(value_) < settings_.dead ? 0.0f : value_;
    return settings_.invert ? -v : v;
}

// Both kinds of device lose readings below the dead zone, but just sticks are rescaled and limited
// to -1..1; mouse movement may go beyond that.
float InputAxis::Shape(float deviceValue, bool stick) const {
    float size = std::fabs(deviceValue);
    if (size < settings_.dead || size == 0.0f) return 0.0f;
    // Stretches what lies outside the dead zone over 0..1, so a stick starts from 0 at the edge
    // instead of jumping. With dead 0.19, a reading of 0.595 becomes 0.405 / 0.81 = 0.5. The upper
    // bound on dead keeps the divisor above 0.
    if (stick && settings_.dead > 0.0f && settings_.dead < 1.0f)
        size = std::min((size - settings_.dead) / (1.0f - settings_.dead), 1.0f);
    float v = std::copysign(size, deviceValue) * settings_.sensitivity;
    if (stick) v = std::clamp(v, -1.0f, 1.0f);
    return settings_.invert ? -v : v;
}

namespace {

// A missing key counts as success and leaves the output at its default, as in the two readers
// below. A failure fills in the problem text and returns false.
template <class E>
bool ReadEnum(const DataValue& entry, const char* key, E& out, std::string& problem) {
    const DataValue* value = entry.Find(key);
    if (!value) return true;
    if (!value->isString() || !EnumFromName(value->AsString(), out)) {
        problem = std::string("\"") + key + "\" is not a known name: " + value->ToJson(-1);
        return false;
    }
    return true;
}

bool ReadFloat(const DataValue& entry, const char* key, float& out, std::string& problem) {
    const DataValue* value = entry.Find(key);
    if (!value) return true;
    // The finite check keeps infinity and NaN out of the axis arithmetic.
    if (!value->isNumber() || !std::isfinite(value->AsNumber())) {
        problem = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = static_cast<float>(value->AsNumber());
    return true;
}

bool ReadBool(const DataValue& entry, const char* key, bool& out, std::string& problem) {
    const DataValue* value = entry.Find(key);
    if (!value) return true;
    if (!value->isBool()) {
        problem = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = value->AsBool();
    return true;
}

}

// False means no list of axes could be read at all. Bad entries are skipped with one message each
// and the result is still true, so callers must look at the problems too. Good entries are
// appended to what the output already holds, and both pointers must be valid.
bool InputAxis::Parse(std::string_view text, std::vector<InputAxisSettings>* out,
                      std::vector<std::string>* problems) {
    std::string parseError;
    std::optional<DataValue> doc = DataValue::Parse(text, &parseError);
    if (!doc) {
        problems->push_back("not valid JSON (" + parseError + ")");
        return false;
    }
    const DataValue* axes = doc->Find("axes");
    if (!axes || !axes->isArray()) {
        problems->push_back("no \"axes\" list");
        return false;
    }
    static const char* kKnown[] = {"name",
                                   "type",
                                   "negativeButton",
                                   "positiveButton",
                                   "altNegativeButton",
                                   "altPositiveButton",
                                   "gravity",
                                   "dead",
                                   "sensitivity",
                                   "snap",
                                   "invert",
                                   "axis",
                                   "joyNum"};
    int index = 0;
    for (const DataValue& entry : axes->AsArray()) {
        // The index counts skipped entries as well, so it matches the position in the file,
        // starting at 0.
        std::string where = "axes[" + std::to_string(index++) + "]";
        const DataValue* name = entry.Find("name");
        if (!name || !name->isString() || name->AsString().empty()) {
            problems->push_back(where + ": needs a \"name\"");
            continue;
        }
        InputAxisSettings s;
        s.name = name->AsString();
        where += " \"" + s.name + "\"";
        std::string problem;
        // A misspelt key is refused here; otherwise its setting would quietly stay at the default.
        for (const auto& [key, value] : entry.AsObject()) {
            if (std::find(std::begin(kKnown), std::end(kKnown), std::string_view(key)) ==
                std::end(kKnown)) {
                problem = "unknown setting \"" + key + "\"";
                break;
            }
        }
        // The chain stops at the first failure, so the problem text describes one fault per entry.
        bool ok = problem.empty() && ReadEnum(entry, "type", s.type, problem) &&
                  ReadEnum(entry, "negativeButton", s.negativeButton, problem) &&
                  ReadEnum(entry, "positiveButton", s.positiveButton, problem) &&
                  ReadEnum(entry, "altNegativeButton", s.altNegativeButton, problem) &&
                  ReadEnum(entry, "altPositiveButton", s.altPositiveButton, problem) &&
                  ReadFloat(entry, "gravity", s.gravity, problem) &&
                  ReadFloat(entry, "dead", s.dead, problem) &&
                  ReadFloat(entry, "sensitivity", s.sensitivity, problem) &&
                  ReadBool(entry, "snap", s.snap, problem) &&
                  ReadBool(entry, "invert", s.invert, problem);
        // Has to follow the reading of "type", which decides whether the name is looked up among
        // pad axes or mouse axes. For other types the comma expression stores the message and
        // yields false.
        if (ok && entry.Find("axis")) {
            ok = s.type == AxisType::JoystickAxis ? ReadEnum(entry, "axis", s.joystickAxis, problem)
                 : s.type == AxisType::MouseMovement
                     ? ReadEnum(entry, "axis", s.mouseAxis, problem)
                     : (problem = "\"axis\" needs a mouse or joystick type", false);
        }
        if (const DataValue* j = entry.Find("joyNum"); ok && j) {
            // Whole numbers from 0 to 16 pass; 1.5 fails because it differs from its floor.
            if (!j->isNumber() || j->AsNumber() != std::floor(j->AsNumber()) || j->AsNumber() < 0 ||
                j->AsNumber() > 16)
                ok = false, problem = "\"joyNum\" must be 0 (every pad) or a pad number";
            else
                s.joyNum = static_cast<int>(j->AsNumber());
        }
        // Runs once all the values are read, so defaults are checked along with values from the
        // file.
        if (ok && (s.gravity < 0 || s.dead < 0 || s.dead >= 1 || s.sensitivity < 0))
            ok = false, problem = "gravity and sensitivity must be 0 or more, dead 0 to below 1";
        if (!ok) {
            problems->push_back(where + ": " + problem);
            continue;
        }
        out->push_back(std::move(s));
    }
    return true;
}

// Names may repeat: Horizontal and Vertical each have a key entry and a stick entry, so a lookup
// by name must expect several matches.
std::vector<InputAxisSettings> InputAxis::Defaults() {
    std::vector<InputAxisSettings> axes;
    auto keys = [&](const char* name, KeyCode neg, KeyCode pos, KeyCode altNeg, KeyCode altPos,
                    float gravity, float sensitivity, bool snap) {
        InputAxisSettings s;
        s.name = name;
        s.negativeButton = neg;
        s.positiveButton = pos;
        s.altNegativeButton = altNeg;
        s.altPositiveButton = altPos;
        s.gravity = gravity;
        s.sensitivity = sensitivity;
        s.snap = snap;
        axes.push_back(s);
    };
    // A button: reads 1 the frame it is pressed and 0 the frame it is released.
    auto button = [&](const char* name, KeyCode pos, KeyCode altPos = KeyCode::None) {
        // At 1000 units per second a 0.016 s frame allows a step of 16, far more than the 0..1
        // range, so the value arrives in one frame. That holds for frames of 1 ms or longer.
        keys(name, KeyCode::None, pos, KeyCode::None, altPos, 1000, 1000, false);
    };
    auto stick = [&](const char* name, PadAxis axis, float dead, bool invert) {
        InputAxisSettings s;
        s.name = name;
        s.type = AxisType::JoystickAxis;
        s.joystickAxis = axis;
        s.dead = dead;
        s.invert = invert;
        axes.push_back(s);
    };
    auto mouse = [&](const char* name, MouseAxis axis) {
        InputAxisSettings s;
        s.name = name;
        s.type = AxisType::MouseMovement;
        s.mouseAxis = axis;
        // No dead zone, so the smallest movement counts; at sensitivity 0.1 a movement of 20 reads
        // 2.
        s.dead = 0.0f;
        s.sensitivity = 0.1f;
        axes.push_back(s);
    };
    keys("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D, 3, 3, true);
    keys("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W, 3, 3, true);
    stick("Horizontal", PadAxis::LeftX, 0.19f, false);
    // Pad sticks read positive downwards, so the vertical ones are inverted to make up positive,
    // like the W and up arrow keys.
    stick("Vertical", PadAxis::LeftY, 0.19f, true);
    button("Jump", KeyCode::Space);
    button("Submit", KeyCode::Return, KeyCode::JoystickButton0);
    button("Cancel", KeyCode::Escape, KeyCode::JoystickButton1);
    mouse("Mouse X", MouseAxis::X);
    mouse("Mouse Y", MouseAxis::Y);
    mouse("Mouse ScrollWheel", MouseAxis::ScrollWheel);
    stick("RT", PadAxis::RightTrigger, 0.05f, false);
    stick("LT", PadAxis::LeftTrigger, 0.05f, false);
    stick("Triggers", PadAxis::Triggers, 0.05f, false);
    stick("LeftAnalogHorizontal", PadAxis::LeftX, 0.19f, false);
    stick("LeftAnalogVertical", PadAxis::LeftY, 0.19f, true);
    stick("RightAnalogHorizontal", PadAxis::RightX, 0.19f, false);
    stick("RightAnalogVertical", PadAxis::RightY, 0.19f, true);
    button("A", KeyCode::JoystickButton0);
    button("B", KeyCode::JoystickButton1);
    button("Y", KeyCode::JoystickButton3);
    button("Start", KeyCode::JoystickButton7);
    button("Back", KeyCode::JoystickButton6);
    button("LB", KeyCode::JoystickButton4);
    button("RB", KeyCode::JoystickButton5);
    button("RightAnalogueClick", KeyCode::JoystickButton9);
    return axes;
}

}
