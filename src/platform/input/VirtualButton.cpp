/*
 * Each handle is only a name; the button's state lives in the input system, which is looked up on
 * every call. Without one, presses are dropped and all three queries return false.
 */
#include "platform/input/VirtualButton.h"

#include "platform/input/InputSystem.h"

namespace engine {

VirtualButton::VirtualButton(std::string name) : name_(std::move(name)) {
    if (auto* s = InputSystem::Get()) s->RegisterVirtualButton(name_);
}

void VirtualButton::Pressed() {
    auto* s = InputSystem::Get();
    // Checked first, so a handle used after Remove does not press an unregistered button.
    if (s && s->VirtualButtonExists(name_)) s->SetVirtualButton(name_, true);
}

void VirtualButton::Released() {
    auto* s = InputSystem::Get();
    if (s && s->VirtualButtonExists(name_)) s->SetVirtualButton(name_, false);
}

void VirtualButton::Remove() {
    if (auto* s = InputSystem::Get()) s->UnregisterVirtualButton(name_);
}

bool VirtualButton::GetButton() const {
    auto* s = InputSystem::Get();
    return s && s->VirtualButtonHeld(name_);
}

bool VirtualButton::GetButtonDown() const {
    auto* s = InputSystem::Get();
    return s && s->VirtualButtonDown(name_);
}

bool VirtualButton::GetButtonUp() const {
    auto* s = InputSystem::Get();
    return s && s->VirtualButtonUp(name_);
}

}
