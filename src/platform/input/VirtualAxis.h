#pragma once

#include <string>

namespace engine {

// An axis moved by something other than a device (an on-screen stick or
// slider), registered under its name with the cross-platform input layer.
// Its value applies at once.
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name);

    const std::string& name() const { return name_; }
    void Update(float value);
    float GetValue() const;
    // Unregisters the name; the handle then does nothing.
    void Remove();

private:
    std::string name_;
};

}
