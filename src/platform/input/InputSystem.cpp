/*
 * Collects device reports as they arrive and turns them into one steady picture per frame, from
 * which keys, axes, touches and virtual buttons are read. Reports change live values and pending
 * edges; BeginFrame copies them into the frame's fields, and AfterPhysics then steps the key axes
 * from the held keys, so it belongs after BeginFrame. Pad buttons are passed on as key codes and
 * share the keys' path. A named axis is looked up through an index from name to entries. Axis
 * overrides and virtual axes skip the latch and read back at once.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/data/Engine.h"
#include "platform/input/SdlInputSource.h"

namespace engine {

// Edges are taken against the live state, so reporting the same state twice adds none. A press and
// release between two frames sets both pending flags and leaves live false; Latch then gives down
// and up true with held false.
void InputSystem::Button::Set(bool pressed) {
    if (pressed && !live) pendingDown = true;
    if (!pressed && live) pendingUp = true;
    live = pressed;
}

// Clearing the pending edges makes down and up last one frame, while held stays as it is until a
// changed live state is latched.
void InputSystem::Button::Latch() {
    held = live;
    down = pendingDown;
    up = pendingUp;
    pendingDown = pendingUp = false;
}

InputSystem::InputSystem() {
    auto path = Application::assetsPath() / "config" / "input.json";
    std::string error;
    // A failed load leaves the axes untouched, here still empty, so the defaults have to be set
    // explicitly.
    if (!LoadAxes(path, &error)) {
        Debug::LogError("Input settings not loaded, using the built-in ones: " + error);
        SetAxes(InputAxis::Defaults());
    }
}

// Defined here because destroying sdl_ needs the complete SdlInputSource type, which the header
// only forward-declares.
InputSystem::~InputSystem() = default;

// Returns null when no engine is current, so callers have to check.
InputSystem* InputSystem::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* system = engine->GetModule<InputSystem>()) return system;
    return engine->AddModule(std::make_unique<InputSystem>());
}

// The new axes replace the old ones only after the text has parsed, so a failure keeps those in
// use. A single broken entry does not fail the load: it is logged and the others still apply.
bool InputSystem::LoadAxes(const std::filesystem::path& path, std::string* error) {
    std::string why;
    auto text = ReadWholeFile(path, &why);
    if (!text) {
        if (error) *error = path.string() + ": " + why;
        return false;
    }
    std::vector<InputAxisSettings> axes;
    std::vector<std::string> problems;
    if (!InputAxis::Parse(*text, &axes, &problems)) {
        if (error) *error = path.string() + ": " + (problems.empty() ? "unreadable" : problems[0]);
        return false;
    }
    for (const std::string& p : problems)
        Debug::LogError("Input settings " + path.string() + ": " + p + " (entry skipped)");
    SetAxes(axes);
    return true;
}

// The axes are built anew, so smoothed key values restart at 0. Entries sharing a name collect
// their positions under it: "Horizontal" as first and fourth entry gives {0, 3}. Overrides are
// kept.
void InputSystem::SetAxes(const std::vector<InputAxisSettings>& axes) {
    axes_.clear();
    axisIndex_.clear();
    for (const auto& s : axes) {
        axisIndex_[s.name].push_back(static_cast<int>(axes_.size()));
        axes_.emplace_back(s);
    }
    // Names that were unknown before may be reported once more against the new settings.
    reportedUnknown_.clear();
}

bool InputSystem::HasAxis(std::string_view name) const {
    return AxesNamed(name) != nullptr || overrides_.find(name) != overrides_.end();
}

// The pointer leads into axisIndex_, so it must not be kept across SetAxes. Null means that no
// entry has this name.
const std::vector<int>* InputSystem::AxesNamed(std::string_view name) const {
    auto it = axisIndex_.find(name);
    return it == axisIndex_.end() ? nullptr : &it->second;
}

// Pointer position, acceleration and pad axes are states, so their live values stay. Mouse
// movement, scroll, text and key presses add up between frames and start again from empty, or they
// would be counted twice.
void InputSystem::BeginFrame() {
    for (Button& b : keys_)
        b.Latch();
    for (auto& [name, b] : virtualButtons_)
        b.Latch();
    mouse_.frame = mouse_.live;
    mouseDelta_.frame = mouseDelta_.live;
    mouseDelta_.live = {};
    scroll_.frame = scroll_.live;
    scroll_.live = {};
    acceleration_.frame = acceleration_.live;
    text_.frame = std::move(text_.live);
    // A moved-from string has unspecified contents, so it is emptied before new text is appended.
    text_.live.clear();
    presses_.frame = std::move(presses_.live);
    presses_.live.clear();
    for (Pad& p : pads_)
        p.frame = p.live;

    frameTouches_.clear();
    for (Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        // The whole way since the last BeginFrame, however many moves were reported in between.
        t.deltaPosition = f.position - f.lastPosition;
        if (f.began) {
            // A finger that touched and lifted within one frame still begins
            // here and ends in the next frame.
            t.phase = TouchPhase::Began;
            t.deltaPosition = {};
            f.began = false;
        } else if (f.ended) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            // The finger is listed this one last time and removed after the loop. Until then its
            // fingerId stays taken.
            f.reportedEnd = true;
        } else {
            t.phase = t.deltaPosition == Vector2() ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        f.lastPosition = f.position;
        frameTouches_.push_back(t);
    }
    std::erase_if(fingers_, [](const Finger& f) { return f.reportedEnd; });
}

// Uses the keys latched by BeginFrame. Opposite keys held together give 1 - 1 = 0, so the value
// heads back to 0 as if both were released.
void InputSystem::AfterPhysics() {
    float seconds = Time::unscaledDeltaTime();
    for (InputAxis& axis : axes_) {
        const InputAxisSettings& s = axis.settings();
        if (s.type != AxisType::KeyOrMouseButton) continue;
        float target = (KeyPositiveHeld(s) ? 1.0f : 0.0f) - (KeyNegativeHeld(s) ? 1.0f : 0.0f);
        axis.Step(target, seconds);
    }
}

// --- Device reports ---

void InputSystem::SetKey(KeyCode key, bool down) {
    int i = static_cast<int>(key);
    if (key == KeyCode::None || i < 0 || i >= kKeyCodeCount) return;
    Button& b = keys_[static_cast<std::size_t>(i)];
    // Only a change from up to down is listed as a press; held keys add theirs through RepeatKey.
    // The check has to come before Set, which overwrites live. Codes from Mouse0 on are left out.
    if (down && !b.live && key < KeyCode::Mouse0) presses_.live.push_back(key);
    b.Set(down);
}

void InputSystem::RepeatKey(KeyCode key) {
    int i = static_cast<int>(key);
    if (key == KeyCode::None || i < 0 || i >= kKeyCodeCount || key >= KeyCode::Mouse0) return;
    // A repeat for a key that is not down is dropped, such as one arriving after ReleaseAll.
    if (keys_[static_cast<std::size_t>(i)].live) presses_.live.push_back(key);
}

void InputSystem::SetMousePosition(Vector2 position) {
    mouse_.live = position;
}
void InputSystem::AddMouseDelta(Vector2 delta) {
    mouseDelta_.live += delta;
}
void InputSystem::AddScroll(Vector2 notches) {
    scroll_.live += notches;
}

// Unplugged pads keep their slot, so the other pads' numbers do not shift. With pads 1 to 3 known
// and 2 unplugged, the next pad becomes 2, starting from a blank Pad.
int InputSystem::ConnectPad(std::string name) {
    std::size_t slot = 0;
    while (slot < pads_.size() && pads_[slot].connected)
        ++slot;
    if (slot == pads_.size()) pads_.emplace_back();
    pads_[slot] = Pad{};
    pads_[slot].connected = true;
    pads_[slot].name = std::move(name);
    return static_cast<int>(slot) + 1;
}

void InputSystem::DisconnectPad(int pad) {
    if (pad < 1 || pad > static_cast<int>(pads_.size())) return;
    // Releasing through SetPadButton gives held buttons their up edge and updates the any-pad
    // codes too.
    for (int b = 0; b < kPadButtons; ++b)
        SetPadButton(pad, b, false);
    Pad& p = pads_[static_cast<std::size_t>(pad - 1)];
    p.connected = false;
    p.live = {};
    p.name.clear();
}

void InputSystem::SetPadButton(int pad, int button, bool down) {
    if (pad < 1 || pad > static_cast<int>(pads_.size()) || button < 0 || button >= kPadButtons)
        return;
    Pad& p = pads_[static_cast<std::size_t>(pad - 1)];
    // An unplugged pad can still release buttons but not press them.
    if (!p.connected && down) return;
    p.buttons[static_cast<std::size_t>(button)] = down;
    // Pads numbered above kNumberedPads have no key codes of their own; their buttons count only
    // towards the any-pad code.
    if (pad <= kNumberedPads) SetKey(JoystickButtonCode(pad, button), down);
    UpdateAnyPadButton(button);
}

// Pad number 0 stands for any pad. The state is worked out over all connected pads, so letting go
// on pad 1 keeps the code down while pad 2 still holds the same button.
void InputSystem::UpdateAnyPadButton(int button) {
    bool any = std::any_of(pads_.begin(), pads_.end(), [button](const Pad& p) {
        return p.connected && p.buttons[static_cast<std::size_t>(button)];
    });
    SetKey(JoystickButtonCode(0, button), any);
}

void InputSystem::SetPadAxis(int pad, PadAxis axis, float value) {
    int a = static_cast<int>(axis);
    if (pad < 1 || pad > static_cast<int>(pads_.size()) || a < 0 || a >= kPadPhysicalAxes) return;
    Pad& p = pads_[static_cast<std::size_t>(pad - 1)];
    if (!p.connected) return;
    // NaN and infinities become 0 before they can reach the axis comparisons; clamping alone would
    // let NaN through.
    p.live[static_cast<std::size_t>(a)] =
        std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void InputSystem::TouchDown(long long finger, Vector2 position) {
    // A repeated down for a finger already down moves it.
    for (Finger& f : fingers_)
        if (f.device == finger && !f.ended) return TouchMove(finger, position);
    // Takes the lowest id not in use. Lifted fingers count until their end was reported, so if
    // finger 0 lifts and touches again within the frame, the new touch gets id 1 and the old one
    // can still end.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const Finger& f) { return f.fingerId == id; }))
        ++id;
    Finger f;
    f.device = finger;
    f.fingerId = id;
    f.position = f.lastPosition = position;
    fingers_.push_back(f);
}

// A finger that has lifted keeps its last position, even if the same device id touches down again.
void InputSystem::TouchMove(long long finger, Vector2 position) {
    for (Finger& f : fingers_)
        if (f.device == finger && !f.ended) f.position = position;
}

void InputSystem::TouchUp(long long finger, bool canceled) {
    for (Finger& f : fingers_) {
        if (f.device == finger && !f.ended) {
            f.ended = true;
            f.canceled = canceled;
        }
    }
}

void InputSystem::SetAcceleration(Vector3 acceleration) {
    acceleration_.live = acceleration;
}
void InputSystem::AddText(std::string_view utf8) {
    text_.live.append(utf8);
}

// Goes through the normal setters, so up edges and canceled touches show at the next BeginFrame.
void InputSystem::ReleaseAll() {
    for (int i = 1; i < kKeyCodeCount; ++i) {
        KeyCode key = static_cast<KeyCode>(i);
        int pad = 0, button = 0;
        // Pad codes are skipped here and released per pad below. Clearing only the codes would
        // leave Pad::buttons set, and the any-pad state is computed from those.
        if (!DecodeJoystickButton(key, &pad, &button)) SetKey(key, false);
    }
    for (std::size_t p = 0; p < pads_.size(); ++p)
        for (int b = 0; b < kPadButtons; ++b)
            SetPadButton(static_cast<int>(p) + 1, b, false);
    // TouchUp only sets flags and does not resize fingers_, so calling it inside this loop is
    // fine.
    for (Finger& f : fingers_)
        TouchUp(f.device, true);
    for (auto& [name, b] : virtualButtons_)
        b.Set(false);
}

void InputSystem::SetAxisOverride(std::string name, float value) {
    overrides_[std::move(name)] = value;
}

void InputSystem::ClearAxisOverride(std::string_view name) {
    // Found first because erasing a map entry directly by string_view needs C++23.
    if (auto it = overrides_.find(name); it != overrides_.end()) overrides_.erase(it);
}

// --- SDL ---

void InputSystem::EnableSdlDevices() {
    // Made on first need, here or in HandleSdlEvent, so events can be handled without opening
    // devices.
    if (!sdl_) sdl_ = std::make_unique<SdlInputSource>(*this);
    sdl_->EnableDevices();
}

bool InputSystem::HandleSdlEvent(const void* sdlEvent) {
    if (!sdl_) sdl_ = std::make_unique<SdlInputSource>(*this);
    return sdl_->Handle(sdlEvent);
}

// --- The frame's state ---

bool InputSystem::GetKey(KeyCode key) const {
    // Out-of-range codes read as not held instead of indexing past keys_.
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount && keys_[static_cast<std::size_t>(i)].held;
}

bool InputSystem::GetKeyDown(KeyCode key) const {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount && keys_[static_cast<std::size_t>(i)].down;
}

bool InputSystem::GetKeyUp(KeyCode key) const {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount && keys_[static_cast<std::size_t>(i)].up;
}

bool InputSystem::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Button& b) { return b.held; });
}

bool InputSystem::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Button& b) { return b.down; });
}

bool InputSystem::KeyPositiveHeld(const InputAxisSettings& s) const {
    return GetKey(s.positiveButton) || GetKey(s.altPositiveButton);
}

bool InputSystem::KeyNegativeHeld(const InputAxisSettings& s) const {
    return GetKey(s.negativeButton) || GetKey(s.altNegativeButton);
}

// Triggers is computed from two physical axes: right 0.75 and left 0.25 give 0.5, and both pressed
// equally give 0.
float InputSystem::PadAxisFrame(const Pad& pad, PadAxis axis) const {
    if (axis == PadAxis::Triggers)
        return pad.frame[static_cast<std::size_t>(PadAxis::RightTrigger)] -
               pad.frame[static_cast<std::size_t>(PadAxis::LeftTrigger)];
    return pad.frame[static_cast<std::size_t>(axis)];
}

float InputSystem::GetPadAxis(int pad, PadAxis axis) const {
    if (pad < 1 || pad > static_cast<int>(pads_.size())) return 0.0f;
    const Pad& p = pads_[static_cast<std::size_t>(pad - 1)];
    return p.connected ? PadAxisFrame(p, axis) : 0.0f;
}

// The raw flag matters for key entries only: it skips smoothing and dead zone but still applies
// invert. Mouse and pad entries go through Shape either way.
float InputSystem::AxisValue(const InputAxis& axis, bool raw) const {
    const InputAxisSettings& s = axis.settings();
    switch (s.type) {
        case AxisType::KeyOrMouseButton: {
            if (!raw) return axis.value();
            float v = (KeyPositiveHeld(s) ? 1.0f : 0.0f) - (KeyNegativeHeld(s) ? 1.0f : 0.0f);
            return s.invert ? -v : v;
        }
        case AxisType::MouseMovement: {
            // The wheel's value is put into y because the line below reads y for everything except
            // MouseAxis::X.
            Vector2 d = s.mouseAxis == MouseAxis::ScrollWheel ? Vector2(0, scroll_.frame.y)
                                                              : mouseDelta_.frame;
            return axis.Shape(s.mouseAxis == MouseAxis::X ? d.x : d.y, false);
        }
        case AxisType::JoystickAxis: {
            float best = 0.0f;
            for (std::size_t i = 0; i < pads_.size(); ++i) {
                if (!pads_[i].connected) continue;
                if (s.joyNum != 0 && static_cast<int>(i) + 1 != s.joyNum) continue;
                float v = axis.Shape(PadAxisFrame(pads_[i], s.joystickAxis), true);
                // Compared by size with the sign kept: pads at 0.5 and -0.8 give -0.8. On a tie
                // the lower pad number stays.
                if (std::fabs(v) > std::fabs(best)) best = v;
            }
            return best;
        }
    }
    return 0.0f;
}

// Logs each name once until SetAxes clears the list, so a query made every frame does not flood
// the log. The list is mutable because const queries end up here.
void InputSystem::ReportUnknown(std::string_view name) const {
    if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), name) != reportedUnknown_.end())
        return;
    reportedUnknown_.emplace_back(name);
    Debug::LogError("Input axis \"" + std::string(name) +
                    "\" is not set up in assets/config/input.json");
}

// A name is known if it has entries or an override; otherwise it is reported and reads 0. The
// override is the starting value, so a name without entries returns it as is. Between entries size
// decides: keys at 0.4 and a stick at -0.9 read -0.9.
float InputSystem::GetAxis(std::string_view name, bool raw) const {
    const auto* indices = AxesNamed(name);
    auto override = overrides_.find(name);
    if (!indices && override == overrides_.end()) {
        ReportUnknown(name);
        return 0.0f;
    }
    float best = override != overrides_.end() ? override->second : 0.0f;
    if (indices) {
        for (int i : *indices) {
            float v = AxisValue(axes_[static_cast<std::size_t>(i)], raw);
            if (std::fabs(v) > std::fabs(best)) best = v;
        }
    }
    return best;
}

// Checks the positive buttons of the name's key entries; negative buttons do not count. A name
// with only mouse or stick entries is known, so it gives false without a log line.
template <class F>
bool InputSystem::AnyButtonOf(std::string_view name, F test) const {
    const auto* indices = AxesNamed(name);
    if (!indices) {
        ReportUnknown(name);
        return false;
    }
    for (int i : *indices) {
        const InputAxisSettings& s = axes_[static_cast<std::size_t>(i)].settings();
        if (s.type != AxisType::KeyOrMouseButton) continue;
        if (test(s.positiveButton) || test(s.altPositiveButton)) return true;
    }
    return false;
}

bool InputSystem::GetButton(std::string_view name) const {
    return AnyButtonOf(name, [this](KeyCode k) { return GetKey(k); });
}

bool InputSystem::GetButtonDown(std::string_view name) const {
    return AnyButtonOf(name, [this](KeyCode k) { return GetKeyDown(k); });
}

bool InputSystem::GetButtonUp(std::string_view name) const {
    return AnyButtonOf(name, [this](KeyCode k) { return GetKeyUp(k); });
}

std::vector<std::string> InputSystem::GetJoystickNames() const {
    std::vector<std::string> names;
    // Unplugged pads add an empty string so that index + 1 remains the pad number.
    for (const Pad& p : pads_)
        names.push_back(p.connected ? p.name : std::string());
    return names;
}

// --- Virtual buttons and axes ---

bool InputSystem::VirtualButtonExists(std::string_view name) const {
    return virtualButtons_.find(name) != virtualButtons_.end();
}

void InputSystem::RegisterVirtualButton(const std::string& name) {
    // operator[] adds a released button if the name is new and leaves an existing one, with its
    // state, alone.
    virtualButtons_[name];
}

// Removal gives no up edge: from then on the name reads false for held, down and up.
void InputSystem::UnregisterVirtualButton(std::string_view name) {
    if (auto it = virtualButtons_.find(name); it != virtualButtons_.end())
        virtualButtons_.erase(it);
}

// Registers the name if needed. The change shows at the next BeginFrame, as with keys.
void InputSystem::SetVirtualButton(const std::string& name, bool down) {
    virtualButtons_[name].Set(down);
}

bool InputSystem::VirtualButtonHeld(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    return it != virtualButtons_.end() && it->second.held;
}

bool InputSystem::VirtualButtonDown(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    return it != virtualButtons_.end() && it->second.down;
}

bool InputSystem::VirtualButtonUp(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    return it != virtualButtons_.end() && it->second.up;
}

bool InputSystem::VirtualAxisExists(std::string_view name) const {
    return virtualAxes_.find(name) != virtualAxes_.end();
}

void InputSystem::RegisterVirtualAxis(const std::string& name) {
    virtualAxes_[name];
}

void InputSystem::UnregisterVirtualAxis(std::string_view name) {
    if (auto it = virtualAxes_.find(name); it != virtualAxes_.end()) virtualAxes_.erase(it);
}

// Registers the name if needed and takes effect at once. Finite values are not clamped, so they
// may lie outside -1..1.
void InputSystem::SetVirtualAxis(const std::string& name, float value) {
    virtualAxes_[name] = std::isfinite(value) ? value : 0.0f;
}

float InputSystem::VirtualAxis(std::string_view name) const {
    auto it = virtualAxes_.find(name);
    return it == virtualAxes_.end() ? 0.0f : it->second;
}

}
