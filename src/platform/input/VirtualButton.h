#pragma once

#include <string>

namespace engine {

// A button pressed by something other than a device, such as an on-screen
// control: registered under its name with the cross-platform input layer for
// as long as the handle is not removed. Presses take effect at the next frame,
// like a key's.
class VirtualButton {
public:
    explicit VirtualButton(std::string name);

    const std::string& name() const { return name_; }
    void Pressed();
    void Released();
    // Unregisters the name; the handle then does nothing.
    void Remove();

    bool GetButton() const;
    bool GetButtonDown() const;
    bool GetButtonUp() const;

private:
    std::string name_;
};

}
