/*
 * Merges on-screen controls with device input by asking the current InputSystem for both under one
 * name. Nothing is stored here: setters and registration calls are passed on, and without an input
 * system they do nothing while reads give false or 0.
 */
#include "platform/input/CrossPlatformInputManager.h"

#include <cmath>

#include "platform/input/InputSystem.h"

namespace engine {

bool CrossPlatformInputManager::GetButton(std::string_view name) {
    auto* s = InputSystem::Get();
    // HasAxis is asked first because reading a name that is not set up would be logged.
    return s && (s->VirtualButtonHeld(name) || (s->HasAxis(name) && s->GetButton(name)));
}

bool CrossPlatformInputManager::GetButtonDown(std::string_view name) {
    auto* s = InputSystem::Get();
    // Either source can report its own press, so this can be true while the other source already
    // holds the button.
    return s && (s->VirtualButtonDown(name) || (s->HasAxis(name) && s->GetButtonDown(name)));
}

bool CrossPlatformInputManager::GetButtonUp(std::string_view name) {
    auto* s = InputSystem::Get();
    return s && (s->VirtualButtonUp(name) || (s->HasAxis(name) && s->GetButtonUp(name)));
}

void CrossPlatformInputManager::SetButtonDown(const std::string& name) {
    if (auto* s = InputSystem::Get()) s->SetVirtualButton(name, true);
}

void CrossPlatformInputManager::SetButtonUp(const std::string& name) {
    if (auto* s = InputSystem::Get()) s->SetVirtualButton(name, false);
}

float CrossPlatformInputManager::GetAxis(std::string_view name, bool raw) {
    auto* s = InputSystem::Get();
    if (!s) return 0.0f;
    float value = s->VirtualAxis(name);
    if (s->HasAxis(name)) {
        float device = s->GetAxis(name, raw);
        // Compared by size without the sign: virtual 0.3 against device -0.8 gives -0.8. On a tie
        // the virtual value stays.
        if (std::fabs(device) > std::fabs(value)) value = device;
    }
    return value;
}

void CrossPlatformInputManager::SetAxis(const std::string& name, float value) {
    if (auto* s = InputSystem::Get()) s->SetVirtualAxis(name, value);
}

// Looks at virtual buttons alone, so a name found just in the input settings gives false although
// GetButton can read it.
bool CrossPlatformInputManager::ButtonExists(std::string_view name) {
    auto* s = InputSystem::Get();
    return s && s->VirtualButtonExists(name);
}

bool CrossPlatformInputManager::AxisExists(std::string_view name) {
    auto* s = InputSystem::Get();
    return s && s->VirtualAxisExists(name);
}

void CrossPlatformInputManager::RegisterVirtualButton(const std::string& name) {
    if (auto* s = InputSystem::Get()) s->RegisterVirtualButton(name);
}

void CrossPlatformInputManager::UnRegisterVirtualButton(std::string_view name) {
    if (auto* s = InputSystem::Get()) s->UnregisterVirtualButton(name);
}

void CrossPlatformInputManager::RegisterVirtualAxis(const std::string& name) {
    if (auto* s = InputSystem::Get()) s->RegisterVirtualAxis(name);
}

void CrossPlatformInputManager::UnRegisterVirtualAxis(std::string_view name) {
    if (auto* s = InputSystem::Get()) s->UnregisterVirtualAxis(name);
}

}
